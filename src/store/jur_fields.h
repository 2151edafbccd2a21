// JurFields: the federal and provincial source fields of a group of amounts, read for the
// loaded client, optionally overridden, and stored as one Cell per amount with a JCell per
// jurisdiction. Made, filled and destroyed inside one mapping step.
#ifndef STORE_JUR_FIELDS_H
#define STORE_JUR_FIELDS_H

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

struct Column;

// The jurisdiction list: codes[0] is the base (federal, 0); a code's position is its index.
class JurVals {
 public:
  // Ends the process (status 1) with "Malloc error in JurFields\n" when it cannot allocate.
  JurVals(unsigned count, const int* codes);
  ~JurVals();
  JurVals(const JurVals&) = delete;
  JurVals& operator=(const JurVals&) = delete;

  // Position of the first match; an unknown code logs "Error invalid Jur value =%d in
  // JurVals::Set\n" and gives 0.
  int Set(int code) const;
  unsigned Count() const { return m_nCount; }
  int Code(unsigned position) const { return m_pCodes[position]; }

 private:
  static constexpr unsigned kInlineCodes = 8;  // lists this short need no allocation
  // Codes 0 to kIndexedCodes - 1 (every jurisdiction code) are found through m_position;
  // the others by a walk of the codes.
  static constexpr unsigned kIndexedCodes = 32;
  unsigned m_nCount;  // jurisdictions, at least 1
  int32_t m_inlineCodes[kInlineCodes];
  int32_t* m_pCodes;  // the codes in the order given: m_inlineCodes or owned
  int16_t m_position[kIndexedCodes];  // first position of each code, -1 for none
};

class JurFields : public JurVals {
 public:
  // codes[0] must be 0, the base jurisdiction: JurFields({0, 2, 12}).
  JurFields(std::initializer_list<int> codes);
  ~JurFields();

  // Defines or extends the row of key from (jurisdiction, field) pairs ended by a
  // jurisdiction of 0: Set(4504, 2, 4509, 12, 4508, 0). A field of 0 is a placeholder, so
  // Set(k, 0, 0, 0) is a row of the base field only.
  template <std::convertible_to<int>... Pairs>
  void Set(int key, Pairs... pairs) {
    const int list[] = {static_cast<int>(pairs)..., 0};
    SetPairs(key, std::span<const int>(list, sizeof...(pairs)));
  }
  using JurVals::Set;  // Set(code): a code's position

  // True when any field of any row has data in the loaded client.
  bool HasAnyData();
  // The field of key's row at jur's position, when jur is flagged; 0 otherwise.
  int FieldFor(int key, int jur);
  // The amount of key for jur: an override when set, else the field's text as a whole
  // number (commas removed). True when the amount came from an override or a text.
  bool GetValue(int key, int jur, long* value);
  // The walk over one row's jurisdictions: the base, then each position in turn.
  int GetFirst(int key, int* jur);
  int GetNext(int key, int* jur);
  bool FirstValue(int key, int* jur, long* value);
  bool NextValue(int key, int* jur, long* value);
  // Replaces the amount of key for jur.
  void SetOverride(int key, int jur, long amount);
  // Stores key's row in column as Cell (keyword, base amount, number2) with its JCells;
  // nothing when every flagged amount is 0.
  void AddToColumn(Column* column, int keyword, int key, int number2);

 private:
  struct Row {
    Row* next;
    int32_t* fields;  // Count() field numbers by position, just after the row; fields[0] is the key
  };
  static size_t RowBytes(unsigned count);  // a row with its fields
  struct Override {
    Override* next;
    int32_t key;
    int32_t* amounts;  // Count() amounts by position
    bool* isSet;       // Count() flags by position
  };

  void SetPairs(int key, std::span<const int> pairs);
  Row* NewRow();  // zeroed, from the set's own room while it lasts
  Row* FindRow(int key) const;
  // GetValue with field = FieldFor(key, jur) already found, or kFieldNotFound for
  // GetValue's own order (the override first, then the field).
  static constexpr int kFieldNotFound = -1;
  bool ValueOfField(int key, int jur, int field, long* value);
  Override* FindOverride(int key) const;
  // True when AddToColumn of key would store nothing and log nothing, told without reading
  // any field; the walk is then left where AddToColumn's own walk leaves it.
  bool StoresNothing(int key);

  int m_nWalkPos = 0;           // next position GetNext returns
  Row* m_pWalkRow = nullptr;    // row of the last GetFirst
  Row* m_pRows = nullptr;       // rows in the order first defined
  Row* m_pRowsTail = nullptr;   // last row of m_pRows, where a new row is linked
  mutable Row* m_pLastRow = nullptr;  // row FindRow found last: its key is asked for in runs
  // Every row's key is above those of the rows before it, as when a table's rows are set
  // in the order of their fields: then a key above the last row's has no row.
  bool m_bAscending = true;
  // No base pair has renamed a row, so each key has one row at most (SetPairs makes a row
  // only for a key without one): the row after the one found last, when it has the key
  // asked for, is its row. Rows are mostly asked for in the order they were set.
  bool m_bUniqueKeys = true;
  // A bit for each key any row was given (key mod 256): a key whose bit is clear has no row.
  static constexpr unsigned kKeyMaskWords = 4;
  uint64_t m_keyMask[kKeyMaskWords] = {};
  void NoteKey(int key) {
    unsigned bit = static_cast<unsigned>(key) % (64 * kKeyMaskWords);
    m_keyMask[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  bool MayHaveKey(int key) const {
    unsigned bit = static_cast<unsigned>(key) % (64 * kKeyMaskWords);
    return (m_keyMask[bit / 64] >> (bit % 64)) & 1;
  }
  Override* m_pOverrides = nullptr;  // overrides in the order first made
  // Room for the first rows, so that a mapping step's set of a few dozen rows costs no
  // allocation; rows beyond it are allocated one by one.
  static constexpr size_t kRowRoomBytes = 2048;
  alignas(Row) unsigned char m_rowRoom[kRowRoomBytes];
  size_t m_nRowRoomUsed = 0;
};

#endif  // STORE_JUR_FIELDS_H
