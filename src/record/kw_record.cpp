// KwRecord: the walk over the store's groups and instances, the group buffers with their
// headers and drop rules, jurisdiction variants and nested tables.
#include "record/kw_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "record/kw_def_table.h"
#include "record/kw_record_format.h"
#include "store/table_mgr.h"
#include "util/bytes.h"
#include "util/log.h"

namespace {

constexpr unsigned kRecordInitial = 4096;  // Accum sizes of a client's record
constexpr unsigned kRecordGrowth = 500;
constexpr unsigned kGroupInitial = 1024;  // Accum sizes of one instance's entries
constexpr unsigned kGroupGrowth = 100;

// Groups written even with no entries, whatever their header says.
constexpr int kGroupsKeptEmpty[] = {20080, 20290, 20500};
// The group whose instances with a header code of 5 or more are not written.
constexpr int kCodeLimitedGroup = 20170;
constexpr int kCodeLimit = 5;

// One instance on its way into the record: its entries, and the header set aside. One
// buffer serves every instance in turn (Reset), so a client costs no allocation per
// instance once the buffer has grown to its longest instance.
struct GroupBuf {
  Accum entries{kGroupInitial, kGroupGrowth};  // the entries, without header
  bool groupSet = false;   // the first defined key has set group
  int group = 0;           // group keyword of the instance's keys
  bool codeFlag = false;   // the first defined key has a code as value 1
  bool hasHeader = false;  // a cell keyed by the group keyword was met
  char header[KWREC_HEADER_MAX + 2] = {};  // header text: text 1 [' ' text 2], cut to 78 (+1)

  // Empty again, the group not set, no header, the code flag clear.
  void Reset() {
    entries.m_nLen = 0;
    groupSet = false;
    group = 0;
    codeFlag = false;
    hasHeader = false;
    header[0] = '\0';
  }
};

bool IsKeptEmpty(int group) {
  for (int kept : kGroupsKeptEmpty)
    if (kept == group) return true;
  return false;
}

// Appends n bytes, copied here when they fit the room left: only growing the buffer needs
// the call into the host's library.
bool AppendBytes(Accum& out, const void* data, unsigned n) {
  if (out.m_pData != nullptr && n <= out.m_nSize - out.m_nLen) {
    std::memcpy(out.m_pData + out.m_nLen, data, n);
    out.m_nLen += n;
    return true;
  }
  return out.AddData(data, n);
}

// The longest entry: keyword, two cut texts, the blank between them and the NUL.
constexpr unsigned kEntryMax = KWREC_KEYWORD_SIZE + 2 * (KWREC_TEXT_SIZE - 1) + 2;

// Writes u16 keyword, text1, [' ' text2 when not empty], NUL at item; returns the length.
// Each text is cut to KWREC_TEXT_SIZE - 1 characters. Copied byte by byte: the texts are
// a few characters long, shorter than a call to measure them.
unsigned PutEntry(unsigned char* item, int keyword, const char* text1, const char* text2) {
  PutU16(item, static_cast<uint16_t>(keyword));
  unsigned len = KWREC_KEYWORD_SIZE;
  for (unsigned n = 0; n < KWREC_TEXT_SIZE - 1 && text1[n] != '\0'; ++n)
    item[len++] = static_cast<unsigned char>(text1[n]);
  if (text2[0] != '\0') {
    item[len++] = ' ';
    for (unsigned n = 0; n < KWREC_TEXT_SIZE - 1 && text2[n] != '\0'; ++n)
      item[len++] = static_cast<unsigned char>(text2[n]);
  }
  item[len++] = '\0';
  return len;
}

// Appends u16 keyword, text1, [' ' text2 when not empty], NUL as one piece.
bool AppendEntry(Accum& out, int keyword, const char* text1, const char* text2) {
  // Most entries are written straight into the room left, which holds any entry: without
  // a copy through a local buffer, and without the call into the host's library that
  // growing the buffer needs.
  if (out.m_pData != nullptr && out.m_nSize - out.m_nLen >= kEntryMax) {
    out.m_nLen += PutEntry(out.m_pData + out.m_nLen, keyword, text1, text2);
    return true;
  }
  unsigned char item[kEntryMax];
  return AppendBytes(out, item, PutEntry(item, keyword, text1, text2));
}

// AppendEntry of texts whose lengths their formatting gave, each in a buffer of
// KWREC_TEXT_SIZE bytes (text2 may be null for none). With room for two whole buffers
// each text is copied as its whole buffer, a copy of fixed size with no scan for its end;
// the bytes past the entry are not part of it and are written over by the next one.
bool AppendSized(Accum& out, int keyword, const char* text1, unsigned len1, const char* text2,
                 unsigned len2) {
  constexpr unsigned kWholeBuffers = KWREC_KEYWORD_SIZE + 2 * KWREC_TEXT_SIZE + 2;
  if (out.m_pData == nullptr || out.m_nSize - out.m_nLen < kWholeBuffers)
    return AppendEntry(out, keyword, text1, len2 > 0 ? text2 : "");
  unsigned char* item = out.m_pData + out.m_nLen;
  PutU16(item, static_cast<uint16_t>(keyword));
  unsigned len = KWREC_KEYWORD_SIZE;
  std::memcpy(item + len, text1, KWREC_TEXT_SIZE);
  len += len1;
  if (len2 > 0) {
    item[len++] = ' ';
    std::memcpy(item + len, text2, KWREC_TEXT_SIZE);
    len += len2;
  }
  item[len++] = '\0';
  out.m_nLen += len;
  return true;
}

bool AppendTexts(Accum& out, int keyword, const CellTexts& texts) {
  return AppendSized(out, keyword, texts.text1, texts.len1, texts.text2, texts.len2);
}

bool AppendNumberEntry(Accum& out, int keyword, int number) {
  char text[KWREC_TEXT_SIZE];
  unsigned len = DecimalText(number, text, sizeof text, "");
  return AppendSized(out, keyword, text, len, nullptr, 0);
}

void SetHeader(GroupBuf& g, const CellTexts& texts) {
  size_t len1 = strnlen(texts.text1, KWREC_HEADER_MAX);
  std::memcpy(g.header, texts.text1, len1);
  g.header[len1] = '\0';
  if (texts.text2[0] != '\0' && len1 < KWREC_HEADER_MAX) {
    size_t len2 = strnlen(texts.text2, KWREC_HEADER_MAX - len1);
    g.header[len1] = ' ';
    std::memcpy(g.header + len1 + 1, texts.text2, len2);
    g.header[len1 + 1 + len2] = '\0';
  }
  g.hasHeader = true;
}

class Writer {
 public:
  Writer(TableMgr& store, KwDefTable& defs) : m_store(store), m_defs(defs) {}
  bool WriteCells(Column* column, GroupBuf& g, bool nested);
  bool Emit(const GroupBuf& g, Accum& record);

 private:
  bool UsableDef(int key, GroupBuf& g, KwDef* def);
  bool WriteVariants(Column* column, const KwDef* def, const CellTexts& cell, int cellValue1,
                     GroupBuf& g);

  TableMgr& m_store;
  KwDefTable& m_defs;
};

// The definition a cell is formatted by, or false (texts stay empty) for a key without
// one or outside the instance's group; both are logged.
bool Writer::UsableDef(int key, GroupBuf& g, KwDef* def) {
  char message[80];
  if (!m_defs.LookupKwDef(key, def)) {
    std::snprintf(message, sizeof message, "Invalid cf id %d \n\r", key);
    LogError(message);
    return false;
  }
  if (!g.groupSet) {
    g.groupSet = true;
    g.group = def->group;
    if (def->type1 == KWDEF_TYPE_CODE) g.codeFlag = true;
    return true;
  }
  if (def->group != g.group) {
    std::snprintf(message, sizeof message, "Cf kw %d does not belong in group %d \n\r", key,
                  def->group);
    LogError(message);
    return false;
  }
  return true;
}

// The variants whose value differs from the cell's, as entries 9949 + jurisdiction. The
// values are compared as their texts read back as numbers; an amount's text ("%d^") reads
// back as the amount itself, so amounts are compared as they are, without the texts.
bool Writer::WriteVariants(Column* column, const KwDef* def, const CellTexts& cell,
                           int cellValue1, GroupBuf& g) {
  bool amounts = def != nullptr && KindOfType(def->type1) == ValueKind::kAmount;
  double base = amounts ? 0.0 : TextToDouble(cell.text1);
  int jur, value1, value2;
  for (int after = 0; column->NextJCell(after, &jur, &value1, &value2); after = jur) {
    if (amounts && value1 == cellValue1) continue;
    CellTexts texts{};
    if (def != nullptr) FormatValues(m_store, *def, value1, value2, &texts);
    if ((amounts || TextToDouble(texts.text1) != base) &&
        !AppendSized(g.entries, KWREC_JUR_BASE + jur, texts.text1, texts.len1, nullptr, 0))
      return false;
  }
  return true;
}

bool Writer::WriteCells(Column* column, GroupBuf& g, bool nested) {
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
    KwDef def;
    bool usable = UsableDef(key, g, &def);
    // A zero amount is left out, before its texts are made: most cells of a client are.
    if (usable && KindOfType(def.type1) == ValueKind::kAmount && value1 == 0 && !variants) continue;
    CellTexts texts;  // only read up to their lengths, so clearing the first bytes is enough
    texts.text1[0] = '\0';
    texts.text2[0] = '\0';
    if (usable) FormatValues(m_store, def, value1, value2, &texts);
    if (!nested && g.groupSet && key == g.group)
      SetHeader(g, texts);
    else if (!AppendTexts(g.entries, key, texts))
      return false;

    if (variants) {
      if (!WriteVariants(column, usable ? &def : nullptr, texts, value1, g)) return false;
    } else if (sub != nullptr) {
      // The nested table's keys belong to a group of their own: reset, then restore.
      int group = g.groupSet ? g.group : 0;
      if (!AppendNumberEntry(g.entries, KWREC_NESTED_BEGIN, group)) return false;
      bool savedSet = g.groupSet;
      int savedGroup = g.group;
      g.groupSet = false;
      bool written = WriteCells(sub, g, true);
      g.groupSet = savedSet;
      g.group = savedGroup;
      if (!written || !AppendEntry(g.entries, KWREC_NESTED_END, "", "")) return false;
    }
  }
  return true;
}

// Appends the instance to the record as a group block (bare entries for group 0), unless
// a drop rule removes it. False when an append fails.
bool Writer::Emit(const GroupBuf& g, Accum& record) {
  int group = g.groupSet ? g.group : 0;
  bool hasEntries = g.entries.m_nLen > 0;
  if (group > 0 && !hasEntries && !IsKeptEmpty(group) &&
      (g.codeFlag || g.header[0] == '\0' || g.header[0] == '0'))
    return true;
  if (group == kCodeLimitedGroup && std::atoi(g.header) >= kCodeLimit) return true;

  if (group > 0) {
    if (!AppendNumberEntry(record, KWREC_GROUP_BEGIN, group)) return false;
    if (g.hasHeader && !AppendEntry(record, group, g.header, "")) return false;
  }
  if (hasEntries && !AppendBytes(record, g.entries.m_pData, g.entries.m_nLen)) return false;
  if (group > 0) {
    unsigned char end[KWREC_KEYWORD_SIZE + 1];
    PutU16(end, KWREC_GROUP_END);
    end[KWREC_KEYWORD_SIZE] = '\0';
    if (!AppendBytes(record, end, sizeof end)) return false;
  }
  return true;
}

}  // namespace

KwRecord::KwRecord(TableMgr& store, KwDefTable& defs)
    : Accum(kRecordInitial, kRecordGrowth), m_store(store), m_defs(defs) {}

bool KwRecord::Serialize() {
  Writer writer(m_store, m_defs);
  GroupBuf g;
  for (Column* first = m_store.FirstColumn(); first != nullptr; first = m_store.NextColumn()) {
    KwDef def;
    m_defs.LookupKwDef(first->keyword, &def);  // a missing definition has storage class 0
    if (def.storage == KWDEF_STORAGE_NOT_WRITTEN) continue;
    for (Column* instance = first; instance != nullptr; instance = TableMgr::NextInstance(instance)) {
      g.Reset();
      if (!writer.WriteCells(instance, g, false) || !writer.Emit(g, *this)) return false;
    }
  }
  return true;
}

void LogError(const char* text) { LogLine("\nERROR %s \n", text); }
