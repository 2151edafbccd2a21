// Catching standard output and the terminal's width on Linux: a stream of our own in
// place of stdout, and the terminal's window size.
#include "process_io.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

namespace xfert2 {

// The library writes its log through the stdout stream (printf, fwrite), so a stream of
// our own put in its place catches every line in memory: no system call a client, where
// a file on descriptor 1 cost a write, a size and a read. Writes to descriptor 1 itself
// are not caught; the library makes none. glibc lets a program assign stdout and stderr;
// standard error is held the same way.
struct CaughtOutput {
  FILE** place = nullptr;  // stdout or stderr
  FILE* saved = nullptr;   // the stream as it was
  FILE* stream = nullptr;  // the stream standing in for it
  std::string bytes;       // what the stream wrote since the last take
};

namespace {

ssize_t Keep(void* cookie, const char* data, size_t n) {
  static_cast<CaughtOutput*>(cookie)->bytes.append(data, n);
  return static_cast<ssize_t>(n);
}

CaughtOutput* Catch(FILE** place) {
  std::fflush(*place);
  auto* caught = new (std::nothrow) CaughtOutput;
  if (caught == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  cookie_io_functions_t io = {nullptr, Keep, nullptr, nullptr};
  caught->stream = fopencookie(caught, "w", io);
  if (caught->stream == nullptr) {
    delete caught;
    return nullptr;
  }
  caught->place = place;
  caught->saved = *place;
  *place = caught->stream;
  return caught;
}

void Release(CaughtOutput* caught) {
  *caught->place = caught->saved;
  std::fclose(caught->stream);
  delete caught;
}

}  // namespace

CaughtOutput* CatchStdout() { return Catch(&stdout); }

CaughtOutput* HoldStderr() { return Catch(&stderr); }

bool TakeCaught(CaughtOutput* caught, std::string* bytes) {
  bytes->clear();
  bool flushed = std::fflush(caught->stream) == 0;
  bytes->swap(caught->bytes);  // the two strings' room is used in turn, not made anew
  return flushed;
}

void ReleaseStdout(CaughtOutput* caught) { Release(caught); }

std::string ReleaseStderr(CaughtOutput* held) {
  std::string bytes;
  TakeCaught(held, &bytes);
  Release(held);
  return bytes;
}

int TerminalColumns() {
  struct winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace xfert2
