// The schedule dispatcher: fills record 23's store with the year text, the provincial
// jurisdiction flags, a few values of its own and the schedule mappers in their order.
#include <cstring>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "extract/xferprog.h"
#include "mapping/helpers.h"
#include "mapping/line_tables.h"
#include "mapping/mapping.h"
#include "mapping/schedules.h"
#include "record/value_text.h"
#include "store/table_mgr.h"

namespace {

constexpr int FIELD_YEAR_END = 2385;  // the year-end date, DD-MM-YYYY
constexpr int YEAR_OFFSET = 6;        // the year starts at the seventh character
constexpr int MAX_YEAR = 99999999;    // more digits are ignored, so year + 1 stays an int

// A provincial identification field and the jurisdiction it flags.
struct JurisdictionField {
  int field;
  unsigned jur;
};
constexpr JurisdictionField kProvincialFields[] = {
    {2000, 2}, {2282, 2}, {1999, 10}, {2001, 11}, {1997, 12}, {1998, 13},
};

// The amounts of instance 1 of group 21840 and their lines, in the order written.
struct FieldLine {
  int field;
  int line;
};
constexpr FieldLine kLines21840[] = {{1516, 1}, {1518, 3}, {1517, 4}, {2261, 5}, {1519, 16}};

// A schedule mapper and the jurisdiction whose flag it needs (0: always called).
struct Schedule {
  void (*map)(TableMgr* store);
  unsigned jur;
};

// The binding order: instances of one group with the same number, and Cells with the same
// key, are serialized in the order they were added.
constexpr Schedule kSchedules[] = {
    {Map20710, 0},        {Map20840, 0},        {Map20840History, 0}, {Map21050, 0},
    {Map21390, 0},        {Map21490, 0},        {XferRelParty, 0},    {Map21805, 0},
    {Map26596, 0},        {Map26596Entries, 0}, {Map22096, 9},        {Map27852, 0},
    {Map21840Jur2, 2},    {Map21840Jur12, 12},  {Map23020, 0},        {Map24090, 0},
    {Map21101Inst48, 0},  {Map24000, 0},        {Map22090, 0},        {Map28037, 0},
    {Map20890, 0},        {Map27285, 0},        {Map28680Code3, 0},   {Map28680Code6, 0},
    {Map27356Code1, 0},   {Map28579, 0},        {Map28364, 0},        {Map27999Code2, 0},
    {Map27999Code5, 0},   {Map28618, 0},        {Map28382, 0},        {Map20970, 0},
    {Map21101Inst102, 0}, {Map28340, 0},        {Map28436, 0},        {Map241, 0},
    {Map27356Code3, 0},
};

// Reads the year of the year-end date in text and writes the following year's digits in
// its place, the text ending after them (31-12-2023 becomes 31-12-2024). A text without
// digits from the seventh character on has no year: it stays as it is and the year is 0.
int NextYearText(char* text, size_t size) {
  size_t length = std::strlen(text);
  if (length <= YEAR_OFFSET || text[YEAR_OFFSET] < '0' || text[YEAR_OFFSET] > '9') return 0;
  int year = 0;
  for (const char* p = text + YEAR_OFFSET; *p >= '0' && *p <= '9' && year <= MAX_YEAR / 10; ++p)
    year = year * 10 + (*p - '0');
  // "%d" of year + 1 in the rest of the buffer, cut as snprintf would cut it.
  char digits[12];
  size_t n = static_cast<size_t>(PutDecimal(year + 1, digits) - digits);
  size_t room = size - YEAR_OFFSET;  // more than the text's characters from there on
  if (n > room - 1) n = room - 1;
  std::memcpy(text + YEAR_OFFSET, digits, n);
  text[YEAR_OFFSET + n] = '\0';
  return year;
}

void Map21840Inst1(TableMgr* store) {
  if (!AnyData(1516, 1518, 1517, 1519, 2261)) return;
  Column* column = AddInstance(store, 21840, 1, 1);
  if (column == nullptr) return;
  // Every field with data is written, whatever the sign of its amount.
  for (const FieldLine& row : kLines21840)
    if (HasData(row.field))
      column->AddCellNumbers(21870, static_cast<int>(FieldLong(row.field)), row.line);
}

void Map27741(TableMgr* store) {
  if (!HasData(1282)) return;
  if (Column* column = store->AddColumn(27741, 0))
    column->AddCell(27741, static_cast<int>(FieldLong(1282)), "");
}

}  // namespace

int MapReturn(TableMgr* store) {
  SetCurrentStore(store);
  char text[FIELD_BUF_SIZE];
  GetField(FIELD_YEAR_END, text);
  int year = NextYearText(text, sizeof text);
  SetFollowingYear(year + 1);
  if (store == nullptr) return FollowingYear();
  store->SetValue(20010, 0, text);

  for (const JurisdictionField& row : kProvincialFields)
    if (HasData(row.field)) SetJurisdictionFlag(row.jur);

  Map21840Inst1(store);
  Map27741(store);
  for (const Schedule& schedule : kSchedules)
    if (schedule.jur == 0 || IsJurisdictionFlagged(schedule.jur) != 0) schedule.map(store);
  return FollowingYear();
}
