// Checks and copies of a transfer's input files.
#include "transfer_inputs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io_checks.h"
#include "qvrkw/qvrkw.h"
#include "record/kw_def_table.h"

namespace xfert2 {

namespace {

constexpr char kKeywordSet[] = "T1KW";  // the set the library reads its definitions from

bool ReadAll(int fd, std::string* bytes) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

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

bool ReadExtractionFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  // O_NONBLOCK: a FIFO named by mistake must not hang the run; regular files ignore it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  const char* problem = nullptr;
  if (fd < 0)
    problem = std::strerror(errno);
  else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    problem = "it is not a regular file";
  else if (!ReadAll(fd, bytes))
    problem = std::strerror(errno);
  if (fd >= 0) close(fd);
  if (problem == nullptr) return true;
  std::fprintf(stderr,
               "xfert2: cannot read the extraction file %s: %s. Check that the file is still "
               "there and that you may read it, then run the transfer again. Nothing was "
               "transferred.\n",
               path.c_str(), problem);
  return false;
}

bool CheckKeywordFile(const std::string& path) {
  // A pipe or a device would have the keyword reader wait for ever.
  std::string reason = NotRegularReason(path, false);
  if (reason.empty() && access(path.c_str(), R_OK) != 0) reason = std::strerror(errno);
  if (!reason.empty()) {
    std::fprintf(stderr,
                 "xfert2: cannot read the keyword file %s: %s. Name the keyword file with "
                 "--keywords (xfert2 keywords build makes one). Nothing was transferred.\n",
                 path.c_str(), reason.c_str());
    return false;
  }
  SysFileIn file;
  file.Init(path.c_str(), kKeywordSet, 0, 0, 0);
  KwDefTable defs(file);
  if (defs.Count() > 0) return true;
  std::fprintf(stderr,
               "xfert2: the keyword file %s holds no readable keyword definitions (it is not a "
               "keyword file, or it is cut short). Build it again with xfert2 keywords build, "
               "or name another one with --keywords. Nothing was transferred.\n",
               path.c_str());
  return false;
}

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
