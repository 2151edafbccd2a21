// PrepareClient: after each client is loaded, exactly the jurisdiction flag named by the
// client's field 2262 is set (or none), whatever the previous client had.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "extract/loader.h"
#include "extract/xferprog.h"
#include "support/field_file.h"

namespace {

constexpr int JURISDICTION = 2262;

std::set<unsigned> FlaggedJurisdictions() {
  std::set<unsigned> flagged;
  for (unsigned jur = 1; jur < JUR_FLAG_COUNT; ++jur)
    if (IsJurisdictionFlagged(jur)) flagged.insert(jur);
  return flagged;
}

class PrepareClientTest : public testing::Test {
 protected:
  void TearDown() override { ReleaseLoader(); }

};

// Field 2262 as each format writes it: the flag follows the converted code (TP2 and PF2
// read province names, CT2 its own numbers 1 to 15; PF2 falls back to the default 1).
TEST_F(PrepareClientTest, FlagOfTheClientsJurisdictionOnly) {
  struct Case {
    int type;
    const char* text;
    std::set<unsigned> flags;
  };
  const Case cases[] = {
      {CONV_TP2, "9", {9}},     {CONV_TP2, " 13 ", {13}},  {CONV_TP2, "13abc", {13}},
      {CONV_TP2, "19", {19}},   {CONV_TP2, "1", {1}},      {CONV_TP2, "", {}},
      {CONV_TP2, "0", {}},      {CONV_TP2, "20", {}},      {CONV_TP2, "25", {}},
      {CONV_TP2, "-3", {}},     {CONV_TP2, "abc", {}},     {CONV_TP2, "99999999999", {}},
      {CONV_CT2, "16", {16}},   {CONV_CT2, "25", {}},      {CONV_CT2, "", {}},
      {CONV_TP2, "Ontario", {9}}, {CONV_TP2, "Nunavut", {16}}, {CONV_TP2, "MJ", {}},
      {CONV_TP2, "12", {12}},   {CONV_CT2, "5", {9}},      {CONV_CT2, "6", {2}},
      {CONV_CT2, "11", {16}},   {CONV_CT2, "12", {}},      {CONV_CT2, "15", {}},
      {CONV_CT2, "ON", {}},     {CONV_PF2, "Quebec", {2}}, {CONV_PF2, "Ontario", {9}},
      {CONV_PF2, "", {1}},      {CONV_PF2, "MJ", {1}},     {CONV_PF2, "12", {1}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenByField(c.type, {{{JURISDICTION, c.text}}}), 0);
    ASSERT_GT(LoadClient(), 0);
    EXPECT_EQ(FlaggedJurisdictions(), c.flags) << c.type << " '" << c.text << "'";
    // Outside 1 to 19 every jurisdiction reads as flagged, whatever the client holds.
    EXPECT_EQ(IsJurisdictionFlagged(0), 1);
    EXPECT_EQ(IsJurisdictionFlagged(JUR_FLAG_COUNT), 1);
    ReleaseLoader();
  }
}

TEST_F(PrepareClientTest, EachClientStartsWithoutThePreviousFlags) {
  ASSERT_EQ(OpenByField(CONV_TP2, {{{JURISDICTION, "9"}}, {{JURISDICTION, "12"}}, {}}), 0);
  ASSERT_GT(LoadClient(), 0);
  SetJurisdictionFlag(2);  // as the mapping of a client may do
  EXPECT_EQ(FlaggedJurisdictions(), (std::set<unsigned>{2, 9}));
  ASSERT_GT(LoadClient(), 0);
  EXPECT_EQ(FlaggedJurisdictions(), (std::set<unsigned>{12}));
  ASSERT_GT(LoadClient(), 0);
  EXPECT_EQ(FlaggedJurisdictions(), (std::set<unsigned>{}));
}

}  // namespace
