// The default keyword file: a build-time path, or t2.kw next to the executable.
#include "keyword_path.h"

#include <filesystem>
#include <system_error>

namespace xfert2 {

std::string DefaultKeywordPath() {
#ifdef QV_DEFAULT_KWFILE
  return QV_DEFAULT_KWFILE;
#else
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return "t2.kw";
  return (exe.parent_path() / "t2.kw").string();
#endif
}

}  // namespace xfert2
