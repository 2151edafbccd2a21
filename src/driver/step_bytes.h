// One client step's keyword record bytes: an empty store over the keyword definitions,
// filled by the step's mapping and serialized. The store is kept for the next step.
#ifndef DRIVER_STEP_BYTES_H
#define DRIVER_STEP_BYTES_H

#include <vector>

class KwDefTable;
class TableMgr;

// Fills an empty store with fill(store), serializes it and returns the bytes. The bytes
// are those a new store would give: the store kept from the previous call is emptied, or
// made anew when defs is another table than the one it was made from.
std::vector<unsigned char> StepBytes(KwDefTable* defs, void (*fill)(TableMgr* store));
// Frees the kept store (the next StepBytes makes one); for the end of a transfer.
void ReleaseStepStore();

#endif  // DRIVER_STEP_BYTES_H
