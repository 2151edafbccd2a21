// Shows decoded stored records byte by byte: the offset tree of `dump --raw`, or JSON.
// Texts go to the terminal in PrintableText form; JSON carries every text byte as the
// character of that code (Latin-1), so the bytes can be recovered exactly. The readable
// default form is record_readable.h.
#ifndef XFERT2_RECORD_RENDER_H
#define XFERT2_RECORD_RENDER_H

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "record_decode.h"

namespace xfert2 {

// Where a record is stored, with its bytes.
struct StoredRecord {
  long long account = 0;            // member_record.account
  long long year = 0;               // member_record.year
  long long memberId = 0;           // member_record.member_id
  int record = 0;                   // 0 permanent record, 22 and 23 member records
  std::vector<unsigned char> bytes; // member_record.data
};

// The opening lines both text forms share: where the record is stored, its kind and
// size, then the header's size ("account A, year Y, member M, record R (kind), N bytes\n
//   header (H bytes)\n").
std::string RecordTitleText(const StoredRecord& stored);

// The record, its header fields one a line, its keyword items as a tree (a code text
// with a name followed by both), and the error line when the bytes break off; every line
// ends with '\n'.
std::string RenderRecordText(const StoredRecord& stored, const DecodedRecord& decoded);

// {"account", "year", "member_id", "record", "kind", "size", "header": {field: value},
//  "keywords": [item], "error": null or {"offset", "reason"}}; an item is
// {"kind": "entry"|"variant"|"header"|"group"|"nested", "offset", then "keyword" and
//  "text" (variants also "jurisdiction"; a code text with a name also "code" and
//  "name"), or "group" and "items"}.
// Without withItems, "keywords" (and nothing else) is left an empty array.
nlohmann::ordered_json RecordJson(const StoredRecord& stored, const DecodedRecord& decoded,
                                  bool withItems = true);

// One keyword item as RecordJson has it (a group or nested table with its items, or
// without withItems with an empty "items").
nlohmann::ordered_json RecordItemJson(const KwItem& item, bool withItems = true);

// " (YYYY-MM-DD HH:MM:SS UTC)" for a time in seconds, or "" when it cannot be shown.
std::string UtcTimeText(long long seconds);

// Each byte as the character of the same code, in UTF-8.
std::string Latin1ToUtf8(const std::string& bytes);

}  // namespace xfert2

#endif  // XFERT2_RECORD_RENDER_H
