// Corporate identification: the name, year end and language of the fixed record and the
// identification keywords of the permanent record (accounts, addresses, type, activity).
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/fields.h"
#include "extract/xferprog.h"
#include "mapping/helpers.h"
#include "mapping/mapping.h"
#include "mapping/officers.h"
#include "record/fixed_record.h"
#include "record/value_text.h"
#include "store/table_mgr.h"
#include "util/address.h"
#include "util/text.h"

namespace {

TableMgr* g_pIdentStore = nullptr;  // the store MapIdentification fills, for TitleCode

// Groups and keywords of the identification record.
constexpr int KW_CORP_NUMBER = 116;
constexpr int KW_OTHER_NAME = 135;
constexpr int KW_ACCOUNTS = 20120;
constexpr int KW_ACCOUNT = 20020;     // an account number of a jurisdiction
constexpr int KW_BN = 20030;          // the federal business number
constexpr int KW_ACCOUNT_2 = 20031;   // a second Quebec number
constexpr int KW_ACCOUNT_12 = 20504;  // a second Alberta number
constexpr int KW_TYPE = 20080;
constexpr int KW_DATED = 20290;
constexpr int KW_DATED_2 = 20320;
constexpr int KW_ACTIVITY = 20500;
constexpr int KW_ACTIVITY_SHARE = 20520;
constexpr int KW_ACTIVITY_FLAG = 20525;

constexpr int KW_ADDRESS = 20170;
constexpr int KW_ATTENTION = 20175;
constexpr int KW_LINE_1 = 20180;
constexpr int KW_UNIT = 20185;
constexpr int KW_BOX = 20186;
constexpr int KW_CITY = 20190;
constexpr int KW_PROVINCE = 20200;
constexpr int KW_SECOND_CODE = 20204;
constexpr int KW_POSTAL = 20220;
constexpr int KW_ADDRESS_EXTRA = 20240;
constexpr int KW_PHONE = 20250;
constexpr int KW_FAX = 20260;
constexpr int KW_COUNTRY = 20270;
constexpr int KW_LINE_2 = 27168;

// Address instances: the head office is 1, the third address 2, the second address 3.
constexpr int HEAD_OFFICE = 1;
constexpr int THIRD_ADDRESS = 2;
constexpr int SECOND_ADDRESS = 3;

constexpr int TYPE_OTHER = 12;           // corporation type whose description is packed in
constexpr int NAME_CODE_COUNTRY = 12;    // code packed with the country name
constexpr int NAME_CODE_ACTIVITY = 1;    // code packed with the activity description
constexpr int DEFAULT_JURISDICTION = 1;  // dated entry without a jurisdiction
constexpr int FIRST_NAMED_JURISDICTION = 17;  // dated entries from here carry a text
constexpr double FULL_SHARE = 99.999999;      // activity shares stop once their sum reaches it

constexpr int BN_LENGTH = 9;  // a bare business number, without program and reference

// Jurisdiction account numbers, in the order their instances are added. The extra field
// alone is enough for an instance only where extraAlone says so (Quebec's second number).
struct JurAccount {
  int code;          // jurisdiction code and instance
  int numberField;   // its account number, written as 20020
  const char* mask;  // the form the number is put in, or null
  int extraField;    // a further number, or 0
  int extraKey;      // keyword of the further number
  bool extraAlone;   // the further number makes the instance without the account number
};
constexpr JurAccount kJurAccounts[] = {
    {2, 2000, "9-AAAA-9999-9", 2282, KW_ACCOUNT_2, true},
    {10, 1999, nullptr, 0, 0, false},
    {11, 2001, nullptr, 0, 0, false},
    {12, 1997, nullptr, 2378, KW_ACCOUNT_12, false},
    {13, 1998, nullptr, 0, 0, false},
};

// The first lines of a second address that name the head office itself.
constexpr const char* kHeadOfficeWords[] = {"SIEGE SOCIALE", "SIEGE SOCIAL", "HEAD OFFICE"};
constexpr const char* kHeadOfficePhoneWords = "XHEAD_OFF_PHONE";
// Fields of the second address; none with data means it is the head office.
constexpr int kSecondAddressFields[] = {2263, 2264, 2265, 2269, 2268, 2270};
// Fields of the third address; one with data makes the address.
constexpr int kThirdAddressFields[] = {2271, 2272, 2273, 2276, 2275, 2278};
// Province fields of those addresses. They count by the text of the file: the PF2
// conversion turns an empty province into the default jurisdiction 1, and that default
// alone is no address (it would make every PF2 client an empty second and third address,
// and move the head office's telephone and fax onto the empty second one).
constexpr int kAddressProvinceFields[] = {2269, 2276};
// Prefixes of a second address line that holds a unit ("SUITE", "BUREAU", "OFFICE", "APT").
constexpr const char* kUnitPrefixes[] = {"SUIT", "BUREA", "OFFIC", "APT"};
// Prefixes of an address line that is an attention line ("A/S", "C/O").
constexpr const char* kAttentionPrefixes[] = {"A/S", "C/O"};

// Activity shares and their descriptions (three fields further on).
constexpr int kActivityShares[] = {2285, 2286, 2287};
constexpr int ACTIVITY_TEXT_OFFSET = 3;

int FieldInt(int fieldNum) { return std::atoi(FieldText(fieldNum)); }

// Whether an address field has data for deciding that its address is there.
bool AddressFieldHasData(int fieldNum) {
  for (int province : kAddressProvinceFields) {
    if (province != fieldNum) continue;
    char raw[FIELD_BUF_SIZE];
    return RawField(static_cast<unsigned>(fieldNum), raw);
  }
  return HasData(fieldNum);
}

bool IsAttentionLine(const char* text) {
  for (const char* prefix : kAttentionPrefixes)
    if (StartsWithNoCase(text, prefix)) return true;
  return false;
}

// 20186 with the box number when the line is a post-office box, else `otherKey` with the
// line (after StripUnitWord when stripUnit is set).
void AddLine(Column* column, char* line, int otherKey, bool stripUnit) {
  char rest[FIELD_BUF_SIZE];
  if (StripPOBox(line, rest, sizeof rest)) {
    column->AddCell(KW_BOX, 0, rest);
    return;
  }
  if (stripUnit) StripUnitWord(line);
  column->AddCell(otherKey, 0, line);
}

// Reads a field, and when it is not empty strips its unit word and adds it under key.
void AddUnitField(Column* column, int fieldNum, int key) {
  char buf[FIELD_BUF_SIZE];
  if (!GetField(fieldNum, buf)) return;
  StripUnitWord(buf);
  column->AddCell(key, 0, buf);
}

// Reads a postal code field, puts it in the spaced form and adds it, empty or not.
void AddPostalField(Column* column, int fieldNum, int key) {
  char buf[FIELD_BUF_SIZE];
  GetField(fieldNum, buf);
  NormalizePostalCode(buf, sizeof buf);
  column->AddCell(key, 0, buf);
}

void AddTextIfData(Column* column, int fieldNum, int key) {
  if (HasData(fieldNum)) column->AddCell(key, 0, FieldText(fieldNum));
}

void AddProvince(Column* column, int fieldNum) {
  int province = FieldInt(fieldNum);
  if (province != 0) column->AddCell(KW_PROVINCE, province, "");
}

void MapFixedRecord() {
  const char* name = FieldText(2241);
  SetFixedName(*name != 0 ? name : FieldText(1473));
  SetFixedYearEnd(FieldText(2385));
  const char* language = FieldText(2246);
  bool french = *language == 'F' || *language == 'f' || *language == '2';
  SetFixedLanguage(french ? "2" : "1");
}

void MapSingleValues(TableMgr* store) {
  if (HasData(288)) store->SetValue(KW_CORP_NUMBER, 0, FieldText(288));
  if (HasData(1473)) store->SetValue(KW_OTHER_NAME, 0, FieldText(1473));
}

void MapDatedJurisdiction(TableMgr* store) {
  if (!AnyData(2258, ANYDATA_END)) return;
  int jur = FieldInt(2259);
  if (jur == 0) jur = FieldInt(2262);
  if (jur == 0) jur = DEFAULT_JURISDICTION;
  Column* column = store->AddColumn(KW_DATED, jur);
  if (column == nullptr) return;
  if (jur >= FIRST_NAMED_JURISDICTION) column->AddCell(KW_DATED, jur, FieldText(2260));
  column->AddCell(KW_DATED, jur, FieldText(2258));
  if (HasData(93)) column->AddCell(KW_DATED_2, jur, FieldText(93));
}

// Ontario is flagged from the unconverted jurisdiction text: "ON" itself, or "MJ"
// (several jurisdictions) when the Ontario fields 154 to 173 hold anything.
void FlagOntario() {
  char raw[FIELD_BUF_SIZE];
  RawField(2262, raw);
  if (std::strcmp(raw, "ON") == 0) {
    SetJurisdictionFlag(9);
  } else if (std::strcmp(raw, "MJ") == 0 &&
             AnyData(154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168,
                     169, 170, 171, 172, 173, ANYDATA_END)) {
    SetJurisdictionFlag(9);
  }
}

void AddJurAccount(TableMgr* store, const JurAccount& acct) {
  SetJurisdictionFlag(static_cast<unsigned>(acct.code));
  Column* column = AddInstance(store, KW_ACCOUNTS, acct.code, acct.code);
  if (column == nullptr) return;
  char buf[FIELD_BUF_SIZE];
  if (GetField(acct.numberField, buf)) {
    // A number that does not fit the mask is kept as ApplyMask left it, blanks trimmed.
    if (acct.mask != nullptr) ApplyMask(buf, acct.mask);
    column->AddCell(KW_ACCOUNT, 0, buf);
  }
  if (acct.extraField != 0) AddTextIfData(column, acct.extraField, acct.extraKey);
}

void MapAccounts(TableMgr* store) {
  Column* federal = AddInstance(store, KW_ACCOUNTS, 1, 1);
  if (federal != nullptr) {
    const char* bn = FieldText(1996);
    bool isBn = std::strlen(bn) == BN_LENGTH || std::strstr(bn, "RC") != nullptr;
    federal->AddCell(isBn ? KW_BN : KW_ACCOUNT, 0, bn);
  }
  int jur = FieldInt(2262);
  FlagOntario();
  for (const JurAccount& acct : kJurAccounts) {
    bool extra = acct.extraAlone && HasData(acct.extraField);
    if (!HasData(acct.numberField) && !extra) continue;
    AddJurAccount(store, acct);
    if (jur == acct.code) jur = 0;
  }
  // The client's own jurisdiction always has an instance, empty when it has no number.
  if (jur != 0) AddInstance(store, KW_ACCOUNTS, jur, jur);
}

// The head office; its city goes to headCity (FIELD_BUF_SIZE bytes) for the tests of the
// second address.
Column* MapHeadOffice(TableMgr* store, char* headCity) {
  headCity[0] = 0;
  Column* column = AddInstance(store, KW_ADDRESS, HEAD_OFFICE, HEAD_OFFICE);
  if (column == nullptr) return nullptr;
  char line1[FIELD_BUF_SIZE];
  GetField(2248, line1);
  AddLine(column, line1, KW_LINE_1, false);

  // Without a city field the second line is the city.
  char line2[FIELD_BUF_SIZE];
  bool lineIsCity = false;
  if (GetField(2249, line2)) {
    char rest[FIELD_BUF_SIZE];
    if (StripPOBox(line2, rest, sizeof rest)) {
      column->AddCell(KW_BOX, 0, rest);
    } else if (HasData(2250)) {
      StripUnitWord(line2);
      column->AddCell(KW_LINE_2, 0, line2);
    } else {
      lineIsCity = true;
    }
  }
  AddUnitField(column, 2256, KW_UNIT);
  if (lineIsCity)
    CopyBounded(headCity, line2, FIELD_BUF_SIZE);
  else
    GetField(2250, headCity);
  column->AddCell(KW_CITY, 0, headCity);
  AddProvince(column, 2255);
  AddUnitField(column, 2257, KW_SECOND_CODE);
  AddPostalField(column, 2254, KW_POSTAL);
  if (HasData(2243)) {
    int country = PackCodeText(NAME_CODE_COUNTRY, store->AddName(FieldText(2243)));
    column->AddCell(KW_COUNTRY, country, "");
  }
  AddTextIfData(column, 2252, KW_FAX);
  AddTextIfData(column, 2253, KW_PHONE);
  return column;
}

bool SecondIsHeadOffice(const char* headCity) {
  char line1[FIELD_BUF_SIZE];
  GetField(2263, line1);
  for (const char* words : kHeadOfficeWords)
    if (SameWords(words, line1) == 0) return true;
  if (SameWords(kHeadOfficePhoneWords, FieldText(2267)) == 0) return true;
  // The same street in the same city; two empty first lines are no street at all, so a
  // second address of only a postal code or province is kept as an address of its own.
  char city[FIELD_BUF_SIZE];
  GetField(2265, city);
  if (line1[0] != 0 && CompareNoCase(FieldText(2248), line1) == 0 &&
      CompareNoCase(headCity, city) == 0)
    return true;
  for (int field : kSecondAddressFields)
    if (AddressFieldHasData(field)) return false;
  return true;
}

bool IsUnitLine(const char* text) {
  for (const char* prefix : kUnitPrefixes)
    if (StartsWithNoCase(text, prefix)) return true;
  return false;
}

void MapSecondAddressLines(Column* column) {
  char line1[FIELD_BUF_SIZE];
  GetField(2263, line1);
  // An attention line, or the corporation's own name, is no street line: the street is
  // then in the second line, which is not read again.
  int lineField = 2263;
  bool secondLine = true;
  if ((IsAttentionLine(line1) && HasData(2264)) || CompareNoCase(FieldText(2241), line1) == 0) {
    lineField = 2264;
    secondLine = false;
  }
  column->AddCell(KW_LINE_1, 0, FieldText(lineField));
  if (!secondLine || !HasData(2264)) return;
  char line2[FIELD_BUF_SIZE];
  GetField(2264, line2);
  if (CompareNoCase(line2, FieldText(2265)) == 0) return;  // the city repeated
  if (IsUnitLine(line2)) {
    StripUnitWord(line2);
    column->AddCell(KW_UNIT, 0, line2);
  } else {
    column->AddCell(KW_LINE_2, 0, line2);
  }
}

void MapSecondAddress(TableMgr* store, Column* headOffice, const char* headCity) {
  Column* used = headOffice;
  if (SecondIsHeadOffice(headCity)) {
    if (headOffice != nullptr) {
      AddTextIfData(headOffice, 2267, KW_PHONE);
      AddTextIfData(headOffice, 2266, KW_FAX);
    }
  } else {
    used = AddInstance(store, KW_ADDRESS, SECOND_ADDRESS, SECOND_ADDRESS);
    if (used != nullptr) {
      MapSecondAddressLines(used);
      used->AddCell(KW_CITY, 0, FieldText(2265));
      if (HasData(2269)) AddProvince(used, 2269);
      AddPostalField(used, 2268, KW_POSTAL);
      AddPostalField(used, 2270, KW_SECOND_CODE);
      AddTextIfData(used, 2266, KW_FAX);
      AddTextIfData(used, 2267, KW_PHONE);
    }
  }
  if (used != nullptr) AddTextIfData(used, 2240, KW_ADDRESS_EXTRA);
}

void MapThirdAddress(TableMgr* store) {
  bool present = false;
  for (int field : kThirdAddressFields) present = present || AddressFieldHasData(field);
  if (!present) return;
  Column* column = AddInstance(store, KW_ADDRESS, THIRD_ADDRESS, THIRD_ADDRESS);
  if (column == nullptr) return;
  int attentionField = 2274;
  int lineField = 2271;
  bool secondLine = true;
  if (!HasData(2274) && IsAttentionLine(FieldText(2271)) && HasData(2272)) {
    attentionField = 2271;
    lineField = 2272;
    secondLine = false;
  }
  AddTextIfData(column, attentionField, KW_ATTENTION);
  char line[FIELD_BUF_SIZE];
  GetField(lineField, line);
  AddLine(column, line, KW_LINE_1, false);
  if (secondLine && GetField(2272, line)) AddLine(column, line, KW_LINE_2, true);
  AddUnitField(column, 2277, KW_UNIT);
  column->AddCell(KW_CITY, 0, FieldText(2273));
  AddProvince(column, 2276);
  AddPostalField(column, 2275, KW_POSTAL);
  AddPostalField(column, 2278, KW_SECOND_CODE);
}

void MapCorporationType(TableMgr* store) {
  int type = FieldInt(2242);
  int code = type;
  if (type == TYPE_OTHER) code = PackCodeText(TYPE_OTHER, store->AddName(FieldText(2284)));
  AddInstance(store, KW_TYPE, type, code);
}

// Without a main activity text the activity is named by the description of the largest
// share: only shares whose description has data and whose amount is above 0 count; on
// equal amounts the first wins. Returns the description's field, or 0 when none counts.
int LargestShareText() {
  int chosen = 0;
  double largest = 0;
  for (int share : kActivityShares) {
    int textField = share + ACTIVITY_TEXT_OFFSET;
    if (!HasData(textField)) continue;
    double amount = TextToDouble(FieldText(share));
    if (amount > largest) {
      largest = amount;
      chosen = textField;
    }
  }
  return chosen;
}

void MapActivity(TableMgr* store) {
  int code = NAME_CODE_ACTIVITY;
  int textField = HasData(2002) ? 2002 : LargestShareText();
  if (textField != 0) code = PackCodeText(NAME_CODE_ACTIVITY, store->AddName(FieldText(textField)));
  Column* column = AddInstance(store, KW_ACTIVITY, code, code);
  if (column == nullptr) return;
  const char* flag = FieldText(2280);
  if (*flag == 'Y' || *flag == 'X') column->AddCell(KW_ACTIVITY_FLAG, 1, "");
  float sum = 0;
  for (int share : kActivityShares) {
    if (!HasData(share)) continue;
    float value = static_cast<float>(TextToDouble(FieldText(share)));
    column->AddCell(KW_ACTIVITY_SHARE, std::bit_cast<int32_t>(value),
                    FieldText(share + ACTIVITY_TEXT_OFFSET));
    sum += value;
    if (static_cast<double>(sum) >= FULL_SHARE) break;
  }
}

}  // namespace

void SetIdentificationStore(TableMgr* store) { g_pIdentStore = store; }
TableMgr* IdentificationStore() { return g_pIdentStore; }

bool MapIdentification(TableMgr* store, int withThirdAddress) {
  SetIdentificationStore(store);
  MapFixedRecord();
  if (store == nullptr) return true;
  MapSingleValues(store);
  MapDatedJurisdiction(store);
  MapAccounts(store);
  char headCity[FIELD_BUF_SIZE];
  Column* headOffice = MapHeadOffice(store, headCity);
  MapSecondAddress(store, headOffice, headCity);
  if (withThirdAddress) MapThirdAddress(store);
  MapCorporationType(store);
  MapActivity(store);
  MapPeople(store);
  return true;
}

void StripUnitWord(char* text) {
  struct UnitWord {
    const char* word;
    int length;
  };
  static constexpr UnitWord kUnitWords[] = {{"BUREAU", 6}, {"SUITE", 5}, {"OFFICE", 6}, {"APT", 3}};
  for (const UnitWord& unit : kUnitWords) {
    if (CompareFolded(text, unit.word, unit.length) != 0) continue;
    const char* rest = text + unit.length;
    while (*rest == ' ' || *rest == ':') ++rest;
    std::memmove(text, rest, std::strlen(rest) + 1);
    return;
  }
}
