// One client step's keyword record bytes: a fresh store over the keyword definitions,
// filled by the step's mapping, serialized, and the store destroyed.
#ifndef DRIVER_STEP_BYTES_H
#define DRIVER_STEP_BYTES_H

#include <vector>

class KwDefTable;
class TableMgr;

// Fills a new store with fill(store), serializes it and returns the bytes.
std::vector<unsigned char> StepBytes(KwDefTable* defs, void (*fill)(TableMgr* store));

#endif  // DRIVER_STEP_BYTES_H
