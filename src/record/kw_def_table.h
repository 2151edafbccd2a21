// KwDefTable: the host's keyword definitions, read once per transfer from section 1 of
// the keyword file. Answers the definition of one keyword and lists the group keywords.
#ifndef RECORD_KW_DEF_TABLE_H
#define RECORD_KW_DEF_TABLE_H

#include <cstdint>

#include "record/kw_def.h"
#include "store/group_keywords.h"

class SysFileIn;

class KwDefTable {
 public:
  // Reads section 1 of file, on which Init (path, "T1KW", 0, 0, 0) has been called. A
  // section that is missing, short or cannot be held gives an empty table.
  explicit KwDefTable(SysFileIn& file);
  ~KwDefTable();
  KwDefTable(const KwDefTable&) = delete;
  KwDefTable& operator=(const KwDefTable&) = delete;

  // True with the entry's index, or false with index -1 (index may be null). A repeat
  // lookup of the entry found last costs one comparison; otherwise a binary search,
  // whose last entry examined becomes the entry found last.
  bool FindKw(int keyword, int* index);
  // A copy of the definition; when absent false and an all-zero definition except
  // attr10 = KWDEF_ATTR10_NOT_FOUND.
  bool GetKwDef(int keyword, KwDef* out);
  // FindKw's entry itself, null when absent: the serializer's lookup per cell, which
  // needs no copy.
  const KwDef* FindDef(int keyword) {
    // The run of lookups of one keyword is answered here, inline.
    if (m_nLast >= 0 && m_pEntries[m_nLast].keyword == keyword) {
      m_nSteps = 0;
      return &m_pEntries[m_nLast];
    }
    int index;
    return FindKw(keyword, &index) ? &m_pEntries[index] : nullptr;
  }

  // The walk in table order over the group keywords (group 0 or the keyword itself).
  // FirstGroupKw restarts it. False at the end, keyword then unchanged.
  bool FirstGroupKw(int* keyword);
  bool NextGroupKw(int* keyword);
  int CountGroupKw() const;
  // The group keywords in table order, listed once when the table is read, since every
  // store of the transfer is made from them. A list that could not be made then is tried
  // again; when it still cannot be, its keywords are null and its count CountGroupKw.
  GroupKeywordList GroupKeywords();

  // Tells this table from every other one of the process, one made later at the same
  // address included: what is built from a table may be kept while the serial is the same.
  unsigned Serial() const { return m_nSerial; }

  unsigned Count() const { return m_nCount; }
  const KwDef* Entry(unsigned index) const;  // null beyond the table
  // Entries examined by the binary search of the last FindKw (0 when the entry found
  // last answered it at once, or the table is empty).
  unsigned LastSearchSteps() const { return m_nSteps; }

 private:
  // Where FindKw's binary search of one keyword ends: the last entry it examines, how
  // many it examines, and whether that last one holds the keyword. A search examines at
  // most 16 of 65535 entries.
  struct SearchEnd {
    uint16_t last;
    uint8_t steps;
    uint8_t found;
  };
  bool ScanGroupKw(int* keyword);  // from m_nWalk on
  SearchEnd Search(int keyword) const;  // the binary search itself
  void BuildIndex();
  void IndexRange(int low, int high, int fromKw, int toKw, unsigned depth);
  void ListGroupKeywords();  // m_pGroupKws and m_nGroupKws from the entries

  // The search's end for every keyword 0 .. KEYWORD_INDEX_SIZE - 1, worked out when the
  // table is read, so that a lookup costs no search but leaves the entry found last and
  // LastSearchSteps as the search would. Null when the table is empty or the index could
  // not be made (the search answers then, as it does for other keywords).
  static constexpr int KEYWORD_INDEX_SIZE = 32768;
  SearchEnd* m_pIndex = nullptr;
  int* m_pGroupKws = nullptr;  // the group keywords in table order (owned), or null
  unsigned m_nGroupKws = 0;    // entries of m_pGroupKws

  KwDef* m_pEntries;  // the definitions, ascending by keyword (owned)
  uint16_t m_nCount;  // entries in m_pEntries
  int m_nLast;        // index of the entry found last, -1 before any lookup
  unsigned m_nWalk;   // next index the group-keyword walk looks at
  unsigned m_nSteps;  // entries examined by the last search
  unsigned m_nSerial; // see Serial
};

#endif  // RECORD_KW_DEF_TABLE_H
