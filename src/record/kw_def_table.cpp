// KwDefTable: the lookup by keyword and the group-keyword walk.
#include "record/kw_def_table.h"

KwDefTable::~KwDefTable() { delete[] m_pEntries; }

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
