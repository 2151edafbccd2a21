// Two paths are one file when stat gives both the same device and inode.
#include "same_file.h"

#include <sys/stat.h>

namespace xfert2 {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat x, y;
  if (stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0) return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
  return a == b;
}

}  // namespace xfert2
