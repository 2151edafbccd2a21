// The final keyword pass: the numbered lines of group 22050 and their split at line 80,
// and instance 2 of group 23312 with its families and their Quebec variants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/fields.h"
#include "mapping/final_pass.h"
#include "mapping/mapping.h"
#include "tests/mapping/statements_fixture.h"

namespace {

// Jurisdiction number 2 serves twice below: as the flag set on the client, and as the first
// element of a variant triple such as {2, 200, 7}. Jurisdiction 0 in those triples is the federal
// amount.
constexpr unsigned QUEBEC = 2;
constexpr int KW_23360 = 23360, KW_23420 = 23420, KW_23440 = 23440, KW_23460 = 23460;
constexpr int KW_23480 = 23480, KW_27707 = 27707, KW_22345 = 22345;

// PF2 carries every field of the pass, fields 11 to 80 included.
class FinalPassTest : public StatementsTest {
 protected:
  // Gives null when there is no instance and also when there are several, so a caller's null check
  // covers both.
  Column* Lines22050() {
    std::vector<Column*> columns = InstancesOf(*m_store, KW_LINES);
    return columns.size() == 1 ? columns[0] : nullptr;
  }
  // The count check does not stop the test. With several instances the first is still returned and
  // the test goes on.
  Column* Families() {
    std::vector<Column*> columns = InstancesOf(*m_store, KW_FAMILIES);
    EXPECT_EQ(columns.size(), 1u);
    return columns.empty() ? nullptr : columns[0];
  }
  // The Cells of one key of the 23312 instance, and the Cell itself.
  CellList FamilyCells(int key) {
    // Keeps the column's own order, so comparing the result with a list also checks the order in
    // which equal keys were written.
    CellList list;
    for (const auto& cell : CellsOf(Families()))
      if (std::get<0>(cell) == key) list.push_back(cell);
    return list;
  }
  // Returns the Cell itself because its variants and text are not in the tuples of FamilyCells. It
  // reads through Families() directly, so the 23312 instance must already be mapped.
  const Cell* FirstCell(int key) {
    for (const Cell* c = Families()->cells; c != nullptr; c = c->next)
      if (c->key == key) return c;
    return nullptr;
  }
};

TEST_F(FinalPassTest, NoLinesGroupWithoutField1411) {
  FieldTexts fields;
  // Every line field has data here, which leaves the missing field 1411 as the sole reason for the
  // group not to appear.
  for (int f = 11; f <= 80; ++f) fields[f] = std::to_string(f);
  Load(CONV_PF2, fields);
  TableMgr& store = Store();
  Map22050(&store);
  EXPECT_EQ(store.BSearch(KW_LINES), nullptr);
}

TEST_F(FinalPassTest, LinesSplitBetweenTheTwoKeysAtLine80) {
  Load(CONV_PF2, {{1411, "500"}, {58, "7"}, {57, "3"}});
  TableMgr& store = Store();
  Map22050(&store);
  Column* column = Lines22050();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->instance, 0);
  ASSERT_NE(column->cells, nullptr);
  EXPECT_EQ(column->cells->key, KW_LINES);
  // The group cell carries the amount of field 1411, not the instance number, which is 0.
  EXPECT_EQ(column->cells->value1, 500);
  EXPECT_STREQ(store.Text(column->cells->value2), "");
  CellList cells = CellsOf(column);
  // Drops the group cell so that the comparison covers the line cells alone.
  cells.erase(cells.begin());
  EXPECT_EQ(cells, (CellList{{KW_LINE_LOW, 3, 61}, {KW_LINE_HIGH, 7, 80}}));
}

TEST_F(FinalPassTest, EveryLineFieldIsWrittenWithItsLineWhateverTheSign) {
  FieldTexts fields{{1411, "1"}};
  // Each amount is its field number negated, so a cell shows which field it came from: cells[i]
  // belongs to field 10 + i, for example cells[25] holds -35 from field 35. Field 20 is the
  // exception, set just below.
  for (int f = 11; f <= 80; ++f) fields[f] = std::to_string(-f);
  fields[20] = "1,200";  // commas are dropped
  Load(CONV_PF2, fields);
  TableMgr& store = Store();
  Map22050(&store);
  CellList cells = CellsOf(Lines22050());
  // Fields 11 to 80 give 70 line cells, and the group cell makes 71.
  ASSERT_EQ(cells.size(), 71u);
  // Spot checks by hand: the first pairs, the gaps in the line numbers, both sides of the
  // split and the last pair.
  EXPECT_EQ(cells[1], (std::tuple{KW_LINE_LOW, -11, 1}));
  EXPECT_EQ(cells[4], (std::tuple{KW_LINE_LOW, -14, 4}));
  EXPECT_EQ(cells[5], (std::tuple{KW_LINE_LOW, -15, 6}));
  EXPECT_EQ(cells[10], (std::tuple{KW_LINE_LOW, 1200, 12}));
  EXPECT_EQ(cells[25], (std::tuple{KW_LINE_LOW, -35, 28}));
  EXPECT_EQ(cells[47], (std::tuple{KW_LINE_LOW, -57, 61}));
  EXPECT_EQ(cells[48], (std::tuple{KW_LINE_HIGH, -58, 80}));
  EXPECT_EQ(cells[67], (std::tuple{KW_LINE_HIGH, -77, 106}));
  EXPECT_EQ(cells[70], (std::tuple{KW_LINE_HIGH, -80, 129}));
  int low = 0, previousLine = 0;
  for (size_t i = 1; i < cells.size(); ++i) {
    auto [key, value, line] = cells[i];
    low += key == KW_LINE_LOW;
    EXPECT_EQ(key, line < 80 ? KW_LINE_LOW : KW_LINE_HIGH) << line;
    EXPECT_GT(line, previousLine) << "lines ascend in writing order";
    previousLine = line;
  }
  // Fields 11 to 57 make these 47 cells, which leaves 23 for the high key.
  EXPECT_EQ(low, 47);
}

TEST_F(FinalPassTest, PutLineValueSkipsFieldsWithoutData) {
  Load(CONV_PF2, {{11, "0"}, {12, "-4"}, {13, "9"}});
  TableMgr& store = Store();
  Column* column = store.AddColumn(KW_LINES, 0);
  PutLineValue(column, 11, 1);   // "0" reads as no data
  // The line argument picks the key, not the field number: 79 stays on the low key and 80 moves to
  // the high one, although both fields lie well below 58.
  PutLineValue(column, 12, 79);
  PutLineValue(column, 13, 80);
  PutLineValue(column, 14, 5);   // empty
  PutLineValue(nullptr, 13, 3);
  EXPECT_EQ(CellsOf(column), (CellList{{KW_LINE_LOW, -4, 79}, {KW_LINE_HIGH, 9, 80}}));
}

TEST_F(FinalPassTest, FamiliesInstanceHoldsItsGroupCellEvenWithoutAmounts) {
  Load(CONV_PF2, {});
  TableMgr& store = Store();
  MapFinalPass(&store);
  EXPECT_EQ(store.BSearch(KW_LINES), nullptr);
  Column* column = Families();
  ASSERT_NE(column, nullptr);
  // Instance 2 is made whether or not there are amounts, unlike group 22050, which needs field
  // 1411.
  EXPECT_EQ(column->instance, 2);
  ASSERT_NE(column->cells, nullptr);
  EXPECT_EQ(column->cells->key, KW_FAMILIES);
  EXPECT_EQ(column->cells->value1, 2);
  EXPECT_STREQ(store.Text(column->cells->value2), "");
  EXPECT_EQ(column->cells->next, nullptr);
}

TEST_F(FinalPassTest, SameRowCarriesTheFederalAmountToQuebecOnlyWhenFlagged) {
  struct Case {
    bool quebec;
    JCellList variants;
  } cases[] = {{true, {{0, 200, 7}, {2, 200, 7}}}, {false, {{0, 200, 7}}}};
  // The flagged case runs first, so a Quebec flag surviving into the second would add {2, 200, 7}
  // there and fail it.
  for (const Case& c : cases) {
    Load(CONV_PF2, {{1485, "200"}});
    if (c.quebec) SetJurisdictionFlag(QUEBEC);
    TableMgr& store = Store();
    Map23312(&store);
    EXPECT_EQ(FamilyCells(KW_23360), (CellList{{KW_23360, 200, 7}})) << c.quebec;
    const Cell* cell = FirstCell(KW_23360);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(JCellsOf(cell), c.variants) << c.quebec;
    ReleaseLoader();
  }
}

TEST_F(FinalPassTest, QuebecFieldAndRowsWithoutOne) {
  Load(CONV_PF2, {{1477, "300"}, {1478, "50"}, {1481, "5"}, {276, "8"}}, {QUEBEC});
  TableMgr& store = Store();
  Map23312(&store);
  const Cell* cell = FirstCell(KW_23360);
  ASSERT_NE(cell, nullptr);
  // Field 1477 has a Quebec field of its own, 1478, so its variant holds 50 and not the federal
  // 300. Field 1481 has none and gets no Quebec variant even though the flag is set.
  EXPECT_EQ(FamilyCells(KW_23360), (CellList{{KW_23360, 300, 2}, {KW_23360, 5, 3}}));
  EXPECT_EQ(JCellsOf(cell), (JCellList{{0, 300, 2}, {2, 50, 2}}));
  EXPECT_EQ(JCellsOf(cell->next), (JCellList{{0, 5, 3}}));
  // 276 has no Quebec field either.
  const Cell* row276 = FirstCell(KW_23440);
  ASSERT_NE(row276, nullptr);
  EXPECT_EQ(std::tuple(row276->value1, row276->value2), std::tuple(8, 10));
  EXPECT_EQ(JCellsOf(row276), (JCellList{{0, 8, 10}}));
}

TEST_F(FinalPassTest, RowsKeepTheListedOrderWithinAKeyword) {
  // 1492 (line 15) is written before 1491 (line 14); 1485 and 1486 share line 7; fields
  // 1 and 2 share line 1 of 23460; 1544 and 1545 line 1 of 23420.
  Load(CONV_PF2, {{1491, "3"}, {1492, "2"}, {1490, "1"}, {1493, "4"},
                  {1486, "6"}, {1485, "5"}, {2, "22"}, {1, "11"}, {10, "100"},
                  {1545, "45"}, {1544, "44"}, {1556, "56"}});
  TableMgr& store = Store();
  Map23312(&store);
  // Amounts 1 to 4 number the expected order of fields 1490, 1492, 1491 and 1493. Their lines run
  // 14, 15, 14, 15, so sorting by line or by field number would fail here.
  EXPECT_EQ(FamilyCells(KW_23360),
            (CellList{{KW_23360, 5, 7}, {KW_23360, 6, 7}, {KW_23360, 1, 14},
                      {KW_23360, 2, 15}, {KW_23360, 3, 14}, {KW_23360, 4, 15}}));
  EXPECT_EQ(FamilyCells(KW_23460),
            (CellList{{KW_23460, 11, 1}, {KW_23460, 22, 1}, {KW_23460, 100, 14}}));
  EXPECT_EQ(FamilyCells(KW_23420),
            (CellList{{KW_23420, 44, 1}, {KW_23420, 45, 1}, {KW_23420, 56, 10}}));
}

TEST_F(FinalPassTest, SingleValuesAndTheTotalOf2281) {
  Load(CONV_PF2, {{92, "5"}, {1281, "-7"}, {2281, "900"}, {91, "12"}}, {QUEBEC});
  TableMgr& store = Store();
  Map23312(&store);
  EXPECT_EQ(FamilyCells(KW_27707), (CellList{{KW_27707, 5, 0}}));
  // One field feeds both jurisdictions: with Quebec flagged, the federal 5 is repeated as the
  // Quebec variant.
  EXPECT_EQ(JCellsOf(FirstCell(KW_27707)), (JCellList{{0, 5, 0}, {2, 5, 0}}));
  EXPECT_EQ(FamilyCells(KW_23480), (CellList{{KW_23480, -7, 4}}));
  const Cell* total = FirstCell(KW_FAMILIES_TOTAL);
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->value1, 900);
  // The second value of the total is a text reference, as in a group cell, and not a line number.
  EXPECT_STREQ(store.Text(total->value2), "");
  // 22345 reads its federal amount from 4519, which the converter derives (from 91 when
  // 4519 has no value of its own); its Quebec variant is field 91 itself.
  long federal = FieldLong(4519);
  EXPECT_EQ(FamilyCells(KW_22345), (CellList{{KW_22345, static_cast<int>(federal), 0}}));
  EXPECT_EQ(JCellsOf(FirstCell(KW_22345)),
            (JCellList{{0, static_cast<int>(federal), 0}, {2, 12, 0}}));
}

// The family rows are kept from client to client: clients in a row, with and without
// Quebec, get the cells and variants each gets with rows made for it alone.
TEST_F(FinalPassTest, KeptFamilyRowsGiveEachClientItsOwnCells) {
  struct Client {
    FieldTexts fields;
    bool quebec;
  };
  // The first and third clients are the same, with a client without Quebec between them. Rows that
  // kept amounts or variants from the client before would show in the second or third result.
  const std::vector<Client> clients = {
      {{{1477, "300"}, {1478, "50"}, {1485, "200"}, {2, "22"}, {1545, "45"}}, true},
      {{{1481, "5"}, {276, "8"}, {92, "5"}}, false},
      {{{1477, "300"}, {1478, "50"}, {1485, "200"}, {2, "22"}, {1545, "45"}}, true}};
  auto map = [&](const Client& client) {
    if (client.quebec)
      Load(CONV_PF2, client.fields, {QUEBEC});
    else
      Load(CONV_PF2, client.fields);
    TableMgr& store = Store();
    Map23312(&store);
    // CellsOf gives keys and values without variants, so these are gathered separately, one list
    // per Cell in the same order.
    std::vector<JCellList> variants;
    for (const Cell* c = Families()->cells; c != nullptr; c = c->next)
      variants.push_back(JCellsOf(c));
    // The results are collected before ReleaseLoader ends the client, so they can be compared
    // after later clients are loaded.
    auto cells = std::pair(CellsOf(Families()), variants);
    ReleaseLoader();
    return cells;
  };
  // The call inside decltype is never evaluated; it only names the result type, so no client is
  // mapped here.
  std::vector<decltype(map(clients[0]))> alone;
  for (const Client& client : clients) {
    // Dropping the kept rows before each client makes these the reference results, with rows built
    // for that client alone.
    ReleaseFamilyRows();
    alone.push_back(map(client));
  }
  ASSERT_NE(alone[0], alone[1]);  // else the test could not tell the clients apart
  ReleaseFamilyRows();
  // No release between clients this time: the rows made for the first serve the other two, and
  // each result must still equal its reference.
  for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(map(clients[i]), alone[i]) << i;
  // Leaves no kept rows behind for whichever test runs next.
  ReleaseFamilyRows();
}

TEST_F(FinalPassTest, RunsOnAStoreWithoutKeywords) {
  // The fields would fill both groups, so the empty store below comes from the missing keyword
  // definitions and not from missing amounts.
  Load(CONV_PF2, {{1411, "1"}, {11, "5"}, {1485, "3"}});
  TableMgr& store = Store("");
  MapFinalPass(&store);
  EXPECT_EQ(store.FirstColumn(), nullptr);
  // Nothing can be checked without a store; the call passes by returning.
  MapFinalPass(nullptr);
}

}  // namespace
