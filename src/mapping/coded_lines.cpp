// Map21050: the coded line items of group 21050, one instance per item numbered by the
// host's code of its source line code, with federal, Quebec and Alberta amounts, and the
// total row as instance 1.
#include "extract/field_text.h"
#include "extract/fields.h"
#include "mapping/coded_lines.h"
#include "mapping/helpers.h"
#include "mapping/schedules.h"
#include "store/jur_fields.h"
#include "store/table_mgr.h"
#include "util/text.h"

namespace {

constexpr int KW_LINES = 21050;        // group; instance and group cell are the code
constexpr int KW_DESCRIPTION = 21070;
constexpr int KW_AMOUNT = 21080;
constexpr int LINE_ITEMS = 20;

// Item i: line code 124 + i, description 94 + i, amounts 1913 + 3i (federal), 1914 + 3i
// (Alberta), 1915 + 3i (Quebec).
constexpr int F_LINE_CODE = 124;
constexpr int F_DESCRIPTION = 94;
constexpr int F_AMOUNTS = 1913;
// The total row.
constexpr int F_TOTAL = 4500, F_TOTAL_AB = 4501, F_TOTAL_ON = 4502, F_TOTAL_QC = 4503;

constexpr int JUR_QC = 2, JUR_ON = 9, JUR_AB = 12;

// Line codes whose beginning decides, tested in this order (letter case ignored).
struct LinePrefix {
  const char* prefix;
  int code;
};
constexpr LinePrefix kLinePrefixes[] = {
    {"     ", 0}, {"10.1", 14}, {"1a", 76}, {"1.2", 76}, {"1b", 74}, {"1.3", 74},
    {"50", 71},   {"14.1", 1},  {"54", 41}, {"55", 80},  {"56", 70},
};

// The host's code by the source's line number 0 .. 99; 0 for numbers the host lacks.
constexpr int LINE_NUMBERS = 100;
constexpr unsigned char kLineCodes[LINE_NUMBERS] = {
    0,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // 0 - 9
    13, 15, 16, 51, 52, 60, 18, 19, 20, 21,  // 10 - 19
    54, 55, 22, 23, 56, 24, 25, 57, 26, 58,  // 20 - 29
    27, 28, 29, 30, 59, 31, 32, 33, 34, 35,  // 30 - 39
    36, 37, 38, 39, 40, 64, 63, 65, 66, 67,  // 40 - 49
    71, 77, 78, 79, 0,  0,  0,  49, 50, 62,  // 50 - 59
    73, 0,  0,  0,  0,  0,  0,  0,  0,  0,   // 60 - 69
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 70 - 79
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // 80 - 89
    0,  0,  0,  0,  0,  0,  0,  0,  41, 42,  // 90 - 99
};

void MapLineItem(TableMgr* store, int i) {
  char text[FIELD_BUF_SIZE] = "";
  GetField(F_LINE_CODE + i, text);
  int code = LineCode(text);
  if (code == 0) return;
  JurFields jf({0, JUR_QC, JUR_AB});
  Column* column = AddInstance(store, KW_LINES, code, code);
  if (column == nullptr) return;
  if (HasData(F_DESCRIPTION + i)) column->AddCell(KW_DESCRIPTION, 0, FieldText(F_DESCRIPTION + i));
  int federal = F_AMOUNTS + 3 * i;
  jf.Set(federal, JUR_QC, federal + 2, JUR_AB, federal + 1, 0);
  jf.AddToColumn(column, KW_AMOUNT, federal, 0);
}

void MapTotalRow(TableMgr* store) {
  JurFields jf({0, JUR_ON, JUR_QC, JUR_AB});
  jf.Set(F_TOTAL, JUR_ON, F_TOTAL_ON, JUR_QC, F_TOTAL_QC, JUR_AB, F_TOTAL_AB, 0);
  if (!jf.HasAnyData()) return;
  Column* column = AddInstance(store, KW_LINES, 1, 1);
  if (column != nullptr) jf.AddToColumn(column, KW_AMOUNT, F_TOTAL, 0);
}

}  // namespace

int LineCode(const char* text) {
  if (text == nullptr) return 0;
  for (const LinePrefix& p : kLinePrefixes)
    if (StartsWithNoCase(text, p.prefix)) return p.code;
  long n = TextToLong(text);
  if (n < 0 || n >= LINE_NUMBERS) return 0;
  return kLineCodes[n];
}

void Map21050(TableMgr* store) {
  for (int i = 0; i < LINE_ITEMS; ++i) MapLineItem(store, i);
  MapTotalRow(store);
}
