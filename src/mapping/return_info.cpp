// Map21805: the return information of group 21805: instance 2 with the year-end date,
// coded answers and amounts of the return and the jurisdiction-kept amount 21810, and an
// instance 3 with a second date whose day and month differ from the year-end's.
#include <cstring>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/xferprog.h"
#include "mapping/helpers.h"
#include "mapping/schedules.h"
#include "store/jur_fields.h"
#include "store/table_mgr.h"
#include "util/text.h"

namespace {

constexpr int KW_RETURN_INFO = 21805;  // group; instances 2 and 3
constexpr int KW_LINE_AMOUNT = 28880;
constexpr int KW_DATE = 20670;
constexpr int KW_20676 = 20676;        // field 4519, as text and as amount
constexpr int KW_27801 = 27801;
constexpr int KW_20675 = 20675;
constexpr int KW_29556 = 29556;
constexpr int KW_21817 = 21817;
constexpr int KW_21810 = 21810;

constexpr int F_YEAR_END = 2385;
constexpr int F_4519 = 4519;
constexpr int F_2245 = 2245;
constexpr int F_CORP_TYPE = 2242;
constexpr int F_1898 = 1898;
constexpr int F_1474 = 1474, F_1907 = 1907, F_1908 = 1908;
constexpr int F_21810 = 2382, F_21810_AB = 4516, F_21810_ON = 4517, F_21810_QC = 4518;
constexpr int F_SECOND_DATE = 1543;

constexpr int JUR_QC = 2, JUR_ON = 9, JUR_AB = 12;

struct FieldLine {
  int field;
  int line;
};
// Amounts written under 28880 on their lines, whatever their sign.
constexpr FieldLine kLineAmounts[] = {
    {1292, 1}, {1285, 2}, {1293, 3}, {1289, 5},  {1291, 6},
    {1288, 7}, {1286, 8}, {1294, 9}, {1287, 10}, {1290, 11},
};

struct FieldKey {
  int field;
  int key;
};
// Amounts written under their keys, whatever their sign.
constexpr FieldKey kKeyedAmounts[] = {
    {2292, 20685}, {2247, 28355}, {2283, 28356}, {265, 28357},
    {1472, 28358}, {205, 21815},  {F_4519, KW_20676},
};

// Characters of the two dates compared: day, separator and month.
constexpr int DAY_MONTH_CHARS = 5;
constexpr int DATE_PREFIX_SIZE = 7;  // the first six characters of the year-end date

void PutCodedAnswers(Column* column) {
  if (HasData(F_2245)) {
    const char* t = FieldText(F_2245);
    column->AddCell(KW_27801, (t[0] == 'X' || t[0] == '1') ? 1 : 2, "");
  }
  long v = TextToLong(FieldText(F_CORP_TYPE));
  if (v == 1) {
    column->AddCell(KW_20675, 1, "");
  } else if (v == 2) {
    column->AddCell(KW_29556, FieldText(F_1898)[0] == '1' ? 1 : 2, "");
  }
}

// The amount of 1474 (only when Quebec is flagged, else 0), replaced by 1908 and then by
// 1907 when either is positive and smaller: the smallest positive amount only when 1474
// counts and is positive.
void PutSmallestAmount(Column* column) {
  if (!AnyData(F_1474, F_1907, F_1908)) return;
  long m = IsJurisdictionFlagged(JUR_QC) ? FieldLong(F_1474) : 0;
  long x = FieldLong(F_1908);
  if (x > 0 && x < m) m = x;
  long y = FieldLong(F_1907);
  if (y > 0 && y < m) m = y;
  column->AddCell(KW_21817, static_cast<int>(m), "");
}

void Put21810(Column* column) {
  int type = GetConversionType();
  if (type == CONV_TP2 || type == CONV_PF2) {
    column->AddCell(KW_21810, static_cast<int>(FieldLong(F_21810)), "");
  } else if (type == CONV_CT2 && HasData(F_21810)) {
    JurFields jf({0, JUR_ON, JUR_QC, JUR_AB});
    jf.Set(F_21810, JUR_ON, F_21810_ON, JUR_QC, F_21810_QC, JUR_AB, F_21810_AB, 0);
    jf.AddToColumn(column, KW_21810, F_21810, 0);
  }
}

// Instance 3, without a group cell, when the second date's day and month differ from the
// year-end date's (prefix: the year-end date's first six characters, empty without one).
void PutSecondDate(TableMgr* store, const char* prefix) {
  if (!HasData(F_SECOND_DATE)) return;
  const char* t = FieldText(F_SECOND_DATE);
  if (std::strncmp(t, prefix, DAY_MONTH_CHARS) == 0) return;
  Column* column = store->AddColumn(KW_RETURN_INFO, 3);
  if (column != nullptr) column->AddCell(KW_DATE, 0, t);
}

}  // namespace

void Map21805(TableMgr* store) {
  Column* column = AddInstance(store, KW_RETURN_INFO, 2, 2);
  if (column == nullptr) return;
  for (const FieldLine& fl : kLineAmounts)
    if (HasData(fl.field))
      column->AddCellNumbers(KW_LINE_AMOUNT, static_cast<int>(FieldLong(fl.field)), fl.line);
  if (HasData(F_YEAR_END)) column->AddCell(KW_DATE, 0, FieldText(F_YEAR_END));
  if (HasData(F_4519)) column->AddCell(KW_20676, 0, FieldText(F_4519));
  PutCodedAnswers(column);
  char prefix[DATE_PREFIX_SIZE];
  CopyBounded(prefix, FieldText(F_YEAR_END), DATE_PREFIX_SIZE);
  PutSmallestAmount(column);
  for (const FieldKey& fk : kKeyedAmounts)
    if (HasData(fk.field)) column->AddCell(fk.key, static_cast<int>(FieldLong(fk.field)), "");
  Put21810(column);
  PutSecondDate(store, prefix);
}
