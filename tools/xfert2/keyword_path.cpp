// The default keyword file: a build-time path, t2.kw next to the executable (the build
// tree), or the installed one relative to the executable.
#include "keyword_path.h"

#include <filesystem>
#include <system_error>

#include "process_setup.h"

namespace xfert2 {

std::string DefaultKeywordPath() {
#ifdef QV_DEFAULT_KWFILE
  return QV_DEFAULT_KWFILE;
#else
  std::error_code error;
  std::filesystem::path exe = ExecutablePath();
  if (exe.empty()) return "t2.kw";
  std::filesystem::path beside = exe.parent_path() / "t2.kw";
#ifdef QV_INSTALLED_KWFILE
  std::filesystem::path installed = exe.parent_path() / QV_INSTALLED_KWFILE;
  if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
    return installed.lexically_normal().string();
#endif
  return beside.string();
#endif
}

}  // namespace xfert2
