// Return information of group 21805: instance 2 with its dates, coded answers and
// amounts, the smallest-positive rule of 21817, key 21810 by conversion type, and the
// instance 3 of a second date.
#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"

namespace {

// Loads a few numbered source fields under one conversion type, runs Map21805 on a store and
// compares the resulting Cells of group 21805 as text. The first test checks both instances in
// full on the fixture's own store. The others walk a table of cases and look at one rule each,
// mostly through the Cells of a single key. Each case needs the same order: release the loader,
// make a new store, load, map, then read.
constexpr int F_YEAR_END = 2385, F_SECOND_DATE = 1543;

using ReturnInfoTest = Schedules2Test;

TEST_F(ReturnInfoTest, Instance2HoldsDatesAnswersAndAmountsAndInstance3TheSecondDate) {
  Load(CONV_TP2, {{1292, "10"},
                  {1285, "0"},  // reads as no data: no Cell on line 2
                  {1293, "-3"},
                  {1290, "4"},
                  {F_YEAR_END, "31-12-2023"},
                  {2242, "2"},
                  {1898, "1"},
                  {2292, "7"},
                  {205, "-4"},
                  {F_SECOND_DATE, "30-06-2023"}});
  Map21805(&m_store);
  ASSERT_EQ(InstanceNumbers(21805), (std::vector<int>{2, 3}));
  std::vector<Column*> rows = Instances(21805);
  // Without field 2382 a TP2 file still gets 21810 = 0.
  EXPECT_EQ(Cells(rows[0]), (Texts{"20670 0 \"31-12-2023\"", "20685 7 \"\"", "21805 2 \"\"",
                                   "21810 0 \"\"", "21815 -4 \"\"", "28880 10 1", "28880 -3 3",
                                   "28880 4 11", "29556 1 \"\""}));
  // Instance 3 carries the date alone, without the 21805 Cell that instance 2 has.
  EXPECT_EQ(Cells(rows[1]), (Texts{"20670 0 \"30-06-2023\""}));
}

TEST_F(ReturnInfoTest, SecondDateMakesInstance3WhenDayOrMonthDiffer) {
  struct Case {
    const char* yearEnd;
    const char* second;
    bool instance3;
  };
  // Only day, month and separator decide: "31-12" equals "31-12" although the years differ, while
  // "31/12" differs at the third character. An empty second date never makes an instance, even
  // though it differs from the year-end prefix.
  const Case cases[] = {
      {"31-12-2023", "31-12-2022", false},
      {"31-12-2023", "30-06-2023", true},
      {"31-12-2023", "31/12/2022", true},  // the separator counts
      {"", "31-12-2022", true},            // no year-end date: the empty prefix differs
      {"31-12-2023", "", false},
      {"31-12-2023", "31-12", false},  // five characters compared
  };
  for (const Case& c : cases) {
    // Without a fresh load and store, an instance 3 from an earlier case could still be found when
    // this case expects none.
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(CONV_TP2, {{F_YEAR_END, c.yearEnd}, {F_SECOND_DATE, c.second}});
    Map21805(&store);
    Column* first = store.BSearch(21805);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->instance, 2);
    if (c.instance3) {
      ASSERT_NE(first->next, nullptr) << c.yearEnd << " / " << c.second;
      EXPECT_EQ(first->next->instance, 3);
      EXPECT_EQ(Cells(first->next), (Texts{"20670 0 \"" + std::string(c.second) + "\""}));
      EXPECT_EQ(first->next->next, nullptr);
    } else {
      EXPECT_EQ(first->next, nullptr) << c.yearEnd << " / " << c.second;
    }
  }
}

TEST_F(ReturnInfoTest, Amount21817IsTheSmallestPositiveOnlyWhen1474CountsForQuebec) {
  struct Case {
    bool quebec;
    const char* f1474;
    const char* f1908;
    const char* f1907;
    Texts expected;
  };
  // When 1474 is positive and counts, the smallest positive of the three wins: 900, 500 and 300
  // give 300. At -50 it is kept and the others are ignored. Outside Quebec it counts as 0, which
  // also stays. A value in 1907 alone is enough to write the Cell, but with all three empty there
  // is none.
  const Case cases[] = {
      {false, "900", "500", "", {"21817 0 \"\""}},
      {true, "900", "500", "", {"21817 500 \"\""}},
      {true, "900", "500", "300", {"21817 300 \"\""}},
      {true, "900", "950", "1000", {"21817 900 \"\""}},
      {true, "-50", "500", "20", {"21817 -50 \"\""}},
      {false, "", "", "40", {"21817 0 \"\""}},
      {true, "", "", "", {}},
  };
  for (const Case& c : cases) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    // Jurisdiction 2 is Quebec. Both lists spell out their type because a bare braced list cannot
    // be an operand of the conditional operator.
    Load(CONV_TP2, {{1474, c.f1474}, {1908, c.f1908}, {1907, c.f1907}},
         c.quebec ? std::initializer_list<unsigned>{2} : std::initializer_list<unsigned>{});
    Map21805(&store);
    ASSERT_NE(store.BSearch(21805), nullptr);
    EXPECT_EQ(KeyCells(store.BSearch(21805), 21817), c.expected)
        << c.quebec << ' ' << c.f1474 << ' ' << c.f1908 << ' ' << c.f1907;
  }
}

TEST_F(ReturnInfoTest, Field2245AnswersYesOnlyForACapitalXOrA1) {
  // PF2 passes field 2245 as written.
  struct Case {
    const char* text;
    Texts expected;
  };
  // Any other non-empty text answers 2, while an empty field leaves the question unanswered with
  // no Cell.
  const Case cases[] = {{"X", {"27801 1 \"\""}},   {"1", {"27801 1 \"\""}},
                        {"x", {"27801 2 \"\""}},   {"Yes", {"27801 2 \"\""}},
                        {"2", {"27801 2 \"\""}},   {"", {}}};
  for (const Case& c : cases) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(CONV_PF2, {{2245, c.text}});
    Map21805(&store);
    ASSERT_NE(store.BSearch(21805), nullptr);
    EXPECT_EQ(KeyCells(store.BSearch(21805), 27801), c.expected) << c.text;
  }
}

TEST_F(ReturnInfoTest, CorporationType1And2GiveTheirAnswers) {
  struct Case {
    const char* type;
    const char* f1898;
    Texts k20675, k29556;
  };
  // Field 2242 picks the key. Type 1 writes 20675 whatever 1898 says; type 2 writes 29556, which
  // is 2 when 1898 is missing; type 3 writes neither.
  const Case cases[] = {
      {"1", "1", {"20675 1 \"\""}, {}},
      {"2", "", {}, {"29556 2 \"\""}},
      {"2", "1", {}, {"29556 1 \"\""}},
      {"2", "2", {}, {"29556 2 \"\""}},
      {"3", "1", {}, {}},
  };
  for (const Case& c : cases) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(CONV_TP2, {{2242, c.type}, {1898, c.f1898}});
    Map21805(&store);
    Column* row = store.BSearch(21805);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(KeyCells(row, 20675), c.k20675) << c.type << ' ' << c.f1898;
    EXPECT_EQ(KeyCells(row, 29556), c.k29556) << c.type << ' ' << c.f1898;
  }
}

TEST_F(ReturnInfoTest, Key21810DependsOnTheConversionType) {
  struct Case {
    int type;
    const char* f2382;
    Texts expected;
  };
  const Case cases[] = {
      {CONV_TP2, "", {"21810 0 \"\""}},
      {CONV_PF2, "1500", {"21810 1500 \"\""}},
      // CT2 goes through the jurisdiction value set; its provincial fields are carried by
      // no line, so only the federal variant is written.
      {CONV_CT2, "1500", {"21810 1500 \"\" {0 1500 0}"}},
      {CONV_CT2, "", {}},
  };
  for (const Case& c : cases) {
    ReleaseLoader();
    TableMgr store(m_defs->defs->GroupKeywords());
    Load(c.type, {{2382, c.f2382}}, {2, 9, 12});
    Map21805(&store);
    Column* row = store.BSearch(21805);
    // Instance 2 exists even when no field has data, so an empty result below means the key was
    // left out, not the whole group.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(KeyCells(row, 21810), c.expected) << c.type << ' ' << c.f2382;
  }
}

}  // namespace
