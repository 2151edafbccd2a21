// The year balance tables: the balance lists of group 20710 with the applied amounts of
// TP2 files, and the federal, Quebec and Alberta tables of group 20840 with the amounts
// folded into the straddle-year rows and their note.
#include <gtest/gtest.h>

#include "mapping/helpers.h"
#include "mapping/mapping.h"
#include "mapping/schedule_fixture.h"
#include "mapping/year_balances.h"

namespace {

using YearBalancesTest = ScheduleTest;

// Each case runs the whole of MapReturn but looks only at group 20710, whose instance 1 is
// expected even for a client without balances, as the PF2 case shows.
TEST_F(YearBalancesTest, BalanceLists) {
  struct Case {
    const char* name;
    int type;
    FieldTexts fields;
    Lines expected;
  };
  // An applied amount is taken from the end of its list backwards, and an entry left at 0 gets no
  // Cell. In the first case 60 uses up the 30, takes 30 of the 50 and leaves 20, with the 100
  // untouched. In the third, 15 uses up the 10 and leaves 35 of the 40 under jurisdiction 12,
  // while 3 off the 7 leaves 4 under jurisdiction 2.
  const Case cases[] = {
      {"TP2 applied amount used up from the last entry",
       CONV_TP2,
       {{206, "100"}, {224, "50"}, {227, "30"}, {209, "60"}},
       {"#1 20710=1/'' 20740=100/2[2=0/2][12=0/2] 20740=20/6[2=0/6][12=0/6]"}},
      {"TP2 applied amount larger than the list",
       CONV_TP2,
       {{206, "10"}, {215, "20"}, {209, "100"}},
       {"#1 20710=1/''"}},
      {"TP2 Alberta and Quebec lists",
       CONV_TP2,
       {{207, "40"}, {216, "10"}, {210, "15"}, {208, "5"}, {243, "7"}, {211, "3"}},
       {"#1 20710=1/'' 20740=0/2[2=5/2][12=35/2] 20740=0/23[2=4/23]"}},
      {"CT2 reads the lists as given",
       CONV_CT2,
       {{212, "100"}, {213, "7"}, {214, "8"}, {215, "9"}},
       {"#1 20710=1/'' 20740=100/2[2=8/2][12=7/2] 20740=9/3[2=0/3][12=0/3]"}},
      {"negative balances are written",
       CONV_CT2,
       {{212, "-5"}},
       {"#1 20710=1/'' 20740=-5/2[2=0/2][12=0/2]"}},
      {"Quebec entries past the sixth",
       CONV_CT2,
       {{229, "6"}, {230, "1"}, {233, "2"}, {234, "3"}, {236, "40"}, {243, "5"}},
       {"#1 20710=1/'' 20740=0/7[2=6/7][12=0/7] 20740=0/8[2=1/8] 20740=0/11[2=2/11] "
        "20740=0/14[2=3/14] 20740=0/16[2=40/16] 20740=0/23[2=5/23]"}},
      {"no balances", CONV_PF2, {}, {"#1 20710=1/''"}},
  };
  for (const Case& c : cases) {
    // Without a new store the instances of the case before would still be in the group and fail
    // the comparison.
    NewStore();
    Load(c.type, c.fields);
    MapReturn(Store());
    EXPECT_EQ(Instances(20710), c.expected) << c.name;
  }
}

TEST_F(YearBalancesTest, TotalRowOf20840CarriesFlaggedVariants) {
  struct Case {
    const char* name;
    int type;
    FieldTexts fields;
    // The list does not own its elements. Their arrays live as long as the cases array they are
    // initialized in, so a Case copied to somewhere that outlives it would dangle.
    std::initializer_list<unsigned> flags;
    Lines expected;
  };
  // A flagged jurisdiction gets its variant even at 0 in TP2, but not in CT2. An amount without
  // its flag is dropped, like the 30 of the first case; in the last case that leaves an instance
  // with nothing but its group Cell.
  const Case cases[] = {
      {"Quebec flagged", CONV_TP2, {{1408, "700"}, {1410, "50"}, {1409, "30"}}, {2},
       {"#1 20840=1/'' 27037=700/3[0=700/3][2=50/3]"}},
      {"Alberta flagged, amount 0 kept", CONV_TP2, {{1408, "700"}}, {12},
       {"#1 20840=1/'' 27037=700/3[0=700/3][12=0/3]"}},
      {"CT2 keeps non-zero variants only", CONV_CT2, {{1408, "700"}, {1410, "50"}}, {2, 12},
       {"#1 20840=1/'' 27037=700/3[0=700/3][2=50/3]"}},
      {"base 0, Quebec amount", CONV_TP2, {{1410, "50"}}, {2},
       {"#1 20840=1/'' 27037=0/3[0=0/3][2=50/3]"}},
      {"Quebec amount without its flag", CONV_TP2, {{1410, "50"}}, {}, {"#1 20840=1/''"}},
  };
  for (const Case& c : cases) {
    NewStore();
    Load(c.type, c.fields, c.flags);
    MapReturn(Store());
    EXPECT_EQ(Instances(20840), c.expected) << c.name;
    EXPECT_EQ(CountCells(KW_NOTE, KW_NOTE), 0) << c.name;
  }
}

TEST_F(YearBalancesTest, SecondTableOf20840DependsOnlyOnItsOwnRows) {
  // No field of the first table is set, so instance 2 is expected without an instance 1 before it.
  Load(CONV_TP2, {{1344, "5"}, {1362, "6"}, {1346, "7"}}, {2});
  MapReturn(Store());
  EXPECT_EQ(Instances(20840),
            (Lines{"#2 20840=2/'' 20850=5/2[0=5/2][2=7/2] 20850=6/8[0=6/8][2=0/8]"}));
  EXPECT_EQ(CountCells(KW_NOTE, KW_NOTE), 0);
}

TEST_F(YearBalancesTest, HistoryTablesOf20840) {
  // One Quebec amount is enough to keep a row, as the 9 does in instance 3 beside a federal 0. The
  // 4 of field 1470 shows up in no row, as only jurisdiction 2 is flagged.
  Load(CONV_TP2, {{1412, "1"}, {1469, "2"}, {1471, "3"}, {1470, "4"}, {305, "6"}, {1650, "9"}},
       {2});
  MapReturn(Store());
  EXPECT_EQ(Instances(20840), (Lines{
                                  "#3 20840=3/'' 20850=0/2[0=0/2][2=9/2]",
                                  "#4 20840=4/'' 20850=6/2[0=6/2][2=0/2]",
                                  "#5 20840=5/'' 20850=1/2[0=1/2][2=0/2] 20850=2/21[0=2/21][2=3/21]",
                              }));
}

// The year tables' rows are kept from client to client: clients in a row, with other
// flags and fields, get the instances each gets with rows made for it alone.
TEST_F(YearBalancesTest, KeptYearTableRowsGiveEachClientItsOwnInstances) {
  const FieldTexts first = {{1412, "1"}, {1469, "2"}, {1471, "3"}, {1344, "5"}, {1650, "9"}};
  const FieldTexts second = {{305, "6"}, {1346, "7"}, {1649, "8"}};
  auto map = [&](const FieldTexts& fields, bool quebec) {
    NewStore();
    // A braced list cannot be an operand of ?:, hence the two calls.
    if (quebec)
      Load(CONV_TP2, fields, {2});
    else
      Load(CONV_TP2, fields, {12});
    MapReturn(Store());
    return Instances(20840);
  };
  // Dropping the rows before each of the first two runs makes these results the baseline of a
  // client mapped alone.
  ReleaseYearTables();
  const Lines firstAlone = map(first, true);
  ReleaseYearTables();
  const Lines secondAlone = map(second, false);
  ASSERT_NE(firstAlone, secondAlone);  // else the test could not tell the clients apart
  ReleaseYearTables();
  EXPECT_EQ(map(first, true), firstAlone);
  // No release since the run before, so an amount left over in a kept row would show up here.
  EXPECT_EQ(map(second, false), secondAlone);
  EXPECT_EQ(map(first, true), firstAlone);
  ReleaseYearTables();
}

// Carried fields in place of the straddle-year rows, whose own fields no format carries.
const StraddleRows kTestRows = {
    {1365, 1366, 1367},  // latest
    {1368, 1369, 1370},  // earlier
    {1371, 1372, 1373},  // total
    {1374, 1375, 1376},  // added to earlier
    {1377, 1378, 1379},  // added to total
};

TEST_F(YearBalancesTest, StraddleRowsGoOnLinesOfTheFollowingYear) {
  // The earlier row adds its two fields, 1000 + 500 = 1500; the latest keeps its 11.
  Load(CONV_TP2, {{1365, "11"}, {1368, "1,000"}, {1374, "500"}});
  // MapReturn is not run here, so the test sets the store and the year itself before it calls the
  // mapper.
  SetCurrentStore(Store());
  SetFollowingYear(2024);
  MapStraddleTable(Store(), kTestRows);
  EXPECT_EQ(Instances(20840),
            (Lines{"#1 20840=1/'' 20850=11/38[0=11/38] 20850=1500/36[0=1500/36]"}));
  EXPECT_EQ(Instances(KW_NOTE), (Lines{"#0 20002=0/'Check capital losses in correct straddle year'"}));
}

TEST_F(YearBalancesTest, FoldedAmountsByJurisdictionLeaveOneNote) {
  Load(CONV_TP2, {{1375, "20"}, {1377, "5"}, {1372, "3"}, {1379, "4"}}, {2, 12});
  SetCurrentStore(Store());
  // The line number depends on this year: the earlier row goes on 13 here, but on 36 for 2024.
  SetFollowingYear(2001);
  MapStraddleTable(Store(), kTestRows);
  // Three amounts moved (Quebec into earlier; federal and Alberta into total), one note.
  EXPECT_EQ(Instances(20840),
            (Lines{"#1 20840=1/'' 20850=0/13[0=0/13][2=20/13][12=0/13] "
                   "27037=5/3[0=5/3][2=3/3][12=4/3]"}));
  EXPECT_EQ(CountCells(KW_NOTE, KW_NOTE), 1);
}

TEST_F(YearBalancesTest, StraddleTableWithoutDataWritesNothing) {
  // Field 1380 lies just past those of kTestRows, so the client loads but every row stays empty.
  Load(CONV_TP2, {{1380, "5"}});
  SetCurrentStore(Store());
  SetFollowingYear(2024);
  MapStraddleTable(Store(), kTestRows);
  // The whole store is compared, so a stray note or a lone group Cell would fail too.
  EXPECT_EQ(AllInstances(), Lines{});
}

}  // namespace
