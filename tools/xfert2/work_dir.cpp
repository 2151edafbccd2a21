// The private working directory of a transfer and its checkpoint file.
#include "work_dir.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/account_table.h"

namespace xfert2 {

namespace {

std::string g_dir;  // the directory made, "" when none

void RemoveAtExit() { RemoveWorkDir(); }

bool WriteWhole(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

}  // namespace

bool MakeWorkDir(const std::string& checkpoint, std::string* dir, std::string* error) {
  static bool handlerInstalled = false;
  if (!handlerInstalled) handlerInstalled = std::atexit(RemoveAtExit) == 0;
  RemoveWorkDir();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/xfert2-run-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    *error = pattern.substr(0, pattern.size() - 18) + ": " + std::strerror(errno);
    return false;
  }
  g_dir = name.data();
  if (!checkpoint.empty() && !WriteWhole(g_dir + "/" + CHECKPOINT_FILE, checkpoint)) {
    *error = g_dir + "/" + CHECKPOINT_FILE + ": " + std::strerror(errno);
    RemoveWorkDir();
    return false;
  }
  *dir = g_dir;
  return true;
}

void RemoveWorkDir() {
  if (g_dir.empty()) return;
  unlink((g_dir + "/" + CHECKPOINT_FILE).c_str());
  rmdir(g_dir.c_str());
  g_dir.clear();
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
}

}  // namespace xfert2
