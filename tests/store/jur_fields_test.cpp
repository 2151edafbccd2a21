// Jurisdiction value sets over a loaded client: rows and their placeholders, the walk,
// overrides, the jurisdiction flags, and the Cells and JCells a row becomes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "extract/loader.h"
#include "extract/xferprog.h"
#include "record/kw_defs_fixture.h"
#include "store/jur_fields.h"
#include "store/table_mgr.h"
#include "support/field_file.h"
#include "support/stdio_redirect.h"

namespace {

// Amount fields every format carries, used as base and provincial fields of the rows.
constexpr int F_A = 1516, F_B = 1517, F_C = 1518, F_D = 1519;
constexpr int GROUP = 100, KEY = 101;

using Variants = std::vector<std::tuple<int, int, int>>;  // (jur, value1, value2)

class JurFieldsTest : public testing::Test {
 protected:
  JurFieldsTest() : m_defs({Def(GROUP, GROUP, 2), Def(KEY, GROUP, 4, 7)}), m_store(m_defs.Table().GroupKeywords()) {}
  void TearDown() override { ReleaseLoader(); }

  void Load(int type, const FieldTexts& fields, std::initializer_list<unsigned> flags = {}) {
    ASSERT_EQ(OpenByField(type, {fields}), 0);
    ASSERT_GT(LoadClient(), 0);
    for (unsigned jur : flags) SetJurisdictionFlag(jur);
  }
  Column* NewColumn() { return m_store.AddColumn(GROUP, 1); }
  static Variants JCells(const Cell* cell) {
    Variants list;
    for (const JCell* j = cell->jcells; j != nullptr; j = j->next)
      list.emplace_back(j->jur, j->value1, j->value2);
    return list;
  }

  KwDefs m_defs;
  TableMgr m_store;
};

TEST_F(JurFieldsTest, RowBecomesCellWithVariantsOfFlaggedJurisdictions) {
  // The worked example: Quebec flagged, Alberta not; base and Quebec 1000, Alberta 0.
  Load(CONV_TP2, {{F_A, "1,000"}, {F_B, "1000"}, {F_C, "0"}}, {2});
  JurFields jf({0, 2, 12});
  jf.Set(F_A, 2, F_B, 12, F_C, 0);
  Column* column = NewColumn();
  jf.AddToColumn(column, KEY, F_A, 7);
  ASSERT_NE(column->cells, nullptr);
  EXPECT_EQ(column->cells->key, KEY);
  EXPECT_EQ(column->cells->value1, 1000);
  EXPECT_EQ(column->cells->value2, 7);
  EXPECT_EQ(JCells(column->cells), (Variants{{0, 1000, 7}, {2, 1000, 7}}));
  EXPECT_EQ(column->cells->next, nullptr);
}

TEST_F(JurFieldsTest, AmountsOfZeroGetVariantsExceptInCt2AndUnder21810) {
  struct Case {
    int type;
    int keyword;
    Variants expected;
  };
  const Case cases[] = {
      {CONV_TP2, KEY, {{0, 300, 0}, {2, 0, 0}, {12, 40, 0}}},
      {CONV_CT2, KEY, {{0, 300, 0}, {12, 40, 0}}},
      {CONV_TP2, 21810, {{0, 300, 0}, {12, 40, 0}}},
  };
  for (const Case& c : cases) {
    Load(c.type, {{F_A, "300"}, {F_C, "40"}}, {2, 12});
    KwDefs defs({Def(GROUP, GROUP, 2), Def(KEY, GROUP, 4, 7), Def(21810, GROUP, 4, 7)});
    TableMgr store(defs.Table().GroupKeywords());
    JurFields jf({0, 2, 12});
    jf.Set(F_A, 2, F_B, 12, F_C, 0);
    Column* column = store.AddColumn(GROUP, 1);
    jf.AddToColumn(column, c.keyword, F_A, 0);
    ASSERT_NE(column->cells, nullptr) << c.type;
    EXPECT_EQ(JCells(column->cells), c.expected) << c.type << " " << c.keyword;
    ReleaseLoader();
  }
}

TEST_F(JurFieldsTest, BaseZeroIsKeptWhenAFlaggedJurisdictionHasAnAmount) {
  Load(CONV_TP2, {{F_B, "250"}}, {2});
  JurFields jf({0, 2});
  jf.Set(F_A, 2, F_B, 0);
  Column* column = NewColumn();
  jf.AddToColumn(column, KEY, F_A, 3);
  ASSERT_NE(column->cells, nullptr);
  EXPECT_EQ(column->cells->value1, 0);
  EXPECT_EQ(JCells(column->cells), (Variants{{0, 0, 3}, {2, 250, 3}}));
}

TEST_F(JurFieldsTest, NothingIsAddedWithoutAFlaggedNonZeroAmount) {
  // All zero; an amount only for an unflagged jurisdiction; a key without a row.
  Load(CONV_TP2, {{F_A, "0"}, {F_C, "90"}});
  JurFields jf({0, 2, 12});
  jf.Set(F_A, 2, F_B, 12, F_C, 0);
  Column* column = NewColumn();
  jf.AddToColumn(column, KEY, F_A, 0);
  jf.AddToColumn(column, KEY, F_D, 0);
  EXPECT_EQ(column->cells, nullptr);
}

TEST_F(JurFieldsTest, WalkEndsAtTheFirstPositionWithoutAField) {
  // Quebec has no field, so Alberta is never reached even though it is flagged.
  Load(CONV_TP2, {{F_A, "10"}, {F_C, "20"}}, {2, 12});
  JurFields jf({0, 2, 12});
  jf.Set(F_A, 12, F_C, 0);
  int jur = -1;
  long value = -1;
  EXPECT_TRUE(jf.FirstValue(F_A, &jur, &value));
  EXPECT_EQ(std::make_pair(jur, value), std::make_pair(0, 10L));
  EXPECT_FALSE(jf.NextValue(F_A, &jur, &value));
  EXPECT_EQ(jur, 2);
  Column* column = NewColumn();
  jf.AddToColumn(column, KEY, F_A, 0);
  EXPECT_EQ(JCells(column->cells), (Variants{{0, 10, 0}}));
}

TEST_F(JurFieldsTest, RowsExtendAndPlaceholdersAreSkipped) {
  Load(CONV_TP2, {{F_A, "1"}, {F_B, "2"}, {F_C, "3"}}, {2, 12});
  JurFields jf({0, 2, 12});
  jf.Set(F_A, 0, 0, 0);  // the base field only
  EXPECT_EQ(jf.FieldFor(F_A, 2), 0);
  jf.Set(F_A, 2, F_B, 0);
  jf.Set(F_A, 2, F_C, 12, F_B, 0);  // a later pair for Quebec replaces its field
  EXPECT_EQ(jf.FieldFor(F_A, 0), F_A);
  EXPECT_EQ(jf.FieldFor(F_A, 2), F_C);
  EXPECT_EQ(jf.FieldFor(F_A, 12), F_B);
  // The terminator ends the list: the pair after it is never read.
  jf.Set(F_D, 2, F_B, 0, 12, F_C);
  EXPECT_EQ(jf.FieldFor(F_D, 2), F_B);
  EXPECT_EQ(jf.FieldFor(F_D, 12), 0);
}

TEST_F(JurFieldsTest, FieldForAndGetValueFollowTheFlags) {
  Load(CONV_TP2, {{F_A, "5"}, {F_B, "6"}});
  JurFields jf({0, 2});
  jf.Set(F_A, 2, F_B, 0);
  long value = -1;
  EXPECT_EQ(jf.FieldFor(F_A, 2), 0);
  EXPECT_FALSE(jf.GetValue(F_A, 2, &value));
  EXPECT_EQ(value, 0);
  SetJurisdictionFlag(2);
  EXPECT_TRUE(jf.GetValue(F_A, 2, &value));
  EXPECT_EQ(value, 6);
}

// The amount of a field's text: empty and placeholder texts, and texts that clean to
// nothing, are 0 without data; the others are read as whole numbers without commas.
TEST_F(JurFieldsTest, GetValueOfEachKindOfText) {
  struct {
    const char* text;
    bool has;
    long value;
  } cases[] = {{"", false, 0},      {"0", false, 0},      {"  ", false, 0},
               {",,,,,", false, 0}, {"NIL", false, 0},    {"12", true, 12},
               {"1,234", true, 1234}, {"(75)", true, -75}, {"12.99", true, 12},
               {"abc", true, 0},    {"0.00", true, 0},    {"-3,000,000", true, -3000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Load(CONV_TP2, {{F_A, c.text}});
    JurFields jf({0});
    jf.Set(F_A, 0, 0, 0);
    long value = -1;
    EXPECT_EQ(jf.GetValue(F_A, 0, &value), c.has);
    EXPECT_EQ(value, c.value);
    ReleaseLoader();
  }
}

TEST_F(JurFieldsTest, OverridesReplaceOnlyTheirJurisdiction) {
  Load(CONV_TP2, {{F_A, "5"}});
  JurFields jf({0, 2});
  jf.Set(F_A, 2, F_B, 0);
  jf.SetOverride(F_A, 2, 500);
  long value = 0;
  EXPECT_TRUE(jf.GetValue(F_A, 2, &value));  // flag clear and field empty: the override holds
  EXPECT_EQ(value, 500);
  EXPECT_TRUE(jf.GetValue(F_A, 0, &value));
  EXPECT_EQ(value, 5);
  jf.SetOverride(F_A, 0, 7);
  EXPECT_TRUE(jf.GetValue(F_A, 0, &value));
  EXPECT_EQ(value, 7);
}

TEST_F(JurFieldsTest, HasAnyDataLooksAtEveryField) {
  Load(CONV_TP2, {{F_C, "3"}});
  JurFields none({0, 2});
  none.Set(F_A, 2, F_B, 0);
  EXPECT_FALSE(none.HasAnyData());
  JurFields some({0, 2});
  some.Set(F_A, 2, F_B, 0);
  some.Set(F_D, 2, F_C, 0);  // only a provincial field has data, its flag is clear
  EXPECT_TRUE(some.HasAnyData());
}

TEST_F(JurFieldsTest, ManyRowsAndLongListsKeepEveryField) {
  // 300 rows pass the room a set keeps for its first rows, and a list of 12 codes the
  // room for its codes: every row still answers with its own fields, in either case.
  Load(CONV_TP2, {{F_A, "11"}, {F_B, "22"}, {F_C, "33"}, {F_D, "44"}}, {2, 12});
  for (bool longList : {false, true}) {
    JurFields jf = longList ? JurFields({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
                            : JurFields({0, 2, 12});
    const int fields[] = {F_A, F_B, F_C, F_D};
    for (int key = 1; key <= 300; ++key)
      jf.Set(key, 2, fields[key % 4], 12, fields[(key + 1) % 4], 0);
    for (int key = 1; key <= 300; ++key) {
      long value = 0;
      EXPECT_EQ(jf.FieldFor(key, 2), fields[key % 4]) << key;
      EXPECT_TRUE(jf.GetValue(key, 12, &value)) << key;
      EXPECT_EQ(value, 11 * ((key + 1) % 4 + 1)) << key;
      EXPECT_EQ(jf.FieldFor(key, 0), key) << key;  // the key is the base field
    }
  }
}

// Rows set in any order answer with their own fields, asked in any order; a key without
// a row (below, between or above the others) has none; a base pair that renames a row
// makes the first row of the new key the one that answers.
TEST_F(JurFieldsTest, RowsAreFoundInAnyOrder) {
  Load(CONV_TP2, {{F_A, "5"}}, {2});
  const std::vector<int> orders[] = {{10, 20, 30}, {30, 20, 10}, {20, 10, 30}, {10, 30, 20}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    JurFields jf({0, 2});
    for (int key : order) jf.Set(key, 2, key + 1, 0);
    for (const std::vector<int>& asked : orders)
      for (int key : asked) EXPECT_EQ(jf.FieldFor(key, 2), key + 1) << key;
    // 266 and 286 share a bit of the key mask with 10 and 30.
    for (int absent : {5, 15, 25, 35, 266, 286, -10}) EXPECT_EQ(jf.FieldFor(absent, 2), 0) << absent;
    // Row 10 renamed 30: both rows now have key 30 and the first set answers.
    jf.Set(10, 0, 30, 0);
    EXPECT_EQ(jf.FieldFor(10, 2), 0);
    EXPECT_EQ(jf.FieldFor(20, 2), 21);
    bool tenFirst = order[0] == 10 || (order[1] == 10 && order[0] != 30);
    EXPECT_EQ(jf.FieldFor(30, 2), tenFirst ? 11 : 31);
    // A row set after the rename, below and above the others.
    jf.Set(40, 2, 41, 0);
    jf.Set(1, 2, 2, 0);
    EXPECT_EQ(jf.FieldFor(20, 2), 21);
    EXPECT_EQ(jf.FieldFor(40, 2), 41);
    EXPECT_EQ(jf.FieldFor(1, 2), 2);
    EXPECT_EQ(jf.FieldFor(45, 2), 0);
  }
}

// Storing a row with no amounts adds nothing and leaves the walk where it ended: after
// the last position, or after the first position without a field.
TEST_F(JurFieldsTest, EmptyRowsStoreNothingAndEndTheWalk) {
  Load(CONV_TP2, {{F_D, "7"}}, {2, 12});
  JurFields jf({0, 2, 12});
  jf.Set(F_A, 2, F_B, 12, F_C, 0);  // every field empty
  jf.Set(F_B, 12, F_D, 0);          // no field at position 1: F_D is never read
  Column* column = NewColumn();
  int jur = -1;
  jf.AddToColumn(column, KEY, F_A, 1);
  EXPECT_EQ(column->cells, nullptr);
  EXPECT_EQ(jf.GetNext(F_A, &jur), 0);
  EXPECT_EQ(jur, 0);
  jf.AddToColumn(column, KEY, F_B, 2);
  EXPECT_EQ(column->cells, nullptr);
  EXPECT_EQ(jf.GetNext(F_B, &jur), F_D);
  EXPECT_EQ(jur, 12);
  // With an override the row is stored from it.
  jf.SetOverride(F_A, 2, 40);
  jf.AddToColumn(column, KEY, F_A, 3);
  ASSERT_NE(column->cells, nullptr);
  EXPECT_EQ(JCells(column->cells), (Variants{{0, 0, 3}, {2, 40, 3}, {12, 0, 3}}));
}

TEST_F(JurFieldsTest, MessagesOfMisuse) {
  Load(CONV_TP2, {{F_A, "5"}, {F_B, "6"}}, {2});
  JurFields jf({0, 2});
  jf.Set(F_A, 2, F_B, 0);
  int jur = 0;
  StdoutCapture capture;
  EXPECT_EQ(static_cast<const JurVals&>(jf).Set(9), 0);
  jf.Set(F_C, 9, F_D, 0);  // an unknown jurisdiction writes at the base: the row's key
  EXPECT_EQ(jf.FieldFor(F_C, 0), 0);
  EXPECT_EQ(jf.FieldFor(F_D, 0), F_D);
  EXPECT_EQ(jf.GetFirst(F_A, &jur), F_A);
  EXPECT_EQ(jf.GetNext(F_B, &jur), 0);
  // Six pairs without a terminator over two jurisdictions: five are taken.
  jf.Set(F_D, 2, F_A, 2, F_A, 2, F_A, 2, F_A, 2, F_A, 2, F_B);
  EXPECT_EQ(jf.FieldFor(F_D, 2), F_A);
  EXPECT_EQ(capture.End(),
            "Error invalid Jur value =9 in JurVals::Set\n"
            "Error invalid Jur value =9 in JurVals::Set\n"
            "Error JurFields::GetNext for 1517 does not match preceeding GetFirst\n"
            "Missing sentinal in JurFields::Set \n");
}

// A code's position is its first in the list, for the indexed codes and the others
// alike; a code the list does not hold logs and gives 0.
TEST(JurVals, PositionOfEachCode) {
  struct Case {
    std::vector<int> codes;
    int code;
    int position;
    bool logs;
  };
  const Case cases[] = {
      {{0, 2, 12}, 0, 0, false},
      {{0, 2, 12}, 12, 2, false},
      {{0, 2, 2, 5}, 2, 1, false},                    // listed twice: the first
      {{0, 40, 40, 7}, 40, 1, false},                 // beyond the indexed codes
      {{0, -3, 31}, -3, 1, false},
      {{0, -3, 31}, 31, 2, false},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11, 11, false},  // longer than the inline room
      {{0, 2, 12}, 31, 0, true},
      {{0, 2, 12}, 32, 0, true},
      {{0, 2, 12}, -1, 0, true},
  };
  for (const Case& c : cases) {
    JurVals vals(static_cast<unsigned>(c.codes.size()), c.codes.data());
    StdoutCapture capture;
    EXPECT_EQ(vals.Set(c.code), c.position) << c.code;
    EXPECT_EQ(capture.End(), c.logs ? "Error invalid Jur value =" + std::to_string(c.code) +
                                          " in JurVals::Set\n"
                                    : "")
        << c.code;
  }
}

TEST_F(JurFieldsTest, FirstJurisdictionMustBeTheBase) {
  Load(CONV_TP2, {{F_A, "5"}}, {2});
  JurFields jf({2, 0});
  jf.Set(F_A, 0, 0, 0);
  Column* column = NewColumn();
  StdoutCapture capture;
  jf.AddToColumn(column, KEY, F_A, 0);
  EXPECT_EQ(capture.End(), "First Jur=2 S/B 0 for Field 1516\n");
  EXPECT_EQ(column->cells, nullptr);
}

}  // namespace
