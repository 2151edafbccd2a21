// The scratch ring: nine 256-byte texts handed out in turn, so a field text stays
// valid until eight more have been taken. Also owns NullBuff.
#include "extract/scratch.h"

#include <cstdlib>

namespace {
char g_nullBuff[1] = {0};      // NullBuff's storage; must stay empty
char* g_pScratch = nullptr;    // SCRATCH_AREA_SIZE bytes, owned while a transfer runs
unsigned g_scratchPos = 0;     // offset of the text handed out last
}  // namespace

const char* const NullBuff = g_nullBuff;

bool NullBuffIntact() { return g_nullBuff[0] == 0; }

bool AllocScratchRing() {
  if (g_pScratch == nullptr) g_pScratch = static_cast<char*>(std::calloc(SCRATCH_AREA_SIZE, 1));
  g_scratchPos = 0;
  return g_pScratch != nullptr;
}

void FreeScratchRing() {
  std::free(g_pScratch);
  g_pScratch = nullptr;
  g_scratchPos = 0;
}

void ResetScratchRing() { g_scratchPos = 0; }

char* NextScratchBuf() {
  // Without a ring (no transfer open) hand out one static text rather than null, so a
  // caller outside a transfer still gets a writable 256-byte buffer.
  static char s_fallback[SCRATCH_TEXT_SIZE];
  if (g_pScratch == nullptr) {
    s_fallback[0] = 0;
    return s_fallback;
  }
  g_scratchPos += SCRATCH_TEXT_SIZE;
  if (g_scratchPos > SCRATCH_LAST_POS) g_scratchPos = 0;
  return g_pScratch + g_scratchPos;
}
