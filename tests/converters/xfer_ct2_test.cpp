// CT2 per-field conversions: the CT2 jurisdiction numbers, the CT2 differences from the
// TP2 rules, and the TP2 rules CT2 shares, read back through FieldText.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "extract/loader.h"
#include "extract/xferprog.h"
#include "tests/converters/rule_cases.h"

namespace {

// Each test is a table of raw field texts with the text FieldText must return for a CT2 client.
// Every row goes through ExpectConversions, which opens a client of its own, loads it, reads one
// field and releases the loader, so no row sees another's neighbours. The tables separate what CT2
// does alone from what it has in common with TP2. A failed row is reported and the remaining rows
// still run.
class XferCT2Test : public testing::Test {
 protected:
  // ConvertedField has already released the loader on each of its paths, so ReleaseLoader must
  // stay harmless when called again.
  void TearDown() override { ReleaseLoader(); }
};

// Numbers 1 to 15 go through CT2's own table, where 12 and 15 have no counterpart and come back
// empty. Numbers outside it, such as 16 and -5, pass unchanged. Field 2276 shows the contrast: its
// "5" stays "5", while 2262 turns "5" into "9".
TEST_F(XferCT2Test, JurisdictionNumbers) {
  const RuleCase cases[] = {
      {2262, "1", {}, "13"},  {2262, "2", {}, "12"},  {2262, "3", {}, "11"},
      {2262, "4", {}, "10"},  {2262, "5", {}, "9"},   {2262, "6", {}, "2"},
      {2262, "7", {}, "8"},   {2262, "8", {}, "6"},   {2262, "9", {}, "5"},
      {2262, "10", {}, "4"},  {2262, "11", {}, "16"}, {2262, "12", {}, ""},
      {2262, "13", {}, "14"}, {2262, "14", {}, "15"}, {2262, "15", {}, ""},
      {2262, "5 ON", {}, "9"},  // the leading number counts
      {2262, "ON", {}, "ON"},  // no province names in CT2's field
      {2262, "Ontario", {}, "Ontario"},
      {2262, "16", {}, "16"},
      {2262, "-5", {}, "-5"},
      {2262, "", {}, ""},
      // The other province fields still read province names.
      {1979, "Ontario", {}, "9"},
      {2255, "Quebec", {}, "2"},
      {2269, "BC", {}, "13"},
      {2276, "5", {}, "5"},
  };
  ExpectConversions(CONV_CT2, cases);
}

// Neighbouring numbers pin where a rule stops: 1738 loses its blank but 1739 keeps "N A", and 2309
// keeps the blank that 2310 and 2318 lose.
TEST_F(XferCT2Test, DifferencesFromTp2) {
  const RuleCase cases[] = {
      {1735, "N A", {}, ""},
      {1730, "rc", {}, ""},
      {1738, "1 2", {}, "12"},
      {1724, "NR", {}, ""},
      {1776, "N A", {}, ""},
      {1784, "1 2", {}, "12"},
      {1770, "na", {}, ""},
      {1739, "N A", {}, "N A"},
      {1785, "CA", {}, ""},  // TP2's rule, still there
      {1996, "123 456 789 RC0001", {}, "123456789RC0001"},
      {2309, "12 34", {}, "12 34"},
      {2310, "12 34", {}, "1234"},
      {2318, "12 34", {}, "1234"},
  };
  ExpectConversions(CONV_CT2, cases);
}

// Rows with an empty text set no raw text for the field, so the result comes from neighbours or a
// default. For example, 1477 is 1478 less 1479, 500 - 100 = 400.
TEST_F(XferCT2Test, SharedTp2Rules) {
  const RuleCase cases[] = {
      {1898, "False", {}, "2"},
      {1898, "True", {}, "1"},
      // CT2 carries no 267, 1475, 1477 or 1499: they come from their neighbours.
      {267, "", {{268, "abc"}}, "abc"},
      {1475, "", {{1476, "30"}}, "30"},
      {1477, "", {{1478, "500"}, {1479, "100"}}, "400"},
      {1499, "", {{1500, "12"}}, "12"},
      {4503, "", {{269, "4500"}}, "4500"},
      {4519, "", {{91, "Toronto"}}, "Toronto"},
      {1478, "500", {{1479, "100"}}, "400"},
      {1305, "0.25", {}, "75"},
      {1815, "0.125", {}, "12.500000"},
      {2382, "", {}, "0.00"},
      {2242, "5", {}, "12"},
      {2242, "3", {{2381, "Yes"}}, "10"},
      {2242, "3", {{2291, "True"}}, "6"},
      {2242, "", {}, "1"},
      {2242, "", {{2284, "Other corporation"}}, "12"},
      {2284, "", {{2242, "Other corporation"}}, "Other corporation"},
      {2291, "yes", {}, "X"},
      {2250, "ALBERTA", {{2249, "CALGARY"}}, "CALGARY"},
      {2249, "CALGARY", {{2250, "ALBERTA"}}, ""},
      {2273, "Ontario", {{2272, "Ottawa"}}, "Ottawa"},
      {2254, "KOA 0B1", {}, "K0A 0B1"},
      {2268, "K1A 001", {}, "K1A 0O1"},
      {2259, "", {}, "1"},
      {2264, "SUITE 5", {}, "5"},
      {2265, "CANADA", {{2264, "Apt 4"}}, "Apt 4"},
      {2000, "-     -    -", {}, ""},
      {2002, "", {{2288, "x"}}, "x"},
      {2339, "123 456 789", {}, "123456789"},
  };
  ExpectConversions(CONV_CT2, cases);
}

}  // namespace
