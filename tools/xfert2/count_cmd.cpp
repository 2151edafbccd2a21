// xfert2 count: prints the number of client separators the library finds in a file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "qvrxfrt2.h"

namespace xfert2 {

int RunCount(const std::string& extraction) {
  // The library counts 0 for a file it cannot open, which would read as an empty file.
  if (access(extraction.c_str(), R_OK) != 0) {
    std::fprintf(stderr,
                 "xfert2: cannot read the extraction file %s: %s; check that it is still there "
                 "and that you may read it.\n",
                 extraction.c_str(), std::strerror(errno));
    return kExitFile;
  }
  std::printf("%d\n", XferT2_GetClientCount(extraction.c_str()));
  return 0;
}

}  // namespace xfert2
