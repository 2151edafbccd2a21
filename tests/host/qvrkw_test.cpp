// The keyword file container read through SysFileIn: sets and sections by name and
// number, bounded reads, and the damaged files that make every read fail.
#include <gtest/gtest.h>

#include <string>

#include "qvrkw/kwfile_writer.h"
#include "qvrkw/qvrkw.h"
#include "support/extraction_file.h"

namespace {

std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string Entry(const std::string& set, uint32_t number, uint32_t offset, uint32_t length) {
  std::string name = set;
  name.resize(8, '\0');
  return name + U32(number) + U32(offset) + U32(length);
}

// Hand-laid file: two sets, T1KW with sections 1 ("hello") and 2 ("xy"), then T2KW 1.
// Header 12 bytes, three entries of 20: data starts at 72.
std::string GoodFile() {
  return std::string("QVKWFILE") + U32(3) + Entry("T1KW", 1, 72, 5) + Entry("T1KW", 2, 77, 2) +
         Entry("T2KW", 1, 79, 3) + "hello" + "xy" + "abc";
}

std::string Read(SysFileIn& in, unsigned n) {
  std::string out(n, '\0');
  return in.Read(out.data(), n) ? out : "<fail>";
}

TEST(SysFileIn, ReadsTheSectionsOfItsSet) {
  std::string path = WriteTempFile("kw.bin", GoodFile());
  SysFileIn in;
  ASSERT_TRUE(in.Init(path.c_str(), "T1KW", 0, 0, 0));
  ASSERT_TRUE(in.OpenSectionRead(1));
  EXPECT_EQ(Read(in, 3), "hel");
  EXPECT_EQ(Read(in, 3), "<fail>");  // two bytes left: nothing is copied
  EXPECT_EQ(Read(in, 2), "lo");
  EXPECT_EQ(Read(in, 1), "<fail>");  // the next section's bytes are not this one's
  ASSERT_TRUE(in.OpenSectionRead(2));
  EXPECT_EQ(Read(in, 2), "xy");
  EXPECT_FALSE(in.OpenSectionRead(3));
  EXPECT_EQ(Read(in, 1), "<fail>");

  SysFileIn other;
  ASSERT_TRUE(other.Init(path.c_str(), "T2KW", 0, 0, 0));
  ASSERT_TRUE(other.OpenSectionRead(1));
  EXPECT_EQ(Read(other, 3), "abc");
  EXPECT_FALSE(SysFileIn().Init(path.c_str(), "T3KW", 0, 0, 0));
}

TEST(SysFileIn, WriterLaysOutTheSameBytes) {
  std::string bytes;
  ASSERT_TRUE(BuildKeywordFile({{"T1KW", 1, "hello"}, {"T1KW", 2, "xy"}, {"T2KW", 1, "abc"}}, &bytes));
  EXPECT_EQ(bytes, GoodFile());
  EXPECT_FALSE(BuildKeywordFile({{"NINECHARS", 1, ""}}, &bytes));
}

TEST(SysFileIn, DamagedFilesFailEveryRead) {
  std::string good = GoodFile();
  std::string badMagic = good;
  badMagic[7] = 'X';
  // The T2KW section runs one byte past the end: the whole file is refused.
  std::string pastEnd = std::string("QVKWFILE") + U32(2) + Entry("T1KW", 1, 52, 5) +
                        Entry("T2KW", 1, 57, 4) + "hello" + "abc";
  std::string hugeCount = std::string("QVKWFILE") + U32(0xFFFFFFFF) + Entry("T1KW", 1, 32, 0);
  struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", TestTempDir() + "/no-such.kw"},
      {"bad magic", WriteTempFile("magic.kw", badMagic)},
      {"section past the end", WriteTempFile("past.kw", pastEnd)},
      {"directory past the end", WriteTempFile("count.kw", hugeCount)},
      {"shorter than the header", WriteTempFile("short.kw", "QVKW")},
      {"empty file", WriteTempFile("empty.kw", "")},
  };
  for (const auto& c : cases) {
    SysFileIn in;
    EXPECT_FALSE(in.Init(c.path.c_str(), "T1KW", 0, 0, 0)) << c.name;
    EXPECT_FALSE(in.OpenSectionRead(1)) << c.name;
    EXPECT_EQ(Read(in, 1), "<fail>") << c.name;
  }
  // A second Init on a damaged file forgets the good one.
  SysFileIn in;
  ASSERT_TRUE(in.Init(WriteTempFile("good.kw", good).c_str(), "T1KW", 0, 0, 0));
  EXPECT_FALSE(in.Init(cases[1].path.c_str(), "T1KW", 0, 0, 0));
  EXPECT_FALSE(in.OpenSectionRead(1));
}

}  // namespace
