// Catching, filing and counting the library's log lines.
#include "library_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "cp1252_text.h"
#include "process_io.h"
#include "write_all.h"

namespace xfert2 {

namespace {

// The log file is written a piece of this size at a time, and whenever clients are shown
// as stored: a write a client cost more than the client's lines.
constexpr size_t kLogWriteBytes = 1 << 16;

// Creates the default file without replacing one of the same name; -1 after a message.
int CreateNewFile(const std::string& base, std::string* path) {
  // The first try carries no number: a base of "x" gives x.log, then x-2.log, x-3.log and so on up
  // to x-999.log.
  for (int n = 1; n < 1000; ++n) {
    *path = n == 1 ? base + ".log" : base + "-" + std::to_string(n) + ".log";
    // O_EXCL makes the test for an existing file and the creation one step, so two runs started in
    // the same second cannot end up with the same file.
    int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a name already taken is worth another try. Other errors return -1 at once, with errno
    // kept for the caller's message and *path naming the file that failed.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The line's text without the blanks and carriage returns the library leaves around it.
std::string_view FormOf(std::string_view line) {
  size_t begin = line.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(begin, end - begin + 1);
}

// Counts the lines ended in bytes where they lie; only the start of a line not yet ended
// waits in log->pending.
void Count(LibraryLog* log, const std::string& bytes) {
  std::string joined;
  std::string_view all = bytes;
  // The views in the loop point into bytes or joined, so joined is declared outside this block to
  // live until the end of the function.
  if (!log->pending.empty()) {
    joined = log->pending + bytes;
    all = joined;
  }
  std::string_view last;
  size_t start = 0;
  for (size_t nl; (nl = all.find('\n', start)) != std::string_view::npos; start = nl + 1) {
    std::string_view form = FormOf(all.substr(start, nl - start));
    if (form.empty()) continue;
    ++log->lines;
    // The map's transparent std::less<> finds a string_view directly; a string is built only for a
    // form seen for the first time.
    auto counted = log->forms.find(form);
    if (counted == log->forms.end()) counted = log->forms.emplace(std::string(form), 0).first;
    ++counted->second;
    last = form;
  }
  if (!last.empty()) log->lastLine.assign(last);
  // After "a\nb" this keeps "b"; when "c\n" follows, the two are joined and counted as the one
  // line "bc".
  log->pending.assign(all.substr(start));
}

}  // namespace

std::string DefaultLogPath(const std::string& dbPath, std::time_t start) {
  std::tm local{};
  char stamp[32] = "run";
  // The stamp stays "run" when the time cannot be converted.
  if (localtime_r(&start, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return dbPath + "." + stamp + ".log";
}

bool OpenLogOutput(const std::string& option, const std::string& dbPath, bool dryRun, std::time_t start,
                   LibraryLog* log) {
  int fd = -1;
  if (option == "-") {
    fd = dup(STDOUT_FILENO);
  } else if (!option.empty()) {
    log->path = option;
    fd = open(option.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else if (!dryRun) {
    std::string base = DefaultLogPath(dbPath, start);
    // Cuts the four characters of ".log" so that a number can go before the extension, as in
    // clients.db.20260131-142502-2.log.
    fd = CreateNewFile(base.substr(0, base.size() - 4), &log->path);
    log->defaultFile = true;
  }
  // A dry run without --log also has fd -1, but its path is empty: that means no output, not a
  // failure.
  if (fd < 0 && (option == "-" || !log->path.empty())) {
    std::fprintf(stderr,
                 "xfert2: cannot create the log file %s: %s; name a file in a directory you "
                 "can write to with --log FILE, or --log - for standard output. Nothing was "
                 "transferred.\n",
                 option == "-" ? "(standard output)" : log->path.c_str(), std::strerror(errno));
    log->path.clear();
    log->defaultFile = false;
    return false;
  }
  log->outFd = fd;
  log->toStdout = option == "-";
  log->clientLines = !log->path.empty();
  return true;
}

bool CatchLibraryLog(LibraryLog* log) {
  log->caught = CatchStdout();
  if (log->caught != nullptr) return true;
  std::fprintf(stderr, "xfert2: cannot catch the library's log: %s. Nothing was transferred.\n",
               std::strerror(errno));
  return false;
}

bool OpenLibraryLog(const std::string& option, const std::string& dbPath, bool dryRun,
                    std::time_t start, LibraryLog* log) {
  *log = LibraryLog{};
  // The output is opened before the catching starts, so that with "-" the dup copies the standard
  // output the run was given, not the caught one.
  if (!OpenLogOutput(option, dbPath, dryRun, start, log)) return false;
  if (CatchLibraryLog(log)) return true;
  if (log->outFd >= 0) close(log->outFd);
  *log = LibraryLog{};
  return false;
}

void TakeLibraryLog(LibraryLog* log, const std::string& clientLine) {
  if (log->caught == nullptr) return;
  std::string& bytes = log->taken;
  if (!TakeCaught(log->caught, &bytes)) log->writeFailed = true;
  if (bytes.empty()) return;
  Count(log, bytes);
  // Without an output the lines are still counted for the summary.
  if (log->outFd < 0) return;
  // Reached only when the client logged something, so a silent client leaves no line in the file.
  if (log->clientLines && !clientLine.empty()) log->unwritten += clientLine + "\n";
  log->unwritten += bytes;
  if (log->unwritten.size() >= kLogWriteBytes) WriteLibraryLog(log);
}

void WriteLibraryLog(LibraryLog* log) {
  if (log->outFd < 0 || log->unwritten.empty()) return;
  if (!WriteAll(log->outFd, log->unwritten.data(), log->unwritten.size())) log->writeFailed = true;
  // Cleared after a failed write too: those lines are not tried again, and writeFailed carries the
  // failure to CloseLibraryLog.
  log->unwritten.clear();
}

bool CloseLibraryLog(LibraryLog* log) {
  if (log->caught == nullptr) return true;
  // The last take must come before ReleaseStdout, while the catch is still there to read; the
  // write after it stores what stayed below kLogWriteBytes.
  TakeLibraryLog(log, "");
  WriteLibraryLog(log);
  Count(log, "\n");  // a last line without its line end
  ReleaseStdout(log->caught);
  log->caught = nullptr;
  if (log->outFd >= 0 && close(log->outFd) != 0) log->writeFailed = true;
  log->outFd = -1;
  // Blank lines are not counted in lines, so a default file holding only those is removed as well.
  // After a failed write the file stays.
  if (log->defaultFile && log->lines == 0 && !log->writeFailed) {
    unlink(log->path.c_str());
    log->path.clear();
  }
  return !log->writeFailed;
}

std::string ClientLogLine(int position, long firstLine, const std::string& name) {
  return "xfert2: client " + std::to_string(position) + ", line " + std::to_string(firstLine) + ", " +
         QuotedText(name);
}

std::string GroupedNumber(long n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // Works from the right: 1234567 becomes 1234,567 and then 1,234,567; three digits or fewer stay
  // as they are.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return n < 0 ? "-" + digits : digits;
}

std::string FormatLogSummary(const LibraryLog& log, size_t shown) {
  if (log.lines == 0) return "";
  std::vector<std::pair<std::string, long>> forms(log.forms.begin(), log.forms.end());
  // The map hands the forms over in text order and the stable sort keeps that order among equal
  // counts, so the same log gives the same summary.
  std::stable_sort(forms.begin(), forms.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out = "xfert2: the library logged " + GroupedNumber(log.lines) +
                    (log.lines == 1 ? " line" : " lines");
  if (!log.path.empty())
    out += " into " + log.path;
  else if (log.toStdout)
    out += " onto standard output";
  else
    out += " (not kept: a dry run keeps the log only with --log FILE)";
  out += ":\n";
  for (size_t i = 0; i < forms.size() && i < shown; ++i)
    out += "  " + GroupedNumber(forms[i].second) + " \xC3\x97 " + DisplayText(forms[i].first) + "\n";
  if (forms.size() > shown) {
    long more = static_cast<long>(forms.size() - shown);
    out += "  and " + GroupedNumber(more) + (more == 1 ? " other message form\n" : " other message forms\n");
  }
  return out;
}

}  // namespace xfert2
