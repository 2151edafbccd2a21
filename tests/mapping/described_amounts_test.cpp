// Described amount entries of group 26596: instance 1 with Cells carrying nested tables,
// and the ten instances 4 of Map26596Entries.
#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"

namespace {

// Map26596, entry i: description 2066 + i; a 2045 + i, b 2024 + i, m 2087 + i, d 2129 + i,
// e 2108 + i, f 2003 + i.
constexpr int F_S = 2066, F_A = 2045, F_B = 2024, F_M = 2087, F_D = 2129, F_E = 2108, F_F = 2003;
// Map26596Entries, entry i: t1 2150 + i, t2 2160 + i; a 2220 + i, b 2190 + i, m 2180 + i,
// d 2170 + i, e 2200 + i, f 2210 + i.
constexpr int F_T1 = 2150, F_T2 = 2160, F_A4 = 2220, F_B4 = 2190, F_M4 = 2180, F_D4 = 2170,
              F_E4 = 2200, F_F4 = 2210;

using DescribedAmountsTest = Schedules2Test;

TEST_F(DescribedAmountsTest, ANegativeAmountGoesOnLine2AsItsMagnitude) {
  Load(CONV_TP2, {{F_S, "Rent"}, {F_A, "-250"}});
  Map26596(&m_store);
  ASSERT_EQ(InstanceNumbers(26596), (std::vector<int>{1}));
  Column* row = Instances(26596)[0];
  EXPECT_EQ(Cells(row), (Texts{"26596 1 \"\"", "28822 0 \"Rent\" +sub"}));
  EXPECT_EQ(SubCells(row, 28822), (Texts{"26607 250 2"}));
}

TEST_F(DescribedAmountsTest, EntriesWriteTheirTablesInEntryOrder) {
  Load(CONV_TP2, {{F_S + 0, "Fees"},
                  {F_B + 0, "40"},
                  {F_F + 0, "60"},
                  {F_S + 1, "Nothing to say"},  // no amounts: nothing
                  {F_A + 2, "5"},               // no description of its own
                  {F_M + 2, "6"},
                  {F_D + 2, "7"},
                  {F_E + 2, "8"},
                  {F_S + 20, "Last"},
                  {F_E + 20, "-9"}});
  Map26596(&m_store);
  ASSERT_EQ(InstanceNumbers(26596), (std::vector<int>{1}));
  Column* row = Instances(26596)[0];
  EXPECT_EQ(Cells(row), (Texts{"26596 1 \"\"", "26608 40 1 +sub", "26608 60 2 +sub",
                               "28822 0 \"\" +sub", "28822 0 \"Last\" +sub"}));
  EXPECT_EQ(SubCells(row, 26608, 0), (Texts{"28828 0 \"Fees\""}));
  EXPECT_EQ(SubCells(row, 26608, 1), (Texts{"28828 0 \"Fees\""}));
  EXPECT_EQ(SubCells(row, 28822, 0), (Texts{"26607 5 1", "26610 6 1", "28825 7 1", "28825 8 3"}));
  // e keeps its sign: only a is written as a magnitude.
  EXPECT_EQ(SubCells(row, 28822, 1), (Texts{"28825 -9 3"}));
  // The nested tables live only under their Cells, numbered as made.
  const Cell* fees = row->cells->next;
  EXPECT_EQ(fees->sub->keyword, 26608);
  EXPECT_EQ(fees->sub->instance, 1);
  EXPECT_EQ(fees->next->sub->instance, 2);
  EXPECT_EQ(fees->next->next->sub->keyword, 28822);
  EXPECT_EQ(fees->next->next->sub->instance, 0);
}

TEST_F(DescribedAmountsTest, AmountsWithoutAnyDescriptionWriteNothing) {
  Load(CONV_TP2, {{F_A, "100"}, {F_B, "200"}, {F_T2, "Second"}, {F_A4, "5"}});
  Map26596(&m_store);
  Map26596Entries(&m_store);
  EXPECT_TRUE(Instances(26596).empty());
}

TEST_F(DescribedAmountsTest, EntriesAlwaysMakeTenInstances4) {
  Load(CONV_TP2, {{F_T1, "Only a first text"}});
  Map26596Entries(&m_store);
  std::vector<Column*> rows = Instances(26596);
  ASSERT_EQ(InstanceNumbers(26596), std::vector<int>(10, 4));
  for (Column* row : rows) EXPECT_EQ(Cells(row), (Texts{"26596 4 \"\""}));
}

TEST_F(DescribedAmountsTest, EntryAmountsAndTextsInBindingOrder) {
  Load(CONV_TP2, {{F_T1 + 0, "Only a first text"},
                  {F_D4 + 3, "10"},  // entry 3: empty texts are written too
                  {F_T1 + 5, "First"},
                  {F_T2 + 5, "Second"},
                  {F_A4 + 5, "1"},
                  {F_B4 + 5, "2"},
                  {F_M4 + 5, "3"},
                  {F_D4 + 5, "4"},
                  {F_E4 + 5, "-5"},
                  {F_F4 + 5, "6"}});
  Map26596Entries(&m_store);
  std::vector<Column*> rows = Instances(26596);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(Cells(rows[0]), (Texts{"26596 4 \"\""}));
  EXPECT_EQ(Cells(rows[3]),
            (Texts{"26596 4 \"\"", "27140 0 \"\"", "27321 0 \"\"", "28180 10 5"}));
  EXPECT_EQ(Cells(rows[5]),
            (Texts{"26596 4 \"\"", "26608 2 6", "26608 3 3", "27140 0 \"First\"",
                   "27321 0 \"Second\"", "28180 1 3", "28180 4 5", "28180 5 2", "28180 6 4"}));
  EXPECT_EQ(Cells(rows[9]), (Texts{"26596 4 \"\""}));
}

}  // namespace
