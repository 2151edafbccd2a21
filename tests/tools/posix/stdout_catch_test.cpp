// The capture file that catches the library's standard output: what each take returns,
// and the emptying once it holds enough, through a second descriptor as stdout is one.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "process_io.h"

namespace {

void Write(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

long FileSize(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

TEST(CaptureFile, EachTakeReturnsWhatWasWrittenSinceTheLast) {
  int fd = xfert2::OpenCaptureFile();
  ASSERT_GE(fd, 0);
  int out = dup(fd);  // shares the offset, as standard output does
  long taken = 0;
  std::string bytes = "left";
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes, "");
  Write(out, "ERROR one\n");
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes, "ERROR one\n");
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes, "");
  Write(out, "two, ");
  Write(out, "three\n");
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes, "two, three\n");
  EXPECT_EQ(taken, 21);
  close(out);
  close(fd);
}

TEST(CaptureFile, IsEmptiedOnceItHoldsTheKeptSizeAndGoesOnFromItsStart) {
  int fd = xfert2::OpenCaptureFile();
  ASSERT_GE(fd, 0);
  int out = dup(fd);
  long taken = 0;
  std::string bytes;
  std::string big(static_cast<size_t>(xfert2::kCaptureKept) - 3, 'x');
  Write(out, big);
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes.size(), big.size());
  EXPECT_EQ(FileSize(fd), xfert2::kCaptureKept - 3);  // not yet at the kept size
  Write(out, "abcdef\n");                              // crosses it
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes, "abcdef\n");
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(FileSize(fd), 0);
  // The shared offset went back to 0 with it: the next lines start the file again.
  Write(out, "after\n");
  EXPECT_EQ(FileSize(fd), 6);
  ASSERT_TRUE(xfert2::TakeCaptured(fd, &taken, &bytes));
  EXPECT_EQ(bytes, "after\n");
  close(out);
  close(fd);
}

}  // namespace
