// TP2 per-field conversions: every rule read back through FieldText from a small client,
// the neighbouring fields the rules fall back on, and what the conversion may write.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/xferprog.h"
#include "tests/converters/rule_cases.h"

namespace {

class XferTP2Test : public testing::Test {
 protected:
  void TearDown() override { ReleaseLoader(); }
};

TEST_F(XferTP2Test, NeighbourFallBacksAndDifferences) {
  const RuleCase cases[] = {
      // value 0 and the neighbour present: the neighbour's raw text.
      {267, "", {{268, "abc"}}, "abc"},
      {267, "abc", {}, "abc"},
      {267, "abc", {{268, "xyz"}}, "xyz"},  // no leading digits: value 0
      {267, "15", {{268, "xyz"}}, "15"},
      {267, "12x", {{268, "xyz"}}, "12x"},  // value 12
      {274, "", {{275, "7"}}, "7"},
      {1499, "", {{1500, "12"}}, "12"},
      // Derived fields: no line carries them, so only the neighbour gives them a value.
      {4503, "", {{269, "4500"}}, "4500"},
      {4503, "", {}, ""},
      {4519, "", {{91, "Toronto"}}, "Toronto"},
      // value 0: the neighbour's raw text, even an empty one.
      {1475, "abc", {}, ""},
      {1475, "", {}, ""},
      {1475, "", {{1476, "30"}}, "30"},
      {1475, "5", {{1476, "30"}}, "5"},
      {1497, "", {{1498, "8"}}, "8"},
      // value less the neighbour, then a zero result takes converted 1478.
      {1477, "250", {{1480, "100"}}, "150"},
      {1477, "250abc", {{1480, "100"}}, "150"},
      {1477, "250", {}, "250"},
      {1477, "250", {{1480, "250"}, {1478, "500"}}, "500"},
      {1477, "", {{1478, "90"}}, "90"},
      {1477, "100", {{1480, "350"}}, "-250"},
      {1478, "500", {{1479, "100"}}, "400"},
      {1478, "500", {}, "500"},
      {1478, "", {{1479, "100"}}, "-100"},
      {1511, "20", {{1512, "50"}}, "-30"},
      {1511, "20", {{1512, "20"}}, ""},  // a produced 0 reads as no data
      {2002, "", {{2288, "from 2288"}}, "from 2288"},
      {2002, "own", {{2288, "from 2288"}}, "own"},
  };
  ExpectConversions(CONV_TP2, cases);
}

TEST_F(XferTP2Test, PercentagesAndRates) {
  const RuleCase cases[] = {
      {1305, "0.25", {}, "75"},
      {1324, "1", {}, ""},  // 0 left: no data
      {1310, "0.125", {}, "87"},  // truncated toward zero
      {1310, "", {}, ""},
      {1304, "0.25", {}, "0.25"},  // outside the run
      {1325, "0.25", {}, "0.25"},
      {1815, "0.125", {}, "12.500000"},
      {1815, "", {}, ""},
      {1829, "abc", {}, ""},
      {1860, "1.5", {}, "150.000000"},
      {1874, "0.5", {}, "50.000000"},
      {2285, "-0.01", {}, "-1.000000"},
      {2287, "2", {}, "200.000000"},
      {2319, "0.07", {}, "7.000000"},
      {2328, "0.000", {}, ""},
      {2368, "0.2", {}, "20.000000"},
      {2377, "1,234.50", {}, "123450.000000"},  // the thousands comma is gone before
      {1830, "0.5", {}, "0.5"},
      {2382, "", {}, "0.00"},
      {2382, "0.000", {}, "0.00"},
      {2382, "abc", {}, "0.00"},
      {2382, "5.5", {}, "5.5"},
  };
  ExpectConversions(CONV_TP2, cases);
}

TEST_F(XferTP2Test, ScaledRateIsHeldToTheFieldLimit) {
  ASSERT_EQ(OpenByField(CONV_TP2, {{{1815, "1e300"}}}), 0);
  ASSERT_GT(LoadClient(), 0);
  char buf[FIELD_BUF_SIZE];
  std::memset(buf, 'Z', sizeof buf);
  buf[0] = 0;
  ASSERT_TRUE(GetField(1815, buf));
  EXPECT_EQ(std::strlen(buf), FIELD_TEXT_MAX);
  EXPECT_EQ(std::string(buf, 4), "1000");
  EXPECT_EQ(buf[FIELD_TEXT_MAX + 1], 'Z');  // nothing written past the 81-byte field
}

TEST_F(XferTP2Test, CodesFlagsAndNumbers) {
  const RuleCase cases[] = {
      {1724, "N A", {}, ""},
      {1729, "12 34", {}, "1234"},
      {1770, "nr", {}, ""},
      {1775, "RC", {}, ""},
      {1996, "123 456 789 RC0001", {}, "123456789RC0001"},
      {1996, "rc", {}, ""},
      {1735, "N A", {}, "N A"},  // CT2 only
      {1785, "ca", {}, ""},
      {1790, "CAN", {}, "CAN"},
      {1831, "A", {{1830, "A"}}, ""},
      {1831, "A", {{1830, "a"}}, "A"},  // case counts
      {1835, "x", {{1834, "y"}}, "x"},
      {1833, "x", {{1832, "x"}}, ""},
      {1898, "TRUE", {}, "1"},
      {1898, "false", {}, "2"},
      {1898, "maybe", {}, "maybe"},
      {1999, "anything", {}, ""},
      {2000, "-     -    -", {}, ""},
      {2000, "-  -", {}, "-  -"},
      {2245, "Yes", {}, "X"},
      {2291, "yes", {}, "X"},
      {2291, "No", {}, ""},
      {2381, "X", {}, ""},  // only "Yes" and "True" set a flag
      {2381, "true", {}, "X"},
      {2384, "", {}, ""},  // TP2 carries no 2384: never set
      {2160, "1 2 3", {}, "123"},
      {2169, "a b", {}, "ab"},
      {2293, "1 2", {}, "12"},
      {2295, "1 2", {}, "12"},
      {2297, "1 2", {}, "12"},
      {2299, "1 2", {}, "12"},
      {2305, "1 2", {}, "12"},
      {2309, "12 34", {}, "1234"},
      {2318, "12 34", {}, "1234"},
      {2339, "123 456 789", {}, "123456789"},
      {2341, "1 2", {}, "12"},
      {2343, "1 2", {}, "12"},
      {2345, "1 2", {}, "12"},
      {2351, "1 2", {}, "12"},
      {2294, "1 2", {}, "1 2"},  // between the runs
      {2340, "1 2", {}, "1 2"},
      {2248, "Line,, ,", {}, "Line"},
  };
  ExpectConversions(CONV_TP2, cases);
}

TEST_F(XferTP2Test, ProvincesAndAddresses) {
  const RuleCase cases[] = {
      {1979, "Ontario", {}, "9"},
      {2255, "Quebec", {}, "2"},
      {2262, "Ontario", {}, "9"},
      {2262, "MJ", {}, "MJ"},
      {2269, "BC", {}, "13"},
      {2276, "Alberta", {}, "12"},
      {2276, "7", {}, "7"},
      {2259, "", {}, "1"},
      {2259, "Ontario", {}, "9"},
      {2259, "XYZ", {}, ""},
      {2264, "BUREAU 200", {}, "200"},
      {2264, "SUITE 5", {}, "5"},
      {2264, "Bureau Suite 7", {}, "7"},
      {2264, "12 Main St,,", {}, "12 Main St"},
      {2264, "SUITES 5", {}, "SUITES 5"},
      {2265, "CANADA", {{2264, "Apt 4"}}, "Apt 4"},
      {2265, "", {{2264, "Apt 4,"}}, "Apt 4"},
      {2265, "France", {{2264, "Apt 4"}}, "France"},
      {2254, "K1A 0B1", {}, "K1A 0B1"},
      {2254, "KOA 0B1", {}, "K0A 0B1"},
      {2254, "K1A 001", {}, "K1A 0O1"},
      {2254, "K1A0B1X9", {}, "K1A0B1X"},
      {2254, "-K1A", {}, ""},
      {2268, "HOH 0A0", {}, "H0H 0A0"},
      {2275, "K1A 0B10", {}, "K1A 0B1"},
  };
  ExpectConversions(CONV_TP2, cases);
}

// A province written in the city line and the city in the second address line: the
// city line takes the address line and the address line is dropped, unless the
// province line has a text.
TEST_F(XferTP2Test, CityAndProvinceSwap) {
  const RuleCase cases[] = {
      {2250, "ALBERTA", {{2249, "CALGARY"}}, "CALGARY"},
      {2249, "CALGARY", {{2250, "ALBERTA"}}, ""},
      {2250, "ALBERTA", {{2249, "CALGARY"}, {2255, "AB"}}, "ALBERTA"},
      {2249, "CALGARY", {{2250, "ALBERTA"}, {2255, "AB"}}, "CALGARY"},
      {2249, "SUITE 12", {{2250, "Toronto"}}, "12"},  // then the street-line rule
      {2250, "ALBERTA", {}, ""},  // no address line to take
      {2250, "Canada", {}, ""},
      {2250, "Toronto,", {}, "Toronto"},
      {2273, "Ontario", {{2272, "Ottawa"}}, "Ottawa"},
      {2273, "Ontario", {{2272, "Ottawa"}, {2276, "9"}}, "Ontario"},
      {2273, "CANADA", {}, ""},
      {2272, "Ottawa", {{2273, "Ontario"}}, "Ottawa"},  // only the first address drops it
  };
  ExpectConversions(CONV_TP2, cases);
}

TEST_F(XferTP2Test, CorporationType) {
  const RuleCase cases[] = {
      {2242, "0abc", {}, "12"},  // value 0, a text: described in words
      {2242, "1", {}, "1"},
      {2242, "2", {}, "2"},
      {2242, "3", {}, "3"},
      {2242, "4", {}, "4"},
      {2242, "5", {}, "12"},
      {2242, "3abc", {}, "3"},
      {2242, "9", {}, "12"},  // outside the table: none, then the text decides
      {2242, "-1", {}, "12"},
      {2242, "Other corporation", {}, "12"},
      {2242, "3", {{2381, "Yes"}}, "10"},
      {2242, "", {{2381, "True"}}, "10"},
      {2242, "3", {{2291, "True"}}, "6"},
      {2242, "", {{2291, "yes"}, {2381, "yes"}}, "6"},
      {2242, "", {}, "1"},
      {2242, "", {{2284, "Other corporation"}}, "12"},
      {2242, "", {{2284, "3"}}, "3"},
      {2242, "", {{2284, "0 exempt"}}, ""},  // begins with a digit, value 0: no data
      {2284, "", {{2242, "Other corporation"}}, "Other corporation"},
      {2284, "", {{2242, "3"}}, ""},
      {2284, "own words", {{2242, "Other"}}, "own words"},
  };
  ExpectConversions(CONV_TP2, cases);
}

// A rule reading converted F runs F's own rule; a rule reading raw F sees F's line text.
TEST_F(XferTP2Test, RawAndConvertedNeighbours) {
  const RuleCase cases[] = {
      // 2381 and 2291 are read through their flag rule: "Yellow" is no flag although it
      // begins with Y, "True" is one although it does not.
      {2242, "3", {{2381, "Yellow"}}, "3"},
      {2242, "3", {{2381, "True"}}, "10"},
      {2242, "3", {{2291, "Yellow"}}, "3"},
      // 1477 takes 1478 after 1478's own difference.
      {1477, "250", {{1480, "250"}, {1478, "500"}, {1479, "100"}}, "400"},
      // 2250 takes raw 2249, although 2249 itself converts to an empty text here.
      {2250, "ALBERTA", {{2249, "SUITE 5"}}, "SUITE 5"},
      // 2284 takes raw 2242, not its corporation type code.
      {2284, "", {{2242, "Other"}, {2291, "Yes"}}, "Other"},
      // 2265 takes raw 2264, with its "BUREAU ".
      {2265, "", {{2264, "BUREAU 9"}}, "BUREAU 9"},
  };
  ExpectConversions(CONV_TP2, cases);
}

TEST_F(XferTP2Test, FieldsWithoutRulePassUnchanged) {
  const RuleCase cases[] = {
      {1, " a  b ", {}, "a  b"},
      {2241, "ACME LTD", {}, "ACME LTD"},
      {2385, "31-12-2024", {}, "31-12-2024"},
      {2383, "Dec 31, 2023", {}, "Dec 31, 2023"},
  };
  ExpectConversions(CONV_TP2, cases);
}

}  // namespace
