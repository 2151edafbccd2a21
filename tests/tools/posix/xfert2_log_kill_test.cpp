// The library's log is written to its file a piece at a time, not at every client: a run
// killed part way still has in its log file the lines of every client it showed as stored.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/fault_run.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;

TEST(Xfert2LogKill, AKilledRunsLogHoldsTheLinesOfEveryClientShownStored) {
  std::string file = GeneratedFile(400);  // its clients each log a line or more
  std::string db = TestTempDir() + "/log_kill.db", log = TestTempDir() + "/log_kill.log";
  RemoveDatabase(db);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);  // the run waits on its lines: it cannot end first
  int out = open("/dev/null", O_WRONLY);
  pid_t pid = StartChild({kXfert2, "transfer", file, "--db", db, "--log", log, "--verbose"}, out, pipeFds[1]);
  close(pipeFds[1]);
  close(out);
  // --verbose shows a client once its group is committed; 120 of them span groups.
  std::string err;
  char ch;
  while (err.find("xfert2: client 120/") == std::string::npos && read(pipeFds[0], &ch, 1) == 1) err += ch;
  kill(pid, SIGKILL);
  close(pipeFds[0]);
  ASSERT_EQ(WaitChild(pid), 128 + SIGKILL) << err;
  ASSERT_NE(err.find("xfert2: client 120/"), std::string::npos) << err;
  // The log of the whole run up to the lines of the first client after those shown.
  std::string whole = TestTempDir() + "/log_whole.log";
  RemoveDatabase(db + "2");
  ASSERT_EQ(RunChild({kXfert2, "transfer", file, "--db", db + "2", "--log", whole, "--quiet"}).status, 0);
  std::string expected = ReadWholeFile(whole);
  size_t after = std::string::npos;
  for (int position = 121; position <= 400 && after == std::string::npos; ++position)
    after = expected.find("xfert2: client " + std::to_string(position) + ", line ");
  ASSERT_NE(after, std::string::npos);
  ASSERT_NE(expected.find("xfert2: client "), after) << "no client before 121 logged a line";
  expected.resize(after);
  std::string written = ReadWholeFile(log);
  EXPECT_EQ(written.substr(0, expected.size()), expected)
      << "the lines of a client shown stored are missing from the log file";
}

}  // namespace
