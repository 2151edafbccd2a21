// QvDbRec_t: the client database record as the host keeps it. Stored in client.qvdbrec
// as 128 bytes, little-endian, field by field at the offsets below (never as a struct copy).
#ifndef QVRFLAT_QVDBREC_H
#define QVRFLAT_QVDBREC_H

#include <cstddef>
#include <cstdint>

// Bytes: 0 account | 4 kind | 8 name[20] | 28 account | 32 year | 36 year end | 40 0 x3 |
// 52 stamp | 56 u16 format | 58 0[16] | 74 u16 flags | 76 0[52]
#pragma pack(push, 1)
struct QvDbRec_t {
  int32_t m_lAcct;          // 0: account number
  int32_t m_lKind;          // 4: record kind given at creation (1)
  char m_szName[20];        // 8: first 20 characters of the name, no terminator
  int32_t m_lAcct2;         // 28: account number again
  int32_t m_lYear;          // 32: taxation year
  int32_t m_lYearEnd;       // 36: year end as month * 100 + day
  int32_t m_lReserved40;    // 40: 0
  int32_t m_lReserved44;    // 44: 0
  int32_t m_lReserved48;    // 48: 0
  int32_t m_lStamp;         // 52: creation stamp
  uint16_t m_wFormat;       // 56: record format number (3525)
  uint8_t m_reserved58[16]; // 58: 0
  uint16_t m_wFlags;        // 74: flag bits (0x1000 set, 0x2000 and 0x4000 cleared)
  uint8_t m_reserved76[52]; // 76: 0
};
#pragma pack(pop)

// Offsets of the stored bytes; the struct above mirrors them for the callers that copy it.
namespace qvdbrec {
constexpr unsigned ACCT = 0;
constexpr unsigned KIND = 4;
constexpr unsigned NAME = 8;
constexpr unsigned NAME_SIZE = 20;
constexpr unsigned ACCT2 = 28;
constexpr unsigned YEAR = 32;
constexpr unsigned YEAR_END = 36;
constexpr unsigned RESERVED40 = 40;
constexpr unsigned RESERVED44 = 44;
constexpr unsigned RESERVED48 = 48;
constexpr unsigned STAMP = 52;
constexpr unsigned FORMAT = 56;
constexpr unsigned RESERVED58 = 58;
constexpr unsigned RESERVED58_SIZE = 16;
constexpr unsigned FLAGS = 74;
constexpr unsigned RESERVED76 = 76;
constexpr unsigned RESERVED76_SIZE = 52;
}  // namespace qvdbrec

constexpr unsigned QVDBREC_SIZE = 128;  // bytes stored in client.qvdbrec

static_assert(sizeof(QvDbRec_t) == QVDBREC_SIZE, "QvDbRec_t is 128 bytes");
static_assert(offsetof(QvDbRec_t, m_szName) == qvdbrec::NAME);
static_assert(offsetof(QvDbRec_t, m_lAcct2) == qvdbrec::ACCT2);
static_assert(offsetof(QvDbRec_t, m_lYear) == qvdbrec::YEAR);
static_assert(offsetof(QvDbRec_t, m_lYearEnd) == qvdbrec::YEAR_END);
static_assert(offsetof(QvDbRec_t, m_lStamp) == qvdbrec::STAMP);
static_assert(offsetof(QvDbRec_t, m_wFormat) == qvdbrec::FORMAT);
static_assert(offsetof(QvDbRec_t, m_wFlags) == qvdbrec::FLAGS);
static_assert(offsetof(QvDbRec_t, m_reserved76) == qvdbrec::RESERVED76);

// Writes the record's QVDBREC_SIZE stored bytes to out.
void EncodeQvDbRec(const QvDbRec_t& rec, unsigned char* out);
// Reads a record from the bytes [p, end); false, rec untouched, when fewer than
// QVDBREC_SIZE bytes are given.
bool DecodeQvDbRec(const unsigned char* p, const unsigned char* end, QvDbRec_t* rec);

#endif  // QVRFLAT_QVDBREC_H
