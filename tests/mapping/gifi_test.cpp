// The GIFI statements: the supported codes and their fixed fields, the amounts read from
// fixed fields and free lines, the walk by statement, and the group 26901 with its
// nested statement tables.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mapping/gifi.h"
#include "mapping/mapping.h"
#include "support/stdio_redirect.h"
#include "tests/mapping/statements_fixture.h"

namespace {

// Definitions under which 26903 heads a group of its own: the statement tables are still
// made for the Cells only and never listed under it.
const char kLinkedStatementDefs[] =
    "26901 26901 0 2 0 0 0 0\n"
    "26903 26903 0 2 0 0 0 0\n"
    "26904 26903 0 4 7 0 0 0\n"
    "27128 26901 0 2 0 0 0 0\n";

// Fixed fields of a few codes, worked out by hand from the code list.
constexpr int F1000 = 365, F1001 = 366, F1060 = 373, F2620 = 594, F3999_NEXT = 690;
constexpr int F8000 = 690, F9970 = 1058, F9975 = 1059, F9999 = 1065;
// First lines of blocks 1 and 2 (amount, code), last of block 3, last of block 4, last of block 10.
constexpr int B1_AMOUNT = 1066, B1_CODE = 1076, B2_AMOUNT = 1086, B2_CODE = 1096;
constexpr int B3_LAST_AMOUNT = 1111, B3_LAST_CODE = 1117;
constexpr int B4_LAST_AMOUNT = 1137, B4_LAST_CODE = 1157;
constexpr int B10_LAST_AMOUNT = 1267, B10_LAST_CODE = 1277;

void* FailAlloc(std::size_t, std::size_t) { return nullptr; }

// The lines (amount, code) of a statement table.
CellList Lines(const Column* statement) { return CellsOf(statement); }

class GifiTest : public StatementsTest {
 protected:
  // The amount of a code after loading the table, or "absent".
  std::string AmountOf(GifiTable& table, int code) {
    const GifiEntry* entry = table.Find(code);
    if (entry == nullptr) return "unsupported";
    return entry->present ? std::to_string(entry->amount) : "absent";
  }
  // The statement Column under the Cell 26903 (statement), or null.
  static Column* StatementTable(Column* gifi, int statement) {
    for (Cell* c = gifi != nullptr ? gifi->cells : nullptr; c != nullptr; c = c->next)
      if (c->key == KW_GIFI_STATEMENT && c->value1 == statement) return c->sub;
    return nullptr;
  }
};

TEST(GifiCodes, PositionsGiveTheCodeListInOrder) {
  struct Case {
    int position;
    int code;
  } cases[] = {{0, 1000}, {1, 1001}, {7, 1007}, {8, 1060}, {F2620 - 365, 2620},
               {324, 3745}, {325, 8000}, {693, 9970}, {694, 9975}, {700, 9999},
               {701, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(GifiCodeAt(c.position), c.code) << c.position;
  int balance = 0, income = 0, late = 0;
  for (int p = 0; p < GIFI_CODE_COUNT; ++p) {
    int code = GifiCodeAt(p);
    if (p > 0) {
      EXPECT_LT(GifiCodeAt(p - 1), code) << p;
    }
    balance += code >= 1000 && code <= 3999;
    income += code >= 8000 && code <= 9970;
    late += code >= 9975 && code <= 9999;
  }
  EXPECT_EQ(balance, 325);
  EXPECT_EQ(income, 369);
  EXPECT_EQ(late, 7);
}

TEST(GifiCodes, StatementsSelectTheirCodeRanges) {
  struct Case {
    int statement, code;
    bool in;
  } cases[] = {{1, 1000, true},  {1, 3999, true},  {1, 8000, false}, {3, 8000, true},
               {3, 9970, true},  {3, 9971, false}, {3, 9974, false}, {3, 9975, true},
               {3, 9999, true},  {3, 3745, false}, {2, 1000, false}, {4, 8000, false},
               {5, 9999, false}, {0, 1000, false}};
  for (const Case& c : cases)
    EXPECT_EQ(GifiInStatement(c.statement, c.code), c.in) << c.statement << " " << c.code;
}

TEST(GifiCodes, StatementBoundsSpanTheirRanges) {
  struct Case {
    int statement;
    bool any;
    int low, high;
  } cases[] = {{1, true, 1000, 3999}, {3, true, 8000, 9999}, {2, false, 0, 0},
               {4, false, 0, 0},      {5, false, 0, 0},      {0, false, 0, 0}};
  for (const Case& c : cases) {
    int low = -7;
    int high = -7;
    EXPECT_EQ(GifiStatementBounds(c.statement, &low, &high), c.any) << c.statement;
    EXPECT_EQ(low, c.any ? c.low : -7) << c.statement;
    EXPECT_EQ(high, c.any ? c.high : -7) << c.statement;
  }
}

TEST_F(GifiTest, FixedFieldsGiveWholeDollarsAndZeroTextsStayAbsent) {
  Load(CONV_TP2, {{F1000, "0"},
                  {F1001, "-250"},
                  {F1060, "1,234.56"},
                  {F2620, "0.00"},
                  {F8000, "(45)"},
                  {F9970, "12,345"},
                  {F9975, "0.75"},
                  {F9999, ".50"}});
  GifiTable table;
  ASSERT_TRUE(table.LoadGifi());
  EXPECT_EQ(table.Count(), GIFI_CODE_COUNT);
  EXPECT_EQ(AmountOf(table, 1000), "absent");
  EXPECT_EQ(AmountOf(table, 1001), "-250");
  EXPECT_EQ(AmountOf(table, 1060), "1234");
  EXPECT_EQ(AmountOf(table, 2620), "absent");
  EXPECT_EQ(AmountOf(table, 8000), "-45");
  EXPECT_EQ(AmountOf(table, 9970), "12345");
  // A text beginning with the digit 0 counts as not typed, even with a fraction.
  EXPECT_EQ(AmountOf(table, 9975), "absent");
  // A fraction without a leading digit is present with 0 whole dollars.
  EXPECT_EQ(AmountOf(table, 9999), "0");
  EXPECT_EQ(AmountOf(table, 1002), "absent");
  EXPECT_EQ(AmountOf(table, 4000), "unsupported");
  const GifiEntry* entry = table.Find(8000);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->field, F3999_NEXT);
}

TEST_F(GifiTest, OtherLinesReplaceAmountsInBlockOrder) {
  // Only PF2 carries the free-line blocks; it also carries the fixed fields used here.
  Load(CONV_PF2, {{F1000, "1,250"},
                  {F8000, "400"},
                  {F9999, "75"},
                  // Block 1, line 1: a bracketed amount replaces the fixed field.
                  {B1_AMOUNT, "(300)"},
                  {B1_CODE, "1000"},
                  // Block 1, line 2: an unsupported code changes nothing.
                  {B1_AMOUNT + 1, "999"},
                  {B1_CODE + 1, "4000"},
                  // Block 1, line 3: a code without an amount leaves the fixed field.
                  {B1_CODE + 2, "8000"},
                  // Block 1, line 4: an amount under the code 0 is dropped.
                  {B1_AMOUNT + 3, "5"},
                  {B1_CODE + 3, "0"},
                  // Block 2, line 1: whole dollars.
                  {B2_AMOUNT, "1,234.56"},
                  {B2_CODE, "1060"},
                  // Last line of block 3 (6 lines): a code first typed here.
                  {B3_LAST_AMOUNT, "(3,000)"},
                  {B3_LAST_CODE, "9975"},
                  // Last line of block 4 (20 lines), then block 10 for the same code.
                  {B4_LAST_AMOUNT, "111"},
                  {B4_LAST_CODE, "2620"},
                  {B10_LAST_AMOUNT, "2,222"},
                  {B10_LAST_CODE, "2620"}});
  GifiTable table;
  ASSERT_TRUE(table.LoadGifi());
  EXPECT_EQ(AmountOf(table, 1000), "-300");
  EXPECT_EQ(AmountOf(table, 8000), "400");
  EXPECT_EQ(AmountOf(table, 9999), "75");
  // The comma kept the field cleaning from reading (3,000) as negative.
  EXPECT_EQ(AmountOf(table, 9975), "-3000");
  EXPECT_EQ(AmountOf(table, 2620), "2222");
  EXPECT_EQ(AmountOf(table, 1060), "1234");
  EXPECT_EQ(AmountOf(table, 4000), "unsupported");
}

TEST_F(GifiTest, LaterLineOfTheSameBlockWins) {
  Load(CONV_PF2, {{B1_AMOUNT, "10"}, {B1_CODE, "1001"},
                  {B1_AMOUNT + 9, "20"}, {B1_CODE + 9, "1001"}});
  GifiTable table;
  ASSERT_TRUE(table.LoadGifi());
  EXPECT_EQ(AmountOf(table, 1001), "20");
}

TEST_F(GifiTest, ApplyOtherLinesReadsOnlyItsOwnLines) {
  Load(CONV_PF2, {{B1_AMOUNT, "10"}, {B1_CODE, "1001"},
                  {B1_AMOUNT + 2, "30"}, {B1_CODE + 2, "1002"}});
  GifiTable table;
  ASSERT_TRUE(table.LoadGifi());
  // Re-applying the first two lines alone changes nothing; a line count of 0 reads nothing.
  table.ApplyOtherLines(B1_CODE, B1_AMOUNT, 2);
  table.ApplyOtherLines(B1_CODE + 2, B1_AMOUNT + 2, 0);
  EXPECT_EQ(AmountOf(table, 1001), "10");
  EXPECT_EQ(AmountOf(table, 1002), "30");
}

TEST_F(GifiTest, WalkYieldsPresentCodesOfTheStatementInCodeOrder) {
  Load(CONV_TP2, {{F9999, "9"}, {F1060, "6"}, {F8000, "8"}, {F1000, "1"}, {F9970, "7"}});
  GifiTable table;
  ASSERT_TRUE(table.LoadGifi());
  int amount = -1, code = -1;
  std::vector<int> codes;
  for (bool found = table.FirstLine(3, &amount, &code); found;
       found = table.NextLine(3, &amount, &code))
    codes.push_back(code * 100 + amount);
  EXPECT_EQ(codes, (std::vector<int>{800008, 997007, 999909}));
  // At the end the outputs are left as they were.
  amount = code = -1;
  EXPECT_FALSE(table.NextLine(3, &amount, &code));
  EXPECT_EQ(amount, -1);
  EXPECT_EQ(code, -1);
  // FirstLine restarts from the beginning, whatever the cursor.
  ASSERT_TRUE(table.FirstLine(1, &amount, &code));
  EXPECT_EQ(code, 1000);
  ASSERT_TRUE(table.NextLine(1, &amount, &code));
  EXPECT_EQ(code, 1060);
  EXPECT_FALSE(table.NextLine(1, &amount, &code));
  EXPECT_FALSE(table.FirstLine(2, &amount, &code));
  EXPECT_EQ(code, 1060);
  // Released, the table is empty.
  table.Release();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_FALSE(table.FirstLine(1, &amount, &code));
  EXPECT_EQ(table.Find(1000), nullptr);
}

// Every line of a statement as code * 100 + amount, in walk order.
std::vector<int> Walk(GifiTable& table, int statement) {
  int amount = 0, code = 0;
  std::vector<int> lines;
  for (bool found = table.FirstLine(statement, &amount, &code); found;
       found = table.NextLine(statement, &amount, &code))
    lines.push_back(code * 100 + amount);
  return lines;
}

TEST_F(GifiTest, FreeLineCodesInAnyOrderAreWalkedInCodeOrder) {
  // The free lines name 9999, 1001 and 8000 in that order, after the fixed 1000.
  Load(CONV_PF2, {{F1000, "26"},
                  {B1_AMOUNT, "99"}, {B1_CODE, "9999"},
                  {B1_AMOUNT + 1, "11"}, {B1_CODE + 1, "1001"},
                  {B2_AMOUNT, "80"}, {B2_CODE, "8000"},
                  {B2_AMOUNT + 1, "12"}, {B2_CODE + 1, "1001"}});
  GifiTable table;
  ASSERT_TRUE(table.LoadGifi());
  EXPECT_EQ(Walk(table, 1), (std::vector<int>{100026, 100112}));
  EXPECT_EQ(Walk(table, 3), (std::vector<int>{800080, 999999}));
}

TEST_F(GifiTest, ReloadedTableKeepsNothingOfThePreviousClient) {
  const FieldTexts first = {{F1000, "5"}, {F8000, "8"}, {B1_AMOUNT, "7"}, {B1_CODE, "9970"}};
  const FieldTexts second = {{F9999, "9"}, {B1_AMOUNT + 1, "3"}, {B1_CODE + 1, "1001"}};
  // The second client read into a table that held the first, against a table of its own.
  Load(CONV_PF2, first);
  GifiTable reused;
  ASSERT_TRUE(reused.LoadGifi());
  ASSERT_EQ(Walk(reused, 3), (std::vector<int>{800008, 997007}));
  Load(CONV_PF2, second);
  ASSERT_TRUE(reused.LoadGifi());
  GifiTable fresh;
  ASSERT_TRUE(fresh.LoadGifi());
  for (int s = GIFI_FIRST_STATEMENT; s <= GIFI_LAST_STATEMENT; ++s)
    EXPECT_EQ(Walk(reused, s), Walk(fresh, s)) << s;
  EXPECT_EQ(Walk(reused, 1), (std::vector<int>{100103}));
  EXPECT_EQ(Walk(reused, 3), (std::vector<int>{999909}));
  for (int code : {1000, 8000, 9970}) EXPECT_EQ(AmountOf(reused, code), "absent") << code;
}

TEST_F(GifiTest, WorkedExampleGivesBothStatementsUnderTheirCells) {
  Load(CONV_TP2, {{F1000, "1,250"}, {F8000, "400"}});
  TableMgr& store = Store();
  StdoutCapture capture;
  Map26901(&store);
  EXPECT_EQ(capture.End(), "");

  std::vector<Column*> gifi = InstancesOf(store, KW_GIFI);
  ASSERT_EQ(gifi.size(), 1u);
  EXPECT_EQ(gifi[0]->instance, 1);
  Column* balance = StatementTable(gifi[0], 1);
  Column* income = StatementTable(gifi[0], 3);
  ASSERT_NE(balance, nullptr);
  ASSERT_NE(income, nullptr);
  EXPECT_NE(balance, income);
  for (const auto& [table, s] : {std::pair{balance, 1}, std::pair{income, 3}}) {
    EXPECT_EQ(table->keyword, KW_GIFI_STATEMENT);
    EXPECT_EQ(table->instance, s);
    EXPECT_EQ(table->next, nullptr) << s;
  }

  struct Expected {
    int key, value1;
    Column* sub;
  } expected[] = {{KW_GIFI, 1, nullptr},
                  {KW_GIFI_STATEMENT, 1, balance},
                  {KW_GIFI_STATEMENT, 3, income},
                  {KW_GIFI_FLAG, 1, nullptr}};
  const Cell* cell = gifi[0]->cells;
  for (const Expected& e : expected) {
    ASSERT_NE(cell, nullptr) << e.key;
    EXPECT_EQ(cell->key, e.key);
    EXPECT_EQ(cell->value1, e.value1) << e.key;
    EXPECT_STREQ(store.Text(cell->value2), "") << e.key;
    EXPECT_EQ(cell->sub, e.sub) << e.key;
    EXPECT_EQ(cell->jcells, nullptr) << e.key;
    cell = cell->next;
  }
  EXPECT_EQ(cell, nullptr);

  EXPECT_EQ(Lines(balance), (CellList{{KW_GIFI_LINE, 1250, 1000}}));
  EXPECT_EQ(Lines(income), (CellList{{KW_GIFI_LINE, 400, 8000}}));
}

TEST_F(GifiTest, StatementTablesAreNeverListedAsAGroup) {
  // Even where 26903 heads a group, its tables are reached through the Cells only, so a
  // walk of the store meets their lines once, nested in 26901.
  Load(CONV_TP2, {{F1000, "1,250"}, {F8000, "400"}});
  TableMgr& store = Store(kLinkedStatementDefs);
  StdoutCapture capture;
  Map26901(&store);
  EXPECT_EQ(capture.End(), "");
  EXPECT_EQ(InstancesOf(store, KW_GIFI_STATEMENT).size(), 0u);
  Column* gifi = store.BSearch(KW_GIFI);
  EXPECT_EQ(Lines(StatementTable(gifi, 1)), (CellList{{KW_GIFI_LINE, 1250, 1000}}));
  EXPECT_EQ(Lines(StatementTable(gifi, 3)), (CellList{{KW_GIFI_LINE, 400, 8000}}));
}

TEST_F(GifiTest, BalanceSheetAloneGetsNoIncomeStatementCell) {
  Load(CONV_TP2, {{F1060, "60"}, {F1000, "10"}, {F1001, "-5"}, {F2620, "26"}});
  TableMgr& store = Store(kLinkedStatementDefs);
  Map26901(&store);
  Column* gifi = store.BSearch(KW_GIFI);
  ASSERT_NE(gifi, nullptr);
  EXPECT_EQ(CellsOf(gifi).size(), 3u);  // 26901, 26903 (1), 27128
  EXPECT_EQ(StatementTable(gifi, 3), nullptr);
  EXPECT_EQ(Lines(StatementTable(gifi, 1)),
            (CellList{{KW_GIFI_LINE, 10, 1000}, {KW_GIFI_LINE, -5, 1001},
                      {KW_GIFI_LINE, 60, 1060}, {KW_GIFI_LINE, 26, 2620}}));
}

TEST_F(GifiTest, StatementTablesUnderTheBundledDefinitionsLiveUnderTheirCells) {
  // In the bundled definitions 26903 belongs to 26901: its tables are no group of their
  // own, are reached through the Cells 26903 only, and nothing is logged.
  Load(CONV_TP2, {{F9975, "5"}});
  TableMgr& store = Store();
  StdoutCapture capture;
  Map26901(&store);
  std::string log = capture.End();
  EXPECT_EQ(log, "");
  Column* gifi = store.BSearch(KW_GIFI);
  ASSERT_NE(gifi, nullptr);
  EXPECT_EQ(StatementTable(gifi, 1), nullptr);
  EXPECT_EQ(Lines(StatementTable(gifi, 3)), (CellList{{KW_GIFI_LINE, 5, 9975}}));
}

TEST_F(GifiTest, FailedEntryAllocationLeavesOnlyTheFlags) {
  Load(CONV_TP2, {{F1000, "1,250"}, {F8000, "400"}});
  TableMgr& store = Store(kLinkedStatementDefs);
  GifiTable table(FailAlloc);
  StdoutCapture capture;
  MapGifiStatements(&store, table);
  EXPECT_EQ(capture.End(), "");
  EXPECT_EQ(table.Count(), 0);
  Column* gifi = store.BSearch(KW_GIFI);
  ASSERT_NE(gifi, nullptr);
  EXPECT_EQ(CellsOf(gifi).size(), 2u);
  EXPECT_EQ(gifi->cells->key, KW_GIFI);
  EXPECT_EQ(gifi->cells->next->key, KW_GIFI_FLAG);
  EXPECT_EQ(InstancesOf(store, KW_GIFI_STATEMENT).size(), 0u);

  GifiTable failing(FailAlloc);
  EXPECT_FALSE(failing.LoadGifi());
  EXPECT_EQ(failing.Count(), 0);
}

TEST_F(GifiTest, StoreWithoutKeywordsGetsNothing) {
  Load(CONV_TP2, {{F1000, "1,250"}});
  TableMgr& store = Store("");
  ASSERT_EQ(store.KeywordCount(), 0);
  Map26901(&store);
  EXPECT_EQ(store.FirstColumn(), nullptr);
  Map26901(nullptr);  // no store: nothing to do, and no crash
}

}  // namespace
