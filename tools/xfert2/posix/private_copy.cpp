// The private copy of the extraction file that the library reads: a memory file, or a
// temporary file removed at once, named by its /proc/self/fd path.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "transfer_inputs.h"

namespace xfert2 {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int PrivateCopy(const std::string& bytes, const std::string& shownName, std::string* libraryPath) {
  // In memory first, so even a dry run writes nothing to disk.
  int fd = memfd_create("xfert2-extraction", MFD_CLOEXEC);
  if (fd >= 0 && WriteAll(fd, bytes)) {
    *libraryPath = "/proc/self/fd/" + std::to_string(fd);
    return fd;
  }
  if (fd >= 0) close(fd);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/xfert2-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = mkstemp(name.data());
  if (fd >= 0) unlink(name.data());
  if (fd < 0 || !WriteAll(fd, bytes)) {
    std::fprintf(stderr,
                 "xfert2: cannot make the working copy of %s in %s: %s. Free space there or "
                 "point TMPDIR at a directory with room, then run the transfer again. Nothing "
                 "was transferred.\n",
                 shownName.c_str(), pattern.substr(0, pattern.size() - 14).c_str(),
                 std::strerror(errno));
    if (fd >= 0) close(fd);
    return -1;
  }
  *libraryPath = "/proc/self/fd/" + std::to_string(fd);
  return fd;
}

}  // namespace xfert2
