// Writing member records 22 and 23: new with their header, or extended by appending.
#include "driver/member_record.h"

#include <cstring>
#include <memory>

#include "qvrflat/qvrflat.h"
#include "record/fixed_record.h"
#include "util/bytes.h"

void BuildMemberHeader(unsigned char* header, int memberId, int stamp) {
  PutI32(header + member_rec::MEMBER_ID, memberId);
  PutU16(header + member_rec::FORMAT, RECORD_FORMAT);
  PutI32(header + member_rec::STAMP, stamp);
  PutU32(header + member_rec::RESERVED_10, member_rec::RESERVED_10_VALUE);
  PutU32(header + member_rec::FLAGS, MEMBER_FLAGS);
  PutU16(header + member_rec::RESERVED_18, 0);
}

namespace {

// Appends bytes to a record that holds more than a bare header; false when it does not.
// The old bytes are read whole, however long the record has grown: a read that does not
// fit the usual buffer tells the record's length, and a buffer of that length is read.
bool ExtendRecord(CMemRec* rec, std::span<const unsigned char> bytes) {
  // Only the bytes read are used, so the buffer is not cleared first.
  unsigned capacity = MEMBER_READ_SIZE;
  std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(capacity);
  unsigned length = 0;
  if (!rec->ReadData(buffer.get(), capacity, &length, 1)) {
    if (length <= capacity) return false;
    capacity = length;
    buffer = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    if (!rec->ReadData(buffer.get(), capacity, &length, 1) || length > capacity) return false;
  }
  if (length <= MEMBER_HEADER_SIZE) return false;
  std::vector<unsigned char> extended;
  extended.reserve(static_cast<size_t>(length) + bytes.size());
  extended.insert(extended.end(), buffer.get(), buffer.get() + length);
  extended.insert(extended.end(), bytes.begin(), bytes.end());
  rec->WriteData(extended.data(), static_cast<unsigned>(extended.size()), 1);
  return true;
}

}  // namespace

void WriteMemberRecord(CFamFileDB* file, int memberId, int record,
                       std::span<const unsigned char> bytes, int stamp, bool extend) {
  CFamMemAllData* member = file->GetMemberById(memberId);
  if (member == nullptr) return;
  CMemRec* rec = member->GetRec(record, 0, false);
  if (rec == nullptr) return;
  if (extend && ExtendRecord(rec, bytes)) return;
  std::vector<unsigned char> data(MEMBER_HEADER_SIZE + bytes.size());
  BuildMemberHeader(data.data(), member->GetMemberId(), stamp);
  if (!bytes.empty()) std::memcpy(data.data() + MEMBER_HEADER_SIZE, bytes.data(), bytes.size());
  rec->WriteData(data.data(), static_cast<unsigned>(data.size()), 1);
}
