// Reads the checkpoint file line by line as the library does (at most
// CHECKPOINT_LINE_MAX characters of a line, parsed by the library's own line parser)
// and stops at the first line that would put a client on the wrong account.
#include "checkpoint_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The next line as the library's reader takes it with fgets into a buffer of
// CHECKPOINT_LINE_MAX + 1 bytes: up to CHECKPOINT_LINE_MAX characters, through the line
// end; when the text (up to a NUL byte) holds no line end and the file goes on, the rest
// up to the next line end is dropped.
bool NextLine(const std::string& bytes, size_t* at, std::string* line) {
  if (*at >= bytes.size()) return false;
  size_t end = std::min(bytes.size(), *at + CHECKPOINT_LINE_MAX);
  size_t newline = bytes.find('\n', *at);
  bool cutAtLineEnd = newline != std::string::npos && newline < end;
  if (cutAtLineEnd) end = newline + 1;
  *line = bytes.substr(*at, end - *at);
  *at = end;
  bool atEndOfFile = !cutAtLineEnd && end == bytes.size() && line->size() < static_cast<size_t>(CHECKPOINT_LINE_MAX);
  if (std::strchr(line->c_str(), '\n') == nullptr && !atEndOfFile) {
    size_t rest = bytes.find('\n', *at);
    *at = rest == std::string::npos ? bytes.size() : rest + 1;
  }
  return true;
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
    return check;
  }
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
  std::map<long, int> seen;  // account -> first line
  int lineNo = 0;
  size_t at = 0;
  std::string line;
  while (NextLine(check.bytes, &at, &line)) {
    ++lineNo;
    if (line.c_str()[std::strspn(line.c_str(), " \t\r\n")] == 0) continue;
    int account = 0, stamp = 0;
    char key[ACCOUNT_KEY_CHARS + 1];
    // A line the library skips (with a log line of its own) puts no client anywhere.
    if (!ParseCheckpointLine(line.c_str(), &account, &stamp, key)) continue;
    CheckpointEntry entry{lineNo, account, stamp, key};
    std::string problem = LineProblem(entry, seen, known);
    if (!problem.empty()) {
      check.problem = At(path, lineNo, problem);
      break;
    }
    seen[entry.account] = lineNo;
    check.entries.push_back(std::move(entry));
  }
  return check;
}

std::string MergedCheckpoint(const CheckpointCheck& user, const KnownClients& known) {
  // The user's file as it is, so the library's log names its lines by their own numbers.
  std::string lines = user.bytes;
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines + CheckpointLinesOf(known);
}

}  // namespace xfert2
