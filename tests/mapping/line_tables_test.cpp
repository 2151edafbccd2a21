// The line-table and single-value schedules, run through MapReturn: which lines and
// values are written, whatever their sign or only above 0, and what is skipped.
#include <gtest/gtest.h>

#include <string>

#include "mapping/mapping.h"
#include "mapping/schedule_fixture.h"

namespace {

using LineTablesTest = ScheduleTest;

TEST_F(LineTablesTest, EachLineTableWritesItsAmountsAboveZeroOnTheirLines) {
  // First field 12, second -3 (skipped), last 9: the first and last line of each table.
  struct Case {
    int type;        // a format that carries the whole range
    int first, last; // the field range
    int group;
    Lines expected;
  };
  const Case cases[] = {
      {CONV_TP2, 1365, 1385, 27285, {"#306 27285=15/'' 28468=12/2 28468=9/22"}},
      {CONV_TP2, 1386, 1406, 27285, {"#306 27285=13/'' 28468=12/2 28468=9/22"}},
      {CONV_PF2, 1980, 1987, 28680, {"#264 28680=3/'' 28682=12/2 28682=9/9"}},
      {CONV_PF2, 1988, 1995, 28680, {"#264 28680=6/'' 28682=12/2 28682=9/9"}},
      {CONV_PF2, 297, 304, 27356, {"#547 27356=1/'' 27359=12/2 27359=9/9"}},
      {CONV_TP2, 244, 264, 28364, {"#278 28364=4/'' 28675=12/2 28675=9/22"}},
      {CONV_TP2, 1596, 1616, 27999, {"#479 27999=2/'' 28012=12/2 28012=9/22"}},
      {CONV_TP2, 1617, 1637, 27999, {"#479 27999=5/'' 28012=12/2 28012=9/22"}},
      {CONV_TP2, 1890, 1897, 28618, {"#264 28618=8/'' 28620=12/2 28620=9/9"}},
      {CONV_TP2, 185, 195, 28382, {"#496 28382=1/'' 28386=12/2 28386=9/14"}},
      {CONV_TP2, 1576, 1595, 20970, {"#193 20930=12/2 20930=9/21 20970=218/''"}},
      {CONV_TP2, 1561, 1571, 21101, {"#102 21101=42/'' 21105=12/2 21105=9/14"}},
      {CONV_TP2, 174, 184, 28340, {"#493 28340=4/'' 28574=12/2 28574=9/14"}},
      {CONV_TP2, 289, 296, 27356, {"#547 27356=3/'' 27359=12/2 27359=9/9"}},
  };
  for (const Case& c : cases) {
    // Some cases share a group, as the first two share 27285, so cells left from one would show up
    // as extra instances in the next.
    NewStore();
    Load(c.type, {{c.first, "12"}, {c.first + 1, "-3"}, {c.last, "9"}});
    MapReturn(Store());
    EXPECT_EQ(Instances(c.group), c.expected) << c.first;
  }
}

TEST_F(LineTablesTest, LineTableWithoutDataIsSkippedAndOneFieldGivesOneCell) {
  Load(CONV_TP2, {});
  MapReturn(Store());
  EXPECT_EQ(Instances(28364), Lines{});

  NewStore();
  Load(CONV_TP2, {{250, "12"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28364), (Lines{"#278 28364=4/'' 28675=12/8"}));
}

// Having data and having an amount to write are separate tests: -5 and 0.00 count as data and
// bring the group cell, but no 28675 cell follows.
TEST_F(LineTablesTest, LineTableWithOnlyAmountsOfZeroOrLessKeepsItsGroupCell) {
  Load(CONV_TP2, {{244, "-5"}, {245, "0.00"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28364), (Lines{"#278 28364=4/''"}));
}

// The amounts 1 to 8 mark each field's expected position. 1573 and 1572 come before 1558, so the
// instances follow neither the field numbers nor the codes in 21101.
TEST_F(LineTablesTest, SingleLinesOf21101FollowTheirOwnOrder) {
  Load(CONV_PF2, {{1557, "1"}, {1573, "2"}, {1572, "3"}, {1558, "4"}, {1574, "5"},
                  {1575, "6"}, {1559, "7"}, {1560, "-8"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(21101), (Lines{
                                  "#102 21101=5/'' 21105=1/2",
                                  "#102 21101=8/'' 21105=2/2",
                                  "#102 21101=27/'' 27125=3/2",
                                  "#102 21101=4/'' 21102=4/2",
                                  "#102 21101=19/'' 21107=5/2",
                                  "#102 21101=21/'' 21107=6/2",
                                  "#102 21101=15/'' 21105=7/2",
                                  "#102 21101=11/''",  // -8 has data but is not written
                              }));
}

// The instance number and the group cell carry the same code, which does not run in step with the
// fields: 1639 gives 1, 1643 gives 9, 1647 gives 13. The zero in 1644 makes no instance at all,
// unlike a line table, which keeps its group cell.
TEST_F(LineTablesTest, Group21390WritesEveryAmountThatIsNotZero) {
  Load(CONV_TP2, {{1639, "1"}, {1643, "-40"}, {1644, "0.00"}, {1647, "2"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(21390), (Lines{"#1 21390=1/'' 21420=1/''", "#9 21390=9/'' 21420=-40/''",
                                     "#13 21390=13/'' 21420=2/''"}));
}

TEST_F(LineTablesTest, SingleAmountsThatAreNotZero) {
  struct Case {
    int type;
    FieldTexts fields;
    int group;
    Lines expected;
  };
  const Case cases[] = {
      {CONV_TP2, {{1342, "-7"}}, 21490, {"#50 21490=50/'' 21510=-7/2"}},
      {CONV_TP2, {{1342, "0.00"}}, 21490, {}},
      {CONV_TP2, {{1638, "-3"}}, 21101, {"#48 21101=48/'' 28023=-3/2"}},
      {CONV_TP2, {{1638, "0.00"}}, 21101, {}},
      // 1708 is written when it has data, 0 included.
      {CONV_TP2, {{1708, "-2"}}, 27852, {"#9 27852=9/'' 27854=-2/0"}},
      {CONV_TP2, {{1708, "0.00"}}, 27852, {"#9 27852=9/'' 27854=0/0"}},
      {CONV_TP2, {}, 27852, {}},
      {CONV_TP2, {{2244, "-1"}}, 23020, {"#11 23020=11/'' 23050=-1/''"}},
      {CONV_TP2, {{2244, "4"}, {2383, "0.00"}}, 23020, {"#11 23020=11/'' 23050=4/'' 23060=0/''"}},
      {CONV_PF2, {{1899, "1"}, {1901, "-2"}, {1905, "3"}}, 24000,
       {"#1 24000=1/'' 24002=1/2 24002=-2/4 24002=3/8"}},
  };
  for (const Case& c : cases) {
    NewStore();
    Load(c.type, c.fields);
    MapReturn(Store());
    EXPECT_EQ(Instances(c.group), c.expected) << c.group << " case " << (&c - cases);
  }
}

// Square brackets show a variant: [2=300/''] is 300 under variant 2. When only 2380 has an amount,
// the cell still appears, with the value 0, to hold the variant; two zeros give no cell.
TEST_F(LineTablesTest, Keyword24090CarriesTheQuebecAmountAsAVariant) {
  struct Case {
    FieldTexts fields;
    Lines expected;
  };
  const Case cases[] = {
      {{{2380, "300"}}, {"#0 24090=0/''[2=300/'']"}},
      {{{2379, "5"}}, {"#0 24090=5/''"}},
      {{{2379, "-5"}, {2380, "-6"}}, {"#0 24090=-5/''[2=-6/'']"}},
      {{{2379, "0.00"}, {2380, "0.00"}}, {}},
  };
  for (const Case& c : cases) {
    NewStore();
    Load(CONV_TP2, c.fields);
    MapReturn(Store());
    EXPECT_EQ(Instances(24090), c.expected) << (&c - cases);
  }
}

TEST_F(LineTablesTest, Group22096TestsOnlyItsTwoFirstFields) {
  Load(CONV_PF2, {{155, "8"}}, {9});
  MapReturn(Store());
  EXPECT_EQ(Instances(22096), Lines{});

  NewStore();
  Load(CONV_PF2, {{154, "3"}, {160, "-1"}, {173, "4"}, {144, "5"}, {153, "6"}}, {9});
  MapReturn(Store());
  EXPECT_EQ(Instances(22096), (Lines{"#1 20854=3/2 20854=4/21 20863=5/2 20863=6/11 22096=1/''"}));
}

TEST_F(LineTablesTest, Group22090WritesEveryLine) {
  Load(CONV_TP2, {{1522, "4"}, {1530, "-1"}, {1542, "2"}});
  MapReturn(Store());
  std::string expected = "#9 22090=1/9";
  for (int line = 2; line <= 22; ++line) {
    int amount = line == 2 ? 4 : line == 10 ? -1 : line == 22 ? 2 : 0;
    expected += " 27129=" + std::to_string(amount) + "/" + std::to_string(line);
  }
  EXPECT_EQ(Instances(22090), (Lines{expected}));
}

// Field 1910 alone also brings the zero cells 28053 and 28054. The {9} passed to Load is the flag:
// without it nothing is written, even with all three fields filled.
TEST_F(LineTablesTest, Group28037WritesAllThreeValuesUnderTheOntarioFlag) {
  Load(CONV_TP2, {{1910, "5"}}, {9});
  MapReturn(Store());
  EXPECT_EQ(Instances(28037), (Lines{"#49 28037=49/'' 28053=0/39 28054=0/40 28060=5/''"}));

  NewStore();
  Load(CONV_TP2, {{1910, "5"}, {1911, "6"}, {1912, "7"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28037), Lines{});
}

TEST_F(LineTablesTest, Alberta28802WritesEveryLineWhateverTheAmount) {
  Load(CONV_TP2, {{1338, "5"}, {1341, "0"}, {114, "1"}, {123, "-2"}, {81, "-1"}, {82, "99"}},
       {12});
  MapReturn(Store());
  EXPECT_EQ(Instances(28802),
            (Lines{"#331 28802=1/'' 28804=5/2 28804=0/3 28804=0/4 28804=0/5",
                   "#331 28802=2/'' 28804=1/2 28804=0/3 28804=0/4 28804=0/5 28804=0/6 28804=0/7 "
                   "28804=0/8 28804=0/9 28804=0/10 28804=-2/11",
                   "#331 28802=7/'' 28804=-1/2 28804=0/3 28804=0/4 28804=0/5 28804=0/6 28804=0/7 "
                   "28804=0/8 28804=0/9 28804=0/10"}));
}

TEST_F(LineTablesTest, AlbertaPartsAreIndependent) {
  // Field 82 is not part of code 7, so alone it gives nothing.
  Load(CONV_TP2, {{1906, "-4"}, {1973, "0.00"}, {82, "99"}}, {12});
  MapReturn(Store());
  EXPECT_EQ(Instances(21840), (Lines{"#12 21840=12/'' 21870=-4/12"}));
  EXPECT_EQ(Instances(23020), (Lines{"#12 23020=12/'' 23090=0/''"}));
  EXPECT_EQ(Instances(28802), Lines{});
}

// A text that is not loaded still gets its cell, left empty. Key order turns the field order
// round: 1977 fills 28580, 1976 fills 28581, and 1974 and 1975 fill 28583 under codes 1 and 2. An
// amount of -3 drops only 28584.
TEST_F(LineTablesTest, Group28579AlwaysWritesItsFourTexts) {
  Load(CONV_TP2, {{1978, "7"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28579),
            (Lines{"#514 28579=1/'' 28580=0/'' 28581=0/'' 28583=1/'' 28583=2/'' 28584=7/''"}));

  NewStore();
  Load(CONV_TP2, {{1974, "Alpha"}, {1975, "Beta"}, {1976, "Gamma"}, {1977, "Delta"},
                  {1978, "-3"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28579), (Lines{"#514 28579=1/'' 28580=0/'Delta' 28581=0/'Gamma' "
                                     "28583=1/'Alpha' 28583=2/'Beta'"}));
}

TEST_F(LineTablesTest, Group28579IsNotMadeFromField1979Alone) {
  Load(CONV_PF2, {{1979, "250"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28579), Lines{});
}

// 1336 belongs to code 1 and 1337 to code 3. The -5 is not written, but as data it keeps the group
// cell of code 1, as the second part shows.
TEST_F(LineTablesTest, Group28436WritesTextsAndAmountsAboveZero) {
  Load(CONV_TP2, {{1520, "Name A"}, {1336, "-5"}, {1337, "8"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28436),
            (Lines{"#51 28436=1/'' 28437=0/'Name A'", "#51 28436=3/'' 28471=8/''"}));

  NewStore();
  Load(CONV_TP2, {{1336, "-5"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(28436), (Lines{"#51 28436=1/''"}));
}

TEST_F(LineTablesTest, Group241HoldsText1407) {
  Load(CONV_TP2, {{1407, "Some text"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(241), (Lines{"#241 241=4/'' 28564=0/'Some text'"}));

  NewStore();
  Load(CONV_TP2, {});
  MapReturn(Store());
  EXPECT_EQ(Instances(241), Lines{});
}

}  // namespace
