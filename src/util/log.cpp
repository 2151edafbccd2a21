// The diagnostic log on standard output and the single fatal exit of the library.
#include "util/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void LogLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
}

void LogText(const char* text, size_t len) { std::fwrite(text, 1, len, stdout); }

void FatalExit(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
  std::exit(status);
}
