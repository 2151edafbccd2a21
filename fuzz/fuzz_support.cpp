// Scratch directories of the fuzz targets: one per target, emptied and removed at exit so
// a long run or a replay leaves nothing behind.
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

std::map<std::string, std::string>& Dirs() {
  static std::map<std::string, std::string> dirs;  // target name to its directory
  return dirs;
}

// Empties and removes every scratch directory (they hold plain files only).
void RemoveScratchDirs() {
  for (const auto& entry : Dirs()) {
    const std::string& dir = entry.second;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string file = e->d_name;
        if (file != "." && file != "..") unlink((dir + "/" + file).c_str());
      }
      closedir(d);
    }
    rmdir(dir.c_str());
  }
}

std::string ScratchParent() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] != 0 && access(tmp, W_OK) == 0) return tmp;
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

}  // namespace

const std::string& FuzzScratchDir(const char* name) {
  auto found = Dirs().find(name);
  if (found != Dirs().end()) return found->second;
  std::string pattern = ScratchParent() + "/qvfuzz-" + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz: cannot make a scratch directory");
    std::exit(2);
  }
  if (Dirs().empty()) std::atexit(RemoveScratchDirs);
  return Dirs().emplace(name, pattern).first->second;
}

bool WriteFuzzFile(const std::string& path, const std::string& prefix, const uint8_t* data,
                   size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(prefix.data(), 1, prefix.size(), f) == prefix.size() &&
            (size == 0 || std::fwrite(data, 1, size, f) == size);
  return std::fclose(f) == 0 && ok;
}

void RemoveDatabaseFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
}

int EnterDir(const std::string& dir) {
  int previous = open(".", O_RDONLY | O_DIRECTORY);
  if (previous < 0 || chdir(dir.c_str()) != 0) {
    std::perror("fuzz: cannot enter the scratch directory");
    std::abort();
  }
  return previous;
}

void LeaveDir(int previous) {
  if (fchdir(previous) != 0) {
    std::perror("fuzz: cannot go back to the working directory");
    std::abort();
  }
  close(previous);
}
