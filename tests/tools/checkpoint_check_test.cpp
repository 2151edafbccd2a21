// The checkpoint check reads the lines the library's reader takes, no more and no fewer:
// each case is read by both and the accounts taken must be the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checkpoint_check.h"
#include "driver/account_table.h"
#include "support/extraction_file.h"
#include "support/host_db.h"
#include "support/stdio_redirect.h"

namespace {

std::vector<long> g_read;  // accounts the library's reader stored

void Collect(const char*, int account, int) { g_read.push_back(account); }

TEST(CheckpointCheck, TakesTheLinesTheLibraryTakes) {
  const std::string longTail(200, ' ');
  static const char kNul[] = "8 1 A\0junk\n0 1 B\n9 1 C\n";
  struct {
    const char* what;
    std::string bytes;
    std::vector<long> accounts;
  } cases[] = {
      {"plain lines", "1 1 A\n2 2 B\r\n\n3 3 C", {1, 2, 3}},
      {"the rest of a long line is dropped", "4 1 A" + longTail + "0 1 Z\n5 1 B\n", {4, 5}},
      {"a line of exactly the read size", std::string("6 1 ") + std::string(95, 'K') + "\n7 1 B\n", {6, 7}},
      {"a NUL hides the line end, so the next line is dropped", std::string(kNul, sizeof kNul - 1),
       {8, 9}},
      {"bad lines", "x\n10 1\n11 1 D\n", {11}},
  };
  // The reader stores only while a table is there: one made over no checkpoint file.
  std::filesystem::create_directories(TestTempDir() + "/empty");
  std::vector<unsigned char> fixed(16150);
  {
    CwdGuard cwd(TestTempDir() + "/empty");
    ReadCheckpoint(fixed.data(), 1);
  }
  for (const auto& c : cases) {
    std::string path = WriteTempFile("CHKPT", c.bytes);
    g_read.clear();
    {
      StdoutCapture log;
      ASSERT_TRUE(ReadCheckpointLines(path.c_str(), Collect)) << c.what;
      log.End();
    }
    EXPECT_EQ(g_read, c.accounts) << c.what;
    xfert2::CheckpointCheck check = xfert2::CheckCheckpointFile(path, xfert2::KnownClients{});
    EXPECT_EQ(check.problem, "") << c.what;
    std::vector<long> taken;
    for (const xfert2::CheckpointEntry& entry : check.entries) taken.push_back(entry.account);
    EXPECT_EQ(taken, c.accounts) << c.what;
  }
  FreeAccountTable();
}

}  // namespace
