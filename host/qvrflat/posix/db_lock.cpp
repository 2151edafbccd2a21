// The one-writer lock of a database file: an exclusive flock on the file itself, which
// readers never take, so they go on reading while a writer holds it. SQLite's own locks
// are POSIX record locks, which flock does not touch; the descriptor is closed only after
// every SQLite connection of the process to the file is, because closing any descriptor
// of a file drops the process's record locks on it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "qvrflat/qvrflat.h"

namespace {

constexpr int POLL_MS = 50;  // between two tries while another process holds the lock

int g_lockFd = -1;       // the locked file, -1 when this process holds no lock
bool g_created = false;  // the file was made (empty) for the lock

bool SameFile(int fd, const char* path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Opens the database file for the lock, making it (empty, which SQLite takes for a new
// database) when it is not there. -1 with errno on failure.
int OpenForLock(const char* path, bool* created) {
  *created = false;
  for (;;) {
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      *created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;  // else another process made it just now: open that
  }
}

}  // namespace

extern "C" int QvHost_LockWriter(const char* dbPath, int waitMs) {
  if (dbPath == nullptr) return 2;
  if (g_lockFd >= 0) return SameFile(g_lockFd, dbPath) ? 0 : 2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    bool created = false;
    int fd = OpenForLock(dbPath, &created);
    if (fd < 0) return 2;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      errno = EINVAL;  // a directory or a device is no database file
      return 2;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The holder before may have removed the file it had made: the lock must be on
      // the file the path names now.
      if (SameFile(fd, dbPath)) {
        g_lockFd = fd;
        g_created = created;
        return 0;
      }
      close(fd);
      continue;
    }
    int error = errno;
    close(fd);
    if (error != EWOULDBLOCK && error != EINTR) {
      errno = error;
      return 2;
    }
    if (std::chrono::steady_clock::now() >= deadline) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  }
}

extern "C" int QvHost_HoldsWriterLock(const char* dbPath) {
  return g_lockFd >= 0 && dbPath != nullptr && SameFile(g_lockFd, dbPath) ? 1 : 0;
}

extern "C" void QvHost_UnlockWriter(const char* dbPath) {
  if (g_lockFd < 0) return;
  // A file made for the lock and still empty was never written: leave nothing behind.
  struct stat info;
  if (g_created && dbPath != nullptr && SameFile(g_lockFd, dbPath) && fstat(g_lockFd, &info) == 0 &&
      info.st_size == 0)
    unlink(dbPath);
  close(g_lockFd);
  g_lockFd = -1;
  g_created = false;
}
