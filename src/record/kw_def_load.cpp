// KwDefTable's loading: section 1 of the keyword file read through SysFileIn into the
// decoded definitions.
#include <cstdlib>
#include <new>

#include "qvrkw/qvrkw.h"
#include "record/kw_def_format.h"
#include "record/kw_def_table.h"
#include "util/bytes.h"

namespace {
unsigned g_tablesMade = 0;  // KwDefTables made by the process, for their serials
unsigned NextSerial() { return ++g_tablesMade; }
}  // namespace

KwDefTable::KwDefTable(SysFileIn& file)
    : m_pEntries(nullptr),
      m_nCount(0),
      m_nLast(-1),
      m_nWalk(0),
      m_nSteps(0),
      m_nSerial(NextSerial()) {
  // Neither the section open nor the count read is checked: a failure leaves the count
  // at 0, and a count the section cannot back fails the second read.
  file.OpenSectionRead(KWDEF_SECTION);
  unsigned char countBytes[KWDEF_COUNT_SIZE] = {0, 0};
  file.Read(countBytes, KWDEF_COUNT_SIZE);
  unsigned count = GetU16(countBytes);
  if (count == 0) return;

  size_t bytes = static_cast<size_t>(count) * KWDEF_ENTRY_SIZE;
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes));
  if (raw == nullptr) return;
  if (file.Read(raw, static_cast<unsigned>(bytes))) {
    m_pEntries = new (std::nothrow) KwDef[count];
    if (m_pEntries != nullptr) {
      const unsigned char* end = raw + bytes;
      unsigned decoded = 0;
      while (decoded < count &&
             DecodeKwDef(raw + decoded * KWDEF_ENTRY_SIZE, end, &m_pEntries[decoded]))
        decoded++;
      m_nCount = static_cast<uint16_t>(decoded);
      BuildIndex();
      ListGroupKeywords();
    }
  }
  std::free(raw);
}

