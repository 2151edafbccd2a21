// The fixed client record and the creation stamps: reset for every client, filled by
// the identification mapping through the setters, written as the permanent record.
#include "driver/fixed_record.h"

#include <cstdlib>
#include <cstring>

#include "extract/notes.h"
#include "platform/platform.h"
#include "util/bytes.h"
#include "util/log.h"

namespace {
unsigned char* m_pM_rec = nullptr;  // FIXED_REC_SIZE bytes, owned by the driver
int32_t g_lastStamp = 0;            // last stamp handed out; never reset while loaded
}  // namespace

void SetFixedRecord(unsigned char* record) { m_pM_rec = record; }

unsigned char* FixedRecord() { return m_pM_rec; }

void NewStamp() {
  int32_t now = QvTime32();
  g_lastStamp = now > g_lastStamp ? now : g_lastStamp + 1;
}

int GetStamp() { return g_lastStamp; }

void InitFixedRec() {
  if (m_pM_rec == nullptr) FatalExit(1, "m_pM_rec NULL in InitFixedRec\n");
  NewStamp();
  std::memset(m_pM_rec, 0, FIXED_REC_SIZE);
  // Account, stamp and time stay blank until the identity step sets them.
  std::memset(m_pM_rec, ' ', FIXED_HEADER_SIZE);
  PutU32(m_pM_rec + fixed_rec::YEAR_END, 0);
  PutU32(m_pM_rec + fixed_rec::ZERO_72, 0);
  PutU16(m_pM_rec + fixed_rec::FORMAT, RECORD_FORMAT);
  m_pM_rec[fixed_rec::BYTE_3] = 3;
  m_pM_rec[fixed_rec::LANGUAGE] = '1';
  m_pM_rec[fixed_rec::ONE_CHAR] = '1';
  PutU32(m_pM_rec + fixed_rec::ZERO_112, 0);
  PutU32(m_pM_rec + fixed_rec::ONE_120, 1);
  m_pM_rec[fixed_rec::ZERO_132] = 0;
}

void SetFixedName(const char* name) {
  if (m_pM_rec == nullptr) return;
  size_t n = strnlen(name, fixed_rec::NAME_SIZE);
  if (n == fixed_rec::NAME_SIZE && name[n] != 0) NoteNameCut(name, std::strlen(name));
  std::memset(m_pM_rec + fixed_rec::NAME, ' ', fixed_rec::NAME_SIZE);
  std::memcpy(m_pM_rec + fixed_rec::NAME, name, n);
}

void SetFixedYearEnd(const char* date) {
  if (m_pM_rec == nullptr) return;
  long day = std::atol(date);
  long month = std::strlen(date) > 3 ? std::atol(date + 3) : 0;
  PutI32(m_pM_rec + fixed_rec::YEAR_END, static_cast<int32_t>(month * 100 + day));
}

void SetFixedLanguage(const char* code) {
  if (m_pM_rec == nullptr) return;
  char c = code[0];
  m_pM_rec[fixed_rec::LANGUAGE] = (c == '2' || c == 'F' || c == 'f' || c == 2) ? '2' : '1';
}
