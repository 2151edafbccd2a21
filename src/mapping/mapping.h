// The mapping entry points the client steps call: identification into the permanent
// record's store, schedules into record 23's store, statements into record 22's store.
#ifndef MAPPING_MAPPING_H
#define MAPPING_MAPPING_H

class TableMgr;

// Corporate identification, officers and contact; also fills the fixed record through
// its setters. Returns true.
bool MapIdentification(TableMgr* store, int withThirdAddress);
// The schedules of the return in their fixed order; returns the following year.
int MapReturn(TableMgr* store);
// The GIFI balance sheet and income statement, with the GIFI table the transfer's context
// keeps for the run (made by the first call).
void Map26901(TableMgr* store);
// Frees the GIFI table of the transfer's context; for the end of a transfer.
void ReleaseGifiTable();
// Frees the final pass's family rows kept for the run.
void ReleaseFamilyRows();
// Frees the year tables' rows kept for the run.
void ReleaseYearTables();
// The final keyword pass after the statements.
void MapFinalPass(TableMgr* store);

#endif  // MAPPING_MAPPING_H
