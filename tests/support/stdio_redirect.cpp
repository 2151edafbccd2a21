// Test support: redirection and capture of the library's standard-output log.
#include "support/stdio_redirect.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Redirects descriptor 1 itself, so output that bypasses the stdout stream moves too.
// StdoutCapture points it at a temporary file until End, or the destructor, restores the saved
// descriptor.
void StdoutToStderr() {
  std::fflush(stdout);
  dup2(2, 1);
}

StdoutCapture::StdoutCapture() : m_savedFd(-1), m_active(false) {
  char tmpl[] = "/tmp/qvcaptureXXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) return;
  m_path = tmpl;
  std::fflush(stdout);
  m_savedFd = dup(1);
  dup2(fd, 1);
  close(fd);
  m_active = true;
}

StdoutCapture::~StdoutCapture() { End(); }

std::string StdoutCapture::End() {
  if (!m_active) return {};
  // Flushed while descriptor 1 still points at the file; later, buffered text would reach the
  // restored output.
  std::fflush(stdout);
  dup2(m_savedFd, 1);
  close(m_savedFd);
  m_active = false;
  std::ifstream in(m_path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::remove(m_path.c_str());
  return ss.str();
}
