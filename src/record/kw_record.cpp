// KwRecord: the walk over the store's groups and instances, the group buffers with their
// headers and drop rules, jurisdiction variants and nested tables.
#include "record/kw_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "record/entry_texts.h"
#include "record/kw_def_table.h"
#include "record/record_buf.h"
#include "record/kw_record_format.h"
#include "store/table_mgr.h"
#include "util/bytes.h"
#include "util/log.h"

namespace {

constexpr unsigned kRecordInitial = 4096;  // Accum sizes of a client's record
constexpr unsigned kRecordGrowth = 500;
// The serializer builds the record in a buffer of its own and hands it to the Accum
// whole, or in pieces of whole instances once this many bytes have gathered.
constexpr unsigned kHandOverBytes = 16384;

// Groups written even with no entries, whatever their header says.
constexpr int kGroupsKeptEmpty[] = {20080, 20290, 20500};
// The group whose instances with a header code of 5 or more are not written.
constexpr int kCodeLimitedGroup = 20170;
constexpr int kCodeLimit = 5;

// Room for the longest entry: keyword, both texts with the blank between them, NUL.
constexpr unsigned kEntryRoom = KWREC_KEYWORD_SIZE + 2 * KWREC_TEXT_SIZE + 1;
// Room for what opens a group block: the entry 9998 with the group's number (at most
// six characters), then the header entry (its text at most KWREC_HEADER_MAX + 1).
constexpr unsigned kGroupNumberMax = 6;
constexpr unsigned kBlockOpenRoom =
    2 * KWREC_KEYWORD_SIZE + kGroupNumberMax + KWREC_HEADER_MAX + 1 + 2;

// One instance on its way into the record. Its entries are written into the record
// itself, after room left for the block's opening (start .. start + kBlockOpenRoom),
// which only the last entry settles: the group, the header and whether the instance is
// written at all.
struct GroupBuf {
  unsigned start = 0;      // record length before the instance
  bool groupSet = false;   // the first defined key has set group
  int group = 0;           // group keyword of the instance's keys
  bool codeFlag = false;   // the first defined key has a code as value 1
  bool hasHeader = false;  // a cell keyed by the group keyword was met
  unsigned headerLen = 0;
  char header[KWREC_HEADER_MAX + 2] = {};  // header text: text 1 [' ' text 2], cut to 78 (+1)

  // Empty again at the record's end, the group not set, no header, the code flag clear.
  // False when the room for the block's opening cannot be had.
  bool Begin(RecordBuf& record) {
    start = record.Length();
    groupSet = false;
    group = 0;
    codeFlag = false;
    hasHeader = false;
    headerLen = 0;
    header[0] = '\0';
    if (!record.Reserve(kBlockOpenRoom + kEntryRoom)) return false;
    record.TakeUpTo(record.End() + kBlockOpenRoom);
    return true;
  }
  unsigned EntriesStart() const { return start + kBlockOpenRoom; }
};

bool IsKeptEmpty(int group) {
  for (int kept : kGroupsKeptEmpty)
    if (kept == group) return true;
  return false;
}

// Every entry is written the one way: room for the longest entry at the end of out and
// the keyword in it (BeginEntry), its text written straight into its place, then the NUL
// after it (EndEntry). An entry begun and not ended is not part of out.
char* BeginEntry(RecordBuf& out, int keyword) {
  if (!out.Reserve(kEntryRoom)) return nullptr;
  unsigned char* item = out.End();
  PutU16(item, static_cast<uint16_t>(keyword));
  return reinterpret_cast<char*>(item + KWREC_KEYWORD_SIZE);
}

void EndEntry(RecordBuf& out, char* end) {
  *end = '\0';
  out.TakeUpTo(reinterpret_cast<unsigned char*>(end + 1));
}

// An entry of len characters of text (at most KWREC_HEADER_MAX + 1).
bool AppendTextEntry(RecordBuf& out, int keyword, const char* text, unsigned len) {
  char* p = BeginEntry(out, keyword);
  if (p == nullptr) return false;
  std::memcpy(p, text, len);
  EndEntry(out, p + len);
  return true;
}

bool AppendNumberEntry(RecordBuf& out, int keyword, int number) {
  char* p = BeginEntry(out, keyword);
  if (p == nullptr) return false;
  EndEntry(out, PutDecimal(number, p));
  return true;
}

// The header from an entry's texts (text at text .. end1, then ' ' text 2 up to end when
// end differs): text 1 cut to KWREC_HEADER_MAX, then, when text 2 is not empty and text 1
// is shorter than that, a blank and text 2 cut to KWREC_HEADER_MAX minus text 1's length.
void SetHeader(GroupBuf& g, const char* text, const char* end1, const char* end) {
  unsigned len1 = static_cast<unsigned>(end1 - text);
  if (len1 > KWREC_HEADER_MAX) len1 = KWREC_HEADER_MAX;
  unsigned len = len1;
  std::memcpy(g.header, text, len1);
  if (end != end1 && len1 < KWREC_HEADER_MAX) {
    unsigned len2 = static_cast<unsigned>(end - (end1 + 1));
    if (len2 > KWREC_HEADER_MAX - len1) len2 = KWREC_HEADER_MAX - len1;
    g.header[len++] = ' ';
    std::memcpy(g.header + len, end1 + 1, len2);
    len += len2;
  }
  g.header[len] = '\0';
  g.headerLen = len;
  g.hasHeader = true;
}

// A text of the record (text .. end) read back as a number, as atof reads it.
double NumberOfText(const char* text, const char* end) {
  char copy[KWREC_TEXT_SIZE];
  size_t len = static_cast<size_t>(end - text);
  if (len >= sizeof copy) len = sizeof copy - 1;
  std::memcpy(copy, text, len);
  copy[len] = '\0';
  return TextToDouble(copy);
}

class Writer {
 public:
  Writer(TableMgr& store, KwDefTable& defs) : m_store(store), m_defs(defs) {}
  bool WriteCells(Column* column, GroupBuf& g, RecordBuf& out, bool nested);
  bool Emit(const GroupBuf& g, RecordBuf& record);

 private:
  const KwDef* UsableDef(int key, GroupBuf& g);
  bool WriteVariants(Column* column, const KwDef& def, double base, int cellValue1,
                     RecordBuf& out);

  TableMgr& m_store;
  KwDefTable& m_defs;
};

// The two faults of a cell's key, logged apart from the walk, which meets them rarely.
[[gnu::noinline, gnu::cold]] void LogUndefinedKey(int key) {
  char message[80];
  std::snprintf(message, sizeof message, "Invalid cf id %d \n\r", key);
  LogError(message);
}

// A key outside its instance's group is met thousands of times by some files (one cell
// few per client of the generated TP2 files), so its line is built without a printf: the
// bytes LogError writes for "Cf kw KEY does not belong in group GROUP \n\r".
[[gnu::noinline, gnu::cold]] void LogKeyOutsideGroup(int key, int group) {
  static constexpr char kOpen[] = "\nERROR Cf kw ";
  static constexpr char kMiddle[] = " does not belong in group ";
  static constexpr char kClose[] = " \n\r \n";
  char line[sizeof kOpen + sizeof kMiddle + sizeof kClose + 2 * 11];
  char* p = line;
  std::memcpy(p, kOpen, sizeof kOpen - 1);
  p = PutDecimal(key, p + sizeof kOpen - 1);
  std::memcpy(p, kMiddle, sizeof kMiddle - 1);
  p = PutDecimal(group, p + sizeof kMiddle - 1);
  std::memcpy(p, kClose, sizeof kClose - 1);
  p += sizeof kClose - 1;
  LogText(line, static_cast<size_t>(p - line));
}

// The definition a cell is formatted by, or null (texts stay empty) for a key without
// one or outside the instance's group; both are logged.
const KwDef* Writer::UsableDef(int key, GroupBuf& g) {
  const KwDef* def = m_defs.FindDef(key);
  if (def == nullptr) {
    LogUndefinedKey(key);
    return nullptr;
  }
  if (!g.groupSet) {
    g.groupSet = true;
    g.group = def->group;
    if (def->type1 == KWDEF_TYPE_CODE) g.codeFlag = true;
    return def;
  }
  if (def->group != g.group) {
    LogKeyOutsideGroup(key, def->group);
    return nullptr;
  }
  return def;
}

// The variants whose value differs from the cell's, as entries 9949 + jurisdiction. The
// values are compared as their texts read back as numbers (base is the cell's); an
// amount's text ("%d^") reads back as the amount itself, so amounts are compared as they
// are, without the texts.
bool Writer::WriteVariants(Column* column, const KwDef& def, double base, int cellValue1,
                           RecordBuf& out) {
  bool amounts = KindOfType(def.type1) == ValueKind::kAmount;
  int jur, value1, value2;
  for (int after = 0; column->NextJCell(after, &jur, &value1, &value2); after = jur) {
    if (amounts && value1 == cellValue1) continue;
    char* text = BeginEntry(out, KWREC_JUR_BASE + jur);
    if (text == nullptr) return false;
    char* end = PutText1(m_store, def, value1, value2, text);
    if (amounts || NumberOfText(text, end) != base) EndEntry(out, end);
  }
  return true;
}

bool Writer::WriteCells(Column* column, GroupBuf& g, RecordBuf& out, bool nested) {
  // The Cells in list order, which is ascending key with equal keys in the order added:
  // the order of a walk by NextKey and GetCell / NextCell, without restarting at the
  // first Cell for every key. Keys of 0 and below are never written.
  for (Cell* cell = column->cells; cell != nullptr; cell = cell->next) {
    if (cell->key <= 0) continue;
    column->current = cell;  // the variants are read from the current Cell
    int key = cell->key;
    int value1 = cell->value1;
    int value2 = cell->value2;
    Column* sub = cell->sub;
    int jur;
    bool variants = column->NextJCell(0, &jur, nullptr, nullptr);
    const KwDef* def = UsableDef(key, g);
    // A zero amount is left out, before its texts are made: most cells of a client are.
    if (def != nullptr && KindOfType(def->type1) == ValueKind::kAmount && value1 == 0 && !variants)
      continue;
    char* text = BeginEntry(out, key);
    if (text == nullptr) return false;
    char* end1 = text;
    char* end = text;
    if (def != nullptr) end = PutValueTexts(m_store, *def, value1, value2, text, &end1);
    // Variants are compared with the cell's text 1 as a number, taken before anything
    // else is written where the texts lie.
    bool compareTexts = variants && def != nullptr && KindOfType(def->type1) != ValueKind::kAmount;
    double base = compareTexts ? NumberOfText(text, end1) : 0.0;
    if (!nested && g.groupSet && key == g.group)
      SetHeader(g, text, end1, end);  // the header is not an entry
    else
      EndEntry(out, end);

    if (variants) {
      // Without a definition the variants' texts are empty, as the cell's: none differs.
      if (def != nullptr && !WriteVariants(column, *def, base, value1, out)) return false;
    } else if (sub != nullptr) {
      // The nested table's keys belong to a group of their own: reset, then restore.
      int group = g.groupSet ? g.group : 0;
      if (!AppendNumberEntry(out, KWREC_NESTED_BEGIN, group)) return false;
      bool savedSet = g.groupSet;
      int savedGroup = g.group;
      g.groupSet = false;
      bool written = WriteCells(sub, g, out, true);
      g.groupSet = savedSet;
      g.group = savedGroup;
      if (!written || !AppendTextEntry(out, KWREC_NESTED_END, "", 0)) return false;
    }
  }
  return true;
}

// Settles the instance that WriteCells wrote after g.start: a group block (bare entries
// for group 0), its opening written in the room left before its entries, or nothing when
// a drop rule removes it. False when memory runs out.
bool Writer::Emit(const GroupBuf& g, RecordBuf& record) {
  int group = g.groupSet ? g.group : 0;
  unsigned entries = g.EntriesStart();
  unsigned entriesLen = record.Length() - entries;
  record.Truncate(g.start);
  if (group > 0 && entriesLen == 0 && !IsKeptEmpty(group) &&
      (g.codeFlag || g.header[0] == '\0' || g.header[0] == '0'))
    return true;
  if (group == kCodeLimitedGroup && std::atoi(g.header) >= kCodeLimit) return true;

  // The opening ends within the room left before the entries, so it overwrites none.
  if (group > 0) {
    if (!AppendNumberEntry(record, KWREC_GROUP_BEGIN, group)) return false;
    if (g.hasHeader && !AppendTextEntry(record, group, g.header, g.headerLen)) return false;
  }
  if (entriesLen > 0) {
    std::memmove(record.End(), record.At(entries), entriesLen);
    record.TakeUpTo(record.End() + entriesLen);
  }
  if (group > 0) {
    unsigned char end[KWREC_KEYWORD_SIZE + 1];
    PutU16(end, KWREC_GROUP_END);
    end[KWREC_KEYWORD_SIZE] = '\0';
    if (!record.Append(end, sizeof end)) return false;
  }
  return true;
}

}  // namespace

KwRecord::KwRecord(TableMgr& store, KwDefTable& defs)
    : Accum(kRecordInitial, kRecordGrowth), m_store(store), m_defs(defs) {}

KwRecord::KwRecord(TableMgr& store, KwDefTable& defs, unsigned char* buffer, unsigned size)
    : Accum(buffer != nullptr ? 0 : kRecordInitial, kRecordGrowth), m_store(store), m_defs(defs) {
  if (buffer == nullptr) return;
  m_pData = buffer;
  m_nSize = size;
}

unsigned char* KwRecord::TakeBuffer() {
  unsigned char* buffer = m_pData;
  m_pData = nullptr;
  m_nLen = 0;
  m_nSize = 0;
  return buffer;
}

bool KwRecord::HandOver(RecordBuf& bytes) {
  bool added = AddData(bytes.Data(), bytes.Length());
  bytes.Clear();
  return added;
}

bool KwRecord::Serialize() {
  Writer writer(m_store, m_defs);
  RecordBuf bytes(kRecordInitial);
  GroupBuf g;
  for (Column* first = m_store.FirstColumn(); first != nullptr; first = m_store.NextColumn()) {
    const KwDef* def = m_defs.FindDef(first->keyword);
    if (def != nullptr && def->storage == KWDEF_STORAGE_NOT_WRITTEN) continue;
    for (Column* instance = first; instance != nullptr; instance = TableMgr::NextInstance(instance)) {
      if (!g.Begin(bytes) || !writer.WriteCells(instance, g, bytes, false) ||
          !writer.Emit(g, bytes)) {
        // What was written before the instance stays: whole instances only.
        bytes.Truncate(g.start);
        HandOver(bytes);
        return false;
      }
      if (bytes.Length() >= kHandOverBytes && !HandOver(bytes)) return false;
    }
  }
  return HandOver(bytes);
}

void LogError(const char* text) { LogLine("\nERROR %s \n", text); }
