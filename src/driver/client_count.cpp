// XferT2_GetClientCount: counts the client separators of an extraction file, a run of
// five or more '#' counting once even when it spans two read blocks.
#include <cstdio>
#include <cstdlib>

#include "qvrxfrt2.h"

namespace {
constexpr size_t COUNT_BLOCK_SIZE = 32000;  // bytes read at a time
constexpr unsigned SEPARATOR_RUN = 5;       // '#' characters that make a separator
}  // namespace

extern "C" int XferT2_GetClientCount(const char* extractionPath) {
  if (extractionPath == nullptr) return 0;
  FILE* file = std::fopen(extractionPath, "rb");
  if (file == nullptr) return 0;
  char* block = static_cast<char*>(std::malloc(COUNT_BLOCK_SIZE));
  if (block == nullptr) {
    std::fclose(file);
    return 0;
  }
  int count = 0;
  unsigned run = 0;  // '#' characters in a row so far, carried across blocks
  size_t n;
  while ((n = std::fread(block, 1, COUNT_BLOCK_SIZE, file)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      if (block[i] != '#') {
        run = 0;
      } else if (++run == SEPARATOR_RUN) {
        ++count;
      }
    }
  }
  std::free(block);
  std::fclose(file);
  return count;
}
