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
#include "transfer_run.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

std::string KeywordPath() {
  std::string xfert2 = QV_XFERT2_PATH;
  return xfert2.substr(0, xfert2.rfind('/')) + "/t2.kw";
}

TEST(Xfert2LibraryExitDeathTest, SaysWhyWithTheLibrarysLineAndLeavesNoNewDatabase) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Handed to the library without xfert2's own header check, as a file changed under a
  // run would be.
  // The death test's child runs this test again in a process of its own: it finds the
  // files where the parent put them through the environment.
  if (std::getenv("XFERT2_EXIT_TEST_DIR") == nullptr)
    setenv("XFERT2_EXIT_TEST_DIR", (TestTempDir() + "/exit").c_str(), 1);
  std::string dir = std::getenv("XFERT2_EXIT_TEST_DIR");
  std::filesystem::create_directories(dir);
  std::string file = dir + "/headless.txt";
  WriteFile(file, "Maple\n#####\n");
  std::string db = dir + "/made.db", log = dir + "/run.log";
  EXPECT_EXIT(
      {
        xfert2::TransferRun run;
        run.extraction = "clients.txt";
        run.libraryPath = file;
        run.keywords = KeywordPath();
        run.dbPath = db;
        run.dbIsNew = true;
        for (const char* suffix : {"", "-wal", "-shm"}) WriteFile(db + suffix, "x");
        if (QvHost_Open(":memory:") != 0) std::exit(97);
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
