// Capture files and the terminal's width on Linux: a memory file (or a temporary file
// removed at once) and the terminal's window size.
#include "process_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace xfert2 {

int OpenCaptureFile() {
  int fd = memfd_create("xfert2-log", MFD_CLOEXEC);
  if (fd >= 0) return fd;
  // Where memory files are not to be had; removed at once, so nothing is left behind
  // even when the process is killed.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/xfert2-log-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.data());
  return fd;
}

bool TakeCaptured(int fd, long* taken, std::string* bytes) {
  bytes->clear();
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  long size = static_cast<long>(info.st_size);
  if (size < *taken) *taken = 0;  // emptied by someone else: read it from the start
  bytes->resize(static_cast<size_t>(size - *taken));
  size_t done = 0;
  while (done < bytes->size()) {
    ssize_t n = pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(*taken + done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  *taken += static_cast<long>(done);
  if (*taken < kCaptureKept) return true;
  *taken = 0;
  return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0;
}

int TerminalColumns() {
  struct winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace xfert2
