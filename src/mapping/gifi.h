// The GIFI table of one statement mapping: one entry per supported GIFI code, read from
// the code's fixed source field and from the blocks of free lines, then walked statement
// by statement. Map26901 keeps one table for the run and reloads it for every client.
#ifndef MAPPING_GIFI_H
#define MAPPING_GIFI_H

#include <cstddef>
#include <cstdint>

class TableMgr;

// Number of supported GIFI codes; the fixed source fields run from GIFI_FIRST_FIELD on.
constexpr int GIFI_CODE_COUNT = 701;
constexpr int GIFI_FIRST_FIELD = 365;
// Statement numbers the mapper walks: 1 balance sheet, 3 income statement, the others
// select no code.
constexpr int GIFI_FIRST_STATEMENT = 1;
constexpr int GIFI_LAST_STATEMENT = 5;

// Keywords of the statements.
constexpr int KW_GIFI = 26901;            // the statements group; its group cell is 1
constexpr int KW_GIFI_FLAG = 27128;       // always 1
constexpr int KW_GIFI_STATEMENT = 26903;  // one per statement with lines; sub: its table
constexpr int KW_GIFI_LINE = 26904;       // amount, GIFI code

// The p-th supported code (ascending), p from 0 to GIFI_CODE_COUNT - 1; 0 outside.
int GifiCodeAt(int position);
// True when the GIFI code belongs to the statement.
bool GifiInStatement(int statement, int code);
// The lowest and highest code that belong to the statement; false, nothing set, when
// no code does.
bool GifiStatementBounds(int statement, int* low, int* high);

struct GifiEntry {
  int32_t code;    // the GIFI code
  int32_t field;   // internal field number of the code's fixed source field
  int32_t amount;  // whole dollars, 0 until read
  uint8_t present; // 1 when an amount was read for the code
};

// Allocates count zeroed objects of size bytes (calloc's contract); null on failure.
using GifiAlloc = void* (*)(std::size_t count, std::size_t size);

class GifiTable {
 public:
  // Empty: cursor 0, count 0, no entries. alloc provides the entries (calloc unless a
  // test hands in one that fails); they are released with free.
  explicit GifiTable(GifiAlloc alloc = nullptr);
  ~GifiTable();
  GifiTable(const GifiTable&) = delete;
  GifiTable& operator=(const GifiTable&) = delete;

  // Builds the entries from the loaded client's fixed fields and free-line blocks. False,
  // with count 0 and no message, when the entries cannot be allocated. Entries already
  // allocated are reused: only those the previous load made present are cleared.
  bool LoadGifi();
  // One block of free lines: line i pairs code field firstCodeField + i with amount field
  // firstAmountField + i. A supported code with an amount replaces the code's amount.
  void ApplyOtherLines(int firstCodeField, int firstAmountField, int lines);
  // The first (next) present entry of the statement, from the start (the cursor) on: its
  // amount and code, the cursor left just after it. False at the end, outputs untouched.
  bool FirstLine(int statement, int* amount, int* code);
  bool NextLine(int statement, int* amount, int* code);
  // Frees the entries; count and cursor become 0.
  void Release();

  int Count() const { return m_nCount; }
  // The entry of a code, or null when the code is not supported (or the table is empty).
  const GifiEntry* Find(int code) const;

 private:
  GifiEntry* FindEntry(int code) const;
  // Entry p has just become present: its position joins the ascending list.
  void NotePresent(int position);

  GifiAlloc m_pAlloc;      // allocator of the entries
  int m_nCursor = 0;       // index into m_present of the next entry NextLine looks at
  int m_nCount = 0;        // entries: GIFI_CODE_COUNT, or 0 when not allocated
  GifiEntry* m_pEntries = nullptr;  // owned; ascending by code
  // The positions of the present entries, ascending: a client has a few hundred of the
  // codes, so the walk and the next load's clearing pass over those alone.
  int m_nPresent = 0;
  uint16_t m_present[GIFI_CODE_COUNT] = {};
};

// What Map26901 does, with the caller's table: loads it (a failed load leaves it empty and
// the statements without lines), writes group 26901 and the statement tables into the
// store. Map26901 is this with the table it keeps for the run; tests hand in a table whose
// allocation fails. Nothing without a store.
void MapGifiStatements(TableMgr* store, GifiTable& table);

#endif  // MAPPING_GIFI_H
