// TableMgr: the keyword value store of one client step. One KeyWordEntry per group
// keyword of the definitions, each heading a list of Columns (instances); owns the pools
// that hold every Column, Cell, JCell and text copy until the store is destroyed.
#ifndef STORE_TABLE_MGR_H
#define STORE_TABLE_MGR_H

#include <cstdint>

#include "store/column.h"
#include "store/group_keywords.h"

class FarObjMgr;
class StringObjMgr;

// Pool sizes and limits: hard limits of one client's data.
constexpr int COLUMNS_PER_PAGE = 32;
constexpr int MAX_COLUMNS = 40000;
constexpr int CELLS_PER_PAGE = 32;
constexpr int MAX_CELLS = 40000;
constexpr int JCELLS_PER_PAGE = 16;
constexpr int MAX_JCELLS = 10000;
constexpr int STRINGS_PER_PAGE = 32;
constexpr int MAX_STRINGS = 20000;
constexpr int NAME_TABLE_STEP = 20;  // name table slots added at each growth

struct KeyWordEntry {
  int32_t keyword;  // the group keyword number
  Column* first;    // first instance of the group, null while it has none
};

class TableMgr {
 public:
  // Builds the keyword table from the definitions' group keywords (ascending) and makes
  // the pools. A failed allocation, or a list that could not be made, writes its message
  // and ends the process (kFatalExitStatus).
  explicit TableMgr(const GroupKeywordList& groups);
  ~TableMgr();
  TableMgr(const TableMgr&) = delete;
  TableMgr& operator=(const TableMgr&) = delete;

  // First Column of the group, or null. A keyword not in the table writes
  // "Failed BSearch <keyword>-" (no line end); a group without Columns is silent.
  Column* BSearch(int keyword);
  // A new Column, linked after every Column of the group whose instance is <= instance.
  // Null when the keyword table is empty. A keyword missing from a non-empty table writes
  // the BSearch message and gets a Column linked into no group, as NewColumn makes.
  Column* AddColumn(int keyword, int instance);
  // A new, empty Column linked into nothing (a nested table that lives under a Cell).
  Column* NewColumn(int keyword, int instance);
  // instance <= 0: the group's first Column whatever its instance; instance > 0: its first
  // Column with exactly that instance. AddColumn (keyword, instance) when there is none.
  Column* FindOrAddColumn(int keyword, int instance);
  // A single-occurrence value: FindOrAddColumn (keyword, 0), then AddCell (keyword,
  // number, text) on it. Returns the Column used, or null (nothing added).
  Column* SetValue(int keyword, int number, const char* text);

  // The walk over the groups in ascending keyword order: the first Column of the first
  // (next) group that has any; null at the end.
  Column* FirstColumn();
  Column* NextColumn();
  // The next instance of the same group, or null (also for a null column).
  static Column* NextInstance(Column* column);

  // Index of the name (case ignored), added when new; indices start at 1 and never
  // change. 0 when the name table cannot grow.
  int AddName(const char* text);
  // The name at index, or null when index is not 1 .. count - 1.
  const char* GetName(int index) const;

  // Copies text into the strings pool and returns its text reference: a 32-bit value
  // (1, 2, ...) that a value slot can hold in place of a pointer.
  int KeepText(const char* text);
  // The text a value slot designates; "" for 0 or any value that is no text reference,
  // so a number read as a text never points outside the pool.
  const char* Text(int ref) const;

  // Empties the store for the next client: no Column, Cell, text or name is left, and
  // what is added next gets the same references as in a new store; the keyword table
  // and the pools' pages are kept.
  void Reset();

  int KeywordCount() const { return m_nKeywords; }
  int PagesAllocated() const;  // pages of all four pools so far

 private:
  friend struct Column;
  Cell* NewCell();
  JCell* NewJCell();
  int FindEntry(int keyword) const;  // index in the keyword table, or -1
  Column* MakeColumn(int keyword, int instance, Column* next);
  Column* LinkColumn(KeyWordEntry& entry, int keyword, int instance);

  FarObjMgr* m_pColumns;     // "Columns" pool
  FarObjMgr* m_pCells;       // "Cells" pool
  FarObjMgr* m_pJCells;      // "JCells" pool
  StringObjMgr* m_pStrings;  // "Strings" pool: every text copy of the store
  int m_nNameCapacity;       // slots allocated in the name table
  int m_nNameCount;          // next free name index; starts at 1 (0 is never used)
  const char** m_ppNames;    // names by index, copies in the strings pool; null until used
  KeyWordEntry* m_pKeywords; // one entry per group keyword, ascending; fixed
  int m_nKeywords;           // entries in m_pKeywords
  bool m_bStrictlyAscending; // no keyword listed twice: any search finds the one entry
  // With each keyword once: the entry of every keyword from the first listed to the last
  // (-1 for one not listed), so that a lookup is one load; null when it could not be made.
  int16_t* m_pEntryOf;
  int m_nFirstKeyword;       // keyword of m_pEntryOf[0]
  unsigned m_nEntryOfSize;   // entries of m_pEntryOf
  int m_nWalk;               // entry last returned by FirstColumn / NextColumn
};

#endif  // STORE_TABLE_MGR_H
