// Decodes stored client records for people to read: the header of a permanent record
// (150 bytes) or member record (20 bytes) by field name, and the keyword record bytes
// after it as a tree. Works on bytes alone, so any bytes can be fed to it.
#ifndef XFERT2_RECORD_DECODE_H
#define XFERT2_RECORD_DECODE_H

#include <cstddef>
#include <string>
#include <vector>

namespace xfert2 {

// ---- Record headers

enum class HeaderFieldKind {
  kI32,   // signed 32-bit number
  kU16,   // unsigned 16-bit number
  kByte,  // one byte as a number
  kChars  // bytes shown as text
};

struct HeaderField {
  const char* name;      // field name shown to people and used as the JSON key
  unsigned offset;       // first byte, from the start of the record
  unsigned width;        // bytes
  HeaderFieldKind kind;  // how the bytes read
};

struct RecordLayout {
  const char* name;           // "permanent record" or "member record"
  unsigned headerSize;        // bytes before the keyword record
  const HeaderField* fields;  // in offset order, together covering the header
  unsigned fieldCount;
};

// Record 0 is the permanent record; every other number (22, 23) a member record.
const RecordLayout& LayoutOfRecord(int record);

struct HeaderValue {
  const HeaderField* field;  // the field of the layout
  long long number;          // kI32, kU16, kByte
  std::string text;          // kChars: the bytes as stored
};

// ---- Keyword record

enum class KwItemKind {
  kEntry,    // keyword and text
  kVariant,  // jurisdiction variant of the entry before it: keyword 9949 + jurisdiction
  kHeader,   // group header: the group keyword's own cell
  kGroup,    // group block 9998 ... 9999; items: header first, then the entries
  kNested    // nested table 9988 ... 9989; items: its entries
};

struct KwItem {
  KwItemKind kind;
  size_t offset;              // of the item's first byte, from the start of the record
  int keyword;                // kEntry, kVariant, kHeader: the 16-bit number; kGroup and
                              // kNested: the group number their text names
  int jurisdiction;           // kVariant only
  std::string text;           // kEntry, kVariant, kHeader: the bytes before the NUL
  std::vector<KwItem> items;  // kGroup, kNested: what the block holds
};

struct DecodedRecord {
  std::vector<HeaderValue> header;  // the header fields the bytes hold in full
  std::vector<KwItem> items;        // top-level items of the keyword record
  bool complete = true;             // false: decoding stopped at errorOffset
  size_t errorOffset = 0;           // from the start of the record
  std::string error;                // what was wrong there
};

// Nested tables deeper than this are refused as malformed, which also bounds the
// recursion of everything that walks the tree.
constexpr unsigned KWREC_MAX_NESTING = 16;

// The keyword record items of bytes[0..size); base is the offset of bytes[0] within the
// record. Items decoded before a malformed spot are kept, open blocks included.
void DecodeKwRecord(const unsigned char* bytes, size_t size, size_t base, DecodedRecord* out);

// Header and keyword record of stored record number `record`.
DecodedRecord DecodeStoredRecord(int record, const unsigned char* bytes, size_t size);

// A code text packed with a name: the code's digits, the byte 0xF1, two blanks and the
// name. False for any other text.
bool SplitCodeText(const std::string& text, int* code, std::string* name);

// Text for a terminal: printable ASCII as it is, a backslash doubled, every other byte
// as \xHH (the 0xF1 between a code and its name shows as \xF1).
std::string PrintableText(const std::string& bytes);

}  // namespace xfert2

#endif  // XFERT2_RECORD_DECODE_H
