// PF2 per-field conversions: its dates, sums and differences, free-text account numbers,
// dashes, codes and tables, the TP2 rules it drops and those it shares.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/xferprog.h"
#include "tests/converters/rule_cases.h"

namespace {

// Tables of raw texts and expected results check the PF2 conversions, each row in a freshly loaded
// client read through FieldText. One test instead reads through GetField into its own buffer,
// because it also checks the bytes after the text. Some tables cover rules special to PF2, one
// proves that certain TP2 rules leave PF2 texts alone, and the last covers the rules both formats
// apply. A change to a shared rule can therefore show up here as well as in the CT2 tests.
class XferPF2Test : public testing::Test {
 protected:
  // DashedNumberStaysInTheField relies on this release, since it loads a client itself and may
  // stop early at a failed ASSERT. The table tests have released already.
  void TearDown() override { ReleaseLoader(); }
};

// The input's form decides the separator: a text that starts with the year gives dashes, a month
// name with a comma gives slashes. A short year is padded with blanks to four places, so "Jan 5,
// 20" ends in "/  20", while a day is padded with a zero.
TEST_F(XferPF2Test, DatesBecomeDayMonthYear) {
  // The French month is written as two adjacent literals because the hex escape would otherwise
  // take the following "ce" as further hex digits.
  const RuleCase cases[] = {
      {2385, "2023-12-31", {}, "31-12-2023"},
      {2385, "2023/12/31", {}, "31-12-2023"},
      {2385, "Dec 31, 2023", {}, "31/12/2023"},
      {2385, "dec 31, 2023", {}, "dec 31, 2023"},  // small letter and value 0: not tried
      {2385, "31/12/2023", {}, "31/12/2023"},      // tried, only date characters: kept
      {2385, "12/31/2023", {}, "12/31/2023"},
      {2385, "31 d\xE9" "cembre 2023", {}, ""},    // tried, no comma: emptied
      {2385, "5 Jan, 2020", {}, ""},
      {2385, "1800-01-01", {}, "1800-01-01"},  // not a year, not a day: kept
      {2385, "32/01/2020", {}, "32/01/2020"},
      {2385, "Monday, March 2, 2020", {}, "02/03/2020"},
      {2385, "Sometime", {}, ""},
      {93, "2020/01/05", {}, "05-01-2020"},
      {93, "January 05, 2020", {}, "05/01/2020"},
      {1543, "Jan 5, 20", {}, "05/01/  20"},
      {2258, "1999-12-31", {}, "31-12-1999"},
      {2258, "Jan 32, 2020", {}, ""},
      {2383, "2023-12-31", {}, "2023-12-31"},  // no date rule
  };
  ExpectConversions(CONV_PF2, cases);
}

// 265 adds 266 to itself, with commas dropped and parentheses read as a minus: -100 + 250 = 150.
// 1282 is 1283 less 1284. 1555 is 1554 with its sign turned and ignores its own text, which is why
// "10" beside "-5" gives 5 and not 15. A result of zero is written as an empty text, as 500 - 500
// shows.
TEST_F(XferPF2Test, AmountsFromNeighbours) {
  const RuleCase cases[] = {
      {265, "1,000", {{266, "250"}}, "1250"},
      {265, "", {{266, "250"}}, "250"},
      {265, "abc", {}, ""},
      {265, "(100)", {{266, "250"}}, "150"},
      {1282, "", {{1283, "500"}, {1284, "200"}}, "300"},
      {1282, "", {{1283, "500"}, {1284, "500"}}, ""},
      {1282, "", {{1284, "20"}}, "-20"},
      {1555, "", {{1554, "75"}}, "-75"},
      {1555, "10", {}, ""},
      {1555, "10", {{1554, "-5"}}, "5"},
  };
  ExpectConversions(CONV_PF2, cases);
}

// Only the first " - " in a text is closed up, so "A - B - D" keeps its second one. 2236 prefers
// its own text and takes 1343's when it is empty.
TEST_F(XferPF2Test, DashesAndAccountNumbers) {
  // In the dashed fields the length is tested before the blanks are removed. "1 2 3 4 5" has nine
  // characters and so qualifies, though only 12345 is left and gives "123-45". "1234 567" leaves
  // seven digits and ends in a dash, while "1       2" leaves two, too few for a dash.
  const RuleCase cases[] = {
      {1343, "A - B - D", {}, "A-B - D"},
      {1343, "A-B", {}, "A-B"},
      {2267, "1 - 2", {}, "1-2"},
      {2236, "", {{1343, "X - Y"}}, "X-Y"},
      {2236, "P - Q", {{1343, "X - Y"}}, "P-Q"},
      // Free text holds no number; "NA", "NR", "RC" and texts from a digit or "T" stay.
      {1996, "NA", {}, "NA"},
      {1996, "Not available", {}, ""},
      {1996, "123 456 789", {}, "123456789"},
      {1996, "T 1234", {}, "T1234"},
      {1996, "t 1234", {}, ""},
      {1724, "", {}, ""},  // no line: free text
      {2329, "nr", {}, "nr"},
      {2338, "abc", {}, ""},
      {2293, "123456789 RZ0001", {}, ""},
      {2293, "123456789 RC0001", {}, "123456789RC0001"},
      {2295, "1 R 2 Z", {}, ""},  // R and a later Z, apart
      {2297, "1Z2R", {}, "1Z2R"},
      {2299, "1rz", {}, "1rz"},  // capitals only
      {2305, "Unknown", {}, ""},
      {2305, "RC", {}, "RC"},
      // Eight characters or more: blanks removed and a dash before the fourth and the
      // ninth character, as far as the text reaches.
      {2339, "123 456 789", {}, "123-4567-89"},
      {2339, "1234567", {}, "1234567"},
      {2341, "12345678", {}, "123-4567-8"},
      {2343, "1 2 3 4 5", {}, "123-45"},
      {2345, "1234 567", {}, "123-4567-"},
      {2347, "1   2   3", {}, "123-"},
      {2351, "1       2", {}, "12"},
      {2340, "123456789", {}, "123456789"},
  };
  ExpectConversions(CONV_PF2, cases);
}

// A number that already fills the field grows by two dashes, so its last two digits must give way:
// 3 + 1 + 4 + 1 + 71 = 80 characters.
TEST_F(XferPF2Test, DashedNumberStaysInTheField) {
  std::string digits;
  while (digits.size() < FIELD_TEXT_MAX) digits += "0123456789";
  digits.resize(FIELD_TEXT_MAX);
  ASSERT_EQ(OpenByField(CONV_PF2, {{{2339, digits}}}), 0);
  ASSERT_GT(LoadClient(), 0);
  char buf[FIELD_BUF_SIZE];
  // The fill makes an untouched byte recognisable after the call, which the check past the
  // terminator depends on.
  std::memset(buf, 'Z', sizeof buf);
  // GetField writes into the caller's buffer, so an overrun is visible here; a returned string
  // would hide it.
  ASSERT_TRUE(GetField(2339, buf));
  EXPECT_EQ(std::string(buf), digits.substr(0, 3) + "-" + digits.substr(3, 4) + "-" + digits.substr(7, 71));
  EXPECT_EQ(buf[FIELD_TEXT_MAX + 1], 'Z');  // nothing written past the 81-byte field
}

// 2242 maps 3 to 7 onto 2, 3, 4, 14 and 12, and the other texts tried fall back to 1. 2384 swaps 1
// and 2 and empties the rest. The province fields default to 1 when no name is recognised, but
// 2233 keeps a country it does not translate, such as France. 1815 is not scaled by 100 as in CT2;
// a zero or a text without a number becomes empty.
TEST_F(XferPF2Test, CodesAndTables) {
  const RuleCase cases[] = {
      {2242, "0", {}, "1"},  {2242, "1", {}, "1"},   {2242, "2", {}, "1"},
      {2242, "3", {}, "2"},  {2242, "4", {}, "3"},   {2242, "5", {}, "4"},
      {2242, "6", {}, "14"}, {2242, "7", {}, "12"},  {2242, "8", {}, "1"},
      {2242, "-3", {}, "1"}, {2242, "", {}, "1"},    {2242, "Other", {}, "1"},
      {2242, "3", {{2291, "Yes"}, {2381, "Yes"}}, "2"},  // no flags in PF2's type
      {2384, "1", {}, "2"},  {2384, "2", {}, "1"},   {2384, "0", {}, ""},
      {2384, "", {}, ""},    {2384, "3", {}, ""},    {2384, "-1", {}, ""},
      {2384, "Yes", {}, ""},
      {2262, "Quebec", {}, "2"}, {2262, "", {}, "1"}, {2262, "MJ", {}, "1"},
      {2239, "Ontario", {}, "9"}, {2255, "", {}, "1"}, {2259, "XYZ", {}, "1"},
      {2269, "BC", {}, "13"},     {2276, "Yukon", {}, "14"},
      {2233, "Canada", {}, "36"}, {2233, "USA", {}, "218"}, {2233, "France", {}, "France"},
      {1815, "0.125", {}, "0.125"}, {1815, "0.000", {}, ""}, {1820, "abc", {}, ""},
      {1739, "", {}, ""},
      {2238, "KOA 0B1", {}, "K0A 0B1"},
      {2238, "-", {}, ""},
  };
  ExpectConversions(CONV_PF2, cases);
}

// Every row expects its own text back, so a TP2 rule that starts to reach one of these fields
// fails here. In CT2, for instance, 1979 turns "Ontario" into 9 and 2291 turns "yes" into "X".
TEST_F(XferPF2Test, Tp2RulesPf2DoesNotHave) {
  const RuleCase cases[] = {
      {1770, "N A", {}, "N A"},     {1775, "NR", {}, "NR"},
      {1785, "CA", {}, "CA"},       {1790, "ca", {}, "ca"},
      {1821, "0.125", {}, "0.125"}, {1829, "0.5", {}, "0.5"},
      {1860, "0.5", {}, "0.5"},     {1874, "0.5", {}, "0.5"},
      {1979, "Ontario", {}, "Ontario"},
      {1999, "x", {}, "x"},
      {2245, "Yes", {}, "Yes"},     {2280, "True", {}, "True"},
      {2291, "yes", {}, "yes"},     {2381, "True", {}, "True"},
      {2284, "", {{2242, "Other"}}, ""},
      {2285, "0.5", {}, "0.5"},     {2287, "0.5", {}, "0.5"},
      {2319, "0.5", {}, "0.5"},     {2328, "0.5", {}, "0.5"},
      {2368, "0.5", {}, "0.5"},     {2377, "0.5", {}, "0.5"},
  };
  ExpectConversions(CONV_PF2, cases);
}

// 1477 is its own amount less 1480, 250 - 100 = 150. When that comes to zero, as in 250 - 250, it
// falls back on 1478 less 1479, 500 - 100 = 400.
TEST_F(XferPF2Test, SharedTp2Rules) {
  // In 2254 the place in the postal code decides between zero and the letter O: "001" becomes
  // "0O1". 2268 cuts its text to seven characters. The city and province rows move CALGARY from
  // 2249 to 2250 when 2250 holds ALBERTA, so both fields need their row to show that the name is
  // not read twice.
  const RuleCase cases[] = {
      {267, "", {{268, "abc"}}, "abc"},
      {274, "", {{275, "7"}}, "7"},
      {1499, "", {{1500, "12"}}, "12"},
      {4503, "", {{269, "4500"}}, "4500"},
      {4519, "", {{91, "Toronto"}}, "Toronto"},
      {1475, "", {{1476, "30"}}, "30"},
      {1497, "", {{1498, "8"}}, "8"},
      {1477, "250", {{1480, "100"}}, "150"},
      {1477, "250", {{1480, "250"}, {1478, "500"}, {1479, "100"}}, "400"},
      {1478, "500", {{1479, "100"}}, "400"},
      {1511, "20", {{1512, "50"}}, "-30"},
      {1831, "A", {{1830, "A"}}, ""},
      {1898, "True", {}, "1"},
      {2000, "-     -    -", {}, ""},
      {2002, "", {{2288, "x"}}, "x"},
      {2160, "1 2", {}, "12"},
      {2169, "1 2", {}, "12"},
      {2309, "12 34", {}, "1234"},
      {2318, "12 34", {}, "1234"},
      {2230, "Line,, ", {}, "Line"},
      {2231, "Line,", {}, "Line"},
      {2248, "Line,", {}, "Line"},
      {2249, "CALGARY", {{2250, "ALBERTA"}}, ""},
      {2249, "BUREAU 3", {}, "3"},
      {2250, "ALBERTA", {{2249, "CALGARY"}}, "CALGARY"},
      {2273, "Ontario", {{2272, "Ottawa"}}, "Ottawa"},
      {2254, "K1A 001", {}, "K1A 0O1"},
      {2268, "K1A0B1X9", {}, "K1A0B1X"},
      {2275, "-K1A", {}, ""},
      {2264, "Bureau Suite 7", {}, "7"},
      {2265, "", {{2264, "Apt 4"}}, "Apt 4"},
      {2382, "", {}, "0.00"},
  };
  ExpectConversions(CONV_PF2, cases);
}

}  // namespace
