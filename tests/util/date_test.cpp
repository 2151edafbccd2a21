// Month-name dates and year-first dates rewritten into day-month-year texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/util/exact_buffer.h"
#include "util/date.h"

namespace {

struct DateCase {
  std::string in;
  std::string out;
  bool result;
};

// The converter's call: the field buffer is both source and destination.
TEST(ParseMonthNameDate, SameBuffer) {
  const DateCase cases[] = {
      {"Jan 5, 2020", "05/01/2020", true},
      {"January 05, 2020", "05/01/2020", true},
      {"DECEMBER 31, 1999", "31/12/1999", true},
      {"dec 31, 1999", "31/12/1999", true},
      {"Monday, March 2, 2020", "02/03/2020", true},
      {"Mon,, Feb 29, 2020", "29/02/2020", true},  // every comma and blank is skipped
      {"  Jan 5, 2020", "05/01/2020", true},
      {"Jan   5,   2020", "05/01/2020", true},
      {"Sept 9, 2021", "09/09/2021", true},
      {"Jan 5, 20", "05/01/  20", true},  // two digits stay two digits
      {"Jan 5, 2020 extra", "05/01/2020", true},
      {"Jan 5, 99999999999", "05/01/2147483647", true},  // held to 32 bits
      {"Jan 5, -20", "", false},  // a sign after the comma is taken for the month word
      // Not month-name dates: only digits, "-" and "/" survive.
      {"Jan 32, 2020", "", false},
      {"Jan 0, 2020", "", false},
      {"Jan 5,2020", "", false},  // no blank before the year
      {"Jan, 2020", "", false},   // the day would be 2020
      {"Janvier5, 2020", "", false},
      {"Foo 5, 2020", "", false},
      {"5 January 2020", "", false},  // no comma
      {"Jan 5 2020", "", false},
      {"Ja 5, 2020", "", false},
      {"2020-01-05", "2020-01-05", false},
      {"05/01/2020", "05/01/2020", false},
      {"5,  2020", "", false},  // a comma is no date character
      {"05-01-2020", "05-01-2020", false},
      {"", "", false},
      {std::string(80, '9'), std::string(80, '9'), false},
      {std::string(79, '9') + "x", "", false},
  };
  for (const DateCase& c : cases) {
    auto buf = ExactBuffer(c.in, 81);
    EXPECT_EQ(ParseMonthNameDate(buf.get(), buf.get(), 81), c.result) << "text '" << c.in << "'";
    EXPECT_EQ(std::string(buf.get()), c.out) << "text '" << c.in << "'";
  }
}

TEST(ParseMonthNameDate, EveryMonth) {
  const char* const names[] = {"jan", "FEBRUARY", "Mar", "April", "may", "JUNE",
                               "July", "Aug", "September", "Oct", "November", "Dec"};
  for (int m = 0; m < 12; ++m) {
    char buf[81];
    std::snprintf(buf, sizeof buf, "%s 7, 2001", names[m]);
    char want[16];
    std::snprintf(want, sizeof want, "07/%02d/2001", m + 1);
    EXPECT_TRUE(ParseMonthNameDate(buf, buf, sizeof buf)) << names[m];
    EXPECT_STREQ(buf, want) << names[m];
  }
}

TEST(ParseMonthNameDate, SeparateBuffers) {
  const DateCase cases[] = {
      {"Jan 5, 2020", "05/01/2020", true},
      {"2020-01-05", "2020-01-05", false},  // the source is taken over, then validated
      {"abc", "", false},
      {"", "", false},
  };
  for (const DateCase& c : cases) {
    char dst[MONTH_DATE_SIZE] = "STALE";
    EXPECT_EQ(ParseMonthNameDate(c.in.c_str(), dst, sizeof dst), c.result) << c.in;
    EXPECT_EQ(std::string(dst), c.out) << c.in;
  }
}

TEST(ParseMonthNameDate, DestinationBounded) {
  // The longest date, a year of eleven characters, fills MONTH_DATE_SIZE exactly (after a
  // weekday, since a sign right after the first comma would be taken for the month word).
  const char* longest = "Mon, Jan 5, -2147483648";
  auto exact = ExactBuffer("", MONTH_DATE_SIZE);
  EXPECT_TRUE(ParseMonthNameDate(longest, exact.get(), MONTH_DATE_SIZE));
  EXPECT_STREQ(exact.get(), "05/01/-2147483648");
  // One byte less: not written as a date, and the source holds letters, so empty.
  auto shorter = ExactBuffer("", MONTH_DATE_SIZE - 1);
  EXPECT_FALSE(ParseMonthNameDate(longest, shorter.get(), MONTH_DATE_SIZE - 1));
  EXPECT_STREQ(shorter.get(), "");
  // A digit text longer than the destination is cut to it.
  auto small = ExactBuffer("", 5);
  EXPECT_FALSE(ParseMonthNameDate("2020-01-05", small.get(), 5));
  EXPECT_STREQ(small.get(), "2020");
  char untouched[4] = "XYZ";
  EXPECT_FALSE(ParseMonthNameDate("Jan 5, 2020", untouched, 0));
  EXPECT_STREQ(untouched, "XYZ");
}

TEST(ReorderYearFirstDate, Cases) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"2020-01-05", "05-01-2020"},
      {"2020/01/05", "05-01-2020"},
      {"2020.01.05", "05-01-2020"},
      {"2020-01-05T10:30:00", "05-01-2020"},  // after the tenth character all is dropped
      {"2020-01-5", "5"},  // positions past the end read as the end: a cut result
      {"2020-01", ""},
      {"2020", ""},
      {"", ""},
      {"20200105xy", "xy-10-2020"},  // characters are taken by position only
  };
  for (const Case& c : cases) {
    auto buf = ExactBuffer(c.in);  // the result must fit the text's own buffer
    ReorderYearFirstDate(buf.get());
    EXPECT_EQ(std::string(buf.get()), c.out) << "text '" << c.in << "'";
  }
}

TEST(ReorderYearFirstDate, ThenReadableByPosition) {
  // The year is read from the seventh character of the result.
  char buf[81] = "1999-12-31";
  ReorderYearFirstDate(buf);
  EXPECT_STREQ(buf + 6, "1999");
  EXPECT_EQ(std::string(buf, 5), "31-12");
}

}  // namespace
