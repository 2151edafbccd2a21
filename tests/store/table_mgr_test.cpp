// The keyword value store: the keyword table, instance order, FindOrAddColumn and
// SetValue, keywords missing from the table, the group walk, names and text references.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "record/kw_defs_fixture.h"
#include "store/table_mgr.h"
#include "support/stdio_redirect.h"

namespace {

// 100 heads a group with member 101; 200 belongs to no group; 300 and 400 head groups.
class Store : public testing::Test {
 protected:
  Store()
      : m_defs({Def(100, 100, 2), Def(101, 100, 4), Def(200, 0, 4), Def(300, 300, 2),
                Def(301, 300, 1), Def(400, 400, 2)}),
        m_store(m_defs.Table().GroupKeywords()) {}

  // Instances of the group as its list holds them.
  std::vector<Column*> Instances(int keyword) {
    std::vector<Column*> list;
    for (Column* c = m_store.BSearch(keyword); c != nullptr; c = TableMgr::NextInstance(c))
      list.push_back(c);
    return list;
  }

  KwDefs m_defs;
  TableMgr m_store;
};

TEST_F(Store, KeywordTableHoldsTheGroupKeywords) {
  EXPECT_EQ(m_store.KeywordCount(), 4);
  StdoutCapture out;
  for (int k : {100, 200, 300, 400}) EXPECT_EQ(m_store.BSearch(k), nullptr) << k;
  EXPECT_EQ(out.End(), "");  // present without Columns: silent
  StdoutCapture missing;
  EXPECT_EQ(m_store.BSearch(101), nullptr);  // a member is no group keyword
  EXPECT_EQ(m_store.BSearch(150), nullptr);
  EXPECT_EQ(missing.End(), "Failed BSearch 101-Failed BSearch 150-");
}

TEST_F(Store, EqualInstancesKeepTheOrderOfAddition) {
  Column* second = m_store.AddColumn(100, 2);
  Column* third = m_store.AddColumn(100, 2);
  Column* first = m_store.AddColumn(100, 1);
  Column* last = m_store.AddColumn(100, 7);
  Column* zero = m_store.AddColumn(100, 0);
  EXPECT_EQ(Instances(100), (std::vector<Column*>{zero, first, second, third, last}));
  EXPECT_EQ(m_store.FindOrAddColumn(100, 2), second);
  EXPECT_EQ(m_store.FindOrAddColumn(100, 0), zero);
  EXPECT_EQ(second->keyword, 100);
  EXPECT_EQ(second->instance, 2);
  EXPECT_EQ(second->owner, &m_store);
  EXPECT_EQ(second->cells, nullptr);
  EXPECT_EQ(second->current, nullptr);
}

TEST_F(Store, FindOrAddColumn) {
  Column* three = m_store.AddColumn(300, 3);
  EXPECT_EQ(m_store.FindOrAddColumn(300, 0), three);   // first, whatever its instance
  EXPECT_EQ(m_store.FindOrAddColumn(300, -1), three);
  Column* five = m_store.FindOrAddColumn(300, 5);      // none with 5: added in order
  EXPECT_EQ(five->instance, 5);
  Column* one = m_store.FindOrAddColumn(300, 1);
  EXPECT_EQ(Instances(300), (std::vector<Column*>{one, three, five}));
  EXPECT_EQ(m_store.FindOrAddColumn(300, 5), five);
  Column* added = m_store.FindOrAddColumn(400, 0);     // empty group: instance 0 added
  EXPECT_EQ(added->instance, 0);
  EXPECT_EQ(Instances(400), std::vector<Column*>{added});
}

TEST_F(Store, SetValueAddsCellsToTheFirstColumn) {
  Column* a = m_store.SetValue(200, 5, "");
  Column* b = m_store.SetValue(200, 5, "");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Instances(200), std::vector<Column*>{a});
  ASSERT_NE(a->cells, nullptr);
  ASSERT_NE(a->cells->next, nullptr);
  EXPECT_EQ(a->cells->next->next, nullptr);
  for (Cell* cell = a->cells; cell != nullptr; cell = cell->next) {
    EXPECT_EQ(cell->key, 200);
    EXPECT_EQ(cell->value1, 5);
    EXPECT_STREQ(m_store.Text(cell->value2), "");
  }
  // Both empty texts are the one shared copy.
  EXPECT_EQ(m_store.Text(a->cells->value2), m_store.Text(a->cells->next->value2));
}

TEST_F(Store, MissingKeywordGetsAColumnInNoGroup) {
  // 150 is absent; the search stops at an entry of another group, whose list must not
  // receive the Column.
  Column* kept = m_store.AddColumn(100, 1);
  m_store.AddColumn(200, 0);
  StdoutCapture out;
  Column* lone = m_store.AddColumn(150, 1);
  EXPECT_EQ(out.End(), "Failed BSearch 150-");
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->keyword, 150);
  EXPECT_EQ(lone->instance, 1);
  EXPECT_EQ(lone->next, nullptr);
  EXPECT_EQ(Instances(100), std::vector<Column*>{kept});
  EXPECT_EQ(Instances(200).size(), 1u);
  for (Column* c = m_store.FirstColumn(); c != nullptr; c = m_store.NextColumn())
    for (; c != nullptr; c = TableMgr::NextInstance(c)) EXPECT_NE(c, lone);
  // Still usable as a nested table under a Cell.
  EXPECT_TRUE(kept->AddCell(100, 1, "", lone));
  EXPECT_EQ(kept->cells->sub, lone);
}

TEST_F(Store, MissingKeywordThroughFindOrAddAndSetValueLogsOnce) {
  StdoutCapture out;
  Column* found = m_store.FindOrAddColumn(150, 0);
  Column* set = m_store.SetValue(250, 9, "text");
  EXPECT_EQ(out.End(), "Failed BSearch 150-Failed BSearch 250-");
  ASSERT_NE(found, nullptr);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->keyword, 250);
  EXPECT_EQ(m_store.FirstColumn(), nullptr);  // neither is in a group list
}

TEST_F(Store, NewColumnIsLinkedIntoNothing) {
  Column* nested = m_store.NewColumn(100, 4);
  EXPECT_EQ(nested->keyword, 100);
  EXPECT_EQ(nested->instance, 4);
  EXPECT_EQ(nested->owner, &m_store);
  EXPECT_EQ(m_store.BSearch(100), nullptr);
  EXPECT_EQ(m_store.FirstColumn(), nullptr);
}

TEST_F(Store, WalkVisitsGroupsInKeywordOrder) {
  EXPECT_EQ(m_store.FirstColumn(), nullptr);
  EXPECT_EQ(m_store.NextColumn(), nullptr);
  Column* c400 = m_store.AddColumn(400, 1);
  Column* c100 = m_store.AddColumn(100, 3);
  m_store.AddColumn(100, 4);
  Column* c200 = m_store.AddColumn(200, 0);
  EXPECT_EQ(m_store.FirstColumn(), c100);
  EXPECT_EQ(m_store.NextColumn(), c200);
  EXPECT_EQ(m_store.NextColumn(), c400);
  EXPECT_EQ(m_store.NextColumn(), nullptr);
  EXPECT_EQ(m_store.NextColumn(), nullptr);
  EXPECT_EQ(m_store.FirstColumn(), c100);  // restarts
  EXPECT_EQ(TableMgr::NextInstance(nullptr), nullptr);
}

TEST_F(Store, NamesIgnoreCaseAndKeepTheirIndex) {
  EXPECT_EQ(m_store.GetName(1), nullptr);
  EXPECT_EQ(m_store.AddName("Treasurer"), 1);
  EXPECT_EQ(m_store.AddName("TREASURER"), 1);
  EXPECT_EQ(m_store.AddName("treasurer"), 1);
  EXPECT_STREQ(m_store.GetName(1), "Treasurer");
  EXPECT_EQ(m_store.GetName(0), nullptr);
  EXPECT_EQ(m_store.GetName(2), nullptr);
  EXPECT_EQ(m_store.GetName(-1), nullptr);
}

TEST_F(Store, NameTableGrowsInSteps) {
  // Slots 1..19 fill the first 20; the twentieth name needs the second step, and so on.
  for (int n = 1; n <= 45; n++) {
    std::string name = "Name " + std::to_string(n);
    EXPECT_EQ(m_store.AddName(name.c_str()), n) << name;
  }
  for (int n = 1; n <= 45; n++)
    EXPECT_EQ(m_store.GetName(n), "Name " + std::to_string(n)) << n;
  EXPECT_EQ(m_store.AddName("name 20"), 20);
  EXPECT_EQ(m_store.GetName(46), nullptr);
}

TEST_F(Store, TextReferences) {
  char text[] = "Box 12";
  int ref = m_store.KeepText(text);
  text[0] = 'X';
  EXPECT_STREQ(m_store.Text(ref), "Box 12");
  int other = m_store.KeepText("Box 12");
  EXPECT_NE(other, ref);
  EXPECT_NE(m_store.Text(other), m_store.Text(ref));  // a copy per call
  // Numbers that are no reference read as the empty text.
  for (int value : {0, -1, other + 1, 1 << 30}) EXPECT_STREQ(m_store.Text(value), "") << value;
}

TEST(StoreEmptyTable, NothingCanBeAdded) {
  KwDefs defs(std::string{});
  TableMgr store(defs.Table().GroupKeywords());
  EXPECT_EQ(store.KeywordCount(), 0);
  StdoutCapture quiet;
  EXPECT_EQ(store.AddColumn(100, 1), nullptr);
  EXPECT_EQ(quiet.End(), "");
  StdoutCapture out;
  EXPECT_EQ(store.SetValue(100, 1, "x"), nullptr);
  EXPECT_EQ(store.FindOrAddColumn(100, 2), nullptr);
  EXPECT_EQ(out.End(), "Failed BSearch 100-Failed BSearch 100-");
  EXPECT_EQ(store.FirstColumn(), nullptr);
  EXPECT_NE(store.NewColumn(100, 1), nullptr);  // nested tables need no table entry
}

// The store is made from the definitions' list of group keywords: a list that could not
// be made is the keyword table's failure.
TEST(StoreDeathTest, GroupKeywordsThatCouldNotBeListedEndTheProcess) {
  EXPECT_EXIT(
      {
        StdoutToStderr();
        TableMgr store(GroupKeywordList{nullptr, 3});
      },
      testing::ExitedWithCode(1), "^Error in allocing KeyWord table in TableMgr::TableMgr\n$");
}

TEST(StoreKeywordTable, CopiesTheListedGroupKeywords) {
  const int groups[] = {100, 250, 300};
  TableMgr store(GroupKeywordList{groups, 3});
  EXPECT_EQ(store.KeywordCount(), 3);
  StdoutCapture out;
  for (int k : groups) EXPECT_NE(store.AddColumn(k, 1), nullptr) << k;
  EXPECT_EQ(store.BSearch(200), nullptr);
  EXPECT_EQ(out.End(), "Failed BSearch 200-");
}

// The keyword table's search against a plain walk of the list, for lists of 1 to 40
// keywords (every size of the halving's steps), every keyword in them and every one
// between and around them: a present keyword gets its group's Column, an absent one the
// BSearch message and no Column. The lists are looked up directly; with a last keyword
// 70,000 past the others they span too many numbers for that and are halved.
TEST(StoreKeywordTable, FindsEveryListedKeywordAndNoOther) {
  for (int count = 1; count <= 80; ++count) {
    std::vector<int> groups;
    int listed = count > 40 ? count - 40 : count;
    for (int i = 0; i < listed; ++i) groups.push_back(100 + 3 * i + (i % 4 == 3 ? 1 : 0));
    if (count > 40) groups.push_back(70100);
    TableMgr store(GroupKeywordList{groups.data(), static_cast<unsigned>(groups.size())});
    std::vector<int> keywords;
    for (int keyword = groups.front() - 2; keyword <= groups[listed - 1] + 2; ++keyword) keywords.push_back(keyword);
    if (count > 40) keywords.insert(keywords.end(), {70099, 70100, 70101});
    for (int keyword : keywords) {
      bool listed = std::find(groups.begin(), groups.end(), keyword) != groups.end();
      StdoutCapture out;
      Column* added = store.AddColumn(keyword, 1);
      ASSERT_NE(added, nullptr);
      EXPECT_EQ(store.BSearch(keyword), listed ? added : nullptr) << count << " " << keyword;
      std::string expected = listed ? "" : "Failed BSearch " + std::to_string(keyword) + "-";
      EXPECT_EQ(out.End(), expected + expected) << count << " " << keyword;
    }
  }
}

// A keyword listed twice (a definition given twice) is still found.
TEST(StoreKeywordTable, FindsAKeywordListedTwice) {
  const int groups[] = {100, 200, 200, 300};
  TableMgr store(GroupKeywordList{groups, 4});
  StdoutCapture out;
  for (int k : {100, 200, 300}) {
    Column* added = store.AddColumn(k, 1);
    EXPECT_EQ(store.BSearch(k), added) << k;
  }
  EXPECT_EQ(out.End(), "");
}

TEST(StoreDeathTest, CellsPoolLimitEndsTheProcess) {
  KwDefs defs({Def(100, 100, 2)});
  TableMgr store(defs.Table().GroupKeywords());
  Column* column = store.AddColumn(100, 1);
  // Descending keys go to the front of the list, so filling it costs no walk.
  for (int n = 0; n < MAX_CELLS; n++) column->AddCellNumbers(MAX_CELLS + 10 - n, n, 0);
  EXPECT_EXIT({ StdoutToStderr(); column->AddCellNumbers(100, 0, 0); }, testing::ExitedWithCode(1),
              "^Max pages of 1250 exceeded in Cells object\n$");
}

}  // namespace

namespace {

TEST_F(Store, ResetLeavesNothingAndGivesTheReferencesOfANewStore) {
  Column* column = m_store.AddColumn(100, 1);
  ASSERT_NE(column, nullptr);
  column->AddCell(101, 5, "kept");
  m_store.AddColumn(300, 2);
  ASSERT_EQ(m_store.AddName("first"), 1);
  ASSERT_EQ(m_store.AddName("second"), 2);
  int ref = m_store.KeepText("text");
  m_store.Reset();
  EXPECT_EQ(m_store.KeywordCount(), 4);
  EXPECT_EQ(m_store.FirstColumn(), nullptr);
  for (int k : {100, 300}) EXPECT_EQ(m_store.BSearch(k), nullptr) << k;
  EXPECT_EQ(m_store.GetName(1), nullptr);
  EXPECT_EQ(m_store.GetName(2), nullptr);
  EXPECT_STREQ(m_store.Text(ref), "");
  EXPECT_EQ(m_store.PagesAllocated(), 4);
  // Filled again, it answers as a new store does.
  EXPECT_EQ(m_store.AddName("second"), 1);
  EXPECT_EQ(m_store.KeepText("again"), 2);  // the name's copy took the first slot
  EXPECT_STREQ(m_store.Text(2), "again");
  Column* again = m_store.AddColumn(300, 1);
  EXPECT_EQ(m_store.FirstColumn(), again);
  EXPECT_EQ(m_store.NextColumn(), nullptr);
  EXPECT_EQ(again->cells, nullptr);
}

}  // namespace
