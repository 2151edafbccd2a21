// One client step's keyword record bytes: an empty store over the keyword definitions,
// filled by the step's mapping and serialized. The store is kept for the next step.
#ifndef DRIVER_STEP_BYTES_H
#define DRIVER_STEP_BYTES_H

#include <span>

class KwDefTable;
class TableMgr;

// Fills an empty store with fill(store), serializes it and returns the bytes. The bytes
// are those a new store would give: the store kept from the previous call is emptied, or
// made anew when defs is another table than the one it was made from. They lie in a
// buffer kept for the next call, valid until the next StepBytes or ReleaseStepStore.
std::span<const unsigned char> StepBytes(KwDefTable* defs, void (*fill)(TableMgr* store));
// Frees the kept store and buffer (the next StepBytes makes them); for the end of a
// transfer.
void ReleaseStepStore();

#endif  // DRIVER_STEP_BYTES_H
