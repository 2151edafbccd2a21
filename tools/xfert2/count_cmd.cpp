// xfert2 count: prints the number of clients a transfer of the file would read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "client_blocks.h"
#include "commands.h"
#include "header_check.h"
#include "io_checks.h"

namespace xfert2 {

int RunCount(const std::string& extraction) {
  // A pipe or a device would be read for ever.
  std::string reason = NotRegularReason(extraction, false);
  std::ifstream in;
  if (reason.empty()) in.open(extraction, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  if (reason.empty() && (!in || in.bad())) reason = std::strerror(errno);
  if (!reason.empty()) {
    std::fprintf(stderr,
                 "xfert2: cannot read the extraction file %s: %s; check that it is still there "
                 "and that you may read it.\n",
                 extraction.c_str(), reason.c_str());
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
