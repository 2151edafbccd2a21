// The schedule mappers MapReturn calls, in the files of their schedules: related
// corporations, coded line items, described amounts, return information, named entries,
// the line tables and the year balance tables.
#ifndef MAPPING_SCHEDULES_H
#define MAPPING_SCHEDULES_H

class TableMgr;

// Year balance tables (year_balances.cpp).
void Map20710(TableMgr* store);
void Map20840(TableMgr* store);
void Map20840History(TableMgr* store);
// Coded line items of group 21050 (coded_lines.cpp).
void Map21050(TableMgr* store);
// Related and associated corporations of group 25100 (related_party.cpp).
void XferRelParty(TableMgr* store);
// Return information of group 21805 (return_info.cpp).
void Map21805(TableMgr* store);
// Described amounts of group 26596 (described_amounts.cpp).
void Map26596(TableMgr* store);
void Map26596Entries(TableMgr* store);
// Named entries of group 20890 (named_entries.cpp).
void Map20890(TableMgr* store);
// Line tables and single values with provincial conditions (line_tables.cpp).
void Map22096(TableMgr* store);
void Map21840Jur2(TableMgr* store);
void Map21840Jur12(TableMgr* store);

#endif  // MAPPING_SCHEDULES_H
