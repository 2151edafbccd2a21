// The fixed client record and the creation stamps: reset for every client, filled by
// the identification mapping through the setters, written as the permanent record.
#include "record/fixed_record.h"

#include <cstdlib>
#include <cstring>

#include "extract/notes.h"
#include "platform/platform.h"
#include "util/bytes.h"
#include "util/log.h"
#include "util/number_text.h"

namespace {
unsigned char* m_pM_rec = nullptr;  // FIXED_REC_SIZE bytes, owned by the driver
int32_t g_lastStamp = 0;            // last stamp handed out; never reset while loaded
// Bytes from the start of m_pM_rec past which it holds only zeros: the whole of a record
// just made current, and after InitFixedRec the header plus what the keyword record took.
unsigned g_fixedUsed = FIXED_REC_SIZE;
}  // namespace

void SetFixedRecord(unsigned char* record) {
  m_pM_rec = record;
  g_fixedUsed = FIXED_REC_SIZE;
}

unsigned char* FixedRecord() { return m_pM_rec; }

void NewStamp() {
  int32_t now = QvTime32();
  g_lastStamp = now > g_lastStamp ? now : g_lastStamp + 1;
}

int GetStamp() { return g_lastStamp; }

void InitFixedRec() {
  if (m_pM_rec == nullptr) FatalExit(kFatalExitStatus, "m_pM_rec NULL in InitFixedRec\n");
  NewStamp();
  // A client's keyword record takes a few of the bytes after the header: only those
  // can be other than zero.
  std::memset(m_pM_rec + FIXED_HEADER_SIZE, 0, g_fixedUsed - FIXED_HEADER_SIZE);
  g_fixedUsed = FIXED_HEADER_SIZE;
  // Account, stamp and time stay blank until the identity step sets them.
  std::memset(m_pM_rec, ' ', FIXED_HEADER_SIZE);
  PutU32(m_pM_rec + fixed_rec::YEAR_END, 0);
  PutU32(m_pM_rec + fixed_rec::RESERVED_72, 0);
  PutU16(m_pM_rec + fixed_rec::FORMAT, RECORD_FORMAT);
  m_pM_rec[fixed_rec::RESERVED_93] = fixed_rec::RESERVED_93_VALUE;
  m_pM_rec[fixed_rec::LANGUAGE] = fixed_rec::LANGUAGE_DEFAULT;
  m_pM_rec[fixed_rec::RESERVED_108] = fixed_rec::RESERVED_108_VALUE;
  PutU32(m_pM_rec + fixed_rec::RESERVED_112, 0);
  PutU32(m_pM_rec + fixed_rec::RESERVED_120, fixed_rec::RESERVED_120_VALUE);
  m_pM_rec[fixed_rec::RESERVED_132] = 0;
}

void SetFixedKeywordRecord(const unsigned char* bytes, unsigned long n) {
  if (m_pM_rec == nullptr || n == 0) return;
  unsigned room = FIXED_REC_SIZE - FIXED_HEADER_SIZE;
  unsigned copied = n < room ? static_cast<unsigned>(n) : room;
  std::memcpy(m_pM_rec + FIXED_HEADER_SIZE, bytes, copied);
  if (FIXED_HEADER_SIZE + copied > g_fixedUsed) g_fixedUsed = FIXED_HEADER_SIZE + copied;
}

void SetFixedName(const char* name) {
  if (m_pM_rec == nullptr) return;
  size_t n = strnlen(name, fixed_rec::NAME_SIZE);
  if (n == fixed_rec::NAME_SIZE && name[n] != 0) NoteNameCut(name, std::strlen(name));
  std::memset(m_pM_rec + fixed_rec::NAME, ' ', fixed_rec::NAME_SIZE);
  std::memcpy(m_pM_rec + fixed_rec::NAME, name, n);
}

// Day and month are read as atol reads them into the host's 32-bit long, held to its
// range: the C libraries differ past it (a 64-bit long reads 99999999999 whole, a 32-bit
// one wraps or clamps it), and the stored value must not depend on which one runs. The
// sum is then cut to 32 bits as the host's long arithmetic wraps it.
void SetFixedYearEnd(const char* date) {
  if (m_pM_rec == nullptr) return;
  int64_t day = TextToLong(date);
  int64_t month = std::strlen(date) > 3 ? TextToLong(date + 3) : 0;
  PutI32(m_pM_rec + fixed_rec::YEAR_END, static_cast<int32_t>(month * 100 + day));
}

void SetFixedLanguage(const char* code) {
  if (m_pM_rec == nullptr) return;
  char c = code[0];
  m_pM_rec[fixed_rec::LANGUAGE] = (c == '2' || c == 'F' || c == 'f' || c == 2) ? '2' : '1';
}
