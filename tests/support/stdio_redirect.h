// Test support: the library logs to standard output, death tests match standard error.
#ifndef TESTS_SUPPORT_STDIO_REDIRECT_H
#define TESTS_SUPPORT_STDIO_REDIRECT_H

#include <string>

// Sends standard output to standard error from here on (call inside a death statement).
void StdoutToStderr();

// Captures what the library writes to standard output between Begin and End.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  std::string End();  // stops capturing and returns the text written

 private:
  int m_savedFd;      // original standard output
  std::string m_path; // temporary file receiving the output
  bool m_active;      // capturing now
};

#endif  // TESTS_SUPPORT_STDIO_REDIRECT_H
