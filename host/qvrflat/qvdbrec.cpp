// The stored form of QvDbRec_t: each field at its offset, little-endian, so the bytes do
// not depend on the compiler's layout of the struct.
#include "qvrflat/qvdbrec.h"

#include <cstring>

#include "host_bytes.h"

using namespace qvdbrec;
using namespace host_bytes;

void EncodeQvDbRec(const QvDbRec_t& rec, unsigned char* out) {
  PutI32(out + ACCT, rec.m_lAcct);
  PutI32(out + KIND, rec.m_lKind);
  std::memcpy(out + NAME, rec.m_szName, NAME_SIZE);
  PutI32(out + ACCT2, rec.m_lAcct2);
  PutI32(out + YEAR, rec.m_lYear);
  PutI32(out + YEAR_END, rec.m_lYearEnd);
  PutI32(out + RESERVED40, rec.m_lReserved40);
  PutI32(out + RESERVED44, rec.m_lReserved44);
  PutI32(out + RESERVED48, rec.m_lReserved48);
  PutI32(out + STAMP, rec.m_lStamp);
  PutU16(out + FORMAT, rec.m_wFormat);
  std::memcpy(out + RESERVED58, rec.m_reserved58, RESERVED58_SIZE);
  PutU16(out + FLAGS, rec.m_wFlags);
  std::memcpy(out + RESERVED76, rec.m_reserved76, RESERVED76_SIZE);
}

bool DecodeQvDbRec(const unsigned char* p, const unsigned char* end, QvDbRec_t* rec) {
  if (p == nullptr || end < p || static_cast<size_t>(end - p) < QVDBREC_SIZE) return false;
  rec->m_lAcct = GetI32(p + ACCT);
  rec->m_lKind = GetI32(p + KIND);
  std::memcpy(rec->m_szName, p + NAME, NAME_SIZE);
  rec->m_lAcct2 = GetI32(p + ACCT2);
  rec->m_lYear = GetI32(p + YEAR);
  rec->m_lYearEnd = GetI32(p + YEAR_END);
  rec->m_lReserved40 = GetI32(p + RESERVED40);
  rec->m_lReserved44 = GetI32(p + RESERVED44);
  rec->m_lReserved48 = GetI32(p + RESERVED48);
  rec->m_lStamp = GetI32(p + STAMP);
  rec->m_wFormat = GetU16(p + FORMAT);
  std::memcpy(rec->m_reserved58, p + RESERVED58, RESERVED58_SIZE);
  rec->m_wFlags = GetU16(p + FLAGS);
  std::memcpy(rec->m_reserved76, p + RESERVED76, RESERVED76_SIZE);
  return true;
}
