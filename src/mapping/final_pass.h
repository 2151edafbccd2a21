// The final keyword pass of record 22 after the statements: the numbered lines of group
// 22050 and instance 2 of group 23312 with its families of federal and Quebec amounts.
#ifndef MAPPING_FINAL_PASS_H
#define MAPPING_FINAL_PASS_H

struct Column;
class TableMgr;

constexpr int KW_LINES = 22050;       // group of numbered lines; group cell field 1411
constexpr int KW_LINE_LOW = 27062;    // a line below LINE_SPLIT
constexpr int KW_LINE_HIGH = 27063;   // a line of LINE_SPLIT or more
constexpr int LINE_SPLIT = 80;
constexpr int KW_FAMILIES = 23312;    // the families' group, written as instance 2
constexpr int KW_FAMILIES_TOTAL = 23400;  // single amount of field 2281 in it

// When the field has data: Cell (27062 below line 80, else 27063, FieldLong (field),
// line) on the column, whatever the amount's sign. Nothing for a null column.
void PutLineValue(Column* column, int field, int line);
// Group 22050 instance 0, only when field 1411 has data.
void Map22050(TableMgr* store);
// Group 23312 instance 2 with its group cell, the seven families and field 2281.
void Map23312(TableMgr* store);

#endif  // MAPPING_FINAL_PASS_H
