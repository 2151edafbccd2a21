// The writability check of a run's output files.
#include "output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace xfert2 {

namespace {

// The root case keeps its slash, since substr(0, 0) would give an empty path: "out.txt" gives ".",
// "/out.txt" gives "/", "logs/out.txt" gives "logs".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool CanWriteOutput(const std::string& path, const char* what) {
  if (path.empty()) return true;
  struct stat info;
  const char* problem = nullptr;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode))
      problem = "it is a directory";
    else if (access(path.c_str(), W_OK) != 0)
      problem = std::strerror(errno);
  } else if (errno != ENOENT) {
    // Only ENOENT can still mean a new file, so only then is the directory asked; a missing
    // directory also ends there, and access names it. Each errno is read before another call can
    // change it.
    problem = std::strerror(errno);
  } else if (access(DirectoryOf(path).c_str(), W_OK) != 0) {
    problem = std::strerror(errno);
  }
  if (problem == nullptr) return true;
  std::fprintf(stderr,
               "xfert2: cannot create the %s %s: %s; name a file in a directory you can write "
               "to. Nothing was transferred.\n",
               what, path.c_str(), problem);
  return false;
}

}  // namespace xfert2
