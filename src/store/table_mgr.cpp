// TableMgr: construction from the definitions' group keywords, the keyword table search, the
// instance lists of the groups and the walk over them.
#include "store/table_mgr.h"

#include <cstdlib>
#include <new>

#include "store/far_obj_mgr.h"
#include "store/string_obj_mgr.h"
#include "util/log.h"

TableMgr::TableMgr(const GroupKeywordList& groups)
    : m_pColumns(nullptr),
      m_pCells(nullptr),
      m_pJCells(nullptr),
      m_pStrings(nullptr),
      m_nNameCapacity(0),
      m_nNameCount(1),
      m_ppNames(nullptr),
      m_pKeywords(nullptr),
      m_nKeywords(0),
      m_bStrictlyAscending(true),
      m_pEntryOf(nullptr),
      m_nFirstKeyword(0),
      m_nEntryOfSize(0),
      m_nWalk(-1) {
  // Without the list the table cannot be filled: that is the table's own failure.
  if (groups.keywords != nullptr || groups.count == 0)
    m_pKeywords = new (std::nothrow) KeyWordEntry[groups.count > 0 ? groups.count : 1];
  if (m_pKeywords == nullptr)
    FatalExit(kFatalExitStatus, "Error in allocing KeyWord table in TableMgr::TableMgr\n");
  for (unsigned i = 0; i < groups.count; ++i) m_pKeywords[i] = KeyWordEntry{groups.keywords[i], nullptr};
  m_nKeywords = static_cast<int>(groups.count);
  for (int i = 1; i < m_nKeywords; ++i)
    if (m_pKeywords[i - 1].keyword >= m_pKeywords[i].keyword) m_bStrictlyAscending = false;
  // The direct lookup, for a table whose entries an int16_t holds and whose keywords span
  // at most kMaxEntryOfSize numbers (keywords are below 32768); else the halving below.
  constexpr int64_t kMaxEntryOfSize = 65536;
  if (m_bStrictlyAscending && m_nKeywords > 0 && m_nKeywords <= INT16_MAX) {
    int64_t span = int64_t{m_pKeywords[m_nKeywords - 1].keyword} - m_pKeywords[0].keyword + 1;
    if (span <= kMaxEntryOfSize)
      m_pEntryOf = static_cast<int16_t*>(std::malloc(static_cast<size_t>(span) * sizeof(int16_t)));
    if (m_pEntryOf != nullptr) {
      m_nFirstKeyword = m_pKeywords[0].keyword;
      m_nEntryOfSize = static_cast<unsigned>(span);
      for (unsigned i = 0; i < m_nEntryOfSize; ++i) m_pEntryOf[i] = -1;
      for (int i = 0; i < m_nKeywords; ++i)
        m_pEntryOf[m_pKeywords[i].keyword - m_nFirstKeyword] = static_cast<int16_t>(i);
    }
  }

  m_pColumns = new (std::nothrow) FarObjMgr("Columns", sizeof(Column), COLUMNS_PER_PAGE, MAX_COLUMNS);
  m_pCells = new (std::nothrow) FarObjMgr("Cells", sizeof(Cell), CELLS_PER_PAGE, MAX_CELLS);
  m_pJCells = new (std::nothrow) FarObjMgr("JCells", sizeof(JCell), JCELLS_PER_PAGE, MAX_JCELLS);
  m_pStrings = new (std::nothrow) StringObjMgr(STRINGS_PER_PAGE, MAX_STRINGS);
  if (!m_pColumns || !m_pCells || !m_pJCells || !m_pStrings)
    FatalExit(kFatalExitStatus, "Error in allocing ObjMgr objects in TableMgr::TableMgr\n");
}

TableMgr::~TableMgr() {
  delete[] m_pKeywords;
  std::free(m_pEntryOf);
  delete m_pColumns;
  delete m_pCells;
  delete m_pJCells;
  delete m_pStrings;  // frees every text copy, the names' included
  std::free(m_ppNames);
}

void TableMgr::Reset() {
  for (int entry = 0; entry < m_nKeywords; entry++) m_pKeywords[entry].first = nullptr;
  m_pColumns->Reset();
  m_pCells->Reset();
  m_pJCells->Reset();
  m_pStrings->Reset();  // the names' copies go with the other texts
  m_nNameCount = 1;
  m_nWalk = -1;
}

int TableMgr::FindEntry(int keyword) const {
  if (m_pEntryOf != nullptr) {
    unsigned offset = static_cast<unsigned>(keyword) - static_cast<unsigned>(m_nFirstKeyword);
    return offset < m_nEntryOfSize ? m_pEntryOf[offset] : -1;
  }
  // Each keyword once: the halving below keeps the half that can hold it by a select, not
  // a branch (a store takes thousands of lookups per client, of keywords in no order a
  // branch could foresee), and ends at the one entry that can match.
  if (m_bStrictlyAscending) {
    if (m_nKeywords == 0) return -1;
    const KeyWordEntry* base = m_pKeywords;
    for (int n = m_nKeywords; n > 1;) {
      int half = n / 2;
      // A mask, not a conditional expression, which GCC turns back into a branch here.
      base += static_cast<unsigned>(half) & (0u - static_cast<unsigned>(base[half - 1].keyword < keyword));
      n -= half;
    }
    return base->keyword == keyword ? static_cast<int>(base - m_pKeywords) : -1;
  }
  // A keyword listed twice: the search's own path decides which entry it finds.
  int low = 0;
  int high = m_nKeywords - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    if (m_pKeywords[mid].keyword == keyword) return mid;
    if (keyword < m_pKeywords[mid].keyword)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

Column* TableMgr::BSearch(int keyword) {
  int entry = FindEntry(keyword);
  if (entry < 0) {
    LogLine("Failed BSearch %d-", keyword);
    return nullptr;
  }
  return m_pKeywords[entry].first;
}

Column* TableMgr::MakeColumn(int keyword, int instance, Column* next) {
  return new (m_pColumns->GetNewObj())
      Column{instance, keyword, next, nullptr, nullptr, this, nullptr};
}

Column* TableMgr::LinkColumn(KeyWordEntry& entry, int keyword, int instance) {
  // Equal instances keep the order of addition: the new Column goes after them.
  Column** link = &entry.first;
  while (*link != nullptr && (*link)->instance <= instance) link = &(*link)->next;
  Column* column = MakeColumn(keyword, instance, *link);
  *link = column;
  return column;
}

Column* TableMgr::AddColumn(int keyword, int instance) {
  if (m_nKeywords == 0) return nullptr;
  int entry = FindEntry(keyword);
  if (entry < 0) {
    // Linking it into the entry where the search stopped would serialize it as an
    // instance of an unrelated group; unlinked, it is reachable only as a Cell's sub.
    LogLine("Failed BSearch %d-", keyword);
    return NewColumn(keyword, instance);
  }
  return LinkColumn(m_pKeywords[entry], keyword, instance);
}

Column* TableMgr::NewColumn(int keyword, int instance) {
  return MakeColumn(keyword, instance, nullptr);
}

Column* TableMgr::FindOrAddColumn(int keyword, int instance) {
  int entry = FindEntry(keyword);
  if (entry < 0) {
    // The BSearch message once, then what AddColumn gives for a missing keyword.
    LogLine("Failed BSearch %d-", keyword);
    return m_nKeywords == 0 ? nullptr : NewColumn(keyword, instance);
  }
  Column* first = m_pKeywords[entry].first;
  if (instance <= 0 && first != nullptr) return first;
  if (instance > 0)
    for (Column* column = first; column != nullptr; column = column->next)
      if (column->instance == instance) return column;
  return LinkColumn(m_pKeywords[entry], keyword, instance);
}

Column* TableMgr::SetValue(int keyword, int number, const char* text) {
  Column* column = FindOrAddColumn(keyword, 0);
  if (column != nullptr) column->AddCell(keyword, number, text, nullptr);
  return column;
}

Column* TableMgr::FirstColumn() {
  m_nWalk = -1;
  return NextColumn();
}

Column* TableMgr::NextColumn() {
  for (int entry = m_nWalk + 1; entry < m_nKeywords; entry++) {
    if (m_pKeywords[entry].first != nullptr) {
      m_nWalk = entry;
      return m_pKeywords[entry].first;
    }
  }
  m_nWalk = m_nKeywords;
  return nullptr;
}

Column* TableMgr::NextInstance(Column* column) {
  return column == nullptr ? nullptr : column->next;
}

Cell* TableMgr::NewCell() { return static_cast<Cell*>(m_pCells->GetNewObj()); }

JCell* TableMgr::NewJCell() { return static_cast<JCell*>(m_pJCells->GetNewObj()); }

int TableMgr::PagesAllocated() const {
  return m_pColumns->PageCount() + m_pCells->PageCount() + m_pJCells->PageCount() +
         m_pStrings->PageCount();
}
