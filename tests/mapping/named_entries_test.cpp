// Named entries of group 20890: instances 23 with ordinals that keep the source list's
// gaps, and for TP2 and CT2 files the rate of each entry in a 28806 table as a float.
#include <bit>
#include <cstdint>

#include "extract/fields.h"
#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"

namespace {

// Entry i: name 1295 + i, first rate 1305 + i, second rate 1315 + i, identifying text
// 1325 + i.
constexpr int F_NAME = 1295, F_FIRST = 1305, F_SECOND = 1315, F_TEXT = 1325;

using NamedEntriesTest = Schedules2Test;

TEST_F(NamedEntriesTest, OrdinalsFollowThePositionInTheSourceList) {
  Load(CONV_PF2, {{F_NAME + 0, "Alpha"}, {F_NAME + 2, "Gamma"}, {F_NAME + 9, "Kappa"}});
  Map20890(&m_store);
  ASSERT_EQ(InstanceNumbers(20890), (std::vector<int>{23, 23, 23}));
  std::vector<Column*> rows = Instances(20890);
  // PF2: no rate, so no Cell 28806 and no instance of group 28806.
  EXPECT_EQ(Cells(rows[0]), (Texts{"20890 11 \"\"", "28807 0 \"Alpha\"", "28813 1 \"\""}));
  EXPECT_EQ(Cells(rows[1]), (Texts{"20890 11 \"\"", "28807 0 \"Gamma\"", "28813 3 \"\""}));
  EXPECT_EQ(Cells(rows[2]), (Texts{"20890 11 \"\"", "28807 0 \"Kappa\"", "28813 10 \"\""}));
  EXPECT_TRUE(Instances(28806).empty());
}

TEST_F(NamedEntriesTest, WithoutRatesTheSecondRateOfZeroIsWritten) {
  for (int type : {CONV_TP2, CONV_CT2}) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(type, {{F_NAME + 1, "Beta"}, {F_TEXT + 1, "ID-7"}});
    Map20890(&store);
    Column* row = store.BSearch(20890);
    ASSERT_NE(row, nullptr) << type;
    EXPECT_EQ(row->next, nullptr);
    EXPECT_EQ(Cells(row), (Texts{"20890 11 \"\"", "28806 2 \"\" +sub", "28807 0 \"Beta\"",
                                 "28813 2 \"\""}))
        << type;
    // Float 0.0 is the bit pattern 0; the table is also instance 471 of group 28806.
    EXPECT_EQ(SubCells(row, 28806), (Texts{"28811 0 \"ID-7\""})) << type;
    Column* table = store.BSearch(28806);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->instance, 471);
    EXPECT_EQ(table, row->cells->next->sub);
  }
}

TEST_F(NamedEntriesTest, APositiveFirstRateIsWrittenElseTheSecondAsFloats) {
  // The rates are read as the converter gives them (it turns fractions into
  // percentages), so the expected values come from the converted fields: entry by entry,
  // the first rate when positive under 28810 and code 1, else the second under 28811.
  const FieldTexts fields = {{F_NAME + 0, "Alpha"},  {F_FIRST + 0, "25"},   {F_SECOND + 0, "75"},
                             {F_TEXT + 0, "A-1"},    {F_NAME + 1, "Beta"},  {F_FIRST + 1, "0.25"},
                             {F_SECOND + 1, "0.5"},  {F_TEXT + 1, "B-2"},   {F_NAME + 2, "Gamma"},
                             {F_FIRST + 2, "-5"},    {F_SECOND + 2, "40"},  {F_TEXT + 2, "C-3"}};
  Load(CONV_TP2, fields);
  Map20890(&m_store);
  std::vector<Column*> rows = Instances(20890);
  ASSERT_EQ(rows.size(), 3u);
  const char* texts[] = {"A-1", "B-2", "C-3"};
  for (int i = 0; i < 3; ++i) {
    long p = FieldLong(F_FIRST + i);
    long q = FieldLong(F_SECOND + i);
    int code = p > 0 ? 1 : 2;
    int key = p > 0 ? 28810 : 28811;
    int bits = std::bit_cast<int32_t>(static_cast<float>(p > 0 ? p : q));
    EXPECT_EQ(KeyCells(rows[i], 28806), (Texts{"28806 " + std::to_string(code) + " \"\" +sub"}))
        << i;
    EXPECT_EQ(SubCells(rows[i], 28806),
              (Texts{std::to_string(key) + ' ' + std::to_string(bits) + " \"" + texts[i] + '"'}))
        << i;
  }
  EXPECT_EQ(InstanceNumbers(28806), (std::vector<int>{471, 471, 471}));
}

TEST_F(NamedEntriesTest, NoNamesWriteNothing) {
  Load(CONV_TP2, {{F_FIRST, "25"}, {F_TEXT, "A-1"}});
  Map20890(&m_store);
  EXPECT_TRUE(Instances(20890).empty());
  EXPECT_TRUE(Instances(28806).empty());
}

}  // namespace
