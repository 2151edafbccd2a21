// The schedule dispatcher: fills record 23's store with the schedules in their order.
#include "mapping/mapping.h"

// Filled in by the schedule mapping; until then the store stays empty.
int MapReturn(TableMgr*) { return 0; }
