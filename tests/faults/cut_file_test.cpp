// A sample file cut at every byte offset: each run ends with the result its remaining
// bytes call for (a fatal header, a version mismatch or a completed run), and the
// database it leaves is consistent. Each run is a child process, as a fatal condition
// ends the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/child_process.h"
#include "support/db_check.h"
#include "support/extraction_file.h"
#include "support/fault_run.h"

namespace {

int EndEachClient(void*, int code, char*) {
  if (code == 11 || code == 12) QvHost_EndClient();
  return 0;
}

// Starts a whole transfer of file into db in a child; its process id.
pid_t StartTransfer(const std::string& file, const std::string& db) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(99);
    if (QvHost_Open(db.c_str()) != 0) _exit(98);
    XferT2_SetCallBack(1, nullptr, EndEachClient);
    char noKeywords[] = "";
    int result = Xfer_T2(0, file.c_str(), noKeywords, "", "", 0, 0, 0, 0, 0, 1);
    QvHost_Close();
    _exit(result);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr size_t PARALLEL_RUNS = 8;  // cuts run side by side, each with its own files

// The result a file cut after n bytes of "#{CT2 V2024\n..." must give.
int ExpectedResult(size_t n) {
  if (n < 5) return 1;    // no header, or no conversion type in it yet
  if (n < 11) return 4;   // the version tag is missing or cut short
  return 0;
}

TEST(CutFile, EveryByteOffsetOfASampleEndsDefinedAndConsistent) {
  std::string sample = ReadWholeFile(std::string(QV_SOURCE_DIR) + "/data/samples/sample_ct2.txt");
  ASSERT_GT(sample.size(), 1000u);
  ASSERT_EQ(sample.rfind("#{CT2 V2024\n", 0), 0u);
  // Thousands of small databases: in memory-backed /dev/shm when there is one, where
  // the syncs of each run cost nothing.
  std::string dir = TestTempDir();
  if (access("/dev/shm", W_OK) == 0) {
    dir = "/dev/shm/qvcut-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
  }
  int failures = 0;
  for (size_t first = 0; first <= sample.size() && failures < 5; first += PARALLEL_RUNS) {
    pid_t pids[PARALLEL_RUNS] = {};
    for (size_t k = 0; k < PARALLEL_RUNS && first + k <= sample.size(); ++k) {
      std::string file = dir + "/cut" + std::to_string(k) + ".txt";
      std::string db = dir + "/cut" + std::to_string(k) + ".db";
      std::ofstream(file, std::ios::binary | std::ios::trunc)
          .write(sample.data(), static_cast<std::streamsize>(first + k));
      RemoveDatabase(db);
      pids[k] = StartTransfer(file, db);
    }
    for (size_t k = 0; k < PARALLEL_RUNS && first + k <= sample.size(); ++k) {
      size_t n = first + k;
      int result = ExitStatus(pids[k]);
      DbCheck check = CheckDatabase(dir + "/cut" + std::to_string(k) + ".db");
      bool ok = result == ExpectedResult(n) && check.opened && check.integrity == "ok" &&
                check.incomplete.empty() && check.clients.size() <= 3;
      if (!ok) ++failures;
      EXPECT_TRUE(ok) << "cut at " << n << ": result " << result << ", integrity "
                      << check.integrity << ", " << check.clients.size() << " clients\n"
                      << check.incomplete;
    }
  }
  if (dir.rfind("/dev/shm/", 0) == 0) {
    for (size_t k = 0; k < PARALLEL_RUNS; ++k) {
      std::remove((dir + "/cut" + std::to_string(k) + ".txt").c_str());
      RemoveDatabase(dir + "/cut" + std::to_string(k) + ".db");
    }
    rmdir(dir.c_str());
  }
}

}  // namespace
