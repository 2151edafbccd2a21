// Checks and copies of a transfer's input files.
#include "transfer_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qvrkw/qvrkw.h"
#include "record/kw_def_table.h"

namespace xfert2 {

namespace {

constexpr char kKeywordSet[] = "T1KW";  // the set the library reads its definitions from

}  // namespace

namespace {

bool ReportUnreadable(const std::string& path, const char* problem) {
  std::fprintf(stderr,
               "xfert2: cannot read the extraction file %s: %s. Check that the file is still "
               "there and that you may read it, then run the transfer again. Nothing was "
               "transferred.\n",
               path.c_str(), problem);
  return false;
}

}  // namespace

int OpenExtractionFile(const std::string& path) {
  // O_NONBLOCK: a FIFO named by mistake must not hang the run; regular files ignore it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  const char* problem = nullptr;
  if (fd < 0)
    problem = std::strerror(errno);
  else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    problem = "it is not a regular file";
  if (problem == nullptr) return fd;
  if (fd >= 0) close(fd);
  ReportUnreadable(path, problem);
  return -1;
}

bool ExtractionReadFailed(const std::string& path) { return ReportUnreadable(path, std::strerror(errno)); }

bool CheckKeywordFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr,
                 "xfert2: cannot read the keyword file %s: %s. Name the keyword file with "
                 "--keywords (xfert2 keywords build makes one). Nothing was transferred.\n",
                 path.c_str(), std::strerror(errno));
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

std::string OpenFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int TemporaryCopyFile(const std::string& dbPath, const std::string& shownName) {
  size_t slash = dbPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dbPath.substr(0, slash);
  std::string pattern = dir + "/.xfert2-resume-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    unlink(name.data());
    return fd;
  }
  std::fprintf(stderr,
               "xfert2: cannot make the working copy of %s in %s: %s. Free space there or "
               "make the directory writable, then run the transfer again. Nothing was "
               "transferred.\n",
               shownName.c_str(), dir.c_str(), std::strerror(errno));
  return -1;
}

}  // namespace xfert2
