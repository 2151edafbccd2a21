// Replacing a file on Windows: rename refuses an existing target there, MoveFileEx
// replaces it.
#include "qvrkw/replace_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

FILE* CreateFileBeside(const char* path, std::string* temp) {
  // A name no other writer holds: the process number and a count, created exclusively.
  static unsigned s_count = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = std::string(path) + "." + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++s_count);
    int fd = _open(temp->c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return nullptr;
    FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
      _close(fd);
      std::remove(temp->c_str());
    }
    return file;
  }
  return nullptr;
}

bool FlushToDisk(FILE* file) { return _commit(_fileno(file)) == 0; }

bool ReplaceWithFile(const char* temp, const char* path) {
  return MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
