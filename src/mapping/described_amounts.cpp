// Placeholder until this schedule is mapped: writes nothing.
// Replaced by the schedule's mappers.
#include "mapping/schedules.h"

void Map26596(TableMgr*) {}
void Map26596Entries(TableMgr*) {}
