// The people of the identification: officers, signing persons and the contact person in
// group 20530, their names, numbers, shares, titles and the contact's address table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extract/fields.h"
#include "mapping/identification_fixture.h"
#include "mapping/officers.h"
#include "record/kw_record.h"
#include "support/stdio_redirect.h"

namespace {

constexpr int PF2 = CONV_PF2;

// Officer rows 0 and 1, signing persons 0 to 2.
constexpr int OFFICER_0 = 2355;
// The fields between the officer names, such as 2356 and 2358, hold the listed names, so officer
// rows advance by two.
constexpr int OFFICER_1 = 2357;
// Signing person n has its name in 196 + n and its title in 202 + n; 199 is the number of person
// 0.
constexpr int SIGNER_0 = 196;
constexpr int SIGNER_1 = 197;

// Each case sets fields by number, calls Map and reads group 20530 back. The instance number,
// repeated in the group cell, tells the role: 1 an officer, 4 a signing person, 5 the contact, 7 a
// contact who also signs, 8 an officer kept under an unsplit name. Every Map starts from an empty
// store, so a test may call it in a loop.
class PeopleTest : public IdentificationTest {
 protected:
  // The contact's province code as the converter gives it (PF2 writes a code of at least
  // 1 for any text), read after Map.
  static int Province() { return std::atoi(FieldText(2239)); }
};

// With a comma the surname stands before it, otherwise it is the last word. When no given name is
// left, as for "SMITH," or a single word, cell 20541 is missing rather than empty.
TEST_F(PeopleTest, OfficerNames) {
  struct Case {
    const char* name;
    CellList names;  // 20540 and 20541
  };
  const Case cases[] = {
      {"SMITH, JOHN", {C(20540, 0, "SMITH"), C(20541, 0, "JOHN")}},
      {"SMITH,, JOHN PAUL", {C(20540, 0, "SMITH"), C(20541, 0, "JOHN PAUL")}},
      {"SMITH,", {C(20540, 0, "SMITH")}},
      {"JOHN A SMITH", {C(20540, 0, "SMITH"), C(20541, 0, "JOHN A")}},
      {"MADONNA", {C(20540, 0, "MADONNA")}},
  };
  for (const Case& c : cases) {
    Map(PF2, {{OFFICER_0, c.name}});
    CellList expected = {C(20530, 1)};
    expected.insert(expected.end(), c.names.begin(), c.names.end());
    EXPECT_EQ(Instances(20530), std::vector<int>{1}) << c.name;
    EXPECT_EQ(Cells(20530, 1), expected) << c.name;
  }
}

// The numbers are tried in a fixed order: 2293, then nine digits in 2329, then 2339. Nine digits
// alone leave the officer at 1, but together with 2339 they make it 8, although only the 20590
// cell is written. "na" and "NR" also give 8, with no number cell at all.
TEST_F(PeopleTest, OfficerNumbers) {
  struct Case {
    const char* what;
    FieldTexts fields;  // besides the name of row 0
    int type;
    CellList cells;  // after the group cell and names
  };
  const Case cases[] = {
      {"kind 1 makes a corporate officer", {{2293, "123456789RC0001"}}, 8,
       {C(20600, 0, "123456789RC0001"), C(27521, 1)}},
      {"nine digits", {{2329, "123 456 789"}}, 1, {C(20590, 0, "123-456-789")}},
      {"nine digits written together", {{2329, "123456789"}}, 1, {C(20590, 0, "123-456-789")}},
      {"not applicable", {{2329, "na"}}, 8, {}},
      {"not reported", {{2329, "NR"}}, 8, {}},
      {"too short", {{2329, "12345"}}, 8, {C(20600, 0, "12345")}},
      {"kind 4", {{2339, "K4"}}, 8, {C(27521, 4), C(27661, 0, "K4")}},
      {"kind 2", {{2309, "K2"}}, 8, {C(21109, 0, "K2"), C(27521, 2)}},
      {"kind 1 comes before the others",
       {{2293, "123456789RC0001"}, {2329, "123456789"}, {2339, "K4"}}, 8,
       {C(20600, 0, "123456789RC0001"), C(27521, 1)}},
      {"nine digits come before kind 4", {{2329, "123456789"}, {2339, "K4"}}, 8,
       {C(20590, 0, "123-456-789")}},
  };
  for (const Case& c : cases) {
    FieldTexts fields = c.fields;
    fields[OFFICER_0] = "ACME HOLDINGS INC";
    Map(PF2, fields);
    CellList expected = {C(20530, c.type)};
    // The name has no comma, so it shows which path was taken: type 8 keeps it whole, while type 1
    // splits off the last word, "INC", as the surname.
    if (c.type == 8) {
      expected.push_back(C(20540, 0, "ACME HOLDINGS INC"));
    } else {
      expected.push_back(C(20540, 0, "INC"));
      expected.push_back(C(20541, 0, "ACME HOLDINGS"));
    }
    expected.insert(expected.end(), c.cells.begin(), c.cells.end());
    EXPECT_EQ(Instances(20530), std::vector<int>{c.type}) << c.what;
    EXPECT_EQ(Cells(20530, c.type), expected) << c.what;
  }
}

// A cell's value is an int, so a share is held as the bit pattern of its float. 25.5 is 1.59375 x
// 2^4, which gives the exponent 127 + 4 = 131 and the pattern 0x41CC0000.
constexpr int F25_5 = 0x41CC0000;  // 25.5f
constexpr int F10 = 0x41200000;    // 10.0f
constexpr int F0_5 = 0x3F000000;   // 0.5f
constexpr int F40 = 0x42200000;    // 40.0f

// 2320 is the share of row 1, so its 99 must not reach the officer of row 0.
TEST_F(PeopleTest, OfficerSharesAsFloatBits) {
  struct Case {
    const char* what;
    FieldTexts fields;
    CellList cells;  // besides the group cell and names
  };
  const Case cases[] = {
      {"both shares", {{2319, "25.5"}, {2368, "10"}},
       {C(20531, F25_5), C(20532, F10), C(27036, 1)}},
      {"second row's fields", {{2320, "99"}}, {}},
      // The holding flag reads the whole number, the share the fraction.
      {"a share below one", {{2319, "0.5"}}, {C(20531, F0_5)}},
      {"share B alone", {{2368, "40"}}, {C(20532, F40), C(27036, 1)}},
  };
  for (const Case& c : cases) {
    FieldTexts fields = c.fields;
    fields[OFFICER_0] = "DOE, JANE";
    Map(PF2, fields);
    CellList expected = {C(20530, 1), C(20540, 0, "DOE"), C(20541, 0, "JANE")};
    expected.insert(expected.end(), c.cells.begin(), c.cells.end());
    // Cells are kept in key order: the shares 2053x come before the names 2054x.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Cells(20530, 1), expected) << c.what;
  }
}

// Officers are matched to the listed names by text, but the data is handed out in the order of the
// matches. ROE is listed second, yet as the first officer matched it takes first-1, fourth-1,
// second-1 and 40. The 0 in 2353 gives no 20550 cell, and POE, who is not listed, gets names only.
TEST_F(PeopleTest, ListedOfficersTakeTheListedDataInMatchOrder) {
  Map(PF2, {{OFFICER_0, "ROE, RICHARD"},
            {OFFICER_1, "DOE, JANE"},
            {2361, "POE, EDGAR"},
            {2356, "DOE, JANE"},        // listed names, in any order
            {2358, "ROE, RICHARD"},
            {2294, "first-1"}, {2340, "fourth-1"}, {2306, "second-1"}, {2352, "40"},
            {2296, "first-2"}, {2342, "fourth-2"}, {2307, "second-2"}, {2353, "0"}});
  EXPECT_EQ(Instances(20530), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(NthCells(20530, 0),
            (CellList{C(20530, 1), C(20540, 0, "ROE"), C(20541, 0, "RICHARD"), C(20550, F40),
                      C(20601, 0, "first-1"), C(20602, 0, "second-1"), C(28338, 0, "fourth-1")}));
  EXPECT_EQ(NthCells(20530, 1),
            (CellList{C(20530, 1), C(20540, 0, "DOE"), C(20541, 0, "JANE"),
                      C(20601, 0, "first-2"), C(20602, 0, "second-2"), C(28338, 0, "fourth-2")}));
  EXPECT_EQ(NthCells(20530, 2),
            (CellList{C(20530, 1), C(20540, 0, "POE"), C(20541, 0, "EDGAR")}));
}

// The match ignores case and the order of the names, so "SMITH, JOHN" is "John Smith"; the cells
// keep the officer's spelling. Each title follows its own person: 203 gives the matched officer
// code 4, and 202 gives Mary Major code 1.
TEST_F(PeopleTest, SigningPersonMatchedAmongTheOfficers) {
  Map(PF2, {{OFFICER_0, "SMITH, JOHN"},
            {SIGNER_0, "Mary Major"},
            {SIGNER_1, "John Smith"},
            {203, "Treasurer"},
            {199, "123456789"},
            {202, "President"}});
  // The officer becomes signing person 1 with its title; signing person 0 follows.
  EXPECT_EQ(Instances(20530), (std::vector<int>{4, 4}));
  EXPECT_EQ(NthCells(20530, 0), (CellList{C(20530, 4), C(20540, 0, "SMITH"),
                                          C(20541, 0, "JOHN"), C(20610, 4)}));
  EXPECT_EQ(NthCells(20530, 1), (CellList{C(20530, 4), C(20540, 0, "Major"),
                                          C(20541, 0, "Mary"), C(20590, 0, "123-456-789"),
                                          C(20610, 1)}));
}

// Only a text of exactly nine digits gets hyphens here. "123 456 789" stays as it is, although the
// same text in an officer's 2329 is reformatted.
TEST_F(PeopleTest, SigningPersonNumbers) {
  struct Case {
    const char* number;
    const char* text;
  };
  const Case cases[] = {
      {"123456789", "123-456-789"}, {"12345678", "12345678"}, {"12345678X", "12345678X"},
      {"123 456 789", "123 456 789"}, {"1234567890", "1234567890"}};
  for (const Case& c : cases) {
    Map(PF2, {{SIGNER_0, "Mary Major"}, {199, c.number}});
    EXPECT_EQ(Cells(20530, 4), (CellList{C(20530, 4), C(20540, 0, "Major"), C(20541, 0, "Mary"),
                                         C(20590, 0, c.text)}))
        << c.number;
  }
}

// The contact's fields, an address on two lines with runs of blanks.
FieldTexts ContactFields() {
  // 2230 and 2231 are the address lines, 2232 to 2239 the city, postal code, province and other
  // details, and 2237 the title. The telephone 2236 is left out so that each test can choose
  // between it and 2267.
  return {{2235, "Jane"},        {2234, "Doe"},        {2230, "12  Elm   St"},
          {2231, "Unit  4"},     {2232, "Ottawa"},     {2239, "9"},
          {2238, "K1A 0B1"},     {2233, "36"},         {2237, "Controller"}};
}

// For an officer who is the contact, runs of blanks shrink to one and the 36 of field 2233 gets no
// cell. "Controller" has no code of its own, so the title is 5 + 128 x 1, where 1 is the number of
// the stored name.
TEST_F(PeopleTest, OfficerWhoIsTheContact) {
  FieldTexts fields = ContactFields();
  fields[OFFICER_0] = "DOE, JANE";
  fields[2267] = "555-0100";  // the head office's telephone stands in for the contact's
  Map(PF2, fields);
  EXPECT_EQ(Instances(20530), std::vector<int>{5});
  const CellList table = {C(26789, 0, "Unit 4"), C(26793, 0, "Ottawa"), C(26794, Province()),
                          C(26797, 0, "K1A 0B1")};
  EXPECT_EQ(Cells(20530, 5),
            (CellList{C(20530, 5), C(20540, 0, "Doe"), C(20541, 0, "Jane"),
                      C(20610, 5 + 128 * 1), C(20620, 0, "12 Elm St", table),
                      C(20625, 0, "555-0100")}));
  EXPECT_EQ(Name(1), "Controller");
  // This form of the table is also listed in group 26789.
  EXPECT_EQ(Instances(26789), std::vector<int>{0});
  EXPECT_EQ(CellsOf(*m_store, Nth(26789)), table);
}

// The second address line moves up into 20620, and 26789 stays in the table with an empty text.
// The contact's own telephone, 2236, wins over 2267.
TEST_F(PeopleTest, ContactAddressWithoutAFirstLine) {
  FieldTexts fields = ContactFields();
  fields[OFFICER_0] = "Jane Doe";
  fields[2230] = "";
  fields[2236] = "555-0200";
  fields[2267] = "555-0100";
  Map(PF2, fields);
  const CellList table = {C(26789, 0, ""), C(26793, 0, "Ottawa"), C(26794, Province()),
                          C(26797, 0, "K1A 0B1")};
  EXPECT_EQ(Cells(20530, 5),
            (CellList{C(20530, 5), C(20540, 0, "Doe"), C(20541, 0, "Jane"),
                      C(20610, 5 + 128 * 1), C(20620, 0, "Unit 4", table),
                      C(20625, 0, "555-0200")}));
}

// Cell 3 is the title, after the group cell and the two names. "President" would give code 1; the
// expected 133 comes from "Controller".
TEST_F(PeopleTest, OfficerWhoIsContactAndSigningPerson) {
  FieldTexts fields = ContactFields();
  fields[OFFICER_0] = "Jane Doe";
  fields[SIGNER_0] = "DOE JANE";
  fields[202] = "President";  // a signing contact takes the contact's title
  Map(PF2, fields);
  EXPECT_EQ(Instances(20530), std::vector<int>{7});
  CellList cells = Cells(20530, 7);
  ASSERT_GE(cells.size(), 4u);
  EXPECT_EQ(cells[3], C(20610, 5 + 128 * 1));
}

// A signing contact gets one address text and no table. The first line has 32 characters; with ",
// " and "Suite " it reaches 40, where the text is cut, so the blank at the end is expected.
TEST_F(PeopleTest, SigningPersonWhoIsTheContact) {
  FieldTexts fields = ContactFields();
  fields[SIGNER_0] = "Jane Doe";
  fields[2230] = "1234 Boulevard of the Long Names";
  fields[2231] = "Suite 1500";
  fields[2236] = "555-0300";
  fields[2267] = "555-0100";  // not used for a signing contact
  Map(PF2, fields);
  EXPECT_EQ(Instances(20530), std::vector<int>{7});
  EXPECT_EQ(Cells(20530, 7),
            (CellList{C(20530, 7), C(20540, 0, "Doe"), C(20541, 0, "Jane"),
                      C(20610, 5 + 128 * 1),
                      C(20620, 0, "1234 Boulevard of the Long Names, Suite "),
                      C(20625, 0, "555-0300")}));
  EXPECT_EQ(m_store->BSearch(26789), nullptr);
}

// Unlike the table of an officer who is the contact, this one includes 26796 from field 2233.
TEST_F(PeopleTest, ContactOfItsOwn) {
  FieldTexts fields = ContactFields();
  fields[OFFICER_0] = "SMITH, JOHN";
  fields[2236] = "555-0400";
  Map(PF2, fields);
  EXPECT_EQ(Instances(20530), (std::vector<int>{1, 5}));
  // The table holds the address fields as they are and lives only under the 20620 cell.
  const CellList table = {C(26789, 0, "Unit  4"), C(26793, 0, "Ottawa"), C(26794, Province()),
                          C(26796, 36), C(26797, 0, "K1A 0B1")};
  EXPECT_EQ(Cells(20530, 5),
            (CellList{C(20530, 5), C(20540, 0, "Doe"), C(20541, 0, "Jane"),
                      C(20610, 5 + 128 * 1), C(20620, 0, "12  Elm   St", table),
                      C(20625, 0, "555-0400")}));
  EXPECT_EQ(m_store->BSearch(26789), nullptr);
  Column* person = Instance(20530, 5);
  Cell* cell = person->cells;
  while (cell != nullptr && cell->key != 20620) cell = cell->next;
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->sub, nullptr);
  // The nested table is labelled with the key of the cell that holds it, not with 26789, the key
  // of its first cell.
  EXPECT_EQ(cell->sub->keyword, 20620);
}

// A surname is enough for a contact, and the missing given name and address become empty texts. A
// given name without a surname makes no person at all.
TEST_F(PeopleTest, ContactOfItsOwnWithOnlyASurname) {
  Map(PF2, {{2234, "Doe"}, {2239, "9"}});
  EXPECT_EQ(Cells(20530, 5), (CellList{C(20530, 5), C(20540, 0, "Doe"), C(20541, 0, ""),
                                       C(20620, 0, "", {C(26794, Province())})}));
  Map(PF2, {{2235, "Jane"}});
  EXPECT_EQ(m_store->BSearch(20530), nullptr);
}

// Instances are listed by number, so the second officer, left at 1, stands before the first, now
// 7.
TEST_F(PeopleTest, ContactIsFoundOnce) {
  FieldTexts fields = ContactFields();
  fields[OFFICER_0] = "Jane Doe";
  fields[OFFICER_1] = "DOE, JANE";
  fields[SIGNER_0] = "Jane Doe";
  Map(PF2, fields);
  // The first officer is the signing contact; the second officer matches nobody left.
  EXPECT_EQ(Instances(20530), (std::vector<int>{1, 7}));
  EXPECT_EQ(NthCells(20530, 0), (CellList{C(20530, 1), C(20540, 0, "DOE"), C(20541, 0, "JANE")}));
}

// Within one instance number the order of addition holds: surname B stays before A, so the people
// are not sorted by name. Index 1 is the surname, right after the group cell.
TEST_F(PeopleTest, PeopleInTheirOrderOfAddition) {
  FieldTexts fields = ContactFields();
  fields[OFFICER_0] = "B, ONE";
  fields[OFFICER_1] = "A, TWO";
  fields[2361] = "C, THREE";
  fields[SIGNER_0] = "S Zed";
  fields[SIGNER_1] = "R Why";
  Map(PF2, fields);
  EXPECT_EQ(Instances(20530), (std::vector<int>{1, 1, 1, 4, 4, 5}));
  const char* surnames[] = {"B", "A", "C", "Zed", "Why", "Doe"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(NthCells(20530, k)[1], C(20540, 0, surnames[k])) << k;
}

// Known titles match in any case, and only as a whole: "Secretary-Treasurer" counts as a title of
// its own. Such a code packs two parts: 133 is 5 in the low seven bits plus name number 1 times
// 128. Numbering starts again at 1 with each Map.
TEST_F(PeopleTest, TitleCodes) {
  struct Case {
    const char* title;
    int code;  // 5 + 128 x 1 for a title of its own
  };
  const Case cases[] = {
      {"President", 1},           {"PRES", 1},       {"VICE-PRESIDENT", 2}, {"Treasurer", 4},
      {"tresorier", 4},           {"secretary", 3},  {"SECRETAIRE", 3},
      {"Secretary-Treasurer", 5 + 128 * 1},          {"Director", 5 + 128 * 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    Map(PF2, {{2237, c.title}});
    EXPECT_EQ(TitleCode(2237), c.code) << c.title;
    if (c.code > 127) {
      EXPECT_EQ(Name(1), c.title);
    }
  }
}

// Equal titles share a number whatever their case, so "Manager" is the second name and gives 5 +
// 128 x 2 = 261.
TEST_F(PeopleTest, TitleNamesAreSharedByEqualTexts) {
  Map(PF2, {{202, "Director"}, {203, "DIRECTOR"}, {204, "Manager"}});
  EXPECT_EQ(TitleCode(202), 5 + 128 * 1);
  EXPECT_EQ(TitleCode(203), 5 + 128 * 1);
  EXPECT_EQ(TitleCode(204), 5 + 128 * 2);
}

// Blanks and hyphens may group the digits, and trailing blanks are dropped. A text that does not
// fit is copied as it is, cut to eleven characters, the length of "123-456-789". With a null
// buffer only the answer is given.
TEST(FormatNineDigitsTest, Cases) {
  struct Case {
    const char* text;
    bool fits;
    const char* out;
  };
  const Case cases[] = {
      {"123456789", true, "123-456-789"},
      {"123 456 789", true, "123-456-789"},
      {"123-456-789", true, "123-456-789"},
      {"123 456 789   ", true, "123-456-789"},
      {"12345678", false, "12345678"},
      {"1234567890", false, "1234567890"},
      {"12345678901234", false, "12345678901"},
      {"NA", false, "NA"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    char out[NINE_DIGITS_SIZE];
    // Filling the buffer with x shows that the function writes its own terminator, also for an
    // empty text.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(FormatNineDigits(c.text, out), c.fits) << c.text;
    EXPECT_STREQ(out, c.out) << c.text;
    EXPECT_EQ(FormatNineDigits(c.text, nullptr), c.fits) << c.text;
  }
}

TEST(FormatNineDigitsTest, OnlyNineteenCharactersAreTaken) {
  // Twenty characters would fail on the twentieth; nineteen blanks after the number are
  // cut and trimmed away.
  std::string text = std::string("123456789") + std::string(30, ' ') + "X";
  char out[NINE_DIGITS_SIZE];
  EXPECT_TRUE(FormatNineDigits(text.c_str(), out));
  EXPECT_STREQ(out, "123-456-789");
}

// Only the first run of commas splits the name, so "JOHN, JR" stays together as the given name.
// Blanks after the commas are dropped, but one before them remains in the surname.
TEST(SplitNameTest, Cases) {
  struct Case {
    const char* name;
    const char* surname;
    const char* given;  // null: the same text as the surname
  };
  const Case cases[] = {
      {"SMITH, JOHN", "SMITH", "JOHN"},
      {"SMITH , JOHN", "SMITH ", "JOHN"},
      {"SMITH,,  JOHN, JR", "SMITH", "JOHN, JR"},
      {"SMITH,", "SMITH", ""},
      {"JOHN A SMITH", "SMITH", "JOHN A"},
      {"JOHN SMITH", "SMITH", "JOHN"},
      {"SMITH", "SMITH", nullptr},
      {"", "", nullptr},
  };
  for (const Case& c : cases) {
    char name[64];
    std::strcpy(name, c.name);
    char* given = nullptr;
    char* surname = nullptr;
    SplitName(name, &given, &surname);
    EXPECT_STREQ(surname, c.surname) << c.name;
    if (c.given == nullptr) {
      // Both are char pointers, so this asks for the same address, not just equal text.
      EXPECT_EQ(given, surname) << c.name;
    } else {
      EXPECT_STREQ(given, c.given) << c.name;
    }
  }
}

}  // namespace

namespace {

TEST_F(PeopleTest, EveryKeywordWrittenIsDefinedInItsGroup) {
  // A client using every path: the mapping and the serializer log nothing (no unknown
  // group, no undefined keyword, no keyword outside its instance's group).
  FieldTexts fields = ContactFields();
  const FieldTexts more = {
      {2241, "ACME LTD"}, {2385, "31-12-2024"}, {288, "1"}, {1473, "ACME"}, {1996, "123456789"},
      {2262, "MJ"}, {160, "5"}, {2000, "1abcd12341"}, {2282, "Q"}, {1999, "M"}, {2001, "S"},
      {1997, "A"}, {2378, "A2"}, {1998, "B"}, {2258, "01-01-2020"}, {2259, "20"}, {93, "x"},
      {2248, "1 A"}, {2249, "Suite 2"}, {2250, "Ottawa"}, {2256, "Apt 3"}, {2255, "9"},
      {2254, "K1A0B1"}, {2243, "CANADA"}, {2252, "f"}, {2253, "p"}, {2240, "e"},
      {2263, "2 B"}, {2264, "Floor 3"}, {2265, "Hull"}, {2269, "2"}, {2268, "J8Y3R1"},
      {2266, "f2"}, {2267, "p2"}, {2271, "3 C"}, {2272, "PO BOX 4"}, {2274, "Attn"},
      {2273, "Laval"}, {2276, "2"}, {2275, "H7A1A1"}, {2277, "Bureau 5"}, {2242, "12"},
      {2284, "Coop"}, {2285, "60"}, {2286, "40"}, {2288, "Retail"}, {2289, "Repair"},
      {2280, "Y"}, {2355, "A, ONE"}, {2356, "A, ONE"}, {2294, "l1"}, {2340, "l4"},
      {2306, "l2"}, {2352, "5"}, {2319, "10"}, {2368, "20"}, {2293, "123456789RC0001"},
      {2357, "B TWO"}, {2330, "123456789"}, {2359, "C THREE"}, {2341, "k4"},
      {2361, "D FOUR"}, {2312, "k2"}, {196, "B TWO"}, {203, "S Zed"}, {197, "S Zed"},
      {199, "123456789"}, {202, "Director"}, {2236, "555"}, {2239, "9"},
  };
  fields.insert(more.begin(), more.end());
  // The capture starts before Map and ends after Serialize, so messages from either of them would
  // fail the test.
  StdoutCapture log;
  // C THREE has no number and stays 1, B TWO signs and S Zed is added as a signing person, both 4,
  // and the contact is 5.
  Map(PF2, fields);
  KwRecord record(*m_store, *m_defs->defs);
  EXPECT_TRUE(record.Serialize());
  EXPECT_EQ(log.End(), "");
  EXPECT_GT(record.m_nLen, 0u);
  // Rows 0 and 3 have numbers of kinds 1 and 2; row 1 is signing person 0.
  EXPECT_EQ(Instances(20530), (std::vector<int>{1, 4, 4, 5, 8, 8}));
}

}  // namespace
