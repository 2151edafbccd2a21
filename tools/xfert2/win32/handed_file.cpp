// The handed file on Windows: reads after a seek and the file's own path (the --resume
// copy's temporary file is made with the private copy, in private_copy.cpp).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "handed_file.h"

namespace xfert2 {

long ReadAt(int fd, void* buffer, size_t n, uint64_t offset) {
  if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  unsigned chunk = n < (1u << 30) ? static_cast<unsigned>(n) : (1u << 30);
  return _read(fd, buffer, chunk);
}

std::string LibraryPathOf(int, const std::string& path) { return path; }

}  // namespace xfert2
