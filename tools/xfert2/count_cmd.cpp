// xfert2 count: prints the number of client separators the library finds in a file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "io_checks.h"
#include "qvrxfrt2.h"

namespace xfert2 {

int RunCount(const std::string& extraction) {
  // The library counts 0 for a file it cannot open, which would read as an empty file;
  // a pipe or a device would have it read for ever.
  std::string reason = NotRegularReason(extraction, false);
  if (reason.empty() && access(extraction.c_str(), R_OK) != 0) reason = std::strerror(errno);
  if (!reason.empty()) {
    std::fprintf(stderr,
                 "xfert2: cannot read the extraction file %s: %s; check that it is still there "
                 "and that you may read it.\n",
                 extraction.c_str(), reason.c_str());
    return kExitFile;
  }
  std::printf("%d\n", XferT2_GetClientCount(extraction.c_str()));
  return 0;
}

}  // namespace xfert2
