// MapReturn: the year text and following year, the jurisdiction flags from the provincial
// fields, its own values of groups 21840 and 27741, and the mappers it calls in their
// order, the provincial ones only under their flags.
#include <gtest/gtest.h>

#include "mapping/helpers.h"
#include "mapping/mapping.h"
#include "mapping/schedule_fixture.h"
#include "record/kw_defs_fixture.h"

namespace {

using DispatcherTest = ScheduleTest;

TEST_F(DispatcherTest, YearTextGetsTheFollowingYear) {
  struct Case {
    const char* yearEnd;   // field 2385
    int followingYear;     // MapReturn's result
    const char* text20010; // what keyword 20010 holds
  };
  const Case cases[] = {
      {"31-12-2023", 2024, "31-12-2024"},
      {"30/06/1999", 2000, "30/06/2000"},
      {"31-12-2023 (final)", 2024, "31-12-2024"},  // the text ends after the year
      {"31-12-9999", 10000, "31-12-10000"},
      // No year: year 0, the text kept as it is.
      {"", 1, ""},
      {"31-12-", 1, "31-12-"},
      {"31-12-YYYY", 1, "31-12-YYYY"},
  };
  for (const Case& c : cases) {
    NewStore();
    Load(CONV_TP2, {{2385, c.yearEnd}});
    EXPECT_EQ(MapReturn(Store()), c.followingYear) << c.yearEnd;
    EXPECT_EQ(FollowingYear(), c.followingYear) << c.yearEnd;
    EXPECT_EQ(CurrentStore(), Store());
    EXPECT_EQ(Instances(20010), (Lines{std::string("#0 20010=0/'") + c.text20010 + "'"}))
        << c.yearEnd;
  }
}

TEST_F(DispatcherTest, ClientWithoutDataGetsOnlyTheYearAndTheInstancesMadeAlways) {
  Load(CONV_TP2, {{2385, "31-12-2023"}});
  MapReturn(Store());
  // Map20710 makes its instance whatever the amounts, and Map21805 its instance 2 with
  // the year end, the type answer of the corporation type (an empty TP2 type reads as 1)
  // and the 21810 amount, written whether or not field 2382 has data. Nothing else.
  EXPECT_EQ(AllInstances(),
            (Lines{"20010#0 20010=0/'31-12-2024'", "20710#1 20710=1/''",
                   "21805#2 20670=0/'31-12-2023' 20675=1/'' 21805=2/'' 21810=0/''"}));
}

TEST_F(DispatcherTest, ProvincialFieldsSetTheirJurisdictionFlags) {
  struct Case {
    int field;
    unsigned jur;
  };
  const Case cases[] = {{2000, 2}, {2282, 2}, {1999, 10}, {2001, 11}, {1997, 12}, {1998, 13}};
  for (const Case& c : cases) {
    NewStore();
    // PF2 passes these fields through unchanged (TP2 empties 1999). Its empty field 2262
    // reads as jurisdiction 1, so the client starts with flag 1 and only that one.
    Load(CONV_PF2, {{c.field, "123456789"}});
    for (unsigned jur = 1; jur < JUR_FLAG_COUNT; ++jur)
      ASSERT_EQ(IsJurisdictionFlagged(jur) != 0, jur == 1) << c.field << " jur " << jur;
    MapReturn(Store());
    for (unsigned jur = 1; jur < JUR_FLAG_COUNT; ++jur)
      EXPECT_EQ(IsJurisdictionFlagged(jur) != 0, jur == 1 || jur == c.jur)
          << c.field << " jur " << jur;
  }
}

TEST_F(DispatcherTest, FlagsAlreadySetStaySet) {
  Load(CONV_TP2, {{1997, "123"}}, {9});
  MapReturn(Store());
  EXPECT_NE(IsJurisdictionFlagged(9), 0);
  EXPECT_NE(IsJurisdictionFlagged(12), 0);
}

TEST_F(DispatcherTest, Group21840Instance1WritesEveryFieldWithDataWhateverItsSign) {
  Load(CONV_TP2, {{1516, "10"}, {1518, "-5"}, {1517, "0.00"}, {2261, "7"}, {1519, "16"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(21840),
            (Lines{"#1 21840=1/'' 21870=10/1 21870=-5/3 21870=0/4 21870=7/5 21870=16/16"}));
}

TEST_F(DispatcherTest, Group21840Instance1SkipsFieldsWithoutData) {
  // A bare "0" is a no-value placeholder that field access empties, so it has no data.
  Load(CONV_TP2, {{1518, "-5"}, {1519, "0"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(21840), (Lines{"#1 21840=1/'' 21870=-5/3"}));

  NewStore();
  Load(CONV_TP2, {{1519, "0"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(21840), Lines{});
}

TEST_F(DispatcherTest, Keyword27741HoldsField1282) {
  Load(CONV_TP2, {{1282, "-1,234"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(27741), (Lines{"#0 27741=-1234/''"}));

  NewStore();
  Load(CONV_TP2, {});
  MapReturn(Store());
  EXPECT_EQ(Instances(27741), Lines{});
}

TEST_F(DispatcherTest, ProvincialMappersRunOnlyUnderTheirFlags) {
  // Fields of Map22096 (Ontario), Map21840Jur2 (Quebec), Map21840Jur12 (Alberta) and the
  // Ontario amounts of group 28037, which test the flag themselves.
  const FieldTexts fields = {{154, "11"}, {1335, "22"}, {1906, "33"}, {1911, "44"}};
  struct Case {
    std::initializer_list<unsigned> flags;
    Lines group22096, group21840, group28037;
  };
  // Cells are kept in ascending key order, so 20854 comes before the group cell 22096.
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{9}, {"#1 20854=11/2 22096=1/''"}, {}, {"#49 28037=49/'' 28053=44/39 28054=0/40 28060=0/''"}},
      {{2}, {}, {"#2 21840=2/'' 21870=22/6"}, {}},
      {{12}, {}, {"#12 21840=12/'' 21870=33/12"}, {}},
      {{2, 12},
       {},
       {"#2 21840=2/'' 21870=22/6", "#12 21840=12/'' 21870=33/12"},
       {}},
  };
  for (const Case& c : cases) {
    NewStore();
    // PF2 carries every one of these fields.
    Load(CONV_PF2, fields, c.flags);
    MapReturn(Store());
    EXPECT_EQ(Instances(22096), c.group22096) << c.flags.size();
    EXPECT_EQ(Instances(21840), c.group21840) << c.flags.size();
    EXPECT_EQ(Instances(28037), c.group28037) << c.flags.size();
  }
}

TEST_F(DispatcherTest, QuebecFieldAloneRunsTheQuebecMapper) {
  // 2000 empty, 2282 present: the Quebec flag is set by MapReturn itself.
  Load(CONV_TP2, {{2282, "1234567890"}, {1335, "22"}, {1909, "-8"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(21840), (Lines{"#2 21840=2/'' 21870=22/6 21870=-8/7"}));
}

TEST_F(DispatcherTest, InstancesWithTheSameNumberKeepTheMappersOrder) {
  // Every pair below shares group and instance number, so only the order of the calls
  // decides which comes first.
  Load(CONV_PF2, {{297, "1"}, {289, "2"},    // 27356#547: code 1, then code 3
                  {1980, "3"}, {1988, "4"},  // 28680#264: code 3, then code 6
                  {1561, "8"}, {1560, "9"}, {1557, "10"}, {1638, "11"}});
  MapReturn(Store());
  EXPECT_EQ(Instances(27356), (Lines{"#547 27356=1/'' 27359=1/2", "#547 27356=3/'' 27359=2/2"}));
  EXPECT_EQ(Instances(28680), (Lines{"#264 28680=3/'' 28682=3/2", "#264 28680=6/'' 28682=4/2"}));
  // 21101: the table of code 42, then the single lines in their own order (1557 before
  // 1560), all after instance 48 by number.
  EXPECT_EQ(Instances(21101), (Lines{"#48 21101=48/'' 28023=11/2", "#102 21101=42/'' 21105=8/2",
                                     "#102 21101=5/'' 21105=10/2", "#102 21101=11/'' 21105=9/2"}));

  NewStore();
  Load(CONV_TP2, {{1596, "5"}, {1617, "6"},    // 27999#479: code 2, then code 5
                  {1386, "7"}, {1365, "12"}}); // 27285#306: code 15, then code 13
  MapReturn(Store());
  EXPECT_EQ(Instances(27999), (Lines{"#479 27999=2/'' 28012=5/2", "#479 27999=5/'' 28012=6/2"}));
  EXPECT_EQ(Instances(27285), (Lines{"#306 27285=15/'' 28468=12/2", "#306 27285=13/'' 28468=7/2"}));
}

TEST_F(DispatcherTest, InstancesOfOneGroupFromSeveralMappersAreOrderedByNumber) {
  // 23020#12 is made before 23020#11, and 21840#1 before the provincial instances.
  Load(CONV_TP2, {{1973, "5"}, {2244, "6"}, {1516, "7"}, {1906, "8"}}, {12});
  MapReturn(Store());
  EXPECT_EQ(Instances(23020), (Lines{"#11 23020=11/'' 23050=6/''", "#12 23020=12/'' 23090=5/''"}));
  EXPECT_EQ(Instances(21840), (Lines{"#1 21840=1/'' 21870=7/1", "#12 21840=12/'' 21870=8/12"}));
}

TEST_F(DispatcherTest, NotesGoIntoTheCurrentStoreInTheOrderAdded) {
  Load(CONV_TP2, {});
  MapReturn(Store());
  AddNote("first");
  AddNote("second");
  EXPECT_EQ(Instances(KW_NOTE), (Lines{"#0 20002=0/'first' 20002=0/'second'"}));
}

TEST_F(DispatcherTest, StoreWithoutKeywordsGetsNothingAndNothingFails) {
  // With an empty keyword table the store gives no Columns: every mapper skips its values.
  FieldTexts fields;
  for (int field : {2385, 1516, 1282, 206, 1408, 1344, 1412, 1639, 1342, 1708, 1335, 1906, 1973,
                    1338, 2244, 2379, 2380, 1638, 1522, 1910, 1365, 1980, 244, 1596, 1890, 185,
                    1576, 1561, 1557, 174, 289, 1520, 1336, 1974, 1978, 1407})
    fields[field] = "5";
  fields[2385] = "31-12-2023";
  Load(CONV_TP2, fields, {2, 9, 12});
  KwDefs noDefs(std::vector<KwDef>{});
  TableMgr empty(noDefs.Table().GroupKeywords());
  EXPECT_EQ(MapReturn(&empty), 2024);
  EXPECT_EQ(empty.FirstColumn(), nullptr);
}

}  // namespace
