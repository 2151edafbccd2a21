// Map26596 and Map26596Entries: the described amount entries of group 26596, as Cells
// with nested tables in instance 1 and as ten instances 4.
#include <cstdint>

#include "extract/fields.h"
#include "mapping/helpers.h"
#include "mapping/schedules.h"
#include "store/table_mgr.h"

namespace {

constexpr int KW_DESCRIBED = 26596;  // group; instances 1 and 4
constexpr int KW_28822 = 28822;      // a description carrying the entry's amounts
constexpr int KW_26607 = 26607;
constexpr int KW_26608 = 26608;
constexpr int KW_26610 = 26610;
constexpr int KW_28825 = 28825;
constexpr int KW_28828 = 28828;      // the description inside a 26608 table
constexpr int KW_28180 = 28180;
constexpr int KW_SECOND_TEXT = 27321;
constexpr int KW_FIRST_TEXT = 27140;

// Instance 1: entry i has description 2066 + i and amounts a 2045 + i, b 2024 + i,
// m 2087 + i, d 2129 + i, e 2108 + i, f 2003 + i.
constexpr int DESCRIBED_ENTRIES = 21;
constexpr int F_DESCRIPTION = 2066, F_A = 2045, F_B = 2024, F_M = 2087, F_D = 2129, F_E = 2108,
              F_F = 2003;
// Instance 4: entry i has texts t1 2150 + i, t2 2160 + i and amounts a 2220 + i,
// b 2190 + i, m 2180 + i, d 2170 + i, e 2200 + i, f 2210 + i.
constexpr int TEXT_ENTRIES = 10;
constexpr int F_T1 = 2150, F_T2 = 2160, F_A4 = 2220, F_B4 = 2190, F_M4 = 2180, F_D4 = 2170,
              F_E4 = 2200, F_F4 = 2210;

// A negative amount is written as its magnitude on line 2, a positive one on line 1.
// The amounts are held to 32 bits, so the magnitude of the lowest one is cut to the highest.
int Magnitude(long amount) {
  if (amount < -INT32_MAX) return INT32_MAX;
  return static_cast<int>(amount < 0 ? -amount : amount);
}
int SignLine(long amount) { return amount < 0 ? 2 : 1; }

bool AnyDataRange(int first, int count) {
  for (int i = 0; i < count; ++i)
    if (HasData(first + i)) return true;
  return false;
}

void MapDescribedEntry(TableMgr* store, Column* column, int i) {
  const char* s = FieldText(F_DESCRIPTION + i);
  long a = FieldLong(F_A + i), b = FieldLong(F_B + i), m = FieldLong(F_M + i);
  long d = FieldLong(F_D + i), e = FieldLong(F_E + i), f = FieldLong(F_F + i);
  if (a != 0 || m != 0 || d != 0 || e != 0) {
    Column* sub = store->NewColumn(KW_28822, 0);
    if (a != 0) sub->AddCellNumbers(KW_26607, Magnitude(a), SignLine(a));
    if (m != 0) sub->AddCellNumbers(KW_26610, static_cast<int>(m), 1);
    if (d != 0) sub->AddCellNumbers(KW_28825, static_cast<int>(d), 1);
    if (e != 0) sub->AddCellNumbers(KW_28825, static_cast<int>(e), 3);
    column->AddCell(KW_28822, 0, s, sub);
  }
  if (b != 0) {
    Column* sub = store->NewColumn(KW_26608, 1);
    sub->AddCell(KW_28828, 0, s);
    column->AddCellNumbers(KW_26608, static_cast<int>(b), 1, sub);
  }
  if (f != 0) {
    Column* sub = store->NewColumn(KW_26608, 2);
    column->AddCellNumbers(KW_26608, static_cast<int>(f), 2, sub);
    sub->AddCell(KW_28828, 0, s);
  }
}

void MapNamedEntry(Column* column, int i) {
  const char* t1 = FieldText(F_T1 + i);
  const char* t2 = FieldText(F_T2 + i);
  long a = FieldLong(F_A4 + i), b = FieldLong(F_B4 + i), m = FieldLong(F_M4 + i);
  long d = FieldLong(F_D4 + i), e = FieldLong(F_E4 + i), f = FieldLong(F_F4 + i);
  if (a == 0 && b == 0 && m == 0 && d == 0 && e == 0 && f == 0) return;
  if (a != 0) column->AddCellNumbers(KW_28180, static_cast<int>(a), 3);
  if (b != 0) column->AddCellNumbers(KW_26608, static_cast<int>(b), 6);
  if (m != 0) column->AddCellNumbers(KW_26608, static_cast<int>(m), 3);
  if (d != 0) column->AddCellNumbers(KW_28180, static_cast<int>(d), 5);
  if (e != 0) column->AddCellNumbers(KW_28180, Magnitude(e), SignLine(e));
  if (f != 0) column->AddCellNumbers(KW_28180, static_cast<int>(f), 4);
  column->AddCell(KW_SECOND_TEXT, 0, t2);
  column->AddCell(KW_FIRST_TEXT, 0, t1);
}

}  // namespace

void Map26596(TableMgr* store) {
  if (!AnyDataRange(F_DESCRIPTION, DESCRIBED_ENTRIES)) return;
  Column* column = AddInstance(store, KW_DESCRIBED, 1, 1);
  if (column == nullptr) return;
  for (int i = 0; i < DESCRIBED_ENTRIES; ++i) MapDescribedEntry(store, column, i);
}

void Map26596Entries(TableMgr* store) {
  if (!AnyDataRange(F_T1, TEXT_ENTRIES)) return;
  for (int i = 0; i < TEXT_ENTRIES; ++i) {
    Column* column = AddInstance(store, KW_DESCRIBED, 4, 4);
    if (column != nullptr) MapNamedEntry(column, i);
  }
}
