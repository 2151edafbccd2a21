// Reads the checkpoint file line by line as the library does (at most
// CHECKPOINT_LINE_MAX characters of a line, parsed by the library's own line parser)
// and stops at the first line that would put a client on the wrong account.
#include "checkpoint_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "driver/account_table.h"

namespace xfert2 {

namespace {

std::string At(const std::string& path, int line, const std::string& reason) {
  return path + ":" + std::to_string(line) + ": " + reason;
}

// The first problem of one parsed line, or "".
std::string LineProblem(const CheckpointEntry& entry, const std::map<long, int>& seen,
                        const KnownClients& known) {
  if (entry.account <= 0)
    return "account " + std::to_string(entry.account) + " is not an account number (they start at 1)";
  auto earlier = seen.find(entry.account);
  if (earlier != seen.end())
    return "account " + std::to_string(entry.account) + " is listed twice (first on line " +
           std::to_string(earlier->second) + ")";
  auto held = known.byAccount.find(entry.account);
  if (held == known.byAccount.end()) return "";
  const std::string& owner = known.clients[held->second].key;
  // The library compares the cut key with the whole key field.
  if (SameKey(owner.substr(0, ACCOUNT_KEY_CHARS), entry.key)) return "";
  return "account " + std::to_string(entry.account) + " is held in the client database by " +
         (owner.empty() ? std::string("a client without a business number")
                        : "business number " + owner) +
         ", not by " + entry.key;
}

bool ReadWhole(int fd, std::string* bytes) {
  char buffer[1 << 14];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

CheckpointCheck CheckCheckpointFile(const std::string& path, const KnownClients& known) {
  CheckpointCheck check;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) check.problem = path + ": " + std::strerror(errno);
    check.present = errno != ENOENT;
    return check;
  }
  check.present = true;
  if (!S_ISREG(info.st_mode)) {
    check.problem = path + ": it is not a regular file";
    return check;
  }
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ReadWhole(fd, &check.bytes)) {
    check.problem = path + ": " + (fd >= 0 && !S_ISREG(info.st_mode) ? "it is not a regular file" : std::strerror(errno));
    if (fd >= 0) close(fd);
    return check;
  }
  close(fd);
  if (check.bytes.empty()) return check;
  // The lines as the library's reader cuts them, from the bytes that were checked.
  FILE* f = fmemopen(check.bytes.data(), check.bytes.size(), "rb");
  if (f == nullptr) {
    check.problem = path + ": " + std::strerror(errno);
    return check;
  }
  std::map<long, int> seen;  // account -> first line
  char line[CHECKPOINT_LINE_MAX + 1];
  int lineNo = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    ++lineNo;
    if (std::strchr(line, '\n') == nullptr && !std::feof(f)) {
      int ch;
      while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
      }
    }
    if (line[std::strspn(line, " \t\r\n")] == 0) continue;
    int account = 0, stamp = 0;
    char key[ACCOUNT_KEY_CHARS + 1];
    if (!ParseCheckpointLine(line, &account, &stamp, key)) {
      check.skippedLines.push_back(lineNo);
      continue;
    }
    CheckpointEntry entry{lineNo, account, stamp, key};
    std::string problem = LineProblem(entry, seen, known);
    if (!problem.empty()) {
      check.problem = At(path, lineNo, problem);
      break;
    }
    seen[entry.account] = lineNo;
    check.entries.push_back(std::move(entry));
  }
  std::fclose(f);
  return check;
}

std::string MergedCheckpoint(const CheckpointCheck& user, const KnownClients& known) {
  // The user's file as it is, so the library's log names its lines by their own numbers.
  std::string lines = user.bytes;
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines + CheckpointLinesOf(known);
}

}  // namespace xfert2
