// Coded line items: the host's code of a source line code (prefix tests, then the table)
// and the instances of group 21050 with their federal, Quebec and Alberta amounts.
#include "mapping/coded_lines.h"

#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"

namespace {

// Item i: line code 124 + i, description 94 + i, amounts federal 1913 + 3i, Alberta
// 1914 + 3i, Quebec 1915 + 3i.
constexpr int F_CODE = 124, F_DESCRIPTION = 94, F_FEDERAL = 1913;

using CodedLinesTest = Schedules2Test;

TEST(LineCode, PrefixesDecideBeforeTheTable) {
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"10.1", 14}, {"10.15", 14}, {"1a", 76}, {"1A", 76},  {"1.2", 76},   {"1.25", 76},
      {"1b", 74},   {"1B", 74},    {"1.3", 74}, {"50", 71}, {"500", 71},   {"14.1", 1},
      {"14", 52},   {"54", 41},    {"55", 80},  {"56", 70}, {"1", 4},      {"12", 16},
      {"13", 51},   {"15", 60},    {"34", 59},  {"45", 64}, {"57", 49},    {"60", 73},
      {"98", 41},   {"99", 42},    {"10", 13},  {"1.1", 4}, {"  5", 8},    {"+7", 10},
      {"61", 0},    {"97", 0},     {"100", 0},  {"-3", 0},  {"0", 0},      {"", 0},
      {"abc", 0},   {"     5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LineCode(c.text), c.code) << '"' << c.text << '"';
}

TEST_F(CodedLinesTest, ItemsBecomeInstancesNumberedByTheirCode) {
  Load(CONV_TP2, {{F_CODE + 0, "10.1"},
                  {F_DESCRIPTION + 0, "Line ten"},
                  {F_FEDERAL + 0, "100"},
                  {F_FEDERAL + 2, "80"},  // Quebec
                  {F_CODE + 1, "1A"},     // code only: the group cell alone
                  {F_CODE + 2, "61"},     // unknown: skipped
                  {F_DESCRIPTION + 3, "No code"},
                  {F_FEDERAL + 9, "999"},  // item 3 has no line code: skipped
                  {F_CODE + 4, "12"},
                  {F_DESCRIPTION + 4, "First twelve"},
                  {F_CODE + 5, "12"},
                  {F_DESCRIPTION + 5, "Second twelve"},
                  {F_CODE + 6, "14.1"},
                  {F_FEDERAL + 18, "5"}},
       {2});
  Map21050(&m_store);
  // Fields 4500 to 4503 are empty, so instance 1 comes from the item coded 14.1 only.
  ASSERT_EQ(InstanceNumbers(21050), (std::vector<int>{1, 14, 16, 16, 76}));
  std::vector<Column*> rows = Instances(21050);
  EXPECT_EQ(Cells(rows[0]), (Texts{"21050 1 \"\"", "21080 5 0 {0 5 0} {2 0 0}"}));
  EXPECT_EQ(Cells(rows[1]),
            (Texts{"21050 14 \"\"", "21070 0 \"Line ten\"", "21080 100 0 {0 100 0} {2 80 0}"}));
  EXPECT_EQ(Cells(rows[2]), (Texts{"21050 16 \"\"", "21070 0 \"First twelve\""}));
  EXPECT_EQ(Cells(rows[3]), (Texts{"21050 16 \"\"", "21070 0 \"Second twelve\""}));
  EXPECT_EQ(Cells(rows[4]), (Texts{"21050 76 \"\""}));
}

TEST_F(CodedLinesTest, QuebecAndAlbertaFieldsGoToTheirJurisdictions) {
  struct Case {
    std::initializer_list<unsigned> flags;
    const char* federal;
    std::string amount;
  };
  const Case cases[] = {
      {{2, 12}, "100", "21080 100 0 {0 100 0} {2 80 0} {12 30 0}"},
      {{12}, "100", "21080 100 0 {0 100 0} {12 30 0}"},
      {{}, "100", "21080 100 0 {0 100 0}"},
      // An empty federal amount: the Cell holds 0 and the flagged variants.
      {{2}, "", "21080 0 0 {0 0 0} {2 80 0}"},
  };
  for (const Case& c : cases) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(CONV_TP2,
         {{F_CODE, "3"}, {F_FEDERAL, c.federal}, {F_FEDERAL + 1, "30"}, {F_FEDERAL + 2, "80"}},
         c.flags);
    Map21050(&store);
    Column* row = store.BSearch(21050);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->instance, 6);
    EXPECT_EQ(Cells(row), (Texts{"21050 6 \"\"", c.amount})) << c.amount;
    EXPECT_EQ(row->next, nullptr);
  }
}

TEST_F(CodedLinesTest, NoItemsAndNoTotalsWriteNothing) {
  Load(CONV_TP2, {{F_DESCRIPTION, "A description without a code"}, {F_FEDERAL, "100"}});
  Map21050(&m_store);
  EXPECT_TRUE(Instances(21050).empty());
}

}  // namespace
