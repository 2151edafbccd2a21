// The diagnostic log: single printf-style lines on standard output, and the one way
// the library ends the process on a fatal condition.
#ifndef UTIL_LOG_H
#define UTIL_LOG_H

// Writes one log line (the format carries its own line end).
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the log line, flushes the log and ends the process with exit status `status`.
// Every fatal condition goes through here, so there is one place to break on.
[[noreturn]] void FatalExit(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

#endif  // UTIL_LOG_H
