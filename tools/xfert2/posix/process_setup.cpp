// The executable from /proc; standard streams need nothing here.
#include "process_setup.h"

#include <filesystem>
#include <system_error>

namespace xfert2 {

std::string ExecutablePath() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "" : exe.string();
}

void PrepareStandardStreams() {}

}  // namespace xfert2
