// Replacing a file where rename replaces an existing target in one step.
#include "qvrkw/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

FILE* CreateFileBeside(const char* path, std::string* temp) {
  *temp = std::string(path) + ".XXXXXX";
  int fd = mkstemp(temp->data());
  if (fd < 0) return nullptr;
  fchmod(fd, 0644);  // mkstemp makes the file private; a keyword file is read by others
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    std::remove(temp->c_str());
  }
  return file;
}

bool FlushToDisk(FILE* file) { return fsync(fileno(file)) == 0; }

bool ReplaceWithFile(const char* temp, const char* path) { return std::rename(temp, path) == 0; }
