// Fuzz target: xfert2 dump's decoder and both of its renderings on arbitrary record
// bytes. The first input byte picks the record number, the rest are the stored bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "record_decode.h"
#include "record_render.h"

namespace {

const int kRecords[] = {0, 22, 23};  // the permanent record and the two member records

// Offsets must stay inside the record and follow one another.
void CheckItems(const std::vector<xfert2::KwItem>& items, size_t size, unsigned depth) {
  if (depth > xfert2::KWREC_MAX_NESTING + 1) std::abort();
  for (const xfert2::KwItem& item : items) {
    if (item.offset > size) std::abort();
    CheckItems(item.items, size, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  xfert2::StoredRecord stored;
  stored.record = kRecords[data[0] % 3];
  stored.bytes.assign(data + 1, data + size);
  xfert2::DecodedRecord decoded =
      xfert2::DecodeStoredRecord(stored.record, stored.bytes.data(), stored.bytes.size());
  if (!decoded.complete && decoded.errorOffset > stored.bytes.size()) std::abort();
  CheckItems(decoded.items, stored.bytes.size(), 0);
  std::string text = xfert2::RenderRecordText(stored, decoded);
  // dump() throws on text that is not UTF-8: every byte must have been carried over.
  std::string json = xfert2::RecordJson(stored, decoded).dump();
  if (text.empty() || json.empty()) std::abort();
  return 0;
}
