// Word-by-word name matching: SameWord, NextWord and SameWords.
#include <gtest/gtest.h>

#include <string>

#include "tests/util/exact_buffer.h"
#include "util/text.h"

namespace {

TEST(SameWord, Cases) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"Inc.", "INC", true},
      {"A:", "A", false},  // the colon is removed from the second word only
      {"A", "A:", true},
      {"ltd,;.", "LTD", true},
      {"L.T.D", "ltd", true},
      {"A B", "AB", true},
      {"ABC", "ABD", false},
      {"ABC", "AB", false},
      {"", ".", true},
      {"A-B", "AB", false},  // a dash is not punctuation here
      {"Si\xE8ge", "SIEGE", false},
      // At most 80 characters of each are kept.
      {std::string(85, 'X'), std::string(80, 'X'), true},
      {std::string(80, 'X'), std::string(80, 'X') + ":Y", true},
      {std::string(79, 'X'), std::string(80, 'X'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameWord(c.a.c_str(), c.b.c_str()) == 0, c.same) << "'" << c.a << "' '" << c.b << "'";
  }
}

TEST(NextWord, WalksTheWords) {
  const char text[] = "  HEAD  OFFICE ";
  char word[16];
  unsigned pos = 0;
  ASSERT_EQ(NextWord(text, word, sizeof word, &pos), word);
  EXPECT_STREQ(word, "HEAD");
  EXPECT_EQ(pos, 8u);  // past the blanks after the word
  ASSERT_EQ(NextWord(text, word, sizeof word, &pos), word);
  EXPECT_STREQ(word, "OFFICE");
  EXPECT_EQ(pos, 15u);
  // At the end: an empty word and null.
  EXPECT_EQ(NextWord(text, word, sizeof word, &pos), nullptr);
  EXPECT_STREQ(word, "");
  EXPECT_EQ(pos, 15u);
}

TEST(NextWord, NullWithoutWriting) {
  char word[8] = "KEEP";
  unsigned pos = 4;
  EXPECT_EQ(NextWord("ABC", word, sizeof word, &pos), nullptr);  // beyond the end
  EXPECT_STREQ(word, "KEEP");
  EXPECT_EQ(pos, 4u);
  pos = 0;
  EXPECT_EQ(NextWord(nullptr, word, sizeof word, &pos), nullptr);
  EXPECT_STREQ(word, "KEEP");
  EXPECT_EQ(NextWord("ABC", word, 0, &pos), nullptr);
  EXPECT_STREQ(word, "KEEP");
}

TEST(NextWord, EmptyAndBlankTexts) {
  char word[8] = "KEEP";
  unsigned pos = 0;
  EXPECT_EQ(NextWord("", word, sizeof word, &pos), nullptr);
  EXPECT_STREQ(word, "");
  pos = 0;
  EXPECT_EQ(NextWord("   ", word, sizeof word, &pos), nullptr);
  EXPECT_EQ(pos, 3u);
}

TEST(NextWord, LongWordIsCutAndSkippedWhole) {
  auto word = ExactBuffer("", 4);
  unsigned pos = 0;
  ASSERT_NE(NextWord("ABCDEFG HI", word.get(), 4, &pos), nullptr);
  EXPECT_STREQ(word.get(), "ABC");
  EXPECT_EQ(pos, 8u);
  ASSERT_NE(NextWord("ABCDEFG HI", word.get(), 4, &pos), nullptr);
  EXPECT_STREQ(word.get(), "HI");
}

TEST(SameWords, Cases) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"SIEGE SOCIAL", "Siege social inc.", true},
      {"SIEGE SOCIAL", "Social, Siege", true},
      {"SIEGE SOCIAL", "Si\xE8ge social", false},  // the accented word differs
      {"HEAD OFFICE", "Office - head", true},      // '-' matches nothing, which is allowed
      {"HEAD OFFICE", "HEAD", false},
      {"HEAD", "", false},
      {"A A", "A", true},  // a word of b may match several words of a
      {"XHEAD_OFF_PHONE", "xhead_off_phone", true},
      {"JEAN TREMBLAY", "  Tremblay,   Jean  ", true},
      {"JEAN TREMBLAY", "Jean-Tremblay", false},
      // A first text without words matches nothing.
      {"", "ANY", false},
      {"   ", "ANY", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameWords(c.a.c_str(), c.b.c_str()) == 0, c.same) << "'" << c.a << "' '" << c.b << "'";
  }
}

TEST(SameWords, WholeFieldTexts) {
  // Two 80-character texts of forty one-letter words, in opposite orders.
  std::string forward, backward;
  for (int i = 0; i < 40; ++i) {
    forward += std::string(1, static_cast<char>('A' + i % 26)) + " ";
    backward = std::string(1, static_cast<char>('a' + i % 26)) + " " + backward;
  }
  auto a = ExactBuffer(forward);
  auto b = ExactBuffer(backward);
  EXPECT_EQ(SameWords(a.get(), b.get()), 0);
  auto one = ExactBuffer(std::string(80, 'Q'));
  EXPECT_EQ(SameWords(one.get(), one.get()), 0);
  EXPECT_NE(SameWords(one.get(), b.get()), 0);
}

}  // namespace
