// xfert2 count: prints the number of clients a transfer of the file would read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "client_blocks.h"
#include "commands.h"
#include "header_check.h"

namespace xfert2 {

int RunCount(const std::string& extraction) {
  std::ifstream in(extraction, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(stderr,
                 "xfert2: cannot read the extraction file %s: %s; check that it is still there "
                 "and that you may read it.\n",
                 extraction.c_str(), std::strerror(errno));
    return kExitFile;
  }
  std::string text = bytes.str();
  // The header decides whether the library reads any client; the blocks are the ones
  // transfer hands the library.
  if (int status = CheckExtractionHeader(extraction, text, "It holds no client to count."); status != 0) return status;
  std::printf("%zu\n", SplitClientBlocks(text).size());
  return 0;
}

}  // namespace xfert2
