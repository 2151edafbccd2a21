// The final keyword pass of record 22, after the statements.
#include "mapping/mapping.h"

// Filled in by the final-pass mapping; until then nothing is added.
void MapFinalPass(TableMgr*) {}
