// Map20890: the named entries of group 20890, one instance 23 per entry with its ordinal
// and name, and for TP2 and CT2 files a rate with its identifying text in a nested table
// of group 28806.
#include <bit>
#include <cstdint>

#include "extract/fields.h"
#include "extract/loader.h"
#include "mapping/schedules.h"
#include "store/table_mgr.h"

namespace {

constexpr int KW_NAMED = 20890;      // group; every entry is an instance 23
constexpr int NAMED_INSTANCE = 23;
constexpr int NAMED_CODE = 11;       // the group cell holds 11, not the instance number
constexpr int KW_ORDINAL = 28813;    // the entry's position in the source list, 1 to 10
constexpr int KW_ENTRY_NAME = 28807;
constexpr int KW_RATE_TABLE = 28806; // group of the rate tables; its Cell says which rate
constexpr int RATE_INSTANCE = 471;
constexpr int KW_FIRST_RATE = 28810;
constexpr int KW_SECOND_RATE = 28811;

constexpr int NAMED_ENTRIES = 10;
constexpr int F_NAME = 1295, F_FIRST_RATE = 1305, F_SECOND_RATE = 1315, F_RATE_TEXT = 1325;

int FloatBits(long value) { return std::bit_cast<int32_t>(static_cast<float>(value)); }

// The first rate when it is positive, else the second, with the entry's identifying text.
void PutRate(TableMgr* store, Column* column, int i) {
  float p = static_cast<float>(FieldLong(F_FIRST_RATE + i));
  long q = FieldLong(F_SECOND_RATE + i);
  Column* sub = store->AddColumn(KW_RATE_TABLE, RATE_INSTANCE);
  if (sub == nullptr) return;
  column->AddCell(KW_RATE_TABLE, p > 0 ? 1 : 2, "", sub);
  if (p > 0)
    sub->AddCell(KW_FIRST_RATE, std::bit_cast<int32_t>(p), FieldText(F_RATE_TEXT + i));
  else
    sub->AddCell(KW_SECOND_RATE, FloatBits(q), FieldText(F_RATE_TEXT + i));
}

}  // namespace

void Map20890(TableMgr* store) {
  int type = GetConversionType();
  if (!AnyData(F_NAME, F_NAME + 1, F_NAME + 2, F_NAME + 3, F_NAME + 4, F_NAME + 5, F_NAME + 6,
               F_NAME + 7, F_NAME + 8, F_NAME + 9))
    return;
  for (int i = 0; i < NAMED_ENTRIES; ++i) {
    const char* name = FieldText(F_NAME + i);
    if (name[0] == 0) continue;
    Column* column = store->AddColumn(KW_NAMED, NAMED_INSTANCE);
    if (column == nullptr) continue;
    column->AddCell(KW_NAMED, NAMED_CODE, "");
    column->AddCell(KW_ORDINAL, i + 1, "");
    column->AddCell(KW_ENTRY_NAME, 0, name);
    if (type == CONV_TP2 || type == CONV_CT2) PutRate(store, column, i);
  }
}
