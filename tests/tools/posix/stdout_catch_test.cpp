// Catching standard output while the library runs: what each take returns, that what was
// written before the catch and after its release goes where standard output went, and
// that a take is whole past the stream's buffer.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "process_io.h"

namespace {

// Descriptor 1 on a temporary file for the test's life, so what reaches it can be read.
class StdoutOnFile {
 public:
  StdoutOnFile() {
    std::fflush(stdout);
    char name[] = "/tmp/stdout-catch-XXXXXX";
    m_fd = mkstemp(name);
    unlink(name);
    m_saved = dup(STDOUT_FILENO);
    dup2(m_fd, STDOUT_FILENO);
  }
  ~StdoutOnFile() {
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
    close(m_fd);
  }
  std::string Reached() {
    std::fflush(stdout);
    std::string bytes;
    char buf[4096];
    for (off_t at = 0;;) {
      ssize_t n = pread(m_fd, buf, sizeof buf, at);
      if (n <= 0) return bytes;
      bytes.append(buf, static_cast<size_t>(n));
      at += n;
    }
  }

 private:
  int m_fd = -1;
  int m_saved = -1;
};

TEST(StdoutCatch, TakesWhatWasWrittenSinceTheLastTakeAndNothingBeforeOrAfter) {
  StdoutOnFile file;
  std::printf("before ");  // still in the stream's buffer when the catch starts
  xfert2::CaughtOutput* caught = xfert2::CatchStdout();
  ASSERT_NE(caught, nullptr);
  std::string bytes = "left over";
  ASSERT_TRUE(xfert2::TakeCaught(caught, &bytes));
  EXPECT_EQ(bytes, "");
  std::printf("ERROR one %d\n", 1);
  ASSERT_TRUE(xfert2::TakeCaught(caught, &bytes));
  EXPECT_EQ(bytes, "ERROR one 1\n");
  ASSERT_TRUE(xfert2::TakeCaught(caught, &bytes));
  EXPECT_EQ(bytes, "");
  std::fputs("two, ", stdout);
  std::fwrite("three\n", 1, 6, stdout);
  ASSERT_TRUE(xfert2::TakeCaught(caught, &bytes));
  EXPECT_EQ(bytes, "two, three\n");
  std::printf("dropped at the release\n");
  xfert2::ReleaseStdout(caught);
  std::printf("after\n");
  EXPECT_EQ(file.Reached(), "before after\n");
}

TEST(StdoutCatch, ATakeHoldsEveryByteWrittenPastTheStreamsBuffer) {
  StdoutOnFile file;
  xfert2::CaughtOutput* caught = xfert2::CatchStdout();
  ASSERT_NE(caught, nullptr);
  std::string line(199, 'x');
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    line[0] = static_cast<char>('a' + i % 26);
    std::printf("%s\n", line.c_str());
    expected += line + "\n";
  }
  std::string bytes;
  ASSERT_TRUE(xfert2::TakeCaught(caught, &bytes));
  EXPECT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected);
  xfert2::ReleaseStdout(caught);
  EXPECT_EQ(file.Reached(), "");
}

}  // namespace
