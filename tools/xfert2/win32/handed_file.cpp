// The handed file on Windows: reads after a seek, the file's own path, and a temporary
// file beside the database removed when xfert2 ends (the library's plain open cannot
// open a file that deletes itself on close).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "handed_file.h"

namespace xfert2 {

namespace {

std::vector<std::string> g_copies;  // copies made by this process, removed at its end

void RemoveCopies() {
  for (const std::string& name : g_copies) std::remove(name.c_str());
}

}  // namespace

long ReadAt(int fd, void* buffer, size_t n, uint64_t offset) {
  if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  unsigned chunk = n < (1u << 30) ? static_cast<unsigned>(n) : (1u << 30);
  return _read(fd, buffer, chunk);
}

std::string LibraryPathOf(int, const std::string& path) { return path; }

int TemporaryCopyFile(const std::string& dbPath, const std::string& shownName, std::string* libraryPath) {
  size_t slash = dbPath.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? "." : dbPath.substr(0, slash + 1);
  char name[MAX_PATH + 1] = "";
  bool named = GetTempFileNameA(dir.c_str(), "xf2", 0, name) != 0;
  int fd = named ? _open(name, _O_RDWR | _O_TRUNC | _O_BINARY | _O_NOINHERIT) : -1;
  if (fd < 0) {
    std::fprintf(stderr,
                 "xfert2: cannot make the working copy of %s in %s: %s. Free space there or "
                 "make the folder writable, then run the transfer again. Nothing was "
                 "transferred.\n",
                 shownName.c_str(), dir.c_str(), std::strerror(errno));
    if (named) std::remove(name);
    return -1;
  }
  if (g_copies.empty()) std::atexit(RemoveCopies);
  g_copies.push_back(name);
  *libraryPath = name;
  return fd;
}

}  // namespace xfert2
