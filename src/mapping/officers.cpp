// The people of the corporate identification: officers, signing persons and the contact
// person as instances of group 20530, with their names, titles, shares and numbers.
#include "mapping/officers.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extract/fields.h"
#include "mapping/helpers.h"
#include "record/value_text.h"
#include "store/table_mgr.h"
#include "util/text.h"

namespace {

// Person types: the instance numbers of group 20530.
constexpr int PERSON_OFFICER = 1;
constexpr int PERSON_SIGNER = 4;
constexpr int PERSON_CONTACT = 5;
constexpr int PERSON_SIGNING_CONTACT = 7;
constexpr int PERSON_CORPORATE = 8;  // an officer with a corporation's numbers

constexpr int KW_PERSON = 20530;
constexpr int KW_SHARE_A = 20531;
constexpr int KW_SHARE_B = 20532;
constexpr int KW_SURNAME = 20540;
constexpr int KW_GIVEN = 20541;
constexpr int KW_LISTED_SHARE = 20550;
constexpr int KW_NINE_DIGITS = 20590;
constexpr int KW_NUMBER = 20600;
constexpr int KW_LISTED_1 = 20601;
constexpr int KW_LISTED_2 = 20602;
constexpr int KW_TITLE = 20610;
constexpr int KW_CONTACT_ADDRESS = 20620;
constexpr int KW_PHONE = 20625;
constexpr int KW_NUMBER_2 = 21109;
constexpr int KW_HAS_SHARES = 27036;
// The cell names the kind of number beside it: 1 goes with 20600, 2 with 21109 and 4 with 27661. A
// number taken from the nine-digit field has no kind cell, whether it ends up in 20590 or 20600.
constexpr int KW_NUMBER_KIND = 27521;
constexpr int KW_NUMBER_4 = 27661;
constexpr int KW_LISTED_4 = 28338;

// The contact's address table.
constexpr int KW_ADDRESS_TABLE = 26789;  // also the second address line
constexpr int KW_ADDRESS_CITY = 26793;
constexpr int KW_ADDRESS_PROVINCE = 26794;
constexpr int KW_ADDRESS_COUNTRY = 26796;
constexpr int KW_ADDRESS_POSTAL = 26797;

// Contact person fields.
constexpr int F_CONTACT_SURNAME = 2234;
constexpr int F_CONTACT_GIVEN = 2235;
constexpr int F_CONTACT_LINE_1 = 2230;
constexpr int F_CONTACT_LINE_2 = 2231;
constexpr int F_CONTACT_CITY = 2232;
constexpr int F_CONTACT_COUNTRY = 2233;
constexpr int F_CONTACT_PHONE = 2236;
constexpr int F_CONTACT_TITLE = 2237;
constexpr int F_CONTACT_POSTAL = 2238;
constexpr int F_CONTACT_PROVINCE = 2239;
constexpr int F_HEAD_OFFICE_PHONE = 2267;

constexpr int OFFICER_ROWS = 10;
constexpr int SIGNERS = 3;
constexpr int LISTED = 3;
constexpr int TITLE_OTHER = 5;              // code packed with a title's own text
constexpr int CONTACT_LINE_SIZE = 128;      // the contact's address lines
constexpr int JOINED_ADDRESS_CHARS = 40;    // the address of a signing contact, in one text
constexpr int NINE_DIGITS_TAKEN = 19;       // characters of a number FormatNineDigits looks at

// The fields of officer row i.
constexpr int kOfficerName[OFFICER_ROWS] = {2355, 2357, 2359, 2361, 2362,
                                            2363, 2364, 2365, 2366, 2367};
// The first three rows are followed by a gap, because the fields in between (2294, 2296, 2298)
// belong to kListedData. From row 3 on the numbers are consecutive, so a base plus the row would
// read wrong fields. The name and kind 4 tables have the same pattern.
constexpr int kOfficerKind1[OFFICER_ROWS] = {2293, 2295, 2297, 2299, 2300,
                                             2301, 2302, 2303, 2304, 2305};
constexpr int kOfficerKind4[OFFICER_ROWS] = {2339, 2341, 2343, 2345, 2346,
                                             2347, 2348, 2349, 2350, 2351};
// These four ranges have no gaps, so base + row works for rows 0 to 9: for example 2319 to 2328
// here and 2329 to 2338 for the nine digits.
constexpr int F_SHARE_A = 2319;      // + row
constexpr int F_SHARE_B = 2368;      // + row
constexpr int F_NINE_DIGITS = 2329;  // + row
constexpr int F_KIND2 = 2309;        // + row

// Signing person j: name, number and title fields.
constexpr int F_SIGNER_NAME = 196;    // + j
constexpr int F_SIGNER_NUMBER = 199;  // + j
constexpr int F_SIGNER_TITLE = 202;   // + j

// The listed names, and the data of the m-th officer whose name is one of them.
constexpr int kListedName[LISTED] = {2356, 2358, 2360};
struct ListedData {
  int listed1;      // 20601
  int listed4;      // 28338
  int listed2;      // 20602
  int listedShare;  // 20550, a float
};
// Indexed by the order in which officers match, not by which listed name they match; see
// MapOfficer.
constexpr ListedData kListedData[LISTED] = {
    {2294, 2340, 2306, 2352}, {2296, 2342, 2307, 2353}, {2298, 2344, 2308, 2354}};

// Used by two tables that TitleCode compares differently: kTitlePrefixes by the start of the text,
// kTitleWords by the whole text.
struct TitlePrefix {
  const char* text;
  int code;
};
constexpr TitlePrefix kTitlePrefixes[] = {{"Pres", 1}, {"Vice", 2}, {"Tre", 4}};
constexpr TitlePrefix kTitleWords[] = {{"Secretary", 3}, {"Secretaire", 3}};

// What MapPeople carries from one person to the next.
struct PeopleState {
  bool signerMatched[SIGNERS];     // signing person j was met among the officers
  bool contactFound;               // the contact person has an instance
  int listedMatches;               // officers met among the listed names so far
  char contactName[2 * FIELD_BUF_SIZE];  // given names, a blank, surname
};

// Cells carry an int, so a share travels as the bit pattern of a float: "50" becomes 0x42480000,
// not 50. A reader has to turn the bits back into a float.
int FloatBits(const char* text) {
  return std::bit_cast<int32_t>(static_cast<float>(TextToDouble(text)));
}

// Both types take their surname, given names, title and address from the contact fields when the
// person is an officer.
bool IsContact(int type) { return type == PERSON_CONTACT || type == PERSON_SIGNING_CONTACT; }

void AddTextIfData(Column* column, int fieldNum, int key) {
  if (HasData(fieldNum)) column->AddCell(key, 0, FieldText(fieldNum));
}

void AddTitle(Column* column, int fieldNum) {
  if (HasData(fieldNum)) column->AddCell(KW_TITLE, TitleCode(fieldNum), "");
}

// Every run of blanks becomes one blank.
void CollapseBlanks(char* text) {
  // Works in place, since out never gets ahead of in. The test out == text keeps out[-1] from
  // reading before the buffer. A leading run is also kept as one blank: "  A  B" becomes " A B".
  char* out = text;
  for (const char* in = text; *in != 0; ++in)
    if (*in != ' ' || out == text || out[-1] != ' ') *out++ = *in;
  *out = 0;
}

// The surname in 20540 and, when there are any, the given names in 20541.
void AddSplitName(Column* column, const char* name) {
  // SplitName writes terminators into its argument, so it gets a copy and the caller's name stays
  // whole for later comparisons.
  char copy[FIELD_BUF_SIZE];
  CopyBounded(copy, name, sizeof copy);
  char* given = nullptr;
  char* surname = nullptr;
  SplitName(copy, &given, &surname);
  column->AddCell(KW_SURNAME, 0, surname);
  // Equal pointers mean a single word, which is all surname. An empty given part arises from a
  // name such as "SMITH," with nothing after the comma.
  if (given != surname && *given != 0) column->AddCell(KW_GIVEN, 0, given);
}

int OfficerType(PeopleState& state, int row, const char* name, int* signer) {
  // The contact test comes first, so that a signing match below can raise 5 to 7. SameWords
  // returns 0 for a match.
  int type = PERSON_OFFICER;
  if (!state.contactFound && SameWords(name, state.contactName) == 0) {
    type = PERSON_CONTACT;
    // Only the first officer with the contact's name becomes the contact; a later one of the same
    // name can still be a signing person or a plain officer.
    state.contactFound = true;
  }
  for (int j = 0; j < SIGNERS; ++j) {
    if (state.signerMatched[j] || SameWords(name, FieldText(F_SIGNER_NAME + j)) != 0) continue;
    // Marks the signing person as used, so MapPeople does not create a second instance and no
    // other officer can claim the same entry. The break limits an officer to one signing entry.
    state.signerMatched[j] = true;
    *signer = j;
    type = type == PERSON_CONTACT ? PERSON_SIGNING_CONTACT : PERSON_SIGNER;
    break;
  }
  // The number fields decide only for officers matched to nobody; a contact or signing person
  // keeps that type whatever numbers the row has.
  if (type != PERSON_OFFICER) return type;
  int nine = F_NINE_DIGITS + row;
  // Passing null asks only whether the text fits the mask. An empty field does not count as bad,
  // so an officer without numbers stays type 1.
  bool badNine = HasData(nine) && !FormatNineDigits(FieldText(nine), nullptr);
  bool numbered =
      HasData(kOfficerKind1[row]) || HasData(kOfficerKind4[row]) || HasData(F_KIND2 + row);
  if (numbered || badNine) type = PERSON_CORPORATE;
  return type;
}

void AddShares(Column* column, int row) {
  if (FieldLong(F_SHARE_A + row) != 0 || FieldLong(F_SHARE_B + row) != 0)
    column->AddCell(KW_HAS_SHARES, 1, "");
  if (TextToDouble(FieldText(F_SHARE_A + row)) != 0)
    column->AddCellNumbers(KW_SHARE_A, FloatBits(FieldText(F_SHARE_A + row)), 0);
  if (TextToDouble(FieldText(F_SHARE_B + row)) != 0)
    column->AddCellNumbers(KW_SHARE_B, FloatBits(FieldText(F_SHARE_B + row)), 0);
}

// m counts from 1.
void AddListedData(Column* column, int m) {
  // m must be 1 to LISTED, which MapOfficer checks before the call; m = 1 reads the first entry,
  // fields 2294, 2340, 2306 and 2352.
  const ListedData& data = kListedData[m - 1];
  AddTextIfData(column, data.listed1, KW_LISTED_1);
  AddTextIfData(column, data.listed4, KW_LISTED_4);
  AddTextIfData(column, data.listed2, KW_LISTED_2);
  if (TextToDouble(FieldText(data.listedShare)) != 0)
    column->AddCellNumbers(KW_LISTED_SHARE, FloatBits(FieldText(data.listedShare)), 0);
}

// The officer's number: the first of its kinds that has data.
void AddOfficerNumber(Column* column, int row) {
  // The order of the branches is the priority: kind 1, nine digits, kind 4, kind 2. A row with
  // both kind 1 and nine digits writes only kind 1.
  if (HasData(kOfficerKind1[row])) {
    column->AddCell(KW_NUMBER_KIND, 1, "");
    column->AddCell(KW_NUMBER, 0, FieldText(kOfficerKind1[row]));
  } else if (HasData(F_NINE_DIGITS + row)) {
    char text[FIELD_BUF_SIZE];
    GetField(F_NINE_DIGITS + row, text);
    // "NA" or "NR" ends the search: no number is written, and kinds 4 and 2 are not tried.
    if (CompareNoCase(text, "NA") == 0 || CompareNoCase(text, "NR") == 0) return;
    char masked[NINE_DIGITS_SIZE];
    // A text that fits goes to 20590 in its masked form; any other goes unchanged to 20600,
    // without a kind cell.
    if (FormatNineDigits(text, masked))
      column->AddCell(KW_NINE_DIGITS, 0, masked);
    else
      column->AddCell(KW_NUMBER, 0, text);
  } else if (HasData(kOfficerKind4[row])) {
    column->AddCell(KW_NUMBER_KIND, 4, "");
    column->AddCell(KW_NUMBER_4, 0, FieldText(kOfficerKind4[row]));
  } else if (HasData(F_KIND2 + row)) {
    column->AddCell(KW_NUMBER_KIND, 2, "");
    column->AddCell(KW_NUMBER_2, 0, FieldText(F_KIND2 + row));
  }
}

void AddContactPhone(Column* column) {
  // The head office phone stands in only for a contact who is an officer; MapSigner and
  // MapOwnContact use the contact's own phone alone.
  if (HasData(F_CONTACT_PHONE))
    column->AddCell(KW_PHONE, 0, FieldText(F_CONTACT_PHONE));
  else
    AddTextIfData(column, F_HEAD_OFFICE_PHONE, KW_PHONE);
}

// The contact's address on an officer who is the contact: a table of group 26789 (also
// listed in that group) nested under a 20620 cell holding the first line.
void AddOfficerContactAddress(TableMgr* store, Column* person) {
  if (AnyData(F_CONTACT_LINE_1, F_CONTACT_LINE_2, ANYDATA_END)) {
    char line1[CONTACT_LINE_SIZE];
    char line2[CONTACT_LINE_SIZE];
    GetField(F_CONTACT_LINE_1, line1);
    GetField(F_CONTACT_LINE_2, line2);
    CollapseBlanks(line1);
    CollapseBlanks(line2);
    if (line1[0] == 0) {
      CopyBounded(line1, line2, sizeof line1);
      line2[0] = 0;
    }
    Column* table = store->AddColumn(KW_ADDRESS_TABLE, 0);
    if (table != nullptr) {
      table->AddCell(KW_ADDRESS_TABLE, 0, line2);
      table->AddCell(KW_ADDRESS_CITY, 0, FieldText(F_CONTACT_CITY));
      table->AddCell(KW_ADDRESS_PROVINCE, std::atoi(FieldText(F_CONTACT_PROVINCE)), "");
      table->AddCell(KW_ADDRESS_POSTAL, 0, FieldText(F_CONTACT_POSTAL));
    }
    // The cell is written even when the table could not be made, so the first line is kept with a
    // null table.
    person->AddCell(KW_CONTACT_ADDRESS, 0, line1, table);
  }
  AddTitle(person, F_CONTACT_TITLE);
  AddContactPhone(person);
}

void MapOfficer(TableMgr* store, PeopleState& state, int row) {
  char name[FIELD_BUF_SIZE];
  GetField(kOfficerName[row], name);
  // Set by OfficerType when a signing entry matches. It is used below only for type 4, which that
  // match alone can give, so -1 never reaches a field number.
  int signer = -1;
  int type = OfficerType(state, row, name, &signer);
  Column* person = AddInstance(store, KW_PERSON, type, type);
  bool listed = false;
  for (int field : kListedName)
    if (std::strcmp(name, FieldText(field)) == 0) listed = true;
  // Counted before the null test, so an officer whose instance could not be made still uses up its
  // place. If the first match is on field 2358, it takes kListedData[0], not the second entry.
  if (listed) ++state.listedMatches;
  if (person == nullptr) return;

  // A contact's name comes already divided from the contact fields. A corporation's stays whole in
  // the surname, since splitting "SMITH HOLDINGS" would make HOLDINGS the surname.
  if (IsContact(type)) {
    person->AddCell(KW_SURNAME, 0, FieldText(F_CONTACT_SURNAME));
    person->AddCell(KW_GIVEN, 0, FieldText(F_CONTACT_GIVEN));
  } else if (type == PERSON_CORPORATE) {
    person->AddCell(KW_SURNAME, 0, name);
  } else {
    AddSplitName(person, name);
  }
  AddShares(person, row);
  // Several officers may carry the same listed name, so there can be more than three matches; from
  // the fourth on, none gets data, as the table has no entry for it.
  if (listed && state.listedMatches <= LISTED) AddListedData(person, state.listedMatches);
  AddOfficerNumber(person, row);
  if (IsContact(type)) AddOfficerContactAddress(store, person);
  // A signing contact (type 7) is left out because AddOfficerContactAddress has already added the
  // contact's title.
  if (type == PERSON_SIGNER) AddTitle(person, F_SIGNER_TITLE + signer);
}

// The signing person's number: nine digits become "123-456-789", anything else stays.
void AddSignerNumber(Column* person, int j) {
  char number[FIELD_BUF_SIZE];
  if (!GetField(F_SIGNER_NUMBER + j, number)) return;
  // The length is checked first, so the digit loop reads exactly nine characters. "123456789"
  // becomes "123-456-789", 11 characters, which fill NINE_DIGITS_SIZE with the terminator.
  bool nineDigits = std::strlen(number) == 9;
  for (int k = 0; nineDigits && k < 9; ++k)
    if (number[k] < '0' || number[k] > '9') nineDigits = false;
  if (nineDigits) {
    char formatted[NINE_DIGITS_SIZE];
    // The precision in %3.3s stops each piece after three characters; without it, the first piece
    // would print the whole number.
    std::snprintf(formatted, sizeof formatted, "%3.3s-%3.3s-%3.3s", number, number + 3, number + 6);
    CopyBounded(number, formatted, sizeof number);
  }
  person->AddCell(KW_NINE_DIGITS, 0, number);
}

void MapSigner(TableMgr* store, PeopleState& state, int j) {
  char name[FIELD_BUF_SIZE];
  GetField(F_SIGNER_NAME + j, name);
  int type = PERSON_SIGNER;
  // The contact may not have turned up among the officers, so the test is repeated here. Setting
  // contactFound keeps MapPeople from also calling MapOwnContact.
  if (!state.contactFound && SameWords(name, state.contactName) == 0) {
    type = PERSON_SIGNING_CONTACT;
    state.contactFound = true;
  }
  Column* person = AddInstance(store, KW_PERSON, type, type);
  if (person == nullptr) return;
  if (name[0] != 0) AddSplitName(person, name);
  AddSignerNumber(person, j);
  if (type == PERSON_SIGNER) {
    AddTitle(person, F_SIGNER_TITLE + j);
    return;
  }
  if (AnyData(F_CONTACT_LINE_1, F_CONTACT_LINE_2, ANYDATA_END)) {
    char joined[JOINED_ADDRESS_CHARS + 1];
    // Here the address is one text without a nested table; snprintf cuts it to 40 characters.
    std::snprintf(joined, sizeof joined, "%s, %s", FieldText(F_CONTACT_LINE_1),
                  FieldText(F_CONTACT_LINE_2));
    person->AddCell(KW_CONTACT_ADDRESS, 0, joined);
  }
  AddTitle(person, F_CONTACT_TITLE);
  AddTextIfData(person, F_CONTACT_PHONE, KW_PHONE);
}

// A contact who is neither officer nor signing person. The address table is nested
// under the 20620 cell only: 20620 is a keyword of group 20530, not a group of its own.
void MapOwnContact(TableMgr* store) {
  Column* person = AddInstance(store, KW_PERSON, PERSON_CONTACT, PERSON_CONTACT);
  if (person == nullptr) return;
  person->AddCell(KW_SURNAME, 0, FieldText(F_CONTACT_SURNAME));
  person->AddCell(KW_GIVEN, 0, FieldText(F_CONTACT_GIVEN));
  // NewColumn is used instead of AddColumn, as in AddOfficerContactAddress, because this table
  // must not be listed in a group.
  Column* table = store->NewColumn(KW_CONTACT_ADDRESS, 0);
  if (table != nullptr) {
    AddTextIfData(table, F_CONTACT_LINE_2, KW_ADDRESS_TABLE);
    AddTextIfData(table, F_CONTACT_CITY, KW_ADDRESS_CITY);
    if (HasData(F_CONTACT_PROVINCE))
      table->AddCell(KW_ADDRESS_PROVINCE, std::atoi(FieldText(F_CONTACT_PROVINCE)), "");
    if (HasData(F_CONTACT_COUNTRY))
      table->AddCell(KW_ADDRESS_COUNTRY, std::atoi(FieldText(F_CONTACT_COUNTRY)), "");
    AddTextIfData(table, F_CONTACT_POSTAL, KW_ADDRESS_POSTAL);
  }
  person->AddCell(KW_CONTACT_ADDRESS, 0, FieldText(F_CONTACT_LINE_1), table);
  AddTitle(person, F_CONTACT_TITLE);
  AddTextIfData(person, F_CONTACT_PHONE, KW_PHONE);
}

}  // namespace

void MapPeople(TableMgr* store) {
  if (store == nullptr) return;
  // Zeroed, so at the start no signing person is matched, no contact is found and no listed name
  // is counted.
  PeopleState state = {};
  // "given surname": two field texts, which the buffer holds with room to spare.
  static_assert(sizeof state.contactName > 2 * FIELD_TEXT_MAX + 1, "both names and the blank fit");
  const char* given = FieldText(F_CONTACT_GIVEN);
  const char* surname = FieldText(F_CONTACT_SURNAME);
  size_t givenLen = std::strlen(given);
  std::memcpy(state.contactName, given, givenLen);
  state.contactName[givenLen] = ' ';
  // The extra byte copies the surname's terminator, which ends the joined text.
  std::memcpy(state.contactName + givenLen + 1, surname, std::strlen(surname) + 1);
  // The officers must come first: their matches decide which signing persons still need an
  // instance, and both passes decide whether the contact does. Someone who is officer, signer and
  // contact thus gets one instance of type 7.
  for (int row = 0; row < OFFICER_ROWS; ++row)
    if (HasData(kOfficerName[row])) MapOfficer(store, state, row);
  for (int j = 0; j < SIGNERS; ++j)
    if (!state.signerMatched[j] && HasData(F_SIGNER_NAME + j)) MapSigner(store, state, j);
  // A contact with given names but no surname gets no instance of their own.
  if (!state.contactFound && HasData(F_CONTACT_SURNAME)) MapOwnContact(store);
}

int TitleCode(int fieldNum) {
  char text[FIELD_BUF_SIZE];
  // Prefixes are tried before whole words, ignoring case: "Vice-President" gives 2 and "Treasurer"
  // 4, while "Secretary-Treasurer" matches neither table and becomes code 5 with its text.
  if (!GetField(fieldNum, text)) return 0;
  for (const TitlePrefix& title : kTitlePrefixes)
    if (StartsWithNoCase(text, title.text)) return title.code;
  for (const TitlePrefix& title : kTitleWords)
    if (CompareNoCase(text, title.text) == 0) return title.code;
  // The text goes into the identification store, not a store passed in, so SetIdentificationStore
  // must have run before; without a store, name index 0 is packed.
  TableMgr* store = IdentificationStore();
  return PackCodeText(TITLE_OTHER, store != nullptr ? store->AddName(text) : 0);
}

bool FormatNineDigits(const char* text, char* out) {
  char number[NINE_DIGITS_TAKEN + 1];
  CopyBounded(number, text, sizeof number);
  // ApplyMask rewrites number in place and returns 0 when it fits. out is filled in both cases, so
  // callers must check the result before using it as a masked number.
  bool fits = ApplyMask(number, "123-456-789") == 0;
  if (out != nullptr) CopyBounded(out, number, NINE_DIGITS_SIZE);
  return fits;
}

void SplitName(char* name, char** given, char** surname) {
  *surname = name;
  *given = name;
  // A comma takes precedence over blanks, so "VAN DYKE, JOHN" keeps VAN DYKE as the surname.
  // Without a comma, only the last blank divides the name.
  if (char* comma = std::strchr(name, ','); comma != nullptr) {
    *comma = 0;
    char* rest = comma + 1;
    while (*rest == ',' || *rest == ' ') ++rest;
    *given = rest;
  } else if (char* blank = std::strrchr(name, ' '); blank != nullptr) {
    *blank = 0;
    *surname = blank + 1;
  }
}
