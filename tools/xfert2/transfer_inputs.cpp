// Checks and copies of a transfer's input files.
#include "transfer_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "handed_file.h"
#include "io_checks.h"
#include "qvrkw/qvrkw.h"
#include "record/kw_def_table.h"

namespace xfert2 {

namespace {

constexpr char kKeywordSet[] = "T1KW";  // the set the library reads its definitions from

// Appends to *bytes until read returns 0, the end of the file. On failure the bytes already read
// stay in *bytes and errno tells the caller why.
bool ReadAll(int fd, std::string* bytes) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      // A signal that arrives before any byte is read is not a failure, so the same read is tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

// The result is false in every case, so a caller can print the message and fail in one return
// statement.
bool ReportUnreadable(const std::string& path, const char* problem) {
  std::fprintf(stderr,
               "xfert2: cannot read the extraction file %s: %s. Check that the file is still "
               "there and that you may read it, then run the transfer again. Nothing was "
               "transferred.\n",
               path.c_str(), problem);
  return false;
}

// Opens the file for reading; fd -1 with the reason in *problem when it cannot be read.
int OpenRegular(const std::string& path, const char** problem) {
  // O_NONBLOCK: a FIFO named by mistake must not hang the run; regular files ignore it.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info;
  *problem = nullptr;
  if (fd < 0)
    *problem = std::strerror(errno);
  else if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    *problem = "it is not a regular file";
  if (*problem == nullptr) return fd;
  // A descriptor that opened but is not a regular file is closed here, so the caller owns one only
  // when the result is not -1.
  if (fd >= 0) close(fd);
  return -1;
}

}  // namespace

bool ReadExtractionFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  const char* problem = nullptr;
  int fd = OpenRegular(path, &problem);
  // The reason is taken before the close below, which may change errno.
  if (fd >= 0 && !ReadAll(fd, bytes)) problem = std::strerror(errno);
  if (fd >= 0) close(fd);
  // The message is printed only when a problem was noted; after a failed read *bytes may still
  // hold the part that was read.
  return problem == nullptr || ReportUnreadable(path, problem);
}

int OpenExtractionFile(const std::string& path) {
  const char* problem = nullptr;
  int fd = OpenRegular(path, &problem);
  if (fd < 0) ReportUnreadable(path, problem);
  return fd;
}

// Call it straight after the failed read, since any call between may overwrite errno.
bool ExtractionReadFailed(const std::string& path) { return ReportUnreadable(path, std::strerror(errno)); }

bool BlockListFailed(const std::string& path) {
  std::fprintf(stderr,
               "xfert2: cannot keep the list of the clients of %s in a temporary file: %s. Free "
               "space in the temporary directory or point TMPDIR at one with room, then run the "
               "transfer again. Nothing was transferred.\n",
               path.c_str(), std::strerror(errno));
  return false;
}

// One read may give fewer bytes than asked, so it goes on from offset got until n are there or the
// file ends. With n = 100 and a file of 60 bytes, reads of 60 and then 0 leave *bytes 60 long. A
// failed read returns before the resize, so *bytes is then still n long.
bool ReadFileStart(int fd, size_t n, std::string* bytes) {
  bytes->assign(n, '\0');
  size_t got = 0;
  while (got < n) {
    long r = ReadAt(fd, bytes->data() + got, n - got, got);
    if (r < 0) return false;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  bytes->resize(got);
  return true;
}

bool CheckKeywordFile(const std::string& path) {
  // A pipe or a device would have the keyword reader wait for ever.
  std::string reason = NotRegularReason(path, false);
  // Tested only when the path raised no objection, so the first reason found is the one shown.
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
  // A readable regular file can still hold no definitions, so the count of those loaded decides.
  if (defs.Count() > 0) return true;
  std::fprintf(stderr,
               "xfert2: the keyword file %s holds no readable keyword definitions (it is not a "
               "keyword file, or it is cut short). Build it again with xfert2 keywords build, "
               "or name another one with --keywords. Nothing was transferred.\n",
               path.c_str());
  return false;
}

}  // namespace xfert2
