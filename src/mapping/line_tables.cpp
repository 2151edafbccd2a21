// The line-table and single-value schedules: constant tables of fields, groups, codes,
// keys and lines, and the few routines that turn a table row into an instance.
#include "mapping/line_tables.h"

#include <span>

#include "extract/fields.h"
#include "extract/xferprog.h"
#include "mapping/helpers.h"
#include "mapping/schedules.h"
#include "store/table_mgr.h"

namespace {

constexpr int FIRST_LINE = 2;         // the lines of every table start at 2
constexpr int MAX_TABLE_FIELDS = 21;  // the longest field range of a line table
constexpr int JUR_QUEBEC = 2;
constexpr int JUR_ONTARIO = 9;

// One line table: fields firstField, firstField + 1, ... on lines 2, 3, ... in order;
// only amounts above 0 are written, and only when some field of the range has data.
struct LineTable {
  int firstField;  // first field of the consecutive range
  int fieldCount;  // fields in the range
  int group;       // group keyword of the instance
  int instance;    // instance number
  int code;        // the group cell's code
  int key;         // keyword of the amounts
  int lastLine;    // line of the last field when it jumps (2-11, then 14); 0 when it follows on
};

constexpr LineTable kTable27285Code15 = {1365, 21, 27285, 306, 15, 28468, 0};
constexpr LineTable kTable27285Code13 = {1386, 21, 27285, 306, 13, 28468, 0};
constexpr LineTable kTable28680Code3 = {1980, 8, 28680, 264, 3, 28682, 0};
constexpr LineTable kTable28680Code6 = {1988, 8, 28680, 264, 6, 28682, 0};
constexpr LineTable kTable27356Code1 = {297, 8, 27356, 547, 1, 27359, 0};
constexpr LineTable kTable28364 = {244, 21, 28364, 278, 4, 28675, 0};
constexpr LineTable kTable27999Code2 = {1596, 21, 27999, 479, 2, 28012, 0};
constexpr LineTable kTable27999Code5 = {1617, 21, 27999, 479, 5, 28012, 0};
constexpr LineTable kTable28618 = {1890, 8, 28618, 264, 8, 28620, 0};
constexpr LineTable kTable28382 = {185, 11, 28382, 496, 1, 28386, 14};
constexpr LineTable kTable20970 = {1576, 20, 20970, 193, 218, 20930, 0};
constexpr LineTable kTable21101Code42 = {1561, 11, 21101, 102, 42, 21105, 14};
constexpr LineTable kTable28340 = {174, 11, 28340, 493, 4, 28574, 14};
constexpr LineTable kTable27356Code3 = {289, 8, 27356, 547, 3, 27359, 0};

// Instances of group 21101 (instance 102) holding one amount on line 2, after the table
// of code 42, in this order.
struct SingleLine {
  int field;  // the amount
  int code;   // the group cell's code
  int key;    // keyword of the amount
};
constexpr SingleLine kSingleLines21101[] = {
    {1557, 5, 21105},  {1573, 8, 21105},  {1572, 27, 27125}, {1558, 4, 21102},
    {1574, 19, 21107}, {1575, 21, 21107}, {1559, 15, 21105}, {1560, 11, 21105},
};

// Field and instance (also its code) of the amounts of group 21390, in this order.
struct FieldInstance {
  int field;
  int instance;
};
constexpr FieldInstance kAmounts21390[] = {
    {1639, 1}, {1640, 5}, {1641, 6}, {1642, 7}, {1643, 9},
    {1644, 10}, {1645, 11}, {1646, 12}, {1647, 13},
};

// The Alberta instances of group 28802 (instance 331): every listed field on lines 2, 3,
// ... whatever its amount, when any of them has data. Field 82 is not part of code 7.
constexpr int MAX_ALBERTA_FIELDS = 10;
struct AlbertaList {
  int code;                        // the group cell's code
  int count;                       // fields used
  int fields[MAX_ALBERTA_FIELDS];  // in line order
};
constexpr AlbertaList kAlberta28802[] = {
    {1, 4, {1338, 1339, 1340, 1341}},
    {2, 10, {114, 115, 116, 117, 118, 119, 120, 121, 122, 123}},
    {7, 9, {81, 83, 84, 85, 86, 87, 88, 89, 90}},
};

int Amount(int field) { return static_cast<int>(FieldLong(field)); }

void MapLineTable(TableMgr* store, const LineTable& table) {
  int fields[MAX_TABLE_FIELDS];
  int lines[MAX_TABLE_FIELDS];
  long amounts[MAX_TABLE_FIELDS];
  const int count = table.fieldCount < MAX_TABLE_FIELDS ? table.fieldCount : MAX_TABLE_FIELDS;
  for (int i = 0; i < count; ++i) {
    fields[i] = table.firstField + i;
    lines[i] = FIRST_LINE + i;
  }
  if (table.lastLine != 0) lines[count - 1] = table.lastLine;
  if (!AnyDataList(std::span<const int>(fields, count))) return;
  Column* column = AddInstance(store, table.group, table.instance, table.code);
  if (column == nullptr) return;
  for (int i = 0; i < count; ++i) amounts[i] = FieldLong(fields[i]);
  PutLineAmounts(store, column, table.key, lines, amounts, count);
}

}  // namespace

void Map21390(TableMgr* store) {
  for (const FieldInstance& row : kAmounts21390) {
    int amount = Amount(row.field);
    if (amount == 0) continue;
    if (Column* column = AddInstance(store, 21390, row.instance, row.instance))
      column->AddCell(21420, amount, "");
  }
}

void Map21490(TableMgr* store) {
  int amount = Amount(1342);
  if (amount == 0) return;
  if (Column* column = AddInstance(store, 21490, 50, 50)) column->AddCellNumbers(21510, amount, 2);
}

void Map22096(TableMgr* store) {
  // Only the first field of each list is tested: later fields alone give nothing.
  if (!AnyData(154, 144)) return;
  Column* column = AddInstance(store, 22096, 1, 1);
  if (column == nullptr) return;
  for (int k = 0; k < 20; ++k) {
    int amount = Amount(154 + k);
    if (amount > 0) column->AddCellNumbers(20854, amount, k + FIRST_LINE);
  }
  for (int k = 0; k < 10; ++k) {
    int amount = Amount(144 + k);
    if (amount > 0) column->AddCellNumbers(20863, amount, k + FIRST_LINE);
  }
}

void Map27852(TableMgr* store) {
  if (!HasData(1708)) return;
  if (Column* column = AddInstance(store, 27852, 9, 9)) column->AddCellNumbers(27854, Amount(1708), 0);
}

void Map21840Jur2(TableMgr* store) {
  if (!AnyData(1335, 1909)) return;
  Column* column = AddInstance(store, 21840, 2, 2);
  if (column == nullptr) return;
  if (HasData(1335)) column->AddCellNumbers(21870, Amount(1335), 6);
  if (HasData(1909)) column->AddCellNumbers(21870, Amount(1909), 7);
}

void Map21840Jur12(TableMgr* store) {
  if (HasData(1906))
    if (Column* column = AddInstance(store, 21840, 12, 12))
      column->AddCellNumbers(21870, Amount(1906), 12);
  if (HasData(1973))
    if (Column* column = AddInstance(store, 23020, 12, 12)) column->AddCell(23090, Amount(1973), "");
  for (const AlbertaList& list : kAlberta28802) {
    if (!AnyDataList(std::span<const int>(list.fields, list.count))) continue;
    Column* column = AddInstance(store, 28802, 331, list.code);
    if (column == nullptr) continue;
    for (int i = 0; i < list.count; ++i)
      column->AddCellNumbers(28804, Amount(list.fields[i]), i + FIRST_LINE);
  }
}

void Map23020(TableMgr* store) {
  if (!AnyData(2244, 2383)) return;
  Column* column = AddInstance(store, 23020, 11, 11);
  if (column == nullptr) return;
  if (HasData(2244)) column->AddCell(23050, Amount(2244), "");
  if (HasData(2383)) column->AddCell(23060, Amount(2383), "");
}

void Map24090(TableMgr* store) {
  int federal = Amount(2379);
  int quebec = Amount(2380);
  if (store == nullptr || (federal == 0 && quebec == 0)) return;
  // The federal value is written even when it is 0, so the Quebec variant has its Cell.
  Column* column = store->SetValue(24090, federal, "");
  if (column != nullptr && quebec != 0) column->AddJCellText(JUR_QUEBEC, quebec, "");
}

void Map21101Inst48(TableMgr* store) {
  int amount = Amount(1638);
  if (amount == 0) return;
  if (Column* column = AddInstance(store, 21101, 48, 48)) column->AddCellNumbers(28023, amount, 2);
}

void Map24000(TableMgr* store) {
  if (!AnyData(1899, 1900, 1901, 1902, 1903, 1904, 1905)) return;
  Column* column = AddInstance(store, 24000, 1, 1);
  if (column == nullptr) return;
  for (int i = 0; i < 7; ++i)
    if (HasData(1899 + i)) column->AddCellNumbers(24002, Amount(1899 + i), i + FIRST_LINE);
}

void Map22090(TableMgr* store) {
  constexpr int FIRST = 1522, COUNT = 21;
  int fields[COUNT];
  for (int k = 0; k < COUNT; ++k) fields[k] = FIRST + k;
  if (store == nullptr || !AnyDataList(fields)) return;
  // The group cell carries two numbers (1 and the instance), not a code and a text.
  Column* column = store->AddColumn(22090, 9);
  if (column == nullptr) return;
  column->AddCellNumbers(22090, 1, 9);
  for (int k = 0; k < COUNT; ++k) column->AddCellNumbers(27129, Amount(FIRST + k), k + FIRST_LINE);
}

void Map28037(TableMgr* store) {
  if (IsJurisdictionFlagged(JUR_ONTARIO) == 0 || !AnyData(1911, 1912, 1910)) return;
  Column* column = AddInstance(store, 28037, 49, 49);
  if (column == nullptr) return;
  column->AddCellNumbers(28053, Amount(1911), 39);
  column->AddCellNumbers(28054, Amount(1912), 40);
  column->AddCell(28060, Amount(1910), "");
}

void Map28579(TableMgr* store) {
  // Field 1979 alone does not make the instance.
  if (!AnyData(1977, 1976, 1974, 1975, 1978)) return;
  Column* column = AddInstance(store, 28579, 514, 1);
  const int amountKeys[] = {28585, 28584};
  const long amounts[] = {FieldLong(1979), FieldLong(1978)};
  PutKeyedAmounts(store, column, amountKeys, amounts, 2);
  const int textKeys[] = {28580, 28581, 28583, 28583};
  const int numbers[] = {0, 0, 1, 2};
  const char* const texts[] = {FieldText(1977), FieldText(1976), FieldText(1974), FieldText(1975)};
  PutKeyedTexts(store, column, textKeys, numbers, texts, 4);
}

void Map28436(TableMgr* store) {
  struct TextAmount {
    int textField, amountField, code;
  };
  static constexpr TextAmount kRows[] = {{1520, 1336, 1}, {1521, 1337, 3}};
  for (const TextAmount& row : kRows) {
    bool hasText = HasData(row.textField);
    bool hasAmount = HasData(row.amountField);
    if (!hasText && !hasAmount) continue;
    Column* column = AddInstance(store, 28436, 51, row.code);
    if (hasText) {
      const char* const text[] = {FieldText(row.textField)};
      PutTexts(store, column, 28437, text, 1);
    }
    if (hasAmount) {
      const long amount[] = {FieldLong(row.amountField)};
      PutAmounts(store, column, 28471, amount, 1);
    }
  }
}

void Map241(TableMgr* store) {
  if (!HasData(1407)) return;
  // The group keyword and the instance number are both 241.
  Column* column = AddInstance(store, 241, 241, 4);
  const char* const text[] = {FieldText(1407)};
  PutTexts(store, column, 28564, text, 1);
}

void Map27285(TableMgr* store) {
  MapLineTable(store, kTable27285Code15);
  MapLineTable(store, kTable27285Code13);
}
void Map28680Code3(TableMgr* store) { MapLineTable(store, kTable28680Code3); }
void Map28680Code6(TableMgr* store) { MapLineTable(store, kTable28680Code6); }
void Map27356Code1(TableMgr* store) { MapLineTable(store, kTable27356Code1); }
void Map28364(TableMgr* store) { MapLineTable(store, kTable28364); }
void Map27999Code2(TableMgr* store) { MapLineTable(store, kTable27999Code2); }
void Map27999Code5(TableMgr* store) { MapLineTable(store, kTable27999Code5); }
void Map28618(TableMgr* store) { MapLineTable(store, kTable28618); }
void Map28382(TableMgr* store) { MapLineTable(store, kTable28382); }
void Map20970(TableMgr* store) { MapLineTable(store, kTable20970); }
void Map28340(TableMgr* store) { MapLineTable(store, kTable28340); }
void Map27356Code3(TableMgr* store) { MapLineTable(store, kTable27356Code3); }

void Map21101Inst102(TableMgr* store) {
  MapLineTable(store, kTable21101Code42);
  for (const SingleLine& row : kSingleLines21101) {
    if (!HasData(row.field)) continue;
    Column* column = AddInstance(store, 21101, 102, row.code);
    const int line[] = {FIRST_LINE};
    const long amount[] = {FieldLong(row.field)};
    PutLineAmounts(store, column, row.key, line, amount, 1);
  }
}
