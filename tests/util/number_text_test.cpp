// The readings of numbers in texts against atol and atof, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/number_text.h"
#include "util/text.h"

namespace {

TEST(TextToLong, Cases) {
  struct Case {
    const char* in;
    long value;
  };
  const Case cases[] = {
      {"", 0},           {"abc", 0},         {"12345", 12345},     {"-42x", -42},
      {"  +7", 7},       {"12.9", 12},       {"2147483647", 2147483647L},
      {"99999999999", 2147483647L},          {"-99999999999", -2147483648L},
      // the bytes next to the digits, and bytes above 127, end the digits
      {"12/3", 12},      {"12:3", 12},       {"7\xB2", 7},         {"\xB9" "5", 0},
      {"2147483648", 2147483647L},           {"-2147483648", -2147483648L},
      {"00000000000000000000012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToLong(c.in), c.value) << "input '" << c.in << "'";
}

// Commas anywhere read as if removed first; the text itself is left as it is.
TEST(TextToLongWithoutCommas, Cases) {
  struct Case {
    const char* in;
    long value;
  };
  const Case cases[] = {
      {"", 0},               {",", 0},               {"1,234", 1234},
      {"-1,234,567", -1234567}, {",-5", -5},          {"-,5", -5},
      {" , \t+,7", 7},       {"-, 5", 0},            {"+,-5", 0},
      {"1,2 3", 12},         {"12,a9", 12},          {"1,234.56", 1234},
      {"2,147,483,647", 2147483647L}, {"9,999,999,999,999", 2147483647L},
      {"-2,147,483,649", -2147483648L}, {"(1,000)", 0}, {"abc", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(TextToLongWithoutCommas(text.c_str()), c.value) << "input '" << c.in << "'";
    EXPECT_EQ(text, c.in);
    RemoveCommas(text.data());
    EXPECT_EQ(TextToLong(text.c_str()), c.value) << "input '" << c.in << "' without commas";
  }
}

// Runs of digits (and commas) of every length up to 40, either sign, against strtoll held
// to the 32-bit range: the short runs are read without a test per digit, the long ones
// are read again with the magnitude held once it is out of range.
TEST(TextToLongWithoutCommas, RunsOfEveryLengthAgainstStrtoll) {
  auto held = [](const std::string& digits) {
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    if (value > INT32_MAX) return static_cast<long>(INT32_MAX);
    if (value < INT32_MIN) return static_cast<long>(INT32_MIN);
    return static_cast<long>(value);
  };
  for (const char* sign : {"", "-"}) {
    for (const char* unit : {"9", "1", "0", "7", "00000000000000000012"}) {
      std::string digits = sign;
      for (int length = 1; length <= 40; ++length) {
        digits += unit[(length - 1) % std::strlen(unit)];
        std::string withCommas;
        for (char ch : digits) withCommas += std::string(1, ch) + (ch == '-' ? "" : ",");
        EXPECT_EQ(TextToLong(digits.c_str()), held(digits)) << digits;
        EXPECT_EQ(TextToLongWithoutCommas(digits.c_str()), held(digits)) << digits;
        EXPECT_EQ(TextToLongWithoutCommas(withCommas.c_str()), held(digits)) << withCommas;
      }
    }
  }
}

// The reading of a text in a field buffer against the full reading: every text of up to
// six of the characters the fast way tells apart, then runs of up to twelve digits (past
// the seven it reads at once) with a sign and a terminator, each with digits written after its end (which must not count)
// or with the buffer cleared there.
TEST(BufferTextToLongWithoutCommas, AgreesWithTheFullReading) {
  auto check = [](const std::string& text) {
    for (char after : {'\0', '9'}) {
      char buffer[32];
      std::memset(buffer, after, sizeof buffer);
      std::memcpy(buffer, text.c_str(), text.size() + 1);
      ASSERT_EQ(BufferTextToLongWithoutCommas(buffer), TextToLongWithoutCommas(text.c_str()))
          << "'" << text << "' then '" << after << "'";
    }
  };
  const std::string alphabet = "0479-,. x+\xff";
  std::string text;
  // Every text of up to six characters of the alphabet, as an odometer.
  std::vector<size_t> digit;
  for (;;) {
    text.clear();
    for (size_t d : digit) text += alphabet[d];
    check(text);
    size_t i = 0;
    while (i < digit.size() && ++digit[i] == alphabet.size()) digit[i++] = 0;
    if (i == digit.size()) {
      if (digit.size() == 6) break;
      digit.push_back(0);
    }
  }
  for (const char* sign : {"", "-", "+", " "}) {
    for (int length = 1; length <= 12; ++length) {
      std::string digits = sign;
      for (int k = 0; k < length; ++k) digits += static_cast<char>('1' + (k * 3) % 9);
      for (const char* end : {"", ",", ".5", "a", " 7"}) check(digits + end);
    }
  }
}

// The plain decimals are read without strtod; every text must still give atof's double,
// its sign of zero included.
TEST(TextToDouble, GivesTheValueOfAtof) {
  struct Case {
    const char* in;
    double value;
  } cases[] = {
      {"0.125", 0.125},
      {"12.5", 12.5},
      {"-3.75", -3.75},
      {"+8", 8},
      {"7.", 7},
      {".5", 0.5},
      {"0.1", 0.1},
      {"0.3", 0.3},                      // not the sum of three tenths: rounded once
      {"123456789012345", 123456789012345.0},
      {"0.000000000000001", 1e-15},
      {"1234567890123456", 1234567890123456.0},  // 16 digits: strtod's reading
      {"0.12345678901234567", 0.12345678901234567},
      {"1e3", 1000},                     // an exponent: strtod's reading
      {" 42", 42},                       // leading blanks
      {"12.5%", 12.5},                   // stops at the first other character
      {"1.2.3", 1.2},
      {"1,234", 1},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    double got = TextToDouble(c.in);
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(got, std::atof(c.in));
  }
  for (const char* zero : {"-0", "-0.00", "-.0"}) {
    EXPECT_EQ(TextToDouble(zero), 0) << zero;
    EXPECT_TRUE(std::signbit(TextToDouble(zero))) << zero;
  }
  EXPECT_FALSE(std::signbit(TextToDouble("0.0")));
  EXPECT_FALSE(std::signbit(TextToDouble("")));
}

// Plain decimals of every length up to the exact limit and every place of the point,
// from a fixed sequence: each must give atof's bits.
TEST(TextToDouble, PlainDecimalsGiveTheBitsOfAtof) {
  uint64_t state = 12345;
  auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string text = next() % 2 ? "-" : "";
    int digits = 1 + static_cast<int>(next() % 15);
    int point = static_cast<int>(next() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + next() % 10);
    }
    double got = TextToDouble(text.c_str());
    double want = std::atof(text.c_str());
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
  }
}

}  // namespace
