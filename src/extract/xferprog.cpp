// The converter base: field sequence lookup, version tag and jurisdiction flags shared
// by the three converters.
#include "extract/xferprog.h"

#include <cstdlib>
#include <cstring>

#include "extract/loader.h"
#include "util/log.h"

// Inverts a format's list of field numbers into a table indexed by field number, so that finding a
// line position is one array read, and keeps flags that free functions reach through the current
// converter. Until InitFieldSequence has run, both table pointers are null and lookups give 0.
XferProg::XferProg() : m_pFieldSeq(nullptr), m_pNarrowSeq(nullptr), m_nFields(0), m_maxFieldNum(0) {
  std::memset(m_jurFlags, 0, sizeof m_jurFlags);
  std::memset(m_szVersion, 0, sizeof m_szVersion);
}

XferProg::~XferProg() {
  // At most one table is allocated; free ignores the null one.
  std::free(m_pFieldSeq);
  std::free(m_pNarrowSeq);
}

void XferProg::ConvertField(int, char*) {}

void XferProg::PrepareClient() {}

bool XferProg::KeepsFieldText(int) const { return false; }

void XferProg::InitFieldSequence(const int* fields, unsigned count) {
  m_nFields = count;
  m_maxFieldNum = 0;
  // The sign test comes before the cast, since -1 as unsigned would become the maximum.
  for (unsigned j = 0; j < count; ++j)
    if (fields[j] > 0 && static_cast<unsigned>(fields[j]) > m_maxFieldNum)
      m_maxFieldNum = static_cast<unsigned>(fields[j]);
  std::free(m_pFieldSeq);
  std::free(m_pNarrowSeq);
  // FieldPosition tries the narrow table first, so a stale pointer there would hide a new wide
  // table.
  m_pFieldSeq = nullptr;
  m_pNarrowSeq = nullptr;
  // A field listed twice keeps its later position; non-positive numbers name no field.
  if (count <= UINT16_MAX) {
    // The largest value stored is count itself, so 65535 still fits. Fields {7, 3, 7} give eight
    // entries: entry 3 holds 2, entry 7 ends as 3, the rest stay 0.
    m_pNarrowSeq = static_cast<uint16_t*>(std::calloc(m_maxFieldNum + 1, sizeof(uint16_t)));
    if (m_pNarrowSeq == nullptr) FatalExit(kFatalExitStatus, "malloc failure in InitFieldSequence\n");
    for (unsigned j = 0; j < count; ++j)
      if (fields[j] > 0) m_pNarrowSeq[fields[j]] = static_cast<uint16_t>(j + 1);
    return;
  }
  m_pFieldSeq = static_cast<int*>(std::calloc(m_maxFieldNum + 1, sizeof(int)));
  if (m_pFieldSeq == nullptr) FatalExit(kFatalExitStatus, "malloc failure in InitFieldSequence\n");
  for (unsigned j = 0; j < count; ++j)
    if (fields[j] > 0) m_pFieldSeq[fields[j]] = static_cast<int>(j + 1);
}

int XferProg::IsJurisdictionFlagged(unsigned jur) const {
  // A negative code converted to unsigned also lands here.
  if (jur == 0 || jur >= JUR_FLAG_COUNT) return 1;
  return m_jurFlags[jur];
}

void XferProg::SetJurisdictionFlag(unsigned jur) {
  if (jur >= 1 && jur < JUR_FLAG_COUNT) m_jurFlags[jur] = 1;
}

void XferProg::ClearJurisdictionFlags() { std::memset(m_jurFlags, 0, sizeof m_jurFlags); }

int IsJurisdictionFlagged(unsigned jur) {
  const XferProg* conv = CurrentConverter();
  return conv ? conv->IsJurisdictionFlagged(jur) : 1;
}

// A flag set without a converter is lost, not kept for a later one.
void SetJurisdictionFlag(unsigned jur) {
  if (XferProg* conv = CurrentConverter()) conv->SetJurisdictionFlag(jur);
}
