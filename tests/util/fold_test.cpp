// The code page 437 folding table byte by byte, and the folded comparison built on it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "util/text.h"

namespace {

// The folding of bytes 128 to 218 as the character families of the code page list it.
std::map<int, char> ExpectedHighFolds() {
  std::vector<int> bars = {169, 170, 179, 195, 198, 199, 200, 204, 211, 212, 213, 214, 217, 218};
  for (int b = 180; b <= 192; ++b) bars.push_back(b);
  const std::pair<char, std::vector<int>> families[] = {
      {'C', {128, 135}},
      {'U', {129, 150, 151, 154, 163}},
      {'E', {130, 136, 137, 138, 144}},
      {'A', {131, 132, 133, 134, 142, 143, 160}},
      {'I', {139, 140, 141, 161}},
      {'O', {147, 148, 149, 153, 162}},
      {'Y', {152}},
      {'N', {164, 165}},
      {'"', {174, 175}},
      {'|', bars},
      {'-', {193, 194, 196, 208, 210}},
      {'=', {202, 203, 205, 207, 209}},
      {'+', {197, 206, 215, 216}},
      {'\x90', {201}},
      {' ', {145, 146, 155, 156, 157, 158, 159, 166, 167, 168, 171, 172, 173, 176, 177, 178}},
  };
  std::map<int, char> folds;
  for (const auto& [result, bytes] : families) {
    for (int b : bytes) {
      EXPECT_TRUE(folds.emplace(b, result).second) << "byte " << b << " listed twice";
    }
  }
  return folds;
}

char ExpectedFold(int byte, const std::map<int, char>& high) {
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
  if (byte < 128) return static_cast<char>(byte);
  if (byte <= 218) return high.at(byte);
  return byte == 251 ? '=' : ' ';
}

TEST(FoldChar, EveryByte) {
  const std::map<int, char> high = ExpectedHighFolds();
  ASSERT_EQ(high.size(), 91u);  // every byte from 128 to 218 exactly once
  for (int byte = 0; byte < 256; ++byte) {
    char want = ExpectedFold(byte, high);
    EXPECT_EQ(FoldChar(byte), want) << "byte " << byte;
    // The same byte passed as a (signed) char.
    EXPECT_EQ(FoldChar(static_cast<char>(byte)), want) << "char of byte " << byte;
  }
}

TEST(FoldChar, NamedCases) {
  struct Case {
    int ch;
    char folded;
  };
  const Case cases[] = {
      {0x82, 'E'},  // é
      {0xA4, 'N'},  // ñ
      {'z', 'Z'}, {'a', 'A'}, {'Z', 'Z'}, {'1', '1'}, {0, 0}, {'-', '-'},
      {251, '='},   {240, ' '}, {255, ' '}, {219, ' '},
      {0x90, 'E'},  // É
      {201, '\x90'},  // a box corner folds to the byte of É, itself unfolded
  };
  for (const Case& c : cases) EXPECT_EQ(FoldChar(c.ch), c.folded) << "byte " << c.ch;
}

TEST(CompareFolded, Cases) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int result;
  };
  const Case cases[] = {
      {"\x90te", "ETE", 3, 0},  // É as 144
      {"\x82" "cole", "ECOLE", 5, 0},
      {"abc", "ABC", 3, 0},
      {"abc", "abd", 3, -1},
      {"abd", "abc", 3, 1},
      {"ab", "abc", 5, -1},  // a ends first
      {"abc", "ab", 5, 1},
      {"abcX", "abcY", 3, 0},  // only n characters are compared
      {"abc", "abc", 10, 0},   // equal texts end together before n
      {"", "", 4, 0},
      {"x", "y", 0, 0},
      {"x", "y", -1, 0},
      {"\xC9", "A", 1, -1},  // 201 folds to 0x90, below every plain character as signed
      {"\xFB", "=", 1, 0},
      {"BUREAU 5", "bureau", 6, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareFolded(c.a, c.b, c.n), c.result) << "'" << c.a << "' '" << c.b << "' " << c.n;
  }
}

}  // namespace
