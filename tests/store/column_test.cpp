// Column operations: key order of Cells, the read-back walk (NextKey, GetCell, NextCell),
// jurisdiction variants and their order, text copies and nested tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "record/kw_defs_fixture.h"
#include "store/table_mgr.h"

namespace {

// Each test starts with an empty column of group 100, fills it in an awkward order and reads it
// back twice over: by following the raw links (Cells, JCells) and through the lookup calls. The
// state they share is the column's current Cell. Adding a Cell or finding one with GetCell moves
// it, and NextCell, AddJCell and NextJCell work from it, so the order of calls within a test
// matters.
class ColumnOps : public testing::Test {
 protected:
  ColumnOps() : m_defs({Def(100, 100, 2)}), m_store(m_defs.Table().GroupKeywords()) {
    m_column = m_store.AddColumn(100, 1);
  }

  // (key, value1) of every Cell in list order.
  std::vector<std::pair<int, int>> Cells() const {
    std::vector<std::pair<int, int>> list;
    for (Cell* c = m_column->cells; c != nullptr; c = c->next) list.emplace_back(c->key, c->value1);
    return list;
  }
  // (jur, value1) of every JCell of the current Cell in list order.
  std::vector<std::pair<int, int>> JCells() const {
    std::vector<std::pair<int, int>> list;
    // The current Cell is dereferenced unchecked, so call this only after a Cell has been added or
    // found.
    for (JCell* j = m_column->current->jcells; j != nullptr; j = j->next)
      list.emplace_back(j->jur, j->value1);
    return list;
  }

  // Must stay declared before m_store: members are initialised in declaration order, and the store
  // is built from this table's keywords.
  KwDefs m_defs;
  TableMgr m_store;
  Column* m_column;
};

TEST_F(ColumnOps, CellsAscendByKeyAndEqualKeysKeepTheirOrder) {
  // value1 numbers the order of adding, so {5, 2} ahead of {5, 3} shows that the second Cell of
  // key 5 went behind the first.
  m_column->AddCellNumbers(9, 1, 0);
  m_column->AddCellNumbers(5, 2, 0);
  m_column->AddCellNumbers(5, 3, 0);
  m_column->AddCellNumbers(12, 4, 0);
  EXPECT_EQ(Cells(), (std::vector<std::pair<int, int>>{{5, 2}, {5, 3}, {9, 1}, {12, 4}}));
  EXPECT_EQ(m_column->current->value1, 4);  // the Cell last added

  std::vector<int> keys;
  // NextKey gives the lowest key above its argument, and 0 when there is none, so 0 both starts
  // and ends the walk: 0, 5, 9, 12, 0. The doubled key 5 comes up once.
  for (int key = m_column->NextKey(0); key != 0; key = m_column->NextKey(key)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int>{5, 9, 12}));
  EXPECT_EQ(m_column->NextKey(12), 0);

  int v1 = 0, v2 = 0;
  // Starts non-null, so the nullptr expected below must have been written by GetCell.
  Column* sub = m_column;
  ASSERT_TRUE(m_column->GetCell(5, &v1, &v2, &sub));
  EXPECT_EQ(v1, 2);
  EXPECT_EQ(sub, nullptr);
  ASSERT_TRUE(m_column->NextCell(5, &v1, &v2, &sub));
  EXPECT_EQ(v1, 3);
  // The refused step leaves the second Cell of key 5 current, which is why asking for key 9 next
  // can succeed.
  EXPECT_FALSE(m_column->NextCell(5, &v1, &v2, &sub));
  EXPECT_EQ(v1, 3);
  ASSERT_TRUE(m_column->NextCell(9, &v1, nullptr, nullptr));  // the next Cell has key 9
  EXPECT_EQ(v1, 1);
}

TEST_F(ColumnOps, MissingKeyLeavesOutputsAndCurrentCell) {
  m_column->AddCellNumbers(5, 50, 51);
  m_column->AddCellNumbers(9, 90, 91);
  ASSERT_TRUE(m_column->GetCell(5, nullptr, nullptr, nullptr));
  Cell* current = m_column->current;
  int v1 = -7, v2 = -8;
  Column* sub = m_column;
  // One key below, one between and one above the stored 5 and 9.
  for (int key : {4, 6, 10}) {
    EXPECT_FALSE(m_column->GetCell(key, &v1, &v2, &sub)) << key;
    EXPECT_EQ(v1, -7);
    EXPECT_EQ(v2, -8);
    EXPECT_EQ(sub, m_column);
    EXPECT_EQ(m_column->current, current);
  }
}

TEST_F(ColumnOps, JCellsAscendByJurisdiction) {
  m_column->AddCellNumbers(5, 100, 3);
  m_column->AddJCell(4, 40, 3);
  m_column->AddJCell(2, 20, 3);
  m_column->AddJCell(9, 90, 3);
  m_column->AddJCell(4, 41, 3);  // equal jurisdictions keep their order
  EXPECT_EQ(JCells(), (std::vector<std::pair<int, int>>{{2, 20}, {4, 40}, {4, 41}, {9, 90}}));
  int jur = -1, v1 = 0, v2 = 0;
  ASSERT_TRUE(m_column->NextJCell(0, &jur, &v1, &v2));
  EXPECT_EQ(jur, 2);
  EXPECT_EQ(v1, 20);
  EXPECT_EQ(v2, 3);
  ASSERT_TRUE(m_column->NextJCell(2, &jur, &v1, &v2));
  EXPECT_EQ(jur, 4);
  EXPECT_EQ(v1, 40);
  // Unlike a missed GetCell, a failed NextJCell does write: jur becomes 0.
  EXPECT_FALSE(m_column->NextJCell(9, &jur, &v1, &v2));
  EXPECT_EQ(jur, 0);
}

TEST_F(ColumnOps, JCellsAttachToTheCurrentCell) {
  m_column->AddCellNumbers(5, 1, 0);
  m_column->AddCellNumbers(9, 2, 0);
  // Key 9 was added last and is current; finding 5 moves back, so the variant lands there and 9
  // stays without one.
  ASSERT_TRUE(m_column->GetCell(5, nullptr, nullptr, nullptr));
  m_column->AddJCell(2, 7, 0);
  EXPECT_EQ(JCells(), (std::vector<std::pair<int, int>>{{2, 7}}));
  int jur;
  ASSERT_TRUE(m_column->GetCell(9, nullptr, nullptr, nullptr));
  EXPECT_FALSE(m_column->NextJCell(0, &jur, nullptr, nullptr));
  // A JCell of jurisdiction 0 is not after 0: the walk from 0 never yields it.
  m_column->AddJCell(0, 2, 0);
  EXPECT_FALSE(m_column->NextJCell(0, &jur, nullptr, nullptr));
  EXPECT_EQ(m_column->current->jcells->jur, 0);
}

TEST_F(ColumnOps, WithoutCurrentCellVariantsAreRefused) {
  int jur = 5, v1 = 0;
  EXPECT_FALSE(m_column->AddJCell(2, 1, 1));
  EXPECT_FALSE(m_column->AddJCellText(2, 1, "x"));
  EXPECT_FALSE(m_column->NextJCell(0, &jur, &v1, nullptr));
  EXPECT_EQ(jur, 0);
  EXPECT_FALSE(m_column->NextCell(100, &v1, nullptr, nullptr));
  EXPECT_EQ(m_column->NextKey(0), 0);
}

TEST_F(ColumnOps, TextsAreCopiedIntoTheStore) {
  char one[] = "first", two[] = "second", three[] = "third";
  m_column->AddCell(5, 17, one);
  m_column->AddCellTexts(6, two, three);
  // Goes to the Cell of key 6, the last added, so GetCell(6) has to precede the NextJCell below.
  m_column->AddJCellText(2, 8, one);
  // Each overwrite is as long as the text it replaces, so it fits the array.
  std::strcpy(one, "xxxxx");
  std::strcpy(two, "xxxxxx");
  std::strcpy(three, "xxxxx");
  int v1, v2;
  ASSERT_TRUE(m_column->GetCell(5, &v1, &v2, nullptr));
  EXPECT_EQ(v1, 17);
  // For a text, the Cell's value is a number that the store's Text turns back into characters.
  EXPECT_STREQ(m_store.Text(v2), "first");
  ASSERT_TRUE(m_column->GetCell(6, &v1, &v2, nullptr));
  EXPECT_STREQ(m_store.Text(v1), "second");
  EXPECT_STREQ(m_store.Text(v2), "third");
  int jur;
  ASSERT_TRUE(m_column->NextJCell(0, &jur, &v1, &v2));
  EXPECT_EQ(jur, 2);
  EXPECT_EQ(v1, 8);
  EXPECT_STREQ(m_store.Text(v2), "first");
}

TEST_F(ColumnOps, CellCarriesItsNestedTable) {
  Column* nested = m_store.NewColumn(28822, 0);
  nested->AddCellNumbers(26607, 5, 1);
  m_column->AddCell(28822, 0, "desc", nested);
  Column* sub = nullptr;
  ASSERT_TRUE(m_column->GetCell(28822, nullptr, nullptr, &sub));
  // The same Column comes back, not a copy, so its own Cells can be looked up through sub.
  EXPECT_EQ(sub, nested);
  int v1;
  ASSERT_TRUE(sub->GetCell(26607, &v1, nullptr, nullptr));
  EXPECT_EQ(v1, 5);
}

}  // namespace
