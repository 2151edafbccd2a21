// Related and associated corporations: the record's setters, the merge of the two source
// lists by name, and the instances of group 25100 with their relationship numbers,
// countries and share holding tables.
#include "mapping/related_party.h"

#include <cstring>

#include "mapping/related_party_countries.h"
#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"
#include "record/kw_record.h"

namespace {

// Float bit patterns worked out by hand.
constexpr int FLOAT_12_5 = 0x41480000;
constexpr int FLOAT_30 = 0x41F00000;

// First list, entry i: name 1830 + i, relationship 1875 + i, country 1785 + i, account
// 1770 + i, holding 1 rate 1815 + i and count 1800 + i, holding 2 rate 1860 + i and count
// 1845 + i, holding 1 amount 1755 + i. Second list: name 1739 + i, account 1724 + i, 22885
// 1709 + i. Once: 22113 1754.

using RelatedPartyTest = Schedules2Test;

TEST(RelatedPartyRecord, KindsCombine) {
  struct Case {
    int before, k, after;
  };
  const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {1, 1, 1}, {1, 2, 3},
                        {2, 1, 3}, {3, 1, 3}, {2, 3, 3}};
  for (const Case& c : cases) {
    RelatedParty record("X");
    record.m_nKind = c.before;
    record.SetKind(c.k);
    EXPECT_EQ(record.m_nKind, c.after) << c.before << " + " << c.k;
  }
}

TEST(RelatedPartyRecord, TextsAreCutToTheirBuffers) {
  std::string longName(50, 'N');
  RelatedParty record(longName.c_str());
  EXPECT_EQ(std::string(record.m_szName), std::string(35, 'N'));
  EXPECT_EQ(record.m_nKind, 0);

  // Cut to 11 characters first, then the spaces go: "12 34 56 78 90" keeps "12 34 56 78".
  record.SetAccountNumber("12 34 56 78 90");
  EXPECT_STREQ(record.m_szAccount, "12345678");
  EXPECT_EQ(record.m_nKind, 2);

  std::string longRelation(60, '1');
  record.SetRelationship(longRelation.c_str());
  EXPECT_EQ(std::strlen(record.m_szRelationship), 39u);
  EXPECT_EQ(record.m_nKind, 3);

  std::string longCountry(200, 'C');
  record.SetCountry(longCountry.c_str());
  EXPECT_EQ(std::strlen(record.m_szCountry), 127u);
}

TEST(RelatedPartyRecord, CountryCodesAreExactAndUnknownTextsKeepTheNumber) {
  RelatedParty record("X");
  record.SetCountry("US");
  EXPECT_EQ(record.m_nCountry, 218);
  record.SetCountry("United States");  // not a code: the number stays, the text changes
  EXPECT_EQ(record.m_nCountry, 218);
  EXPECT_STREQ(record.m_szCountry, "United States");
  EXPECT_EQ(record.m_nKind, 0);

  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {{"AF", 3},  {"AX", 237}, {"CA", 36},  {"GB", 73}, {"SX", 256},
                        {"ZW", 236}, {"us", 0},   {"USA", 0},  {"U", 0},   {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(RelPartyCountryNumber(c.text), c.number) << c.text;
}

TEST(RelatedPartyRecord, ListFindsByNameCutTo35CharactersIgnoringCase) {
  RelatedPartyList* list = NewRelatedPartyList();
  std::string longName = "Northern Consolidated Resources Holdings Limited";  // 48 characters
  RelatedParty* a = AppendRelatedParty(list, "Acme Ltd.");
  RelatedParty* b = AppendRelatedParty(list, longName.c_str());
  EXPECT_EQ(FindRelatedParty(list, "ACME LTD."), a);
  EXPECT_EQ(FindRelatedParty(list, longName.c_str()), b);
  EXPECT_EQ(FindRelatedParty(list, "Acme"), nullptr);
  EXPECT_EQ(FirstRelatedParty(list), a);
  EXPECT_EQ(NextRelatedParty(list, a), b);
  EXPECT_EQ(NextRelatedParty(list, b), nullptr);
  FreeRelatedPartyList(list);
}

TEST_F(RelatedPartyTest, UnnamedLinesLendTheirRelationshipCodeToTheNamedOneAbove) {
  // Entry 1 is unnamed and gives code 2 to entry 0; entry 2 does not inherit it.
  Load(CONV_TP2, {{1830, "Alpha Holdings Ltd."}, {1876, "2"}, {1832, "Gamma Inc."}});
  XferRelParty(&m_store);
  ASSERT_EQ(InstanceNumbers(25100), (std::vector<int>{1}));
  EXPECT_EQ(Cells(Instances(25100)[0]),
            (Texts{"22880 0 \"Alpha Holdings Ltd.\"", "25100 1 \"\"", "25170 4 \"\""}));
}

TEST_F(RelatedPartyTest, AForeignCountryShiftsRelationshipNumbers2And4) {
  // Code 1 gives 2 and code 2 gives 4; with a country text they become 3 and 5, also for a
  // country written out in words, which gets no country number.
  Load(CONV_TP2, {{1830, "Alpha Ltd."},
                  {1875, "1"},
                  {1785, "US"},
                  {1831, "Beta Ltd."},
                  {1876, "2"},
                  {1786, "France"},
                  {1832, "Gamma Ltd."},
                  {1877, "2"}});
  XferRelParty(&m_store);
  std::vector<Column*> rows = Instances(25100);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Cells(rows[0]),
            (Texts{"20271 218 \"\"", "22880 0 \"Alpha Ltd.\"", "25100 1 \"\"", "25170 3 \"\""}));
  EXPECT_EQ(Cells(rows[1]), (Texts{"22880 0 \"Beta Ltd.\"", "25100 1 \"\"", "25170 5 \"\""}));
  EXPECT_EQ(Cells(rows[2]), (Texts{"22880 0 \"Gamma Ltd.\"", "25100 1 \"\"", "25170 4 \"\""}));
}

TEST_F(RelatedPartyTest, RelationshipCodesGiveKindAndNumber) {
  struct Case {
    const char* code;
    std::vector<int> instances;
    Texts cells;  // of the only instance
  };
  const Case cases[] = {
      {"AC", {1}, {"22880 0 \"Corp\"", "25100 1 \"\""}},
      {"1", {1}, {"22880 0 \"Corp\"", "25100 1 \"\"", "25170 2 \"\""}},
      {"3", {3}, {"22880 0 \"Corp\"", "22885 1 \"\"", "25100 3 \"\"", "25170 1 \"\""}},
      {"4", {1}, {"22880 0 \"Corp\"", "25100 1 \"\"", "25170 7 \"\""}},
      {"5", {1}, {"22880 0 \"Corp\"", "25100 1 \"\""}},
      {"0", {}, {}},   // no relationship: kind 0, nothing written
      {"ac", {}, {}},  // "AC" is compared exactly
  };
  for (const Case& c : cases) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(CONV_TP2, {{1830, "Corp"}, {1875, c.code}});
    XferRelParty(&store);
    std::vector<int> numbers;
    Column* first = store.BSearch(25100);
    for (Column* col = first; col != nullptr; col = col->next) numbers.push_back(col->instance);
    EXPECT_EQ(numbers, c.instances) << c.code;
    if (!c.instances.empty()) {
      EXPECT_EQ(Cells(first), c.cells) << c.code;
    }
  }
}

TEST_F(RelatedPartyTest, AnAccountNumberAloneIsKind2WithRelationship1) {
  Load(CONV_TP2, {{1830, "Acme Ltd."}, {1770, "987654321"}});
  XferRelParty(&m_store);
  ASSERT_EQ(InstanceNumbers(25100), (std::vector<int>{2}));
  EXPECT_EQ(Cells(Instances(25100)[0]), (Texts{"21700 0 \"987654321\"", "22880 0 \"Acme Ltd.\"",
                                               "25100 2 \"\"", "25170 1 \"\""}));
}

TEST_F(RelatedPartyTest, SecondListMergesByNameIgnoringCaseAndAppendsNewNames) {
  Load(CONV_TP2, {{1830, "Beta Corp"},
                  {1875, "1"},
                  {1831, "Epsilon Inc."},
                  {1771, "222333444"},
                  {1739, "BETA CORP"},
                  {1724, "111222333"},
                  {1740, "Delta Ltd."},
                  {1725, "444555666"},
                  {1710, "7"},
                  {1741, "Zeta Ltd."}});
  XferRelParty(&m_store);
  // Beta gets both kinds (3); Epsilon and then Delta are instances 2 in list order; Zeta,
  // with a name only, is not written.
  std::vector<Column*> rows = Instances(25100);
  ASSERT_EQ(InstanceNumbers(25100), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(Cells(rows[0]), (Texts{"21700 0 \"222333444\"", "22880 0 \"Epsilon Inc.\"",
                                   "25100 2 \"\"", "25170 1 \"\""}));
  EXPECT_EQ(Cells(rows[1]), (Texts{"21700 0 \"444555666\"", "22880 0 \"Delta Ltd.\"",
                                   "22885 7 \"\"", "25100 2 \"\"", "25170 1 \"\""}));
  EXPECT_EQ(Cells(rows[2]), (Texts{"21700 0 \"111222333\"", "22880 0 \"Beta Corp\"",
                                   "25100 3 \"\"", "25170 2 \"\""}));
}

TEST_F(RelatedPartyTest, TheSecondListsAccountNumberReplacesTheFirsts) {
  Load(CONV_TP2,
       {{1830, "Acme Ltd."}, {1770, "111111111"}, {1739, "acme ltd."}, {1724, "222222222"}});
  XferRelParty(&m_store);
  ASSERT_EQ(InstanceNumbers(25100), (std::vector<int>{2}));
  EXPECT_EQ(Cells(Instances(25100)[0]), (Texts{"21700 0 \"222222222\"", "22880 0 \"Acme Ltd.\"",
                                               "25100 2 \"\"", "25170 1 \"\""}));
}

TEST_F(RelatedPartyTest, ALongNameInBothListsGivesOneRecord) {
  // The record keeps 35 characters of the name; the second list finds it by them.
  const char* name = "Northern Consolidated Resources Holdings Limited";
  Load(CONV_TP2, {{1830, name}, {1875, "1"}, {1739, name}, {1724, "111222333"}});
  XferRelParty(&m_store);
  ASSERT_EQ(InstanceNumbers(25100), (std::vector<int>{3}));
  EXPECT_EQ(Cells(Instances(25100)[0]),
            (Texts{"21700 0 \"111222333\"", "22880 0 \"Northern Consolidated Resources Hol\"",
                   "25100 3 \"\"", "25170 2 \"\""}));
}

TEST_F(RelatedPartyTest, Field1754GoesToTheFirstRecordOnly) {
  Load(CONV_TP2, {{1754, "55"}, {1830, "One Ltd."}, {1875, "1"}, {1831, "Two Ltd."}, {1876, "1"}});
  XferRelParty(&m_store);
  std::vector<Column*> rows = Instances(25100);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Cells(rows[0]),
            (Texts{"22113 55 \"\"", "22880 0 \"One Ltd.\"", "25100 1 \"\"", "25170 2 \"\""}));
  EXPECT_EQ(Cells(rows[1]), (Texts{"22880 0 \"Two Ltd.\"", "25100 1 \"\"", "25170 2 \"\""}));
}

TEST_F(RelatedPartyTest, HoldingsBecome22502TablesUnder25175) {
  // PF2 keeps these rates as written. Holding 1: rate 12.5, no count, amount 1000;
  // holding 2: rate 30 and count 400.
  Load(CONV_PF2, {{1830, "Acme Ltd."},
                  {1875, "1"},
                  {1815, "12.5"},
                  {1755, "1000"},
                  {1860, "30"},
                  {1845, "400"}});
  XferRelParty(&m_store);
  std::vector<Column*> rows = Instances(25100);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cells(rows[0]), (Texts{"22880 0 \"Acme Ltd.\"", "25100 1 \"\"", "25170 2 \"\"",
                                   "25175 1 \"\" +sub", "25175 2 \"\" +sub"}));
  EXPECT_EQ(SubCells(rows[0], 25175, 0),
            (Texts{"22502 0 \"\"", "22503 " + std::to_string(FLOAT_12_5) + " \"\"",
                   "22504 1000 \"\""}));
  EXPECT_EQ(SubCells(rows[0], 25175, 1),
            (Texts{"22502 400 \"\"", "22503 " + std::to_string(FLOAT_30) + " \"\""}));
  // The tables are also instances 0 of group 22502, the same Columns.
  std::vector<Column*> tables = Instances(22502);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0], rows[0]->cells->next->next->next->sub);
  EXPECT_EQ(tables[0]->instance, 0);
}

TEST_F(RelatedPartyTest, WrittenHoldingCountsLoseTheirCommasAndEmptyHoldingsAreSkipped) {
  Load(CONV_TP2, {});
  RelatedParty record("Acme Ltd.");
  record.SetAccountNumber("123");
  std::strcpy(record.m_szHolding1Count, "1,2,3");
  std::strcpy(record.m_szHolding1Rate, "0");
  std::strcpy(record.m_szHolding2Rate, "-5");  // neither a positive rate nor a count
  WriteRelatedParty(&record, &m_store);
  std::vector<Column*> rows = Instances(25100);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cells(rows[0]), (Texts{"21700 0 \"123\"", "22880 0 \"Acme Ltd.\"", "25100 2 \"\"",
                                   "25170 1 \"\"", "25175 1 \"\" +sub"}));
  EXPECT_EQ(SubCells(rows[0], 25175), (Texts{"22502 123 \"\"", "22503 0 \"\"", "22504 0 \"\""}));
  EXPECT_STREQ(record.m_szHolding1Count, "123");
}

TEST_F(RelatedPartyTest, RecordBytesCarryTheHoldingTableTwice) {
  // The holding table is an instance of group 22502 and also nested under 25175 = 1; the
  // rate 12.5 prints with four decimals, the amount with its "^".
  Load(CONV_PF2, {{1830, "Acme"}, {1875, "1"}, {1815, "12.5"}, {1755, "1000"}});
  XferRelParty(&m_store);
  KwRecord record(m_store, *m_defs->defs);
  ASSERT_TRUE(record.Serialize());
  const std::string expected(
      // group 22502, instance 0: header "0" (the count), then rate and amount
      "\x0E\x27" "22502\0" "\xE6\x57" "0\0" "\xE7\x57" "12.5000\0" "\xE8\x57" "1000^\0"
      "\x0F\x27\0"
      // group 25100, instance 1: header "1" (the kind), name, relationship number, holding 1
      "\x0E\x27" "25100\0" "\x0C\x62" "1\0" "\x60\x59" "Acme\0" "\x52\x62" "2\0"
      "\x57\x62" "1\0"
      // the nested holding table
      "\x04\x27" "25100\0" "\xE6\x57" "0\0" "\xE7\x57" "12.5000\0" "\xE8\x57" "1000^\0"
      "\x05\x27\0"
      "\x0F\x27\0",
      96);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.m_pData), record.m_nLen), expected);
}

}  // namespace
