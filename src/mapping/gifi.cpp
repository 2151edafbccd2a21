// The GIFI financial statements of record 22.
#include "mapping/mapping.h"

// Filled in by the statement mapping; until then the store stays empty.
void Map26901(TableMgr*) {}
