// The final keyword pass of record 22, after the statements: the numbered lines of group
// 22050, then instance 2 of group 23312 (final_pass_families.cpp).
#include "mapping/final_pass.h"

#include "extract/fields.h"
#include "mapping/mapping.h"
#include "store/table_mgr.h"

namespace {

constexpr int LINES_CODE_FIELD = 1411;  // the group cell of 22050, and its condition

struct LineField {
  int field;  // source field
  int line;   // line number written as the Cell's second value
};

// In writing order; fields 11 to 57 fall below line 80, 58 to 80 at or above it.
constexpr LineField kLineFields[] = {
    {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 6}, {16, 7}, {17, 8}, {18, 10}, {19, 11},
    {20, 12}, {21, 13}, {22, 14}, {23, 15}, {24, 16}, {25, 17}, {26, 18}, {27, 19}, {28, 20},
    {29, 21}, {30, 22}, {31, 23}, {32, 24}, {33, 25}, {34, 26}, {35, 28}, {36, 29}, {37, 30},
    {38, 32}, {39, 34}, {40, 35}, {41, 36}, {42, 37}, {43, 41}, {44, 42}, {45, 43}, {46, 44},
    {47, 45}, {48, 50}, {49, 51}, {50, 53}, {51, 54}, {52, 55}, {53, 56}, {54, 57}, {55, 58},
    {56, 59}, {57, 61}, {58, 80}, {59, 81}, {60, 82}, {61, 84}, {62, 86}, {63, 87}, {64, 88},
    {65, 89}, {66, 90}, {67, 92}, {68, 94}, {69, 95}, {70, 96}, {71, 97}, {72, 98}, {73, 99},
    {74, 100}, {75, 101}, {76, 102}, {77, 106}, {78, 107}, {79, 109}, {80, 129},
};

}  // namespace

void PutLineValue(Column* column, int field, int line) {
  if (column == nullptr || !HasData(field)) return;
  int key = line < LINE_SPLIT ? KW_LINE_LOW : KW_LINE_HIGH;
  column->AddCellNumbers(key, static_cast<int>(FieldLong(field)), line);
}

void Map22050(TableMgr* store) {
  if (store == nullptr || !HasData(LINES_CODE_FIELD)) return;
  Column* column = store->AddColumn(KW_LINES, 0);
  if (column == nullptr) return;
  column->AddCell(KW_LINES, static_cast<int>(FieldLong(LINES_CODE_FIELD)), "");
  for (const LineField& pair : kLineFields) PutLineValue(column, pair.field, pair.line);
}

void MapFinalPass(TableMgr* store) {
  Map22050(store);
  Map23312(store);
}
