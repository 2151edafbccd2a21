// The POSIX calls of posix_calls.h, sys/mman.h and sys/ioctl.h made of Windows calls.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdarg>
#include <string>

// Makes four POSIX calls out of C runtime descriptors and the console API, reporting failure as
// -1. memfd_create builds a template in the temporary folder and passes it to mkostemp, whose file
// disappears with its last descriptor. pread seeks, reads and seeks back, so the descriptor's
// offset does move while it runs.
ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  long kept = _lseek(fd, 0, SEEK_CUR);
  if (kept < 0 || _lseek(fd, offset, SEEK_SET) < 0) return -1;
  int n = _read(fd, buffer, static_cast<unsigned>(size));
  // The seek back may change errno, so the read's own error is kept for the caller.
  int error = errno;
  _lseek(fd, kept, SEEK_SET);
  errno = error;
  return n;
}

int mkostemp(char* pattern, int flags) {
  if (_mktemp(pattern) == nullptr) return -1;
  return _open(pattern, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY | flags,
               _S_IREAD | _S_IWRITE);
}

int memfd_create(const char* name, unsigned flags) {
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) {
    errno = ENOENT;
    return -1;
  }
  std::string pattern = std::string(folder) + name + "-XXXXXX";
  // _mktemp fills in the X's in place, hence the writable data().
  return mkostemp(pattern.data(), (flags & MFD_CLOEXEC) != 0 ? _O_NOINHERIT : 0);
}

int ioctl(int fd, unsigned long request, ...) {
  if (request != TIOCGWINSZ) {
    errno = EINVAL;
    return -1;
  }
  va_list args;
  va_start(args, request);
  winsize* size = va_arg(args, winsize*);
  va_end(args);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &info)) {
    errno = ENOTTY;
    return -1;
  }
  // The window's edges are inclusive: Left 0 and Right 119 give 120 columns.
  size->ws_col = static_cast<unsigned short>(info.srWindow.Right - info.srWindow.Left + 1);
  size->ws_row = static_cast<unsigned short>(info.srWindow.Bottom - info.srWindow.Top + 1);
  size->ws_xpixel = size->ws_ypixel = 0;
  return 0;
}
