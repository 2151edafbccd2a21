// The member records 22 and 23: a 20-byte header followed by keyword record bytes.
// Bytes: 0 u32 member id | 4 u16 3525 | 6 u32 stamp | 10 u32 1 | 14 u32 flags 8 | 18 u16 0 | 20 keyword record
#ifndef DRIVER_MEMBER_RECORD_H
#define DRIVER_MEMBER_RECORD_H

#include <cstdint>
#include <span>
#include <vector>

class CFamFileDB;

constexpr unsigned MEMBER_HEADER_SIZE = 20;     // bytes before the keyword record
constexpr unsigned MEMBER_READ_SIZE = 32020;    // the usual read buffer; grown when needed
constexpr unsigned MEMBER_FLAGS = 8;            // flags word of a new record

// Offsets of the header's fields; the two the host gives no meaning are named reserved by
// their offsets, as in the fixed record.
namespace member_rec {
constexpr unsigned MEMBER_ID = 0;     // u32 member identifier
constexpr unsigned FORMAT = 4;        // u16 RECORD_FORMAT
constexpr unsigned STAMP = 6;         // u32 the client's creation stamp
constexpr unsigned RESERVED_10 = 10;  // u32 RESERVED_10_VALUE
constexpr unsigned FLAGS = 14;        // u32 MEMBER_FLAGS
constexpr unsigned RESERVED_18 = 18;  // u16 0
constexpr uint32_t RESERVED_10_VALUE = 1;
}  // namespace member_rec

// The 20-byte header of a new record.
void BuildMemberHeader(unsigned char* header, int memberId, int stamp);

// Writes bytes as member record `record` of member memberId in an open family file. With
// extending allowed, a record already holding more than 20 bytes gets the bytes appended
// (its header kept); otherwise a new record of header and bytes replaces it. Nothing is
// written without the member or the record.
void WriteMemberRecord(CFamFileDB* file, int memberId, int record,
                       std::span<const unsigned char> bytes, int stamp, bool extend);

#endif  // DRIVER_MEMBER_RECORD_H
