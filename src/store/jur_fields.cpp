// The jurisdiction value sets: rows of source fields by jurisdiction position, overrides
// of single amounts, and the transfer of a row into a store Column with its JCells.
#include "store/jur_fields.h"

#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/text_bits.h"
#include "extract/xferprog.h"
#include "store/column.h"
#include "util/log.h"

namespace {

constexpr int CONVERSION_CT2 = 5;
constexpr int KW_JUR_KEPT = 21810;  // keeps only flagged non-zero variants, as CT2 does

template <typename T>
T* AllocArray(unsigned count, const char* message) {
  T* p = static_cast<T*>(std::calloc(count > 0 ? count : 1, sizeof(T)));
  if (p == nullptr) FatalExit(kFatalExitStatus, "%s", message);
  return p;
}

}  // namespace

size_t JurFields::RowBytes(unsigned count) {
  static_assert(sizeof(Row) % alignof(int32_t) == 0, "the fields follow the row");
  size_t bytes = sizeof(Row) + (count > 0 ? count : 1) * sizeof(int32_t);
  return (bytes + alignof(Row) - 1) / alignof(Row) * alignof(Row);  // the next row stays aligned
}

JurVals::JurVals(unsigned count, const int* codes)
    : m_nCount(count),
      m_pCodes(count <= kInlineCodes ? m_inlineCodes
                                     : AllocArray<int32_t>(count, "Malloc error in JurFields\n")) {
  for (unsigned i = 0; i < count; ++i) m_pCodes[i] = codes[i];
  // From the last position down, so that a code listed twice keeps its first position.
  for (int16_t& position : m_position) position = -1;
  for (unsigned i = count; i-- > 0;) {
    if (static_cast<uint32_t>(m_pCodes[i]) >= kIndexedCodes) continue;
    // Past int16_t's range (no set is that long) the walk decides.
    m_position[m_pCodes[i]] = i <= INT16_MAX ? static_cast<int16_t>(i) : -2;
  }
}

JurVals::~JurVals() {
  if (m_pCodes != m_inlineCodes) std::free(m_pCodes);
}

int JurVals::Set(int code) const {
  if (static_cast<uint32_t>(code) < kIndexedCodes && m_position[code] != -2) {
    if (m_position[code] >= 0) return m_position[code];
    LogLine("Error invalid Jur value =%d in JurVals::Set\n", code);
    return 0;
  }
  for (unsigned i = 0; i < m_nCount; ++i)
    if (m_pCodes[i] == code) return static_cast<int>(i);
  LogLine("Error invalid Jur value =%d in JurVals::Set\n", code);
  return 0;
}

JurFields::JurFields(std::initializer_list<int> codes)
    : JurVals(static_cast<unsigned>(codes.size()), codes.begin()) {}

JurFields::~JurFields() {
  while (m_pOverrides != nullptr) {
    Override* next = m_pOverrides->next;
    std::free(m_pOverrides->amounts);
    std::free(m_pOverrides->isSet);
    std::free(m_pOverrides);
    m_pOverrides = next;
  }
  while (m_pRows != nullptr) {
    Row* next = m_pRows->next;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(m_pRows);
    if (bytes < m_rowRoom || bytes >= m_rowRoom + kRowRoomBytes) std::free(m_pRows);  // its fields with it
    m_pRows = next;
  }
}

JurFields::Row* JurFields::NewRow() {
  size_t bytes = RowBytes(Count());
  if (kRowRoomBytes - m_nRowRoomUsed >= bytes) {
    void* block = m_rowRoom + m_nRowRoomUsed;
    m_nRowRoomUsed += bytes;
    std::memset(block, 0, bytes);
    return static_cast<Row*>(block);
  }
  // The row and its fields in one block.
  return reinterpret_cast<Row*>(AllocArray<unsigned char>(bytes, "Malloc err\n"));
}

JurFields::Row* JurFields::FindRow(int key) const {
  // Rows live as long as the set and their keys change only in SetPairs, which forgets
  // the row found last; until then that row is still the first of its key.
  if (m_pLastRow != nullptr && m_pLastRow->fields[0] == key) return m_pLastRow;
  // Without these, setting a table's rows and then storing them one by one would walk
  // the rows from the first for every row.
  if (!MayHaveKey(key)) return nullptr;
  if (m_bAscending && (m_pRowsTail == nullptr || key > m_pRowsTail->fields[0])) return nullptr;
  if (m_bUniqueKeys) {
    Row* after = m_pLastRow != nullptr ? m_pLastRow->next : nullptr;
    if (after != nullptr && after->fields[0] == key) {
      m_pLastRow = after;
      return after;
    }
  }
  for (Row* row = m_pRows; row != nullptr; row = row->next) {
    if (row->fields[0] == key) {
      m_pLastRow = row;
      return row;
    }
  }
  return nullptr;
}

JurFields::Override* JurFields::FindOverride(int key) const {
  for (Override* o = m_pOverrides; o != nullptr; o = o->next)
    if (o->key == key) return o;
  return nullptr;
}

void JurFields::SetPairs(int key, std::span<const int> list) {
  Row* row = FindRow(key);
  if (row == nullptr) {
    row = NewRow();
    row->fields = reinterpret_cast<int32_t*>(row + 1);
    row->fields[0] = key;
    NoteKey(key);
    if (m_pRowsTail != nullptr && key <= m_pRowsTail->fields[0]) m_bAscending = false;
    if (m_pRowsTail != nullptr)
      m_pRowsTail->next = row;
    else
      m_pRows = row;
    m_pRowsTail = row;
  }
  // The first pair is always taken; a jurisdiction of 0 after a pair ends the list. The
  // bound only matters for a list that lost its terminator.
  const size_t maxPairs = 2 * static_cast<size_t>(Count()) + 1;
  auto at = [&](size_t i) { return i < list.size() ? list[i] : 0; };
  for (size_t pair = 0; 2 * pair < list.size(); ++pair) {
    if (pair == maxPairs) {
      if (at(2 * pair) != 0) LogLine("Missing sentinal in JurFields::Set \n");
      break;
    }
    int field = at(2 * pair + 1);
    if (field != 0) row->fields[JurVals::Set(at(2 * pair))] = field;
    if (at(2 * pair + 2) == 0) break;
  }
  if (row->fields[0] != key) {  // a base pair gave the row another key
    NoteKey(row->fields[0]);
    m_bAscending = false;
    m_bUniqueKeys = false;
  }
  m_pLastRow = nullptr;  // a base pair may have given a row another key
}

bool JurFields::HasAnyData() {
  bool any = false;
  for (Row* row = m_pRows; row != nullptr; row = row->next)
    for (unsigned i = 0; i < Count(); ++i)
      if (HasData(row->fields[i])) any = true;
  return any;
}

int JurFields::FieldFor(int key, int jur) {
  Row* row = FindRow(key);  // the first row of the key: the flag is the same for all
  if (row == nullptr || IsJurisdictionFlagged(static_cast<unsigned>(jur)) == 0) return 0;
  return row->fields[JurVals::Set(jur)];
}

bool JurFields::GetValue(int key, int jur, long* value) {
  return ValueOfField(key, jur, kFieldNotFound, value);
}

bool JurFields::ValueOfField(int key, int jur, int field, long* value) {
  if (Override* o = FindOverride(key)) {
    int position = JurVals::Set(jur);
    if (o->isSet[position]) {
      *value = o->amounts[position];
      return true;
    }
  }
  *value = 0;
  // Looked up after the override, as GetValue always has: for a jur the set does not
  // hold, each lookup logs.
  if (field == kFieldNotFound) field = FieldFor(key, jur);
  if (field == 0) return false;
  // A field without data reads as the empty text, whose value is the 0 already set: most
  // fields of a row are empty.
  return ReadFieldLong(field, value);
}

int JurFields::GetFirst(int key, int* jur) {
  *jur = 0;
  m_nWalkPos = 0;
  m_pWalkRow = FindRow(key);
  if (m_pWalkRow == nullptr) return 0;
  *jur = Code(0);
  m_nWalkPos = 1;
  return m_pWalkRow->fields[0];
}

int JurFields::GetNext(int key, int* jur) {
  *jur = 0;
  if (m_pWalkRow == nullptr) return 0;
  if (m_pWalkRow->fields[0] != key) {
    LogLine("Error JurFields::GetNext for %d does not match preceeding GetFirst\n", key);
    return 0;
  }
  if (m_nWalkPos >= static_cast<int>(Count())) return 0;
  *jur = Code(static_cast<unsigned>(m_nWalkPos));
  return m_pWalkRow->fields[m_nWalkPos++];
}

bool JurFields::FirstValue(int key, int* jur, long* value) {
  *value = 0;
  if (GetFirst(key, jur) == 0) return false;
  GetValue(key, *jur, value);
  return true;
}

bool JurFields::NextValue(int key, int* jur, long* value) {
  *value = 0;
  if (GetNext(key, jur) == 0) return false;
  GetValue(key, *jur, value);
  return true;
}

void JurFields::SetOverride(int key, int jur, long amount) {
  Override* o = FindOverride(key);
  if (o == nullptr) {
    o = AllocArray<Override>(1, "Malloc err\n");
    o->key = key;
    o->amounts = AllocArray<int32_t>(Count(), "Malloc err\n");
    o->isSet = AllocArray<bool>(Count(), "Malloc err\n");
    Override** tail = &m_pOverrides;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = o;
  }
  int position = JurVals::Set(jur);
  o->amounts[position] = static_cast<int32_t>(amount);
  o->isSet[position] = true;
}

namespace {

// The amounts of one AddToColumn by walk position: it walks a key's jurisdictions up to
// three times, and reading a field again gives the same amount (the jurisdiction flags
// and the loaded client do not change meanwhile). Positions past the array are read
// each time.
constexpr unsigned kKeptPositions = 32;
struct KeptAmounts {
  long amount[kKeptPositions];
  bool known[kKeptPositions] = {};
};

}  // namespace

bool JurFields::StoresNothing(int key) {
  // Most rows of a client are empty: a row without override, whose base is the base
  // jurisdiction and each of whose fields the walk reads has no text, has only amounts
  // of 0, and such a row is not stored. A field that may have text is left to the reads.
  if (key == 0 || Code(0) != 0 || FindOverride(key) != nullptr) return false;
  Row* row = FindRow(key);
  if (row == nullptr) return false;
  // The walk reads each position's jurisdiction's field and ends after the last
  // position, or after a position without a field.
  auto empty = [](int field) { return field > 0 && !FieldMayHaveText(static_cast<unsigned>(field)); };
  if (!empty(row->fields[0])) return false;
  unsigned position = 1;
  while (position < Count()) {
    int field = row->fields[position];
    ++position;
    if (field == 0) break;
    int read = row->fields[JurVals::Set(Code(position - 1))];
    if (read != 0 && !empty(read)) return false;
  }
  m_pWalkRow = row;
  m_nWalkPos = static_cast<int>(position);
  return true;
}

void JurFields::AddToColumn(Column* column, int keyword, int key, int number2) {
  if (column == nullptr || StoresNothing(key)) return;
  KeptAmounts kept;
  unsigned position = 0;  // walk position of jur
  // FirstValue and NextValue, with each position's amount read once.
  auto read = [&](int jur, long* amount) {
    if (position < kKeptPositions && kept.known[position]) {
      *amount = kept.amount[position];
      return;
    }
    // jur comes from the walk, so it is one of the set's codes and finding its field
    // logs nothing: the field is looked up once for the value and the test below.
    int field = FieldFor(key, jur);
    ValueOfField(key, jur, field, amount);
    // A field number beyond the index logs at every read, so its reads are all made.
    if (position < kKeptPositions && static_cast<unsigned>(field) <= CLT_FIELD_IDX_SIZE) {
      kept.amount[position] = *amount;
      kept.known[position] = true;
    }
  };
  auto first = [&](int* jur, long* amount) {
    *amount = 0;
    position = 0;
    if (GetFirst(key, jur) == 0) return false;
    read(*jur, amount);
    return true;
  };
  auto next = [&](int* jur, long* amount) {
    *amount = 0;
    if (GetNext(key, jur) == 0) return false;
    ++position;
    read(*jur, amount);
    return true;
  };
  int jur = 0;
  long amount = 0;
  if (first(&jur, &amount) && jur != 0) {
    LogLine("First Jur=%d S/B 0 for Field %d\n", jur, key);
    return;
  }
  if (amount == 0) {
    bool found = false;
    while (next(&jur, &amount))
      if (amount != 0 && IsJurisdictionFlagged(static_cast<unsigned>(jur)) != 0) {
        found = true;
        break;
      }
    if (!found) return;
  }
  first(&jur, &amount);
  column->AddCellNumbers(keyword, static_cast<int>(amount), number2);
  bool onlyNonZero = GetConversionType() == CONVERSION_CT2 || keyword == KW_JUR_KEPT;
  bool more = true;
  while (more) {
    if (IsJurisdictionFlagged(static_cast<unsigned>(jur)) != 0 && (!onlyNonZero || amount != 0))
      column->AddJCell(jur, static_cast<int>(amount), number2);
    more = next(&jur, &amount);
  }
}
