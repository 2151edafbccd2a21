// The checkpoint file reader: one client a line, "account stamp key", read with bounded
// copies; lines that do not hold two numbers and a key are skipped and logged.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/account_table.h"
#include "util/log.h"

namespace {


// Skips what is left of a line longer than the line buffer.
void SkipRestOfLine(FILE* f) {
  int ch;
  while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
  }
}

// One decimal number that fits a signed 32-bit value, leading zeros allowed.
bool ParseInt32(const char*& p, int* out) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  p = end;
  return true;
}

}  // namespace

bool ParseCheckpointLine(const char* line, int* account, int* stamp, char* key) {
  const char* p = line;
  if (!ParseInt32(p, account) || !ParseInt32(p, stamp)) return false;
  while (*p == ' ' || *p == '\t') ++p;
  size_t n = std::strcspn(p, " \t\r\n");
  if (n == 0) return false;
  if (n > ACCOUNT_KEY_CHARS) n = ACCOUNT_KEY_CHARS;
  std::memcpy(key, p, n);
  key[n] = 0;
  return true;
}

bool ReadCheckpointLines(const char* path, void (*store)(const char*, int, int)) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  char line[CHECKPOINT_LINE_MAX + 1];
  int read = 0;
  int lineNo = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    ++lineNo;
    if (std::strchr(line, '\n') == nullptr && !std::feof(f)) SkipRestOfLine(f);
    if (AccountTableFull()) {
      LogLine("ACCOUNTTABLESIZE exceeded initializing from %s\n", path);
      continue;
    }
    if (line[std::strspn(line, " \t\r\n")] == 0) continue;  // a blank line holds no client
    int account = 0;
    int stamp = 0;
    char key[ACCOUNT_KEY_CHARS + 1];
    if (!ParseCheckpointLine(line, &account, &stamp, key)) {
      LogLine("Skipped line %d of %s: it does not hold an account number, a stamp and a key\n",
              lineNo, path);
      continue;
    }
    store(key, account, stamp);
    ++read;
  }
  std::fclose(f);
  LogLine("Read %d account numbers from old check point file\n", read);
  return true;
}
