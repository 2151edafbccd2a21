// Blank and comma removal, trimming, filling to a width, bounded copying and the ASCII case
// helpers, case by case.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "tests/util/exact_buffer.h"
#include "util/text.h"

namespace {

const std::string k80(80, 'X');

TEST(RemoveSpaces, Cases) {
  struct Case {
    std::string in;
    std::string out;
    int len;
  };
  const Case cases[] = {
      {" 12 3 ", "123", 3},
      {"", "", 0},
      {"    ", "", 0},
      {"A\tB", "A\tB", 3},        // only the space character is a blank
      {"R 123 456 RC", "R123456RC", 9},
      {k80, k80, 80},             // exactly the field limit stays whole
      {" " + k80 + " ", k80, 80},
      {k80 + "YZ", k80, 80},      // never more than 80 characters
      {"AB " + k80, "AB" + std::string(78, 'X'), 80},
  };
  for (const Case& c : cases) {
    auto buf = ExactBuffer(c.in);
    EXPECT_EQ(RemoveSpaces(buf.get()), c.len) << "input '" << c.in << "'";
    EXPECT_EQ(std::string(buf.get()), c.out) << "input '" << c.in << "'";
  }
}

TEST(TrimTrailing, Cases) {
  struct Case {
    std::string in;
    std::string out;
    int last;
  };
  const Case cases[] = {
      {"MONTREAL, ", "MONTREAL", 7},
      {", ,", "", -1},
      {"", "", -1},
      {"A,B ,", "A,B", 2},       // inner commas and blanks stay
      {" ,A", " ,A", 2},         // leading ones too
      {"A;", "A;", 1},           // only commas and blanks are trimmed
      {k80 + ",", k80, 79},
  };
  for (const Case& c : cases) {
    auto buf = ExactBuffer(c.in);
    EXPECT_EQ(TrimTrailing(buf.get()), c.last) << "input '" << c.in << "'";
    EXPECT_EQ(std::string(buf.get()), c.out) << "input '" << c.in << "'";
  }
}

// Runs op on each input in a buffer of exactly its size.
void ExpectEach(std::initializer_list<std::pair<std::string, std::string>> cases,
                void (*op)(char*)) {
  for (const auto& [in, out] : cases) {
    auto buf = ExactBuffer(in);
    op(buf.get());
    EXPECT_EQ(std::string(buf.get()), out) << "input '" << in << "'";
  }
}

TEST(RemoveCommas, Cases) {
  ExpectEach(
      {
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
      },
      RemoveCommas);
}

TEST(TrimLeadingBlanks, Cases) {
  ExpectEach({{"", ""}, {"   ", ""}, {"  a b ", "a b "}, {"a", "a"}, {"\t a", "\t a"}},
             TrimLeadingBlanks);
}

TEST(TrimTrailingBlanks, CasesAndLength) {
  struct Case {
    std::string in;
    std::string out;
    int length;
  };
  const Case cases[] = {
      {"", "", 0}, {"   ", "", 0}, {" a b  ", " a b", 4}, {"a", "a", 1}, {"a\t ", "a\t", 2},
  };
  for (const Case& c : cases) {
    auto buf = ExactBuffer(c.in);
    EXPECT_EQ(TrimTrailingBlanks(buf.get()), c.length) << "input '" << c.in << "'";
    EXPECT_EQ(std::string(buf.get()), c.out) << "input '" << c.in << "'";
  }
}

TEST(PadWithSpaces, Cases) {
  struct Case {
    std::string in;
    unsigned width;
    std::string out;
  };
  const Case cases[] = {
      {"AB", 4, "AB  "},
      {"ABCDEF", 4, "ABCD"},
      {"ABCD", 4, "ABCD"},
      {"", 3, "   "},
      {"ABC", 0, ""},
      {"", 80, std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    // The buffer holds width + 1 bytes, or the text if that is longer.
    auto buf = ExactBuffer(c.in, std::max<size_t>(c.width + 1, c.in.size() + 1));
    PadWithSpaces(buf.get(), c.width);
    EXPECT_EQ(std::string(buf.get()), c.out) << "input '" << c.in << "' width " << c.width;
  }
}

TEST(PadWithSpaces, LooksNoFurtherThanWidth) {
  // Five characters and no terminator: a longer text is cut without reading its end.
  auto buf = UnterminatedBuffer("ABCDE");
  PadWithSpaces(buf.get(), 4);
  EXPECT_STREQ(buf.get(), "ABCD");
}

TEST(CopyBounded, Cases) {
  struct Case {
    const char* src;
    int size;
    const char* dst;  // dst afterwards; it starts as "????????"
    int copied;
  };
  const Case cases[] = {
      {"ABCDEF", 4, "ABC", 3},
      {"AB", 4, "AB", 2},
      {"ABC", 4, "ABC", 3},
      {"", 4, "", 0},
      {"ABC", 1, "", 0},
      {nullptr, 4, "", 0},
      // No room at all: nothing is written, not even a terminator.
      {"ABC", 0, "????????", 0},
      {"ABC", -3, "????????", 0},
      {nullptr, 0, "????????", 0},
  };
  for (const Case& c : cases) {
    char dst[9] = "????????";
    EXPECT_EQ(CopyBounded(dst, c.src, c.size), c.copied)
        << "src '" << (c.src ? c.src : "(null)") << "' size " << c.size;
    EXPECT_STREQ(dst, c.dst) << "src '" << (c.src ? c.src : "(null)") << "' size " << c.size;
  }
}

TEST(CopyBounded, WritesOnlyWithinSize) {
  auto dst = ExactBuffer("", 4);
  EXPECT_EQ(CopyBounded(dst.get(), "ABCDEFGH", 4), 3);
  EXPECT_STREQ(dst.get(), "ABC");
}

TEST(CopyBounded, ReadsSourceOnlyUpToSize) {
  auto src = UnterminatedBuffer("ABCDEF");  // no terminator within the source
  char dst[8];
  EXPECT_EQ(CopyBounded(dst, src.get(), 4), 3);
  EXPECT_STREQ(dst, "ABC");
}

TEST(CopyBounded, OverlapMovesCorrectly) {
  char back[] = "ABCDEF";
  EXPECT_EQ(CopyBounded(back, back + 2, 7), 4);
  EXPECT_STREQ(back, "CDEF");
  char ahead[8] = "ABCDEF";
  EXPECT_EQ(CopyBounded(ahead + 1, ahead, 6), 5);
  EXPECT_STREQ(ahead, "AABCDE");
}

TEST(CaseHelpers, OnlyAsciiLettersChangeCase) {
  EXPECT_EQ(UpperAscii('a'), 'A');
  EXPECT_EQ(UpperAscii('z'), 'Z');
  EXPECT_EQ(UpperAscii('Q'), 'Q');
  EXPECT_EQ(UpperAscii('1'), '1');
  EXPECT_EQ(UpperAscii('\xE9'), '\xE9');  // an accented letter stays
  EXPECT_EQ(CompareNoCase("Inc", "INC"), 0);
  EXPECT_LT(CompareNoCase("ABC", "abd"), 0);
  EXPECT_GT(CompareNoCase("abc", "AB"), 0);
  EXPECT_GT(CompareNoCase("A", ""), 0);
  EXPECT_NE(CompareNoCase("\xE9", "\xC9"), 0);
  EXPECT_TRUE(StartsWithNoCase("c.p. 45", "C.P."));
  EXPECT_TRUE(StartsWithNoCase("ABC", ""));
  EXPECT_FALSE(StartsWithNoCase("C.", "C.P."));
  EXPECT_FALSE(StartsWithNoCase("", "A"));
}

}  // namespace
