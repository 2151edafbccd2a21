// Instance 2 of group 23312: seven families of amounts, each row a federal field with an
// optional Quebec field, written through a jurisdiction value set {federal, Quebec}.
#include <span>

#include "extract/fields.h"
#include "extract/transfer_context.h"
#include "mapping/final_pass.h"
#include "mapping/helpers.h"
#include "store/jur_fields.h"
#include "store/table_mgr.h"

namespace {

constexpr int FAMILIES_INSTANCE = 2;
constexpr int FAMILIES_TOTAL_FIELD = 2281;
constexpr int JUR_FEDERAL = 0;
constexpr int JUR_QUEBEC = 2;

// Quebec field markers: SAME reads the Quebec amount from the base field itself (so the
// Quebec variant carries the federal amount when Quebec is flagged); NONE has no Quebec
// variant. Every other value is a field number.
constexpr int SAME = -1;
constexpr int NONE = 0;

struct FamilyRow {
  int base;    // federal field, also the row's key
  int quebec;  // Quebec field, SAME or NONE
  int line;    // second value of the Cell and its variants
};

// Rows in writing order. Rows that share a line give separate Cells with that line, in
// this order; 1492 is written before 1491 on purpose.
constexpr FamilyRow k23360[] = {
    {1475, 1476, 1}, {1477, 1478, 2}, {1481, NONE, 3}, {1482, NONE, 4}, {1483, NONE, 5},
    {1484, NONE, 6}, {1485, SAME, 7}, {1486, SAME, 7}, {1487, SAME, 10}, {1488, SAME, 12},
    {1489, SAME, 13}, {1490, SAME, 14}, {1492, SAME, 15}, {1491, SAME, 14}, {1493, SAME, 15},
    {1494, NONE, 17}, {1495, NONE, 18}, {1496, SAME, 19}, {1497, 1498, 20}, {1499, 1500, 21},
    {1501, SAME, 22}, {1502, SAME, 23}, {1503, SAME, 25}, {1505, SAME, 28}, {1506, NONE, 30},
    {1507, SAME, 31}, {1508, SAME, 32}, {1509, NONE, 38}, {1510, NONE, 39}, {1511, NONE, 40},
    {1513, SAME, 43}, {1514, SAME, 44}, {1515, SAME, 45},
};
// 4503 is derived by the converter (from 269 when it has no value of its own).
constexpr FamilyRow k23440[] = {
    {267, 268, 2}, {4503, 269, 3}, {270, SAME, 4}, {271, SAME, 5}, {272, SAME, 6},
    {273, SAME, 7}, {274, 275, 8}, {276, NONE, 10}, {277, NONE, 11}, {278, NONE, 15},
    {279, NONE, 18}, {280, NONE, 19}, {281, NONE, 20}, {282, NONE, 21}, {283, NONE, 22},
    {284, NONE, 23}, {285, NONE, 26}, {286, NONE, 27}, {287, NONE, 28},
};
constexpr FamilyRow k23420[] = {
    {1544, SAME, 1}, {1545, SAME, 1}, {1546, SAME, 2}, {1547, SAME, 3}, {1548, SAME, 4},
    {1549, SAME, 5}, {1550, SAME, 5}, {1551, SAME, 6}, {1552, SAME, 7}, {1553, SAME, 7},
    {1555, SAME, 7}, {1556, SAME, 10},
};
constexpr FamilyRow k27707[] = {
    {92, SAME, 0},
};
constexpr FamilyRow k23460[] = {
    {1, SAME, 1}, {2, SAME, 1}, {3, SAME, 2}, {4, SAME, 2}, {5, SAME, 3}, {6, SAME, 9},
    {7, SAME, 10}, {8, SAME, 11}, {9, SAME, 12}, {10, SAME, 14},
};
// 4519 is derived by the converter (from 91 when it has no value of its own).
constexpr FamilyRow k22345[] = {
    {4519, 91, 0},
};
constexpr FamilyRow k23480[] = {
    {1278, SAME, 1}, {1279, SAME, 2}, {1280, SAME, 3}, {1281, SAME, 4},
};

struct Family {
  int keyword;                      // key of every Cell of the family
  std::span<const FamilyRow> rows;  // in writing order
};

// The families in writing order.
const Family kFamilies[] = {
    {23360, k23360}, {23440, k23440}, {23420, k23420}, {27707, k27707},
    {23460, k23460}, {22345, k22345}, {23480, k23480},
};

constexpr size_t kFamilyCount = sizeof(kFamilies) / sizeof(kFamilies[0]);

// A family's rows, which hold field numbers only and are the same for every client.
JurFields* NewFamilyFields(const Family& family) {
  JurFields* fields = new JurFields({JUR_FEDERAL, JUR_QUEBEC});
  for (const FamilyRow& row : family.rows) {
    if (row.quebec == NONE)
      fields->Set(row.base, 0, 0, 0);
    else
      fields->Set(row.base, JUR_QUEBEC, row.quebec == SAME ? row.base : row.quebec, 0);
  }
  return fields;
}

// One family into the column. No test beforehand: AddToColumn itself skips a row whose
// amounts are all 0. The rows are set once a run, kept in the transfer's context: no
// override is ever set on them and each AddToColumn starts its own walk, so what one
// client leaves in them does not change the next one's amounts.
void PutFamily(Column* column, size_t index) {
  TransferContext& context = Transfer();
  if (context.families == nullptr) context.families = new JurFields* [kFamilyCount] {};
  JurFields*& fields = context.families[index];
  if (fields == nullptr) fields = NewFamilyFields(kFamilies[index]);
  for (const FamilyRow& row : kFamilies[index].rows)
    fields->AddToColumn(column, kFamilies[index].keyword, row.base, row.line);
}

}  // namespace

void Map23312(TableMgr* store) {
  Column* column = AddInstance(store, KW_FAMILIES, FAMILIES_INSTANCE, FAMILIES_INSTANCE);
  if (column == nullptr) return;
  for (size_t i = 0; i < kFamilyCount; ++i) PutFamily(column, i);
  if (HasData(FAMILIES_TOTAL_FIELD))
    column->AddCell(KW_FAMILIES_TOTAL, static_cast<int>(FieldLong(FAMILIES_TOTAL_FIELD)), "");
}

void ReleaseFamilyRows() {
  TransferContext& context = Transfer();
  if (context.families == nullptr) return;
  for (size_t i = 0; i < kFamilyCount; ++i) delete context.families[i];
  delete[] context.families;
  context.families = nullptr;
}
