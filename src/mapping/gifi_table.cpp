// GifiTable: the loaded client's GIFI amounts, one entry per supported code, read from
// the fixed fields and then from the ten blocks of free lines, and walked by statement.
#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "extract/text_bits.h"
#include "extract/fields.h"
#include "mapping/gifi.h"
#include "util/text.h"

namespace {

struct OtherLineBlock {
  int firstAmountField;  // amount of line 0; line i is this + i
  int firstCodeField;    // GIFI code of line 0; line i is this + i
  int lines;             // lines in the block
};

// Applied in this order, so a code typed in a later block replaces an earlier one.
constexpr OtherLineBlock kOtherLineBlocks[] = {
    {1066, 1076, 10}, {1086, 1096, 10}, {1106, 1112, 6},  {1118, 1138, 20},
    {1158, 1168, 10}, {1178, 1188, 10}, {1198, 1208, 10}, {1218, 1228, 10},
    {1238, 1248, 10}, {1258, 1268, 10},
};

// A source field counts only when it has text that does not begin with the digit 0: the
// source products write 0, 0.00 and the like for an amount nobody typed.
bool ReadGiven(int field, char* text) { return GetField(field, text) && text[0] != '0'; }

}  // namespace

GifiTable::GifiTable(GifiAlloc alloc) : m_pAlloc(alloc != nullptr ? alloc : std::calloc) {}

GifiTable::~GifiTable() { Release(); }

void GifiTable::Release() {
  std::free(m_pEntries);
  m_pEntries = nullptr;
  m_nCount = 0;
  m_nCursor = 0;
  m_nPresent = 0;
}

bool GifiTable::LoadGifi() {
  if (m_pEntries == nullptr) {
    m_pEntries = static_cast<GifiEntry*>(m_pAlloc(GIFI_CODE_COUNT, sizeof(GifiEntry)));
    if (m_pEntries == nullptr) {
      Release();
      return false;
    }
    for (int p = 0; p < GIFI_CODE_COUNT; ++p) {
      m_pEntries[p].code = GifiCodeAt(p);
      m_pEntries[p].field = GIFI_FIRST_FIELD + p;
    }
  } else {
    // Every entry the last load made present is on the list; the others are still clear.
    for (int i = 0; i < m_nPresent; ++i) {
      m_pEntries[m_present[i]].amount = 0;
      m_pEntries[m_present[i]].present = 0;
    }
  }
  m_nCount = GIFI_CODE_COUNT;
  m_nCursor = 0;
  m_nPresent = 0;
  // Only the fields that may have text are read: most of a client's codes are empty.
  char text[FIELD_BUF_SIZE];
  std::memset(text, 0, 16);  // BufferTextToLongWithoutCommas reads 16 bytes
  const unsigned first = GIFI_FIRST_FIELD;
  unsigned fields[GIFI_CODE_COUNT];
  unsigned listed = ListFieldsMayHaveText(first, first + static_cast<unsigned>(m_nCount), fields);
  for (unsigned i = 0; i < listed; ++i) {
    GifiEntry& entry = m_pEntries[fields[i] - first];
    if (!ReadGiven(entry.field, text)) continue;
    entry.present = 1;
    m_present[m_nPresent++] = static_cast<uint16_t>(fields[i] - first);  // ascending
    // Whole dollars: the reading stops at a decimal point.
    entry.amount = static_cast<int32_t>(BufferTextToLongWithoutCommas(text));
  }
  for (const OtherLineBlock& block : kOtherLineBlocks)
    ApplyOtherLines(block.firstCodeField, block.firstAmountField, block.lines);
  return true;
}

void GifiTable::ApplyOtherLines(int firstCodeField, int firstAmountField, int lines) {
  char text[FIELD_BUF_SIZE];
  for (int i = 0; i < lines; ++i) {
    if (!ReadGiven(firstCodeField + i, text)) continue;
    int code = static_cast<int>(TextToLong(text));
    if (code == 0) continue;
    if (!ReadGiven(firstAmountField + i, text)) continue;
    GifiEntry* entry = FindEntry(code);
    if (entry == nullptr) continue;
    if (entry->present == 0) NotePresent(static_cast<int>(entry - m_pEntries));
    entry->present = 1;
    RemoveCommas(text);
    // A bracketed negative that the field cleaning left alone, such as (3,000) whose
    // comma kept it from being recognised: only the opening bracket matters.
    if (text[0] == '(') text[0] = '-';
    entry->amount = static_cast<int32_t>(TextToLong(text));
  }
}

void GifiTable::NotePresent(int position) {
  // Codes of the free lines come in any order: the position is moved down to its place.
  int i = m_nPresent++;
  for (; i > 0 && m_present[i - 1] > position; --i) m_present[i] = m_present[i - 1];
  m_present[i] = static_cast<uint16_t>(position);
}

GifiEntry* GifiTable::FindEntry(int code) const {
  int low = 0;
  int high = m_nCount - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    if (m_pEntries[mid].code == code) return &m_pEntries[mid];
    if (m_pEntries[mid].code < code)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return nullptr;
}

const GifiEntry* GifiTable::Find(int code) const { return FindEntry(code); }

bool GifiTable::FirstLine(int statement, int* amount, int* code) {
  // The present entries ascend by code, so those below the statement's lowest code are
  // passed over at once rather than tested one by one.
  int low = 0;
  int high = 0;
  m_nCursor = 0;
  if (!GifiStatementBounds(statement, &low, &high)) {
    m_nCursor = m_nPresent;
    return false;
  }
  int last = m_nPresent;
  while (m_nCursor < last) {
    int mid = m_nCursor + (last - m_nCursor) / 2;
    if (m_pEntries[m_present[mid]].code < low)
      m_nCursor = mid + 1;
    else
      last = mid;
  }
  return NextLine(statement, amount, code);
}

bool GifiTable::NextLine(int statement, int* amount, int* code) {
  // Past the statement's highest code no entry can belong to it: the walk ends there, as
  // it would at the last entry.
  int low = 0;
  int high = 0;
  if (!GifiStatementBounds(statement, &low, &high)) high = -1;
  while (m_nCursor < m_nPresent) {
    const GifiEntry& entry = m_pEntries[m_present[m_nCursor]];
    if (entry.code > high) {
      m_nCursor = m_nPresent;
      return false;
    }
    ++m_nCursor;
    if (!GifiInStatement(statement, entry.code)) continue;
    *amount = entry.amount;
    *code = entry.code;
    return true;
  }
  return false;
}
