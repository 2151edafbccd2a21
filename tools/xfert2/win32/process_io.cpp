// Catching standard output and the terminal's width on Windows: a temporary file that
// deletes itself when closed on descriptor 1, and the console's window.
#include "process_io.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <new>

namespace xfert2 {

struct CaughtOutput {
  int fd = -1;     // the capture file, on descriptor 1 while the library runs
  long taken = 0;  // its bytes already taken
  int saved = -1;  // descriptor 1 as it was
};

namespace {

// Once the capture file holds this many bytes it is emptied, its offset (shared with
// descriptor 1) put back to 0: emptying it at every take costs two calls a client.
constexpr long kCaptureKept = 1L << 20;

int OpenCaptureFile() {
  char folder[MAX_PATH + 1] = "";
  char name[MAX_PATH + 1] = "";
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder || GetTempFileNameA(folder, "xfl", 0, name) == 0) return -1;
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(name);
    return -1;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

// What was written into the file since *taken, its size at the last call (0 at first).
bool TakeCaptured(int fd, long* taken, std::string* bytes) {
  bytes->clear();
  long size = _lseek(fd, 0, SEEK_END);
  if (size < 0) return false;
  if (size < *taken) *taken = 0;  // emptied by someone else: read it from the start
  if (_lseek(fd, *taken, SEEK_SET) != *taken) return false;
  bytes->resize(static_cast<size_t>(size - *taken));
  size_t done = 0;
  while (done < bytes->size()) {
    int n = _read(fd, bytes->data() + done, static_cast<unsigned>(bytes->size() - done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes->resize(done);
  *taken += static_cast<long>(done);
  // The offset is shared with standard output: the library's next lines go at the end.
  if (*taken < kCaptureKept) return _lseek(fd, 0, SEEK_END) == size;
  *taken = 0;
  return _chsize(fd, 0) == 0 && _lseek(fd, 0, SEEK_SET) == 0;
}

}  // namespace

CaughtOutput* CatchStdout() {
  std::fflush(stdout);
  auto* caught = new (std::nothrow) CaughtOutput;
  if (caught == nullptr) return nullptr;
  int out = _fileno(stdout);
  caught->saved = _dup(out);
  caught->fd = OpenCaptureFile();
  if (caught->saved >= 0 && caught->fd >= 0 && _dup2(caught->fd, out) >= 0) return caught;
  if (caught->saved >= 0) _close(caught->saved);
  if (caught->fd >= 0) _close(caught->fd);
  delete caught;
  return nullptr;
}

bool TakeCaught(CaughtOutput* caught, std::string* bytes) {
  std::fflush(stdout);
  return TakeCaptured(caught->fd, &caught->taken, bytes);
}

void ReleaseStdout(CaughtOutput* caught) {
  std::fflush(stdout);
  _dup2(caught->saved, _fileno(stdout));
  _close(caught->saved);
  _close(caught->fd);
  delete caught;
}

// Messages are not held here: a run makes the pass over its file before its checks.
CaughtOutput* HoldStderr() { return nullptr; }

std::string ReleaseStderr(CaughtOutput*) { return ""; }

int TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace xfert2
