// The default keyword file: a build-time path, or t2.kw next to the executable.
#include "keyword_path.h"

#include <filesystem>

#include "process_setup.h"

namespace xfert2 {

std::string DefaultKeywordPath() {
#ifdef QV_DEFAULT_KWFILE
  return QV_DEFAULT_KWFILE;
#else
  std::filesystem::path exe = ExecutablePath();
  if (exe.empty()) return "t2.kw";
  return (exe.parent_path() / "t2.kw").string();
#endif
}

}  // namespace xfert2
