// Placeholder until this schedule is mapped: writes nothing.
// Replaced by the schedule's mapper.
#include "mapping/schedules.h"

void Map21805(TableMgr*) {}
