// The one-writer lock of a database file: a second process waits and is refused, the
// holder's own opens go through, and a file made only for the lock is not left behind.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "qvrflat/qvrflat.h"
#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

// A child process that holds the lock of path until the returned pipe is closed.
pid_t HoldInChild(const std::string& path, int* release) {
  int ready[2], hold[2];
  if (pipe(ready) != 0 || pipe(hold) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(hold[1]);
    char ok = QvHost_LockWriter(path.c_str(), 0) == 0 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    char byte;
    while (read(hold[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char ok = 0;
  if (read(ready[0], &ok, 1) != 1 || ok != 'y') ok = 0;
  close(ready[0]);
  if (ok == 0) {
    close(hold[1]);
    waitpid(pid, nullptr, 0);
    *release = -1;
    return -1;
  }
  *release = hold[1];
  return pid;
}

int Reap(pid_t pid, int release) {
  close(release);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(DbLock, AnotherProcessIsRefusedAfterItsWait) {
  std::string path = TestTempDir() + "/c.db";
  int release = -1;
  pid_t holder = HoldInChild(path, &release);
  ASSERT_GT(holder, 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(QvHost_LockWriter(path.c_str(), 300), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // QvHost_Open waits longer, then gives up with 3 and opens nothing.
  EXPECT_EQ(QvHost_Open(path.c_str()), 3);
  EXPECT_EQ(g_pCQvDb, nullptr);
  EXPECT_EQ(Reap(holder, release), 0);
  // Given back, the lock and the database are this process's.
  ASSERT_EQ(QvHost_LockWriter(path.c_str(), 0), 0);
  EXPECT_EQ(QvHost_HoldsWriterLock(path.c_str()), 1);
  EXPECT_EQ(QvHost_LockWriter(path.c_str(), 0), 0);  // held already
  ASSERT_EQ(QvHost_Open(path.c_str()), 0);
  QvHost_Close();
  EXPECT_EQ(QvHost_HoldsWriterLock(path.c_str()), 1);  // Close leaves a lock it did not take
  QvHost_UnlockWriter(path.c_str());
  EXPECT_EQ(QvHost_HoldsWriterLock(path.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(path));  // written by the open: kept
}

TEST(DbLock, OpenTakesTheLockAndCloseGivesItBack) {
  std::string path = TestTempDir() + "/own.db";
  ASSERT_EQ(QvHost_Open(path.c_str()), 0);
  EXPECT_EQ(QvHost_HoldsWriterLock(path.c_str()), 1);
  // Another program taking the same lock (flock(1), exit 7 when it is held) cannot.
  std::vector<std::string> probe = {"flock", "--nonblock", "--conflict-exit-code", "7", path, "true"};
  EXPECT_EQ(RunChild(probe).status, 7);
  QvHost_Close();
  EXPECT_EQ(QvHost_HoldsWriterLock(path.c_str()), 0);
  EXPECT_EQ(RunChild(probe).status, 0);
}

TEST(DbLock, AFileMadeForTheLockAloneIsRemovedAndNoFileIsRefused) {
  std::string dir = TestTempDir();
  std::string path = dir + "/new.db";
  ASSERT_EQ(QvHost_LockWriter(path.c_str(), 0), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(QvHost_LockWriter((dir + "/other.db").c_str(), 0), 2);  // one lock at a time
  QvHost_UnlockWriter(path.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  errno = 0;
  EXPECT_EQ(QvHost_LockWriter(dir.c_str(), 0), 2);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(QvHost_LockWriter((dir + "/no/such/dir/c.db").c_str(), 0), 2);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
