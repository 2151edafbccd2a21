// Identification numbers formatted through a mask: MaskCharMatch and ApplyMask.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/util/exact_buffer.h"
#include "util/text.h"

namespace {

TEST(MaskCharMatch, Cases) {
  struct Case {
    char ch;
    char maskCh;
    int result;
  };
  const Case cases[] = {
      // a mask letter takes any letter
      {'a', 'A', 0}, {'Z', 'b', 0}, {'5', 'A', 1}, {'-', 'A', 1}, {'\x82', 'A', 1},
      // a mask digit takes any digit
      {'5', '9', 0}, {'0', '1', 0}, {'a', '9', 1}, {' ', '9', 1},
      // a literal meets a separator, or a letter or digit to insert before
      {'-', '-', 2}, {' ', '-', 2}, {'/', '-', 2}, {'a', '-', 3}, {'5', '-', 3},
      // terminators
      {0, 0, 2}, {0, 'A', 1}, {0, '9', 1}, {0, '-', 1}, {'A', 0, 1}, {'-', 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskCharMatch(c.ch, c.maskCh), c.result)
        << "ch " << int(c.ch) << " mask " << int(c.maskCh);
  }
}

TEST(ApplyMask, Cases) {
  struct Case {
    std::string text;
    std::string mask;
    std::string out;
    int result;
  };
  const std::string kBn = "9-AAAA-9999-9";
  const std::string kNine = "123-456-789";
  const Case cases[] = {
      {"1abcd12341", kBn, "1-ABCD-1234-1", 0},
      {"1 ABCD 1234 1", kBn, "1-ABCD-1234-1", 0},  // blanks become the mask's dashes
      {"1-abcd-1234-1  ", kBn, "1-ABCD-1234-1", 0},
      {"123456789", kNine, "123-456-789", 0},
      {"123-456-789", kNine, "123-456-789", 0},
      {"123456789   ", kNine, "123-456-789", 0},
      {"12345678", kNine, "12345678", 9},       // one place past its end
      {"12345678  ", kNine, "12345678", 9},     // and it keeps its trimmed form
      {"1234567890", kNine, "1234567890", 10},  // at its first extra character
      {"A23456789", kNine, "A23456789", 1},
      {"12-3456789", kNine, "12-3456789", 3},
      {"\x82" "BC", "AAA", "\x82" "BC", 1},   // an accented letter is no letter
      {"", kNine, "", 1},
      {"", "", "", 0},
      {"   ", "", "", 0},
      {"AB", "", "AB", 1},
  };
  for (const Case& c : cases) {
    // Room for the longer of the text and the masked result, and no more.
    auto buf = ExactBuffer(c.text, std::max(c.text.size(), c.mask.size()) + 1);
    EXPECT_EQ(ApplyMask(buf.get(), c.mask.c_str()), c.result)
        << "text '" << c.text << "' mask '" << c.mask << "'";
    EXPECT_EQ(std::string(buf.get()), c.out) << "text '" << c.text << "' mask '" << c.mask << "'";
  }
}

TEST(ApplyMask, MaskCutToItsLimit) {
  // A mask longer than MASK_MAX counts as its first MASK_MAX characters.
  const std::string mask(90, '9');
  const std::string digits(MASK_MAX, '7');
  auto fits = ExactBuffer(digits, 81);
  EXPECT_EQ(ApplyMask(fits.get(), mask.c_str()), 0);
  EXPECT_EQ(std::string(fits.get()), digits);
  auto tooLong = ExactBuffer(digits + "7", 81);
  EXPECT_EQ(ApplyMask(tooLong.get(), mask.c_str()), MASK_MAX + 1);
  EXPECT_EQ(std::string(tooLong.get()), digits + "7");
}

TEST(ApplyMask, FieldTextAtTheLimit) {
  const std::string text(80, '1');
  auto buf = ExactBuffer(text, 81);
  EXPECT_EQ(ApplyMask(buf.get(), "123-456-789"), 10);
  EXPECT_EQ(std::string(buf.get()), text);
}

}  // namespace
