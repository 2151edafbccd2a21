// xfert2 count: prints the number of client separators the library finds in a file.
#include <cstdio>

#include "commands.h"
#include "qvrxfrt2.h"

namespace xfert2 {

int RunCount(const std::string& extraction) {
  std::printf("%d\n", XferT2_GetClientCount(extraction.c_str()));
  return 0;
}

}  // namespace xfert2
