// The identification mapping: fixed record setters, single values, dated jurisdiction
// entries, accounts by jurisdiction, the three addresses, type and main activity.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "extract/xferprog.h"
#include "mapping/officers.h"
#include "record/kw_record.h"
#include "mapping/identification_fixture.h"
#include "util/bytes.h"

namespace {

// The cases pick a format and texts that its field conversion leaves as they are (TP2
// keeps numeric province codes; PF2 turns every jurisdiction into a code of at least 1
// but keeps activity shares and officer percentages as written).
constexpr int TP2 = CONV_TP2;
constexpr int PF2 = CONV_PF2;
// The CT2 cases cover fields 2257, 2270 and 2278, whose text ends up in cell 20204. Their expected
// addresses have no 20200 cell, because this conversion puts nothing in place of a province that
// is not given.
constexpr int CT2 = CONV_CT2;

// The setters write straight into m_fixed, the buffer SetUp registers with SetFixedRecord, so the
// results are read from those bytes and not from the store.
TEST_F(IdentificationTest, FixedRecordTakesNameYearEndAndLanguage) {
  struct Case {
    FieldTexts fields;
    std::string name;  // the 60 bytes at offset 8, blanks trimmed
    // Month times 100 plus day, with the year dropped: "31-03-2025" gives 331 and "30-06-2024"
    // gives 630. Without field 2385 it is 0.
    int yearEnd;
    // A character, not a number: '2' for "F", "2" and "french", '1' for "english" and also when
    // field 2246 is absent.
    char language;
  };
  // The second case covers the fallback for the name: 2241 is present but empty, so the text of
  // 1473 is taken.
  const Case cases[] = {
      {{{2241, "ACME LTD"}, {2385, "31-03-2025"}, {2246, "F"}}, "ACME LTD", 331, '2'},
      {{{2241, ""}, {1473, "OTHER NAME INC"}, {2385, "30-06-2024"}, {2246, "english"}},
       "OTHER NAME INC", 630, '1'},
      {{{2241, "X"}, {2246, "2"}}, "X", 0, '2'},
      {{{2241, "X"}, {2246, "french"}}, "X", 0, '2'},
      {{{2241, "X"}}, "X", 0, '1'},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, while all cases share the buffer. Starting each case
    // from a fresh record keeps the year end 630 of the second case from being seen in the third,
    // which expects 0.
    InitFixedRec();
    Map(PF2, c.fields);
    // The name field is padded with blanks and has no terminating NUL, so the string is built with
    // an explicit length. The comparison then checks the padding as well: "X" must be followed by
    // NAME_SIZE - 1 blanks.
    std::string name(reinterpret_cast<char*>(m_fixed + fixed_rec::NAME), fixed_rec::NAME_SIZE);
    EXPECT_EQ(name, c.name + std::string(fixed_rec::NAME_SIZE - c.name.size(), ' ')) << c.name;
    EXPECT_EQ(GetI32(m_fixed + fixed_rec::YEAR_END), c.yearEnd) << c.name;
    EXPECT_EQ(m_fixed[fixed_rec::LANGUAGE], c.language) << c.name;
  }
}

TEST_F(IdentificationTest, SingleValuesOfFields288And1473) {
  Map(PF2, {{288, "123456"}, {1473, "ACME TRADING"}});
  EXPECT_EQ(Cells(116, 0), (CellList{C(116, 0, "123456")}));
  EXPECT_EQ(Cells(135, 0), (CellList{C(135, 0, "ACME TRADING")}));
  // Map builds a new store, so nothing of the first mapping can be left; without its field a group
  // is not created at all, not even with an empty text.
  Map(PF2, {{2241, "ACME"}});
  EXPECT_EQ(m_store->BSearch(116), nullptr);
  EXPECT_EQ(m_store->BSearch(135), nullptr);
}

TEST_F(IdentificationTest, DatedJurisdictionEntry) {
  struct Case {
    FieldTexts fields;
    // The jurisdiction chosen for the entry. It numbers the instance and is also the first value
    // of each cell in it.
    int instance;
    CellList cells;
  };
  // Field 2259 names a province, or nothing; without one the converted jurisdiction
  // 2262 decides, and without that the entry is jurisdiction 1.
  const Case cases[] = {
      {{{2258, "01-05-2020"}, {2259, "Quebec"}, {2262, "2"}}, 2, {C(20290, 2, "01-05-2020")}},
      {{{2258, "01-05-2020"}, {2259, "XYZ"}, {2262, "12"}}, 12, {C(20290, 12, "01-05-2020")}},
      {{{2258, "01-05-2020"}, {2259, "XYZ"}}, 1, {C(20290, 1, "01-05-2020")}},
      {{{2258, "01-05-2020"}, {2259, "XYZ"}, {2262, "20"}, {2260, "DELAWARE"}, {93, "02-02-2021"}},
       20,
       {C(20290, 20, "DELAWARE"), C(20290, 20, "01-05-2020"), C(20320, 20, "02-02-2021")}},
      // Below 17 the text of 2260 is not written.
      {{{2258, "01-05-2020"}, {2259, "XYZ"}, {2262, "16"}, {2260, "NUNAVUT"}},
       16,
       {C(20290, 16, "01-05-2020")}},
  };
  // Comparing the whole instance list, and not just looking up the expected number, also proves
  // that no second entry was made under another jurisdiction.
  for (const Case& c : cases) {
    Map(TP2, c.fields);
    EXPECT_EQ(Instances(20290), std::vector<int>{c.instance}) << c.instance;
    EXPECT_EQ(Cells(20290, c.instance), c.cells) << c.instance;
  }
  // The date in 2258 is what creates the entry: a province, a text in 2260 and the second date in
  // 93 do not make one without it.
  Map(TP2, {{2259, "Quebec"}, {2260, "X"}, {93, "02-02-2021"}});
  EXPECT_EQ(m_store->BSearch(20290), nullptr);
}

// Nine digits, alone or followed by a suffix such as RC0001, go to cell 20030. Other texts go to
// 20020: ten digits are one too many, and an empty number still gets its cell.
TEST_F(IdentificationTest, FederalAccountNumberIsABusinessNumberOrAnAccount) {
  struct Case {
    const char* number;
    int key;
  };
  const Case cases[] = {
      {"123456789", 20030}, {"123456789RC0001", 20030}, {"1234567890", 20020}, {"", 20020}};
  for (const Case& c : cases) {
    Map(PF2, {{1996, c.number}});
    // The account number comes before the group's own cell because the cells are expected in
    // ascending key order, and both 20020 and 20030 are below 20120.
    EXPECT_EQ(Cells(20120, 1), (CellList{C(c.key, 0, c.number), C(20120, 1)})) << c.number;
  }
}

// Instance 1 is the federal account and is there in every case. The numbers in 2000, 1999, 2001,
// 1997 and 1998 belong to jurisdictions 2, 10, 11, 12 and 13, and the client's own jurisdiction
// from 2262 gets an instance even without a number, but no second one when its number has already
// made it.
TEST_F(IdentificationTest, AccountsByJurisdiction) {
  struct Case {
    const char* what;
    int type;
    FieldTexts fields;
    // The order counts, and a number may occur twice: with own jurisdiction 1 the list starts 1,
    // 1. Looking up instance 1 there would find the first of the two, so that case checks instance
    // 11 instead.
    std::vector<int> instances;
    int instance;    // the instance whose cells are checked
    CellList cells;
  };
  // The mask splits ten characters into 1, 4, 4 and 1 and puts the letters in capitals, so
  // "1abcd12341" becomes "1-ABCD-1234-1"; "12345" is too short for that and is stored unchanged.
  // The second numbers differ: 2282 creates the Quebec instance by itself, while 2378 is written
  // only along with an Alberta number from 1997.
  const Case cases[] = {
      {"Quebec number masked",
       TP2,
       {{2262, "2"}, {2000, "1abcd12341"}},
       {1, 2},
       2,
       {C(20020, 0, "1-ABCD-1234-1"), C(20120, 2)}},
      {"Quebec number that does not fit kept as it is",
       TP2,
       {{2262, "2"}, {2000, "12345"}, {2282, "Q77"}},
       {1, 2},
       2,
       {C(20020, 0, "12345"), C(20031, 0, "Q77"), C(20120, 2)}},
      {"Quebec second number alone makes the instance",
       TP2,
       {{2262, "2"}, {2282, "Q77"}},
       {1, 2},
       2,
       {C(20031, 0, "Q77"), C(20120, 2)}},
      {"Alberta with its second number, own jurisdiction not repeated",
       TP2,
       {{2262, "12"}, {1997, "AB123"}, {2378, "X9"}},
       {1, 12},
       12,
       {C(20020, 0, "AB123"), C(20120, 12), C(20504, 0, "X9")}},
      {"Alberta second number alone makes no account instance",
       TP2,
       {{2262, "12"}, {2378, "X9"}},
       {1, 12},
       12,
       {C(20120, 12)}},
      {"own jurisdiction without number gets an empty instance",
       TP2,
       {{2262, "9"}, {1998, "BC1"}},
       {1, 9, 13},
       9,
       {C(20120, 9)}},
      // PF2 writes an unrecognised jurisdiction as 1, which then gets its own instance.
      {"all jurisdictions in their order",
       PF2,
       {{2262, "1"}, {1998, "BC"}, {1997, "AB"}, {2001, "SK"}, {1999, "MB"}, {2000, "1abcd12341"}},
       {1, 1, 2, 10, 11, 12, 13},
       11,
       {C(20020, 0, "SK"), C(20120, 11)}},
  };
  for (const Case& c : cases) {
    Map(c.type, c.fields);
    EXPECT_EQ(Instances(20120), c.instances) << c.what;
    EXPECT_EQ(Cells(20120, c.instance), c.cells) << c.what;
  }
}

// The flags are kept outside the store and are read through IsJurisdictionFlagged. Jurisdictions
// 12 and 2 have no account field here, so they show that an account flags its own jurisdiction and
// not the others.
TEST_F(IdentificationTest, AccountJurisdictionsAreFlagged) {
  Map(PF2, {{2262, "1"}, {1999, "MB1"}, {1998, "BC1"}});
  EXPECT_TRUE(IsJurisdictionFlagged(10));
  EXPECT_TRUE(IsJurisdictionFlagged(13));
  EXPECT_FALSE(IsJurisdictionFlagged(12));
  EXPECT_FALSE(IsJurisdictionFlagged(2));
}

// "ON" sets the flag for jurisdiction 9 by itself, "MJ" needs field 160 or 173 as well, and "QC"
// does not set it even with 160. The converted code could not tell these texts apart reliably,
// hence the raw text.
TEST_F(IdentificationTest, OntarioFlaggedFromTheRawJurisdictionText) {
  struct Case {
    FieldTexts fields;
    bool flagged;
  };
  const Case cases[] = {
      {{{2262, "ON"}}, true},
      {{{2262, "MJ"}}, false},
      {{{2262, "MJ"}, {160, "1000"}}, true},
      {{{2262, "MJ"}, {173, "x"}}, true},
      {{{2262, "QC"}, {160, "1000"}}, false},
  };
  // The first case sets the flag and the second expects it unset, with nothing but Map between
  // them, so a mapping must not inherit the flags of the client before it.
  for (const Case& c : cases) {
    Map(PF2, c.fields);
    EXPECT_EQ(IsJurisdictionFlagged(9) != 0, c.flagged) << c.fields.begin()->second;
  }
}

// PF2 converts an empty province field into the default jurisdiction 1, so its addresses
// carry province 1 (20200) where the file gives none.
TEST_F(IdentificationTest, HeadOffice) {
  struct Case {
    const char* what;
    int type;
    FieldTexts fields;
    CellList cells;
  };
  // Where a unit ends up depends on its source: "Suite 200" in the second line gives 27168, field
  // 2256 gives 20185 and field 2257 gives 20204, each without its unit word. A postal code of six
  // characters gets a blank in the middle, with its case kept: "k1a0b1" becomes "k1a 0b1". The
  // country cell packs code 12 with name 1 as 12 + 128 * 1 = 140.
  const Case cases[] = {
      {"box in the first line",
       PF2,
       {{2248, "PO BOX 55"}, {2250, "Ottawa"}},
       {C(20170, 1), C(20186, 0, "55"), C(20190, 0, "Ottawa"), C(20200, 1), C(20220, 0, "")}},
      {"street, unit line and city",
       TP2,
       {{2248, "100 Main St"}, {2249, "Suite 200"}, {2250, "Ottawa"}, {2255, "9"},
        {2254, "k1a0b1"}},
       {C(20170, 1), C(20180, 0, "100 Main St"), C(20190, 0, "Ottawa"), C(20200, 9),
        C(20220, 0, "k1a 0b1"), C(27168, 0, "200")}},
      {"second line is the city without a city field",
       PF2,
       {{2248, "100 Main St"}, {2249, "Gatineau"}},
       {C(20170, 1), C(20180, 0, "100 Main St"), C(20190, 0, "Gatineau"), C(20200, 1), C(20220, 0, "")}},
      {"box in the second line",
       PF2,
       {{2248, "1 Rue Principale"}, {2249, "C.P. 45"}, {2250, "Levis"}},
       {C(20170, 1), C(20180, 0, "1 Rue Principale"), C(20186, 0, "45"), C(20190, 0, "Levis"), C(20200, 1),
        C(20220, 0, "")}},
      {"unit field, country, fax and telephone",
       PF2,
       {{2248, "5 Elm"}, {2256, "Bureau 3"}, {2250, "Hull"}, {2243, "CANADA"},
        {2252, "555-0001"}, {2253, "555-0002"}, {2254, "J8Y 3R1"}},
       {C(20170, 1), C(20180, 0, "5 Elm"), C(20185, 0, "3"), C(20190, 0, "Hull"), C(20200, 1),
        C(20220, 0, "J8Y 3R1"), C(20250, 0, "555-0002"), C(20260, 0, "555-0001"),
        C(20270, 12 + 128 * 1)}},
      {"second unit field",
       CT2,
       {{2248, "5 Elm"}, {2250, "Hull"}, {2257, "APT: 4"}},
       {C(20170, 1), C(20180, 0, "5 Elm"), C(20190, 0, "Hull"), C(20204, 0, "4"),
        C(20220, 0, "")}},
  };
  for (const Case& c : cases) {
    Map(c.type, c.fields);
    EXPECT_EQ(Cells(20170, 1), c.cells) << c.what;
  }
  // A country's text is held in the store's name list and the cell refers to it by index. This
  // needs its own mapping, since the store left by the loop belongs to the last case, which has no
  // country.
  Map(PF2, {{2243, "CANADA"}});
  EXPECT_EQ(Name(1), "CANADA");
}

// The second address is instance 3 of group 20170. When it turns out to be the head office it is
// not added, so the instance list alone shows the decision.
TEST_F(IdentificationTest, SecondAddressThatIsTheHeadOffice) {
  struct Case {
    const char* what;
    FieldTexts fields;
    bool headOffice;
  };
  // Both words must be there, in either order and in any case, with other text allowed around
  // them. Without them the first line and the city must both match the head office, also ignoring
  // case; the same street in another city is a separate address. Telephone and fax numbers alone
  // do not make an address.
  const Case cases[] = {
      {"head office words", {{2263, "HEAD OFFICE - MONTREAL"}, {2265, "Laval"}}, true},
      {"french words", {{2263, "Siege sociale inc."}, {2265, "Laval"}}, true},
      {"words in other order", {{2263, "social, siege"}, {2265, "Laval"}}, true},
      {"accented word is not recognised", {{2263, "Si\xE8ge social"}, {2265, "Laval"}}, false},
      {"only one of the words", {{2263, "HEAD"}, {2265, "Laval"}}, false},
      {"telephone marker", {{2263, "9 Other St"}, {2265, "Laval"}, {2267, "XHEAD_OFF_PHONE"}},
       true},
      {"same line and city",
       {{2248, "100 Main St"}, {2250, "Ottawa"}, {2263, "100 MAIN ST"}, {2265, "OTTAWA"}},
       true},
      {"same line in another city",
       {{2248, "100 Main St"}, {2250, "Ottawa"}, {2263, "100 MAIN ST"}, {2265, "Hull"}},
       false},
      {"no second address fields", {{2266, "555-0009"}, {2267, "555-0008"}}, true},
      // Empty first lines are not the same street.
      {"only a postal code", {{2268, "H3Z2Y7"}}, false},
      {"only a province", {{2269, "2"}}, false},
      {"only a city", {{2265, "Laval"}}, false},
  };
  for (const Case& c : cases) {
    Map(PF2, c.fields);
    const std::vector<int> expected = c.headOffice ? std::vector<int>{1} : std::vector<int>{1, 3};
    EXPECT_EQ(Instances(20170), expected) << c.what;
  }
  // One field is enough to create the address, and the cells for street, city and 20204 are then
  // written with empty texts instead of being left out.
  Map(PF2, {{2268, "H3Z2Y7"}});
  EXPECT_EQ(Cells(20170, 3), (CellList{C(20170, 3), C(20180, 0, ""), C(20190, 0, ""), C(20200, 1),
                                       C(20204, 0, ""), C(20220, 0, "H3Z 2Y7")}));
}

// With no second address to hold them, 2240, 2267 and 2266 become cells 20240, 20250 and 20260 of
// instance 1. When there is a second address they belong to instance 3, as SecondAddressInFull
// checks.
TEST_F(IdentificationTest, SecondAddressTelephoneAndFaxGoToTheHeadOffice) {
  Map(PF2, {{2248, "1 A St"}, {2250, "Ottawa"}, {2266, "fax"}, {2267, "phone"}, {2240, "extra"}});
  EXPECT_EQ(Cells(20170, 1),
            (CellList{C(20170, 1), C(20180, 0, "1 A St"), C(20190, 0, "Ottawa"), C(20200, 1), C(20220, 0, ""),
                      C(20240, 0, "extra"), C(20250, 0, "phone"), C(20260, 0, "fax")}));
}

TEST_F(IdentificationTest, SecondAddressLines) {
  struct Case {
    const char* what;
    FieldTexts fields;
    CellList cells;
  };
  // A care-of line or the corporation's own name is replaced by the second line only if there is
  // one; otherwise "a/s Marie" stays as the street. A second line left in its place is sorted by
  // content: "APT 12" becomes unit "12" in 20185, "Floor 3" goes whole to 27168, and a repeat of
  // the city, in any case, is dropped.
  const Case cases[] = {
      {"care-of line gives way to the second line",
       {{2263, "C/O John Smith"}, {2264, "200 Main St"}, {2265, "Laval"}},
       {C(20170, 3), C(20180, 0, "200 Main St"), C(20190, 0, "Laval"), C(20200, 1), C(20204, 0, ""),
        C(20220, 0, "")}},
      {"attention line without a second line stays",
       {{2263, "a/s Marie"}, {2265, "Laval"}},
       {C(20170, 3), C(20180, 0, "a/s Marie"), C(20190, 0, "Laval"), C(20200, 1), C(20204, 0, ""),
        C(20220, 0, "")}},
      {"the corporation's name gives way to the second line",
       {{2241, "ACME LTD"}, {2263, "Acme Ltd"}, {2264, "5 Rue"}, {2265, "Laval"}},
       {C(20170, 3), C(20180, 0, "5 Rue"), C(20190, 0, "Laval"), C(20200, 1), C(20204, 0, ""),
        C(20220, 0, "")}},
      {"unit line",
       {{2263, "1 Rue"}, {2264, "APT 12"}, {2265, "Laval"}},
       {C(20170, 3), C(20180, 0, "1 Rue"), C(20185, 0, "12"), C(20190, 0, "Laval"), C(20200, 1),
        C(20204, 0, ""), C(20220, 0, "")}},
      {"other second line",
       {{2263, "1 Rue"}, {2264, "Floor 3"}, {2265, "Laval"}},
       {C(20170, 3), C(20180, 0, "1 Rue"), C(20190, 0, "Laval"), C(20200, 1), C(20204, 0, ""),
        C(20220, 0, ""), C(27168, 0, "Floor 3")}},
      {"second line repeating the city",
       {{2263, "1 Rue"}, {2264, "LAVAL"}, {2265, "Laval"}},
       {C(20170, 3), C(20180, 0, "1 Rue"), C(20190, 0, "Laval"), C(20200, 1), C(20204, 0, ""),
        C(20220, 0, "")}},
  };
  for (const Case& c : cases) {
    Map(PF2, c.fields);
    EXPECT_EQ(Cells(20170, 3), c.cells) << c.what;
  }
}

TEST_F(IdentificationTest, SecondAddressInFull) {
  // "App" is not taken as a unit word, so "App 4" reaches 27168 with its word, unlike "Suite 200"
  // in the head office, which is cut to "200".
  Map(TP2, {{2263, "1 Rue"}, {2264, "App 4"}, {2265, "Laval"}, {2269, "2"}, {2268, "h3z2y7"},
            {2267, "phone"}, {2240, "extra"}});
  EXPECT_EQ(Cells(20170, 3),
            (CellList{C(20170, 3), C(20180, 0, "1 Rue"), C(20190, 0, "Laval"), C(20200, 2),
                      C(20204, 0, ""), C(20220, 0, "h3z 2y7"), C(20240, 0, "extra"),
                      C(20250, 0, "phone"), C(27168, 0, "App 4")}));
  Map(PF2, {{2263, "1 Rue"}, {2265, "Laval"}, {2266, "fax"}});
  EXPECT_EQ(Cells(20170, 3), (CellList{C(20170, 3), C(20180, 0, "1 Rue"), C(20190, 0, "Laval"), C(20200, 1),
                                       C(20204, 0, ""), C(20220, 0, ""), C(20260, 0, "fax")}));
  // The head office keeps only its own values.
  EXPECT_EQ(Cells(20170, 1),
            (CellList{C(20170, 1), C(20180, 0, ""), C(20190, 0, ""), C(20200, 1), C(20220, 0, "")}));
  // The postal code from 2270 goes to 20204 with its blank inserted, while 20220 stays empty
  // because 2268 is not given.
  Map(CT2, {{2263, "1 Rue"}, {2265, "Laval"}, {2270, "H3Z2Y8"}});
  EXPECT_EQ(Cells(20170, 3), (CellList{C(20170, 3), C(20180, 0, "1 Rue"), C(20190, 0, "Laval"),
                                       C(20204, 0, "H3Z 2Y8"), C(20220, 0, "")}));
}

// The third address is instance 2 of the group, although its fields come after those of the second
// address, which is instance 3.
TEST_F(IdentificationTest, ThirdAddress) {
  struct Case {
    const char* what;
    int type;
    FieldTexts fields;
    CellList cells;
  };
  // An attention text from 2274 takes cell 20175. Without it a care-of first line moves there and
  // the second line becomes the street: "C/O Jane" and "12 Elm" give 20175 and 20180. With 2274
  // filled, "C/O Jane" stays the street and "12 Elm" goes to 27168.
  const Case cases[] = {
      {"attention, box, unit line, province and postal code",
       TP2,
       {{2274, "Attn Bob"}, {2271, "PO BOX 9"}, {2272, "Suite 5"}, {2273, "Quebec"},
        {2276, "2"}, {2275, "g1r4p3"}},
       {C(20170, 2), C(20175, 0, "Attn Bob"), C(20186, 0, "9"), C(20190, 0, "Quebec"),
        C(20200, 2), C(20204, 0, ""), C(20220, 0, "g1r 4p3"), C(27168, 0, "5")}},
      {"care-of first line is the attention line",
       PF2,
       {{2271, "C/O Jane"}, {2272, "12 Elm"}, {2273, "Sherbrooke"}},
       {C(20170, 2), C(20175, 0, "C/O Jane"), C(20180, 0, "12 Elm"), C(20190, 0, "Sherbrooke"), C(20200, 1),
        C(20204, 0, ""), C(20220, 0, "")}},
      {"care-of first line with an attention field stays a line",
       PF2,
       {{2274, "Attn Bob"}, {2271, "C/O Jane"}, {2272, "12 Elm"}},
       {C(20170, 2), C(20175, 0, "Attn Bob"), C(20180, 0, "C/O Jane"), C(20190, 0, ""), C(20200, 1),
        C(20204, 0, ""), C(20220, 0, ""), C(27168, 0, "12 Elm")}},
      {"box in the second line and the unit field",
       PF2,
       {{2271, "8 Oak"}, {2272, "BOX 7"}, {2277, "OFFICE 9"}},
       {C(20170, 2), C(20180, 0, "8 Oak"), C(20185, 0, "9"), C(20186, 0, "7"),
        C(20190, 0, ""), C(20200, 1), C(20204, 0, ""), C(20220, 0, "")}},
      {"second postal field",
       CT2,
       {{2271, "8 Oak"}, {2278, "g1r4p3"}},
       {C(20170, 2), C(20180, 0, "8 Oak"), C(20190, 0, ""), C(20204, 0, "g1r 4p3"),
        C(20220, 0, "")}},
  };
  for (const Case& c : cases) {
    Map(c.type, c.fields);
    EXPECT_EQ(Cells(20170, 2), c.cells) << c.what;
  }
}

TEST_F(IdentificationTest, ThirdAddressOnlyWhenAskedAndPresent) {
  const FieldTexts third = {{2271, "8 Oak"}, {2273, "Sherbrooke"}};
  Map(PF2, third, 1);
  EXPECT_EQ(Instances(20170), (std::vector<int>{1, 2}));
  // The same fields as before with only the argument changed, so the missing instance 2 can be due
  // to nothing else.
  Map(PF2, third, 0);
  EXPECT_EQ(Instances(20170), (std::vector<int>{1}));
  // An attention line alone makes no address.
  Map(PF2, {{2274, "Attn Bob"}}, 1);
  EXPECT_EQ(Instances(20170), (std::vector<int>{1}));
  // A province the file gives makes one; the default province 1 of an empty one does not.
  Map(PF2, {{2276, "Quebec"}}, 1);
  EXPECT_EQ(Instances(20170), (std::vector<int>{1, 2}));
  EXPECT_EQ(Cells(20170, 2), (CellList{C(20170, 2), C(20180, 0, ""), C(20190, 0, ""),
                                       C(20200, 2), C(20204, 0, ""), C(20220, 0, "")}));
}

TEST_F(IdentificationTest, AddressesAreListedByInstance) {
  // The second address (3) is added before the third (2); the group lists them 1, 2, 3.
  Map(PF2, {{2248, "1 A"}, {2263, "2 B"}, {2265, "Laval"}, {2271, "3 C"}});
  EXPECT_EQ(Instances(20170), (std::vector<int>{1, 2, 3}));
  // NthCells counts list positions from 0, so position 1 is instance 2, the third address. Element
  // 1 of its cells is the street, as element 0 is the group's own cell 20170.
  EXPECT_EQ(NthCells(20170, 1)[1], C(20180, 0, "3 C"));
  EXPECT_EQ(NthCells(20170, 2)[1], C(20180, 0, "2 B"));
}

TEST_F(IdentificationTest, CorporationType) {
  struct Case {
    const char* type;
    int instance;
    // The value of the group cell. Types 1, 3 and 4 are stored bare even though a description is
    // given; type 12 is packed with name 1 as 12 + 128 * 1 = 140, while its instance number
    // remains 12.
    int code;
  };
  const Case cases[] = {{"3", 3, 3}, {"1", 1, 1}, {"4", 4, 4}, {"12", 12, 12 + 128 * 1}};
  for (const Case& c : cases) {
    Map(TP2, {{2242, c.type}, {2284, "Cooperative"}});
    EXPECT_EQ(Instances(20080), std::vector<int>{c.instance}) << c.type;
    EXPECT_EQ(Cells(20080, c.instance), (CellList{C(20080, c.code)})) << c.type;
  }
  // This reads the store of the last case, so type 12 has to stay at the end of the table: it is
  // the one whose code refers to a name.
  EXPECT_EQ(Name(1), "Cooperative");
}

TEST_F(IdentificationTest, TypeCodeTwelveIsWrittenWithItsDescription) {
  Map(TP2, {{2242, "12"}, {2284, "Cooperative"}});
  // The packed code is an in-memory form. Serialising turns it back into the type, the byte 0xF1
  // and the text of the name, which is why this test looks at the record's bytes and not at the
  // cells.
  KwRecord record(*m_store, *m_defs->defs);
  ASSERT_TRUE(record.Serialize());
  std::string bytes(reinterpret_cast<const char*>(record.m_pData), record.m_nLen);
  // 9998, "20080", header 20080 "12" 0xF1 "  Cooperative", 9999, NUL.
  const std::string block("\x0E\x27" "20080\0" "\x70\x4E" "12\xF1  Cooperative\0" "\x0F\x27\0", 29);
  // Item numbers are stored low byte first: 9998 is 0x270E and appears as 0E 27, 20080 is 0x4E70
  // and appears as 70 4E. The block is searched for, not compared with the whole record, because
  // the groups every client gets are in there too.
  EXPECT_NE(bytes.find(block), std::string::npos);
}

// A share is stored as a float whose bit pattern fills the cell's integer value, so the expected
// cells need these patterns: 0x42700000 is 1.875 times 2 to the 5th, which is 60.
constexpr int F60 = 0x42700000;  // 60.0f
constexpr int F30 = 0x41F00000;  // 30.0f
constexpr int F10 = 0x41200000;  // 10.0f
constexpr int F100 = 0x42C80000; // 100.0f
constexpr int F20 = 0x41A00000;  // 20.0f
constexpr int F99_5 = 0x42C70000;  // 99.5f
constexpr int F0_5 = 0x3F000000;   // 0.5f

// Shares 2285 to 2287 are paired with descriptions 2288 to 2290. The running total decides when to
// stop, so shares after the one that reaches 100 are not written.
TEST_F(IdentificationTest, ActivitySharesStopWhenTheyReachAHundred) {
  struct Case {
    const char* what;
    FieldTexts shares;
    CellList cells;  // after the group cell
  };
  // In the third case 99.5 is still below 100, so 0.5 is written, with an empty description; the
  // total is then exactly 100 and the 7 is left out. A missing share does not end the list: in the
  // last case 60 is followed by the third field's 20.
  const Case cases[] = {
      {"three shares",
       {{2285, "60"}, {2286, "30"}, {2287, "10"}, {2288, "Retail"}, {2289, "Repair"},
        {2290, "Rental"}},
       {C(20520, F60, "Retail"), C(20520, F30, "Repair"), C(20520, F10, "Rental")}},
      {"the first reaches a hundred",
       {{2285, "100"}, {2286, "20"}, {2288, "Retail"}, {2289, "Repair"}},
       {C(20520, F100, "Retail")}},
      {"just under a hundred goes on",
       {{2285, "99.5"}, {2286, "0.5"}, {2287, "7"}, {2288, "Retail"}},
       {C(20520, F99_5, "Retail"), C(20520, F0_5, "")}},
      {"a share without data is skipped",
       {{2285, "60"}, {2287, "20"}, {2288, "Retail"}, {2290, "Rental"}},
       {C(20520, F60, "Retail"), C(20520, F20, "Rental")}},
  };
  for (const Case& c : cases) {
    FieldTexts fields = c.shares;
    // Giving the main activity its own description fixes name 1 as "Software", so the group code
    // is the same in all cases and does not depend on which share is largest.
    fields[2002] = "Software";
    Map(PF2, fields);
    CellList expected = {C(20500, 1 + 128 * 1)};
    expected.insert(expected.end(), c.cells.begin(), c.cells.end());
    // The instance number of this group is the packed code itself, 1 + 128 * 1 = 129, unlike the
    // corporation type, whose instance number is the bare type.
    EXPECT_EQ(Cells(20500, 1 + 128 * 1), expected) << c.what;
    EXPECT_EQ(Name(1), "Software") << c.what;
  }
}

TEST_F(IdentificationTest, ActivityNamedByTheLargestShareWithoutADescription) {
  struct Case {
    const char* what;
    FieldTexts fields;
    std::string name;  // name 1, the chosen description; empty: code 1 alone
  };
  // The converters fill an empty 2002 from 2288, so most cases leave 2288 empty.
  const Case cases[] = {
      {"largest share", {{2286, "30"}, {2287, "50"}, {2289, "B"}, {2290, "C"}}, "C"},
      {"equal shares: the first", {{2286, "40"}, {2287, "40"}, {2289, "B"}, {2290, "C"}}, "B"},
      {"fractions count", {{2286, "33.3"}, {2287, "33.4"}, {2289, "B"}, {2290, "C"}}, "C"},
      {"a share without description does not count",
       {{2285, "90"}, {2286, "10"}, {2289, "B"}},
       "B"},
      {"the first description", {{2285, "70"}, {2286, "30"}, {2288, "A"}, {2289, "B"}}, "A"},
      {"no description", {{2286, "30"}}, ""},
      {"negative shares do not count", {{2286, "-5"}, {2289, "B"}}, ""},
  };
  for (const Case& c : cases) {
    Map(PF2, c.fields);
    // With no description chosen there is no name to refer to, so the code stays 1; otherwise name
    // 1 is packed in and it becomes 129.
    int code = c.name.empty() ? 1 : 1 + 128 * 1;
    EXPECT_EQ(Instances(20500), std::vector<int>{code}) << c.what;
    if (!c.name.empty()) {
      EXPECT_EQ(Name(1), c.name) << c.what;
    }
  }
}

TEST_F(IdentificationTest, ActivityFlag) {
  struct Case {
    const char* flag;
    bool written;
  };
  // Case matters: "Y" and "Yes" write cell 20525, but "y" does not. A flag that is off leaves the
  // cell out instead of writing a 0.
  const Case cases[] = {{"Y", true},  {"X", true},  {"Yes", true},
                        {"N", false}, {"y", false}, {"", false}};
  for (const Case& c : cases) {
    Map(PF2, {{2280, c.flag}});
    CellList expected = {C(20500, 1)};
    if (c.written) expected.push_back(C(20525, 1));
    EXPECT_EQ(Cells(20500, 1), expected) << c.flag;
  }
}

TEST_F(IdentificationTest, GroupsOfAnEmptyClient) {
  // Every client gets the federal account, the head office, a type and an activity.
  Map(TP2, {{2241, "ACME"}});
  EXPECT_EQ(Instances(20120), std::vector<int>{1});
  EXPECT_EQ(Instances(20170), std::vector<int>{1});
  // Only the number of instances is checked, so the test does not depend on which type code the
  // conversion supplies.
  EXPECT_EQ(Instances(20080).size(), 1u);  // the code the converter makes of no type
  EXPECT_EQ(Instances(20500), std::vector<int>{1});
  EXPECT_EQ(m_store->BSearch(20530), nullptr);
  EXPECT_EQ(m_store->BSearch(20290), nullptr);
}

TEST(StripUnitWordTest, Cases) {
  struct Case {
    const char* text;
    const char* result;
  };
  // A known unit word is removed only from the start of the text, whatever its case, together with
  // a colon and blanks after it. No separator is needed, so "SUITE200" gives "200", and a word on
  // its own leaves an empty text. Near matches such as "SUIT 3" and "Apartment 5" stay whole.
  const Case cases[] = {
      {"Suite 200", "200"}, {"APT: 4", "4"},     {"Bureau", ""},         {"bureau 12", "12"},
      {"OFFICE : 9", "9"},  {"SUITE200", "200"}, {"Apartment 5", "Apartment 5"},
      {"12 Suite", "12 Suite"}, {"SUIT 3", "SUIT 3"}, {"", ""},
      {"\x90TAGE 2", "\x90TAGE 2"},
  };
  for (const Case& c : cases) {
    // StripUnitWord changes the text in place, so each literal is first copied into a writable
    // buffer.
    char text[64];
    std::strcpy(text, c.text);
    StripUnitWord(text);
    EXPECT_STREQ(text, c.result) << c.text;
  }
}

}  // namespace

namespace {

TEST_F(IdentificationTest, WithoutDefinitionsOnlyTheFixedRecordIsFilled) {
  // A keyword file whose definitions could not be read gives a store without groups: every
  // instance is refused and nothing is written, but the fixed record still gets the name.
  ASSERT_EQ(OpenByField(PF2, {{{2241, "ACME LTD"}, {288, "1"}, {2258, "01-01-2020"},
                               {2248, "1 A"}, {2263, "2 B"}, {2271, "3 C"}, {2355, "DOE, JANE"},
                               {196, "Jane Doe"}, {2234, "Roe"}, {2237, "Director"}}}),
            0);
  // The steps of Map are repeated by hand because Map builds its store over the fixture's bundled
  // definitions, and this test needs a store over others. TearDown still releases the loader.
  ASSERT_GT(LoadClient(), 0);
  auto empty = MakeTestDefs("");
  TableMgr store(empty->defs->GroupKeywords());
  // Refused instances are not an error: the mapping still has to return true after running through
  // officers and all three addresses.
  EXPECT_TRUE(MapIdentification(&store, 1));
  // A null first column shows that the store holds no group at all, which is stronger than looking
  // for single groups.
  EXPECT_EQ(store.FirstColumn(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m_fixed + fixed_rec::NAME), 8), "ACME LTD");
}

}  // namespace
