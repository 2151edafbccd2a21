// Corporate identification: the name, year end and language of the fixed record and the
// identification keywords of the permanent record.
#include "mapping/mapping.h"

// Filled in by the identification mapping; until then the store stays empty.
bool MapIdentification(TableMgr*, int) { return true; }
