// The normalisation of field texts and the small in-place routines of the field access,
// case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extract/field_text.h"

namespace {

struct TextCase {
  const char* in;
  const char* out;
};

// Runs op on a copy of each input in a field-sized buffer.
template <typename Op>
void ExpectEach(const TextCase* cases, size_t n, Op op) {
  for (size_t i = 0; i < n; ++i) {
    char buf[FIELD_BUF_SIZE];
    std::snprintf(buf, sizeof buf, "%s", cases[i].in);
    op(buf);
    EXPECT_STREQ(buf, cases[i].out) << "input '" << cases[i].in << "'";
  }
}

TEST(CleanFieldText, Cases) {
  const TextCase cases[] = {
      // blanks; tabs are ordinary characters
      {"", ""},
      {"   ", ""},
      {"  abc  ", "abc"},
      {"\tabc\t", "\tabc\t"},
      // placeholders for "no value"
      {".", ""},
      {" . ", ""},
      {"..", ".."},
      {"/  /", ""},
      {"/ /", "/ /"},
      {"###-###-###", ""},
      {"###-###-##", "###-###-##"},
      {"NIL", ""},
      {"nil", ""},
      {"NILS", "NILS"},
      {"_", ""},
      {"0", ""},
      {" 0 ", ""},
      {"00", "00"},
      {"0.0", "0.0"},
      {"DD-MM-YYYY", ""},
      {"dd/mm/2024", ""},
      {"yyyy/mm/dd", ""},
      {"DD-MM", "DD-MM"},
      {"YYYY-MM-DD", "YYYY-MM-DD"},
      // negatives in parentheses
      {"(45)", "-45"},
      {"(1234.50)", "-1234.50"},
      {"()", "-"},
      {"(4a)", "(4a)"},
      {"(45) ", "-45"},
      {"(45)x", "(45)x"},
      {"(4)5)", "(4)5)"},
      {"(-45)", "(-45)"},
      {"(1,234)", "(1,234)"},
      // thousands commas
      {"1,234", "1234"},
      {" 12,345 ", "12345"},
      {"1,234,567", "1234567"},
      {"12,345.67", "12345.67"},
      {"1,234.56", "1234.56"},
      {"1,234,567.89", "1234567.89"},
      {"12,34.56", "12,34.56"},
      {"1,2345.67", "1,2345.67"},
      {"-1,234", "-1234"},
      {"1234,56", "1234,56"},
      {"12,34", "12,34"},
      {"1,23", "1,23"},
      {"1,234a", "1,234a"},
      {"A,BCD", "A,BCD"},
      {"1,234.5", "1,234.5"},
  };
  ExpectEach(cases, std::size(cases), [](char* t) { CleanFieldText(0, t); });
}

TEST(CleanFieldText, FieldNumberDoesNotMatter) {
  for (int field : {0, 1, 2262, 4503, -1}) {
    char buf[FIELD_BUF_SIZE] = " (1,234) ";
    CleanFieldText(field, buf);
    EXPECT_STREQ(buf, "(1,234)") << field;
  }
}

TEST(CleanFieldText, TextOfEightyCharactersIsKeptWhole) {
  std::string text(FIELD_TEXT_MAX, '7');
  text[3] = ',';  // not a thousands pattern at the end: the comma stays
  char buf[FIELD_TEXT_MIN_BUF];
  std::memcpy(buf, text.c_str(), text.size() + 1);
  CleanFieldText(0, buf);
  EXPECT_EQ(std::string(buf), text);
}

// A cleaned text cleaned again: RecleanFieldText gives what the whole cleaning would,
// which changes only the placeholders left by dropping commas.
TEST(RecleanFieldText, AgreesWithASecondCleaning) {
  struct {
    const char* raw;
    const char* once;   // after the first cleaning
    const char* twice;  // after the second
  } cases[] = {
      {"0,,,,", "0", ""},         {".,,,,", ".", ""},         {",,,,,", "", ""},
      {"  1,234  ", "1234", "1234"}, {"(1234)", "-1234", "-1234"}, {"(1,234)", "(1,234)", "(1,234)"},
      {"12,345.67", "12345.67", "12345.67"}, {"1234,56", "1234,56", "1234,56"},
      {"0,000", "0000", "0000"},  {"-,,,,", "-", "-"},        {"()", "-", "-"},
      {" nil ", "", ""},          {"_,,,,", "_,,,,", "_,,,,"}, {"Box 12", "Box 12", "Box 12"},
      {"0,.,,", "0.", "0."},      {"0,0,,", "00", "00"},      {" . ", "", ""},
  };
  for (const auto& c : cases) {
    char text[FIELD_BUF_SIZE];
    std::strcpy(text, c.raw);
    size_t len = CleanFieldTextOfLength(text, std::strlen(text));
    EXPECT_STREQ(text, c.once) << c.raw;
    len = RecleanFieldText(text, len);
    EXPECT_STREQ(text, c.twice) << c.raw;
    EXPECT_EQ(len, std::strlen(c.twice)) << c.raw;
    char again[FIELD_BUF_SIZE];
    std::strcpy(again, c.once);
    CleanFieldTextOfLength(again, std::strlen(again));
    EXPECT_STREQ(again, c.twice) << c.raw;
  }
}

TEST(CleansToEmpty, AgreesWithTheCleaning) {
  // Placeholders with blanks around, commas alone, texts that only look empty.
  const char* texts[] = {"0",     " 0 ",      "_",      "nil",        "NIL ",   ".",      "/  /",
                         "###-###-###",      "dd-mm-yyyy", "DD/MM/2024", "yyyy/mm/dd", ",,,,,",
                         ",,,,",  " ,,,,,, ", "0,,,,",  "()",         "-",      "0.0",    "00",
                         "DD-MM", "D",        "x",      "   ",        "1,234",  "(1,234)", "NILE"};
  for (const char* text : texts) {
    char copy[FIELD_BUF_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text);
    bool empty = CleanFieldTextOfLength(copy, std::strlen(copy)) == 0;
    EXPECT_EQ(CleansToEmpty(text, std::strlen(text)), empty) << "\"" << text << "\"";
  }
}

TEST(RemoveCommas, Cases) {
  const TextCase cases[] = {
      {"", ""},
      {",", ""},
      {",,,", ""},
      {"1,234,567", "1234567"},
      {"a,b,,c,", "abc"},
      {"no commas", "no commas"},
      // longer than 30 characters: every comma goes and nothing is repeated
      {"1,234,567,890,123,456,789,012,345,678,901", "1234567890123456789012345678901"},
      {"A, very long description, of some more than thirty characters",
       "A very long description of some more than thirty characters"},
  };
  ExpectEach(cases, std::size(cases), RemoveCommas);
}

TEST(TrimLeadingBlanks, Cases) {
  const TextCase cases[] = {
      {"", ""}, {"   ", ""}, {"  a b ", "a b "}, {"a", "a"}, {"\t a", "\t a"},
  };
  ExpectEach(cases, std::size(cases), TrimLeadingBlanks);
}

TEST(TrimTrailingBlanks, CasesAndLength) {
  struct Case {
    const char* in;
    const char* out;
    int length;
  };
  const Case cases[] = {
      {"", "", 0}, {"   ", "", 0}, {" a b  ", " a b", 4}, {"a", "a", 1}, {"a\t ", "a\t", 2},
  };
  for (const Case& c : cases) {
    char buf[FIELD_BUF_SIZE];
    std::snprintf(buf, sizeof buf, "%s", c.in);
    EXPECT_EQ(TrimTrailingBlanks(buf), c.length) << "input '" << c.in << "'";
    EXPECT_STREQ(buf, c.out) << "input '" << c.in << "'";
  }
}

TEST(ComplementPercent, Cases) {
  const TextCase cases[] = {
      {"0.25", "75"},
      {"1", "0"},
      {"0", "100"},
      {"", "100"},
      {"abc", "100"},
      {"0.5", "50"},
      {"1.5", "-50"},
      {"0.333", "66"},    // 66.7 truncated toward zero
      {"1.333", "-33"},   // -33.3 truncated toward zero
      {"-0.25", "125"},
      // beyond the 32-bit range the result is held at its limits; not-a-number gives 0
      {"1e300", "-2147483648"},
      {"-1e300", "2147483647"},
      {"nan", "0"},
  };
  ExpectEach(cases, std::size(cases), [](char* t) { EXPECT_EQ(ComplementPercent(t), t); });
}

TEST(TextToLong, Cases) {
  struct Case {
    const char* in;
    long value;
  };
  const Case cases[] = {
      {"", 0},           {"abc", 0},         {"12345", 12345},     {"-42x", -42},
      {"  +7", 7},       {"12.9", 12},       {"2147483647", 2147483647L},
      {"99999999999", 2147483647L},          {"-99999999999", -2147483648L},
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
