// The normalisation of field texts and the percent complement, case by case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Calls f with every text of 1 to maxLen characters drawn from alphabet.
template <typename F>
void ForEachText(const char* alphabet, size_t maxLen, F f) {
  const size_t letters = std::strlen(alphabet);
  for (size_t len = 1; len <= maxLen; ++len) {
    std::vector<size_t> digit(len, 0);
    for (;;) {
      std::string text(len, ' ');
      for (size_t i = 0; i < len; ++i) text[i] = alphabet[digit[i]];
      f(text);
      size_t i = 0;
      while (i < len && ++digit[i] == letters) digit[i++] = 0;
      if (i == len) break;
    }
  }
}

// The inline answers (the texts the cleaning keeps, and the amounts whose commas alone
// are dropped) against the full rules: every text of the characters the rules look at
// (blanks, the placeholders' first characters, the brackets, commas and points, a digit
// and letters), and longer ones of the amount characters, where the comma patterns lie
// further from the end.
TEST(CleanFieldText, QuickAnswerAgreesWithFullRules) {
  size_t kept = 0;
  auto check = [&kept](const std::string& text) {
    char quick[FIELD_BUF_SIZE];
    char full[FIELD_BUF_SIZE];
    std::memcpy(quick, text.c_str(), text.size() + 1);
    std::memcpy(full, text.c_str(), text.size() + 1);
    size_t quickLen = CleanFieldTextOfLength(quick, text.size());
    size_t fullLen = CleanFieldTextFully(full, text.size());
    ASSERT_EQ(quickLen, fullLen) << "'" << text << "'";
    ASSERT_STREQ(quick, full) << "'" << text << "'";
    if (CleaningKeepsText(text.c_str(), text.size())) {
      ASSERT_EQ(std::string(full), text) << "kept by the quick test: '" << text << "'";
      ++kept;
    }
  };
  ForEachText(" .0(),1-Nn#/_DyA", 4, check);
  ForEachText("1,. 0", 8, check);
  ForEachText("1,.A-", 8, check);  // amounts with commas, and texts that only look like them
  // The quick test answers for most of them, not only for none.
  EXPECT_GT(kept, 10000u) << kept;
}

// The dropping of commas against the rule written out plainly: a text of amount
// characters alone (digits, ",", "." and "-") in one of the two patterns loses every comma.
TEST(CleanFieldText, DroppingOfCommasFollowsTheRule) {
  auto rule = [](std::string text) {
    size_t len = text.size();
    bool pattern = len >= 5 && (text[len - 4] == ',' ||
                                (len >= 7 && text[len - 3] == '.' && text[len - 7] == ','));
    if (!pattern || text.find_first_not_of("0123456789,.-") != std::string::npos) return text;
    std::erase(text, ',');
    return text;
  };
  auto check = [&rule](const std::string& text) {
    char buf[FIELD_BUF_SIZE];
    std::memcpy(buf, text.c_str(), text.size() + 1);
    size_t len = DropThousandsCommas(buf, text.size());
    std::string expected = rule(text);
    ASSERT_EQ(std::string(buf), expected) << "'" << text << "'";
    ASSERT_EQ(len, expected.size()) << "'" << text << "'";
  };
  ForEachText("1,.A-", 8, check);
  ForEachText("9,. ", 9, check);
}

TEST(CleanFieldText, QuickTestCases) {
  struct Case {
    const char* text;
    bool kept;
  };
  const Case cases[] = {
      {"ACME LTD", true},    {"1234", true},        {"1234.50", true},  {"1234,56", true},
      {"-12", true},         {"A", true},           {" A", false},      {"A ", false},
      {"0.00", false},       {"(12)", false},       {"NIL", false},     {"nothing", false},
      {"1,234", false},      {"12,345.67", false},  {"Dave", false},    {"yes", false},
      {"12,34", true},       {"1,23.45", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CleaningKeepsText(c.text, std::strlen(c.text)), c.kept) << "'" << c.text << "'";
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

}  // namespace
