// ReadLine: the line-end rules of the extraction file, over small byte strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "extract/loader.h"
#include "support/extraction_file.h"

namespace {

// Every line ReadLine gives for the bytes, read with the given max into a 256-byte buffer.
std::vector<std::string> ReadAllLines(const std::string& bytes, int max) {
  std::string path = WriteTempFile("lines.txt", bytes);
  FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<std::string> lines;
  char buffer[LINE_BUFF_SIZE + 1];
  while (ReadLine(buffer, max, f) != nullptr) {
    buffer[max] = 0;  // the caller cuts a line of max bytes
    lines.emplace_back(buffer);
  }
  std::fclose(f);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(ReadLine, LineEndsAndSpecialBytes) {
  const std::string long300(300, 'x');
  const std::string exact254(254, 'y');
  const LineCase cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lfcr", "a\n\rb\n\r", {"a", "b"}},
      {"crcr is two ends", "a\r\rb", {"a", "", "b"}},
      {"lflf is two ends", "a\n\nb", {"a", "", "b"}},
      {"crlf then lf", "a\r\n\nb", {"a", "", "b"}},
      {"byte 26 reads as >", std::string("x\x1Ay\n"), {"x>y"}},
      {"last line without line end", "abcdefgh\nabc", {"abcdefgh", "abc"}},
      {"over-long line loses its rest", long300 + "\nnext\n", {std::string(255, 'x'), "next"}},
      {"over-long line ending in crlf", long300 + "\r\nnext", {std::string(255, 'x'), "next"}},
      {"line of exactly max", std::string(255, 'z') + "\nnext", {std::string(255, 'z'), "next"}},
      // The CR is the last byte read; its LF partner lies past the read and is skipped.
      {"partner past the read", exact254 + "\r\nz", {exact254, "z"}},
      {"empty file", "", {}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(ReadAllLines(c.bytes, 255), c.lines) << c.name;
}

TEST(ReadLine, NulInsideLineEndsTheText) {
  std::vector<std::string> lines = ReadAllLines(std::string("ab\0cd\nef\n", 9), 255);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ab");
  EXPECT_EQ(lines[1], "ef");
}

}  // namespace
