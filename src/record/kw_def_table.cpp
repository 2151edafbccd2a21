// KwDefTable: the lookup by keyword and the group-keyword walk.
#include "record/kw_def_table.h"

#include <cstddef>
#include <new>

KwDefTable::~KwDefTable() {
  delete[] m_pEntries;
  delete[] m_pIndex;
  delete[] m_pGroupKws;
}

int KwDefTable::SearchIndex(int keyword) const {
  int low = 0;
  int high = m_nCount - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int found = m_pEntries[mid].keyword;
    if (found == keyword) return mid;
    if (keyword < found)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

void KwDefTable::BuildIndex() {
  if (m_nCount == 0) return;
  m_pIndex = new (std::nothrow) uint16_t[KEYWORD_INDEX_SIZE];
  if (m_pIndex == nullptr) return;
  // Each slot holds what the search finds, so even a table out of order answers as before.
  for (int keyword = 0; keyword < KEYWORD_INDEX_SIZE; keyword++) {
    int index = SearchIndex(keyword);
    m_pIndex[keyword] = index < 0 ? INDEX_ABSENT : static_cast<uint16_t>(index);
  }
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

bool KwDefTable::LookupKwDef(int keyword, KwDef* out) const {
  int index = -1;
  if (m_pIndex != nullptr && keyword >= 0 && keyword < KEYWORD_INDEX_SIZE) {
    if (m_pIndex[keyword] != INDEX_ABSENT) index = m_pIndex[keyword];
  } else if (m_nCount > 0)
    index = SearchIndex(keyword);
  if (index >= 0) {
    *out = m_pEntries[index];
    return true;
  }
  *out = KwDef{};
  out->attr10 = KWDEF_ATTR10_NOT_FOUND;
  return false;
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
  // The entries hold 16-bit numbers; the keyword is compared whole, so a number outside
  // that range is absent rather than taken for another keyword.
  int low = 0;
  int high = m_nCount - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    m_nLast = mid;
    m_nSteps++;
    int found = m_pEntries[mid].keyword;
    if (found == keyword) {
      if (index != nullptr) *index = mid;
      return true;
    }
    if (keyword < found)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return false;
}

bool KwDefTable::GetKwDef(int keyword, KwDef* out) {
  int index;
  if (FindKw(keyword, &index)) {
    *out = m_pEntries[index];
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
