// When the transfer library ends the process inside a run, xfert2's exit handler files
// the library's last lines in the log, says on standard error where and why the library
// stopped, and takes away a database the run made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library_log.h"
#include "qvrflat/qvrflat.h"
#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/headless_run.h"
#include "transfer_run.h"

namespace {

TEST(Xfert2LibraryExitDeathTest, SaysWhyWithTheLibrarysLineAndLeavesNoNewDatabase) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Handed to the library without xfert2's own header check, as a file changed under a
  // run would be.
  HeadlessFiles files = MakeHeadlessFiles(DeathTestDir("XFERT2_EXIT_TEST_DIR", "exit"));
  const std::string& db = files.db;
  const std::string& log = files.log;
  EXPECT_EXIT(
      {
        xfert2::TransferRun run;
        PrepareHeadlessRun(files, &run);
        if (!xfert2::OpenLibraryLog(log, db, false, 0, &run.log)) std::exit(99);
        xfert2::RunLibrary(&run);
        std::exit(98);  // the library returned instead of ending the process
      },
      testing::ExitedWithCode(1),
      "xfert2: the library logged 1 line into .*run\\.log:\n"
      "  1 \xC3\x97 No header at top of input file to indicate conversion type\n"
      "xfert2: the transfer library stopped reading clients.txt before its first client \\(its "
      "last log line: \"No header at top of input file to indicate conversion type\"\\)\\. "
      "Correct the file or make it again\\. Nothing was transferred\\.");
  EXPECT_EQ(ReadWholeFile(log), "No header at top of input file to indicate conversion type\n");
  unsetenv("XFERT2_EXIT_TEST_DIR");
  for (const char* suffix : {"", "-wal", "-shm"})
    EXPECT_FALSE(std::filesystem::exists(db + suffix)) << suffix;
}

}  // namespace
