// The diagnostic log: single printf-style lines on standard output, and the one way
// the library ends the process on a fatal condition.
#ifndef UTIL_LOG_H
#define UTIL_LOG_H

#include <cstddef>

// Writes one log line (the format carries its own line end).
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes len bytes of text to the log as they are, after what LogLine wrote before: for
// the lines a caller builds itself, where a printf per line would cost more than the work
// that meets it.
void LogText(const char* text, size_t len);

// The exit status of every fatal condition of the library. The store and its pools end
// with it too, not with 0: a run that ends for lack of memory must not look like a
// success to whatever started the host.
constexpr int kFatalExitStatus = 1;

// Writes the log line, flushes the log and ends the process with exit status `status`
// (kFatalExitStatus). Every fatal condition goes through here, so there is one place to
// break on.
[[noreturn]] void FatalExit(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

#endif  // UTIL_LOG_H
