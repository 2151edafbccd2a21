// The scratch ring of field texts and NullBuff, the shared empty text returned for
// fields without data. The loader allocates the ring and resets it for every client.
#ifndef EXTRACT_SCRATCH_H
#define EXTRACT_SCRATCH_H

constexpr unsigned SCRATCH_TEXT_SIZE = 256;    // bytes of one scratch text
constexpr unsigned SCRATCH_AREA_SIZE = 2560;   // bytes of the ring's area
constexpr unsigned SCRATCH_LAST_POS = 2048;    // offset of the ninth and last text

// The shared empty text. Callers never write into it.
extern const char* const NullBuff;
// True while NullBuff still holds the empty text.
bool NullBuffIntact();

bool AllocScratchRing();   // false when the allocation fails
void FreeScratchRing();
void ResetScratchRing();   // back to the first text
// The next of the nine scratch texts; the first call after a reset returns the second.
char* NextScratchBuf();

#endif  // EXTRACT_SCRATCH_H
