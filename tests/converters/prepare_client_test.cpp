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

// Field 2262 texts whose conversion leaves them as they are in both formats tested here
// (the TP2 conversion only rewrites province names, the CT2 one only the numbers 1 to 15).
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
