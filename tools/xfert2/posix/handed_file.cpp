// The handed file on Linux: pread, /proc/self/fd and temporary files removed at once.
#include "handed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace xfert2 {

// Retries only when a signal interrupts the read. The count is pread's own: it may be less than n,
// is 0 at the end of the file and negative on failure, with errno set.
long ReadAt(int fd, void* buffer, size_t n, uint64_t offset) {
  ssize_t r;
  do {
    r = pread(fd, buffer, n, static_cast<off_t>(offset));
  } while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

bool ReadAtKeepsOffset() { return true; }

// The path names this process's descriptor, so it works only while fd stays open.
std::string LibraryPathOf(int fd, const std::string&) { return "/proc/self/fd/" + std::to_string(fd); }

int TemporaryCopyFile(const std::string& dbPath, const std::string& shownName, std::string* libraryPath) {
  size_t slash = dbPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dbPath.substr(0, slash);
  std::string pattern = dir + "/.xfert2-resume-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    // The open descriptor keeps the nameless file alive; its space is freed at the last close,
    // even after a crash.
    unlink(name.data());
    *libraryPath = LibraryPathOf(fd, "");
    return fd;
  }
  std::fprintf(stderr,
               "xfert2: cannot make the working copy of %s in %s: %s. Free space there or "
               "make the directory writable, then run the transfer again. Nothing was "
               "transferred.\n",
               shownName.c_str(), dir.c_str(), std::strerror(errno));
  return -1;
}

// An empty TMPDIR counts as unset. Unlike TemporaryCopyFile, a failure prints nothing here: the
// caller gets -1 with mkostemp's errno.
int ScratchFile() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/xfert2-list-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.data());
  return fd;
}

}  // namespace xfert2
