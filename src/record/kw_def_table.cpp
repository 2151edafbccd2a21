// KwDefTable: the lookup by keyword and the group-keyword walk.
#include "record/kw_def_table.h"

#include <cstddef>
#include <new>

KwDefTable::~KwDefTable() {
  delete[] m_pEntries;
  delete[] m_pIndex;
  delete[] m_pGroupKws;
}

KwDefTable::SearchEnd KwDefTable::Search(int keyword) const {
  // The entries hold 16-bit numbers; the keyword is compared whole, so a number outside
  // that range is absent rather than taken for another keyword.
  SearchEnd end{0, 0, 0};
  int low = 0;
  int high = m_nCount - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    end.last = static_cast<uint16_t>(mid);
    end.steps++;
    int found = m_pEntries[mid].keyword;
    if (found == keyword) {
      end.found = 1;
      return end;
    }
    if (keyword < found)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return end;
}

// The keywords fromKw .. toKw reach the search's step over entries low .. high, depth
// entries having been examined before it: each comparison splits the keywords that reach
// it at the entry's keyword, so those that go on together form a range, in or out of
// order as the entries may be. A range that the search leaves ends at the entry examined
// last, found or not.
void KwDefTable::IndexRange(int low, int high, int fromKw, int toKw, unsigned depth) {
  if (fromKw > toKw || low > high) return;
  int mid = (low + high) / 2;
  int found = m_pEntries[mid].keyword;
  SearchEnd here{static_cast<uint16_t>(mid), static_cast<uint8_t>(depth + 1), 0};
  auto fill = [&](int from, int to, SearchEnd end) {
    for (int keyword = from; keyword <= to; keyword++) m_pIndex[keyword] = end;
  };
  int belowTo = found - 1 < toKw ? found - 1 : toKw;
  if (low > mid - 1) fill(fromKw, belowTo, here);
  else IndexRange(low, mid - 1, fromKw, belowTo, depth + 1);
  if (found >= fromKw && found <= toKw) m_pIndex[found] = SearchEnd{here.last, here.steps, 1};
  int aboveFrom = found + 1 > fromKw ? found + 1 : fromKw;
  if (mid + 1 > high) fill(aboveFrom, toKw, here);
  else IndexRange(mid + 1, high, aboveFrom, toKw, depth + 1);
}

void KwDefTable::BuildIndex() {
  if (m_nCount == 0) return;
  m_pIndex = new (std::nothrow) SearchEnd[KEYWORD_INDEX_SIZE];
  if (m_pIndex == nullptr) return;
  IndexRange(0, m_nCount - 1, 0, KEYWORD_INDEX_SIZE - 1, 0);
}

void KwDefTable::ListGroupKeywords() {
  int count = CountGroupKw();
  if (count == 0) return;
  m_pGroupKws = new (std::nothrow) int[static_cast<size_t>(count)];
  if (m_pGroupKws == nullptr) return;
  for (unsigned i = 0; i < m_nCount; i++)
    if (IsGroupKw(m_pEntries[i])) m_pGroupKws[m_nGroupKws++] = m_pEntries[i].keyword;
}

GroupKeywordList KwDefTable::GroupKeywords() {
  if (m_pGroupKws == nullptr) ListGroupKeywords();
  if (m_pGroupKws == nullptr) return GroupKeywordList{nullptr, static_cast<unsigned>(CountGroupKw())};
  return GroupKeywordList{m_pGroupKws, m_nGroupKws};
}

bool KwDefTable::FindKw(int keyword, int* index) {
  m_nSteps = 0;
  if (index != nullptr) *index = -1;
  if (m_nCount == 0) return false;
  // Lookups come in runs of the same keyword (one cell after another), so the entry
  // found last is tried before searching.
  if (m_nLast >= 0 && m_pEntries[m_nLast].keyword == keyword) {
    if (index != nullptr) *index = m_nLast;
    return true;
  }
  SearchEnd end = m_pIndex != nullptr && keyword >= 0 && keyword < KEYWORD_INDEX_SIZE
                      ? m_pIndex[keyword]
                      : Search(keyword);
  m_nLast = end.last;
  m_nSteps = end.steps;
  if (end.found == 0) return false;
  if (index != nullptr) *index = end.last;
  return true;
}

bool KwDefTable::GetKwDef(int keyword, KwDef* out) {
  if (const KwDef* def = FindDef(keyword)) {
    *out = *def;
    return true;
  }
  *out = KwDef{};
  out->attr10 = KWDEF_ATTR10_NOT_FOUND;
  return false;
}

bool KwDefTable::ScanGroupKw(int* keyword) {
  for (; m_nWalk < m_nCount; m_nWalk++) {
    if (IsGroupKw(m_pEntries[m_nWalk])) {
      *keyword = m_pEntries[m_nWalk++].keyword;
      return true;
    }
  }
  return false;
}

bool KwDefTable::FirstGroupKw(int* keyword) {
  m_nWalk = 0;
  return ScanGroupKw(keyword);
}

bool KwDefTable::NextGroupKw(int* keyword) { return ScanGroupKw(keyword); }

int KwDefTable::CountGroupKw() const {
  int count = 0;
  for (unsigned i = 0; i < m_nCount; i++)
    if (IsGroupKw(m_pEntries[i])) count++;
  return count;
}

const KwDef* KwDefTable::Entry(unsigned index) const {
  return index < m_nCount ? &m_pEntries[index] : nullptr;
}
