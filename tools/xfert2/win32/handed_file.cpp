// The handed file on Windows: reads after a seek, the file's own path and the scratch file
// that deletes itself (the --resume copy's temporary file is made with the private copy,
// in private_copy.cpp).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "handed_file.h"

namespace xfert2 {

long ReadAt(int fd, void* buffer, size_t n, uint64_t offset) {
  if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  unsigned chunk = n < (1u << 30) ? static_cast<unsigned>(n) : (1u << 30);
  return _read(fd, buffer, chunk);
}

bool ReadAtKeepsOffset() { return false; }

std::string LibraryPathOf(int, const std::string& path) { return path; }

int ScratchFile() {
  char folder[MAX_PATH + 1] = "";
  char name[MAX_PATH + 1] = "";
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder || GetTempFileNameA(folder, "xf2", 0, name) == 0) {
    errno = EACCES;
    return -1;
  }
  // Deleted by the system when its last descriptor is closed.
  int fd = _open(name, _O_RDWR | _O_TRUNC | _O_BINARY | _O_NOINHERIT | _O_TEMPORARY);
  if (fd < 0) std::remove(name);
  return fd;
}

}  // namespace xfert2
