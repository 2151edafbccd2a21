// The private copy of the extraction file on Windows: a temporary file in the user's
// temporary folder, removed when xfert2 ends. (A file that deletes itself on close
// cannot be opened a second time by the library's plain open, so it stays named.)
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
#include "transfer_inputs.h"

namespace xfert2 {

namespace {

std::vector<std::string> g_copies;  // copies made by this process, removed at its end

void RemoveCopies() {
  for (const std::string& name : g_copies) std::remove(name.c_str());
}

void RemoveAtEnd(const char* name) {
  if (g_copies.empty()) std::atexit(RemoveCopies);
  g_copies.push_back(name);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t chunk = bytes.size() - done < (1u << 30) ? bytes.size() - done : (1u << 30);
    int n = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int PrivateCopy(const std::string& bytes, const std::string& shownName, std::string* libraryPath) {
  char folder[MAX_PATH + 1] = "";
  char name[MAX_PATH + 1] = "";
  DWORD length = GetTempPathA(sizeof folder, folder);
  bool named = length > 0 && length < sizeof folder && GetTempFileNameA(folder, "xf2", 0, name) != 0;
  int fd = named ? _open(name, _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT) : -1;
  if (fd < 0 || !WriteAll(fd, bytes)) {
    std::fprintf(stderr,
                 "xfert2: cannot make the working copy of %s in %s: %s. Free space there or "
                 "point TMP at a folder with room, then run the transfer again. Nothing "
                 "was transferred.\n",
                 shownName.c_str(), folder, std::strerror(errno));
    if (fd >= 0) _close(fd);
    if (named) std::remove(name);
    return -1;
  }
  RemoveAtEnd(name);
  *libraryPath = name;
  return fd;
}

// The --resume copy (handed_file.h): a temporary file beside the database.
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
  RemoveAtEnd(name);
  *libraryPath = name;
  return fd;
}

}  // namespace xfert2
