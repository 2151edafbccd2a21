// The schedules that reach the host as one instance of a group holding a list of amounts
// on numbered lines, or a handful of single values: one mapper per schedule, each reading
// a fixed set of fields of the loaded client. The provincial ones are in schedules.h.
#ifndef MAPPING_LINE_TABLES_H
#define MAPPING_LINE_TABLES_H

class TableMgr;

// Single values. Each writes nothing when its fields have no data.
void Map21390(TableMgr* store);       // fields 1639-1647, instances 1, 5-7, 9-13, any sign
void Map21490(TableMgr* store);       // field 1342, instance 50
void Map27852(TableMgr* store);       // field 1708, instance 9
void Map23020(TableMgr* store);       // fields 2244, 2383, instance 11
void Map24090(TableMgr* store);       // fields 2379 and its Quebec variant 2380
void Map21101Inst48(TableMgr* store); // field 1638, instance 48
void Map24000(TableMgr* store);       // fields 1899-1905, instance 1
void Map22090(TableMgr* store);       // fields 1522-1542, instance 9, every line
void Map28037(TableMgr* store);       // fields 1910-1912 when Ontario is flagged
void Map28579(TableMgr* store);       // fields 1974-1979, instance 514
void Map28436(TableMgr* store);       // fields 1336, 1337, 1520, 1521, instance 51
void Map241(TableMgr* store);         // text 1407, instance 241

// Line tables: an instance with the amounts above 0 of a field range on numbered lines.
void Map27285(TableMgr* store);       // fields 1365-1406, codes 15 then 13
void Map28680Code3(TableMgr* store);  // fields 1980-1987
void Map28680Code6(TableMgr* store);  // fields 1988-1995
void Map27356Code1(TableMgr* store);  // fields 297-304
void Map28364(TableMgr* store);       // fields 244-264
void Map27999Code2(TableMgr* store);  // fields 1596-1616
void Map27999Code5(TableMgr* store);  // fields 1617-1637
void Map28618(TableMgr* store);       // fields 1890-1897
void Map28382(TableMgr* store);       // fields 185-195
void Map20970(TableMgr* store);       // fields 1576-1595
void Map21101Inst102(TableMgr* store);// fields 1561-1571, then the single lines 1557-1560, 1572-1575
void Map28340(TableMgr* store);       // fields 174-184
void Map27356Code3(TableMgr* store);  // fields 289-296

#endif  // MAPPING_LINE_TABLES_H
