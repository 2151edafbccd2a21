// The record decoder: header fields from the layout tables, then the keyword record
// read item by item with an explicit stack of open blocks, so no input can make it
// read past the end or recurse without bound.
#include "record_decode.h"

#include <cstdio>

#include "driver/member_record.h"
#include "record/fixed_record.h"
#include "record/kw_record_format.h"
#include "util/bytes.h"

namespace xfert2 {

namespace {

using K = HeaderFieldKind;

// Rows must stand in rising offset order, because DecodeStoredRecord stops at the first one that
// does not fit. The width must also match the kind: the bounds check uses the width, but ReadField
// reads numbers by kind alone.
const HeaderField kPermanentFields[] = {
    {"account", fixed_rec::ACCOUNT, 4, K::kI32},
    {"blanks_4", 4, 4, K::kChars},
    {"name", fixed_rec::NAME, fixed_rec::NAME_SIZE, K::kChars},
    {"year_end", fixed_rec::YEAR_END, 4, K::kI32},
    {"zero_72", fixed_rec::RESERVED_72, 4, K::kI32},
    {"stamp", fixed_rec::STAMP, 4, K::kI32},
    {"format", fixed_rec::FORMAT, 2, K::kU16},
    {"blanks_82", 82, 11, K::kChars},
    {"byte_93", fixed_rec::RESERVED_93, 1, K::kByte},
    {"blanks_94", 94, 13, K::kChars},
    {"language", fixed_rec::LANGUAGE, 1, K::kChars},
    {"char_108", fixed_rec::RESERVED_108, 1, K::kChars},
    {"blanks_109", 109, 3, K::kChars},
    {"zero_112", fixed_rec::RESERVED_112, 4, K::kI32},
    {"transfer_time", fixed_rec::TRANSFER_TIME, 4, K::kI32},
    {"one_120", fixed_rec::RESERVED_120, 4, K::kI32},
    {"blanks_124", 124, 8, K::kChars},
    {"zero_132", fixed_rec::RESERVED_132, 1, K::kByte},
    {"blanks_133", 133, 17, K::kChars},
};

const HeaderField kMemberFields[] = {
    {"member_id", member_rec::MEMBER_ID, 4, K::kI32},
    {"format", member_rec::FORMAT, 2, K::kU16},
    {"stamp", member_rec::STAMP, 4, K::kI32},
    {"one", member_rec::RESERVED_10, 4, K::kI32},
    {"flags", member_rec::FLAGS, 4, K::kI32},
    {"zero", member_rec::RESERVED_18, 2, K::kU16},
};

// The field count comes from the array itself, so a new row needs no change here.
const RecordLayout kPermanentLayout = {"permanent record", FIXED_HEADER_SIZE, kPermanentFields,
                                       sizeof kPermanentFields / sizeof kPermanentFields[0]};
const RecordLayout kMemberLayout = {"member record", MEMBER_HEADER_SIZE, kMemberFields,
                                    sizeof kMemberFields / sizeof kMemberFields[0]};

// Jurisdiction codes run from 0 (federal) to 16 (Nunavut).
constexpr int kLastJurisdiction = 16;

// The caller has already checked that the whole field lies within the record. Text is copied by
// width, blanks and NULs included, and the value points at its table row, which lives as long as
// the program.
HeaderValue ReadField(const HeaderField& field, const unsigned char* p) {
  HeaderValue value{&field, 0, ""};
  switch (field.kind) {
    case K::kI32: value.number = GetI32(p); break;
    case K::kU16: value.number = GetU16(p); break;
    case K::kByte: value.number = p[0]; break;
    case K::kChars: value.text.assign(reinterpret_cast<const char*>(p), field.width); break;
  }
  return value;
}

// Walks the keyword record bytes; every read is checked against end first.
class KwReader {
 public:
  // The bytes are borrowed, not copied, so they must outlive the reader.
  KwReader(const unsigned char* bytes, size_t size, size_t base, DecodedRecord* out)
      : m_pBytes(bytes), m_nSize(size), m_nBase(base), m_pOut(out) {}

  void Run();

 private:
  bool Step();
  bool ReadText(const std::string& what, std::string* text);
  bool ReadGroupNumber(const char* what, size_t start, int* group);
  bool BeginGroup(size_t start);
  bool EndGroup(size_t start);
  bool BeginNested(size_t start);
  bool EndNested(size_t start);
  bool Fail(size_t at, const std::string& reason);
  void Close();  // moves the innermost open block into its parent
  // The reference is good only until m_open changes, so fetch it anew after each push or pop.
  std::vector<KwItem>& Current() { return m_open.empty() ? m_pOut->items : m_open.back().items; }
  size_t At(size_t pos) const { return m_nBase + pos; }

  const unsigned char* m_pBytes;  // the keyword record bytes
  size_t m_nSize;                 // their count
  size_t m_nBase;                 // offset of m_pBytes[0] within the record
  size_t m_nPos = 0;              // next byte to read
  DecodedRecord* m_pOut;          // receives items and the error
  std::vector<KwItem> m_open;     // open group and nested blocks, innermost last
};

// Each successful step consumes at least the keyword's bytes, so the loop ends. An unclosed block
// is reported only when no step failed, which keeps the first error as the one shown.
void KwReader::Run() {
  while (m_nPos < m_nSize && Step()) {
  }
  if (m_pOut->complete && !m_open.empty()) {
    const KwItem& open = m_open.back();
    Fail(m_nSize, std::string(open.kind == KwItemKind::kGroup ? "group " : "nested table of group ") +
                      std::to_string(open.keyword) + " opened at offset " +
                      std::to_string(open.offset) + " is not closed before the end");
  }
  // What was decoded inside unclosed blocks is still shown, in its blocks.
  while (!m_open.empty()) Close();
}

bool KwReader::Step() {
  size_t start = m_nPos;
  // Subtracting is sound because m_nPos never passes m_nSize, and it cannot overflow as adding to
  // the position could.
  if (m_nSize - m_nPos < KWREC_KEYWORD_SIZE)
    return Fail(start, "a keyword number needs 2 bytes, only 1 is left");
  int keyword = GetU16(m_pBytes + m_nPos);
  m_nPos += KWREC_KEYWORD_SIZE;
  switch (keyword) {
    case KWREC_GROUP_BEGIN: return BeginGroup(start);
    case KWREC_GROUP_END: return EndGroup(start);
    case KWREC_NESTED_BEGIN: return BeginNested(start);
    case KWREC_NESTED_END: return EndNested(start);
    default: break;
  }
  KwItem item{KwItemKind::kEntry, At(start), keyword, 0, "", {}};
  // The jurisdiction is the distance from the base: KWREC_JUR_BASE itself gives 0, and base + 16
  // is the last variant. One number higher stays a plain entry.
  if (keyword >= KWREC_JUR_BASE && keyword <= KWREC_JUR_BASE + kLastJurisdiction) {
    item.kind = KwItemKind::kVariant;
    item.jurisdiction = keyword - KWREC_JUR_BASE;
  }
  // An entry whose text fails is not added; the error alone tells of it.
  if (!ReadText("the text of keyword " + std::to_string(keyword), &item.text)) return false;
  Current().push_back(std::move(item));
  return true;
}

// Takes the bytes up to the next NUL and steps past it. With "AB" at position 10 the NUL is at 12,
// the length is 2 and reading goes on at 13. An empty text is valid; on failure neither the
// position nor the text changes.
bool KwReader::ReadText(const std::string& what, std::string* text) {
  size_t nul = m_nPos;
  while (nul < m_nSize && m_pBytes[nul] != 0) ++nul;
  if (nul == m_nSize)
    return Fail(m_nPos, what + " runs to the end without its NUL");
  text->assign(reinterpret_cast<const char*>(m_pBytes + m_nPos), nul - m_nPos);
  m_nPos = nul + 1;
  return true;
}

// The number is stored as decimal text, not as two bytes; start is the marker's position and
// serves only the error message.
bool KwReader::ReadGroupNumber(const char* what, size_t start, int* group) {
  size_t textAt = m_nPos;
  std::string text;
  if (!ReadText(what, &text)) return false;
  // Five digits at most keep std::stol from overflowing, and the digit check keeps it from
  // throwing: "99999" gets through here and is then refused as above 32767.
  bool digits = !text.empty() && text.size() <= 5;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (!digits || std::stol(text) > 32767)
    return Fail(textAt, std::string(what) + " \"" + PrintableText(text) + "\" after " +
                            std::to_string(GetU16(m_pBytes + start)) + " is not a keyword number");
  *group = static_cast<int>(std::stol(text));
  return true;
}

// A group opens only at the top level, so any open block, group or nested table, is an error.
bool KwReader::BeginGroup(size_t start) {
  if (!m_open.empty()) {
    const KwItem& open = m_open.back();
    return Fail(start, std::string("group begin 9998 inside the ") +
                           (open.kind == KwItemKind::kGroup ? "block" : "nested table") + " of group " +
                           std::to_string(open.keyword) + " opened at offset " + std::to_string(open.offset));
  }
  int group = 0;
  if (!ReadGroupNumber("the group number", start, &group)) return false;
  // The block is opened before its header is read, so a broken header still leaves the group
  // visible when Run closes what is open.
  m_open.push_back(KwItem{KwItemKind::kGroup, At(start), group, 0, "", {}});
  // The header, when there is one, comes first and carries the group's own number.
  if (m_nSize - m_nPos >= KWREC_KEYWORD_SIZE && GetU16(m_pBytes + m_nPos) == group) {
    // After group begin with the text "120", a following keyword 120 is taken here as the header;
    // any other keyword is left for Step to read as an item.
    KwItem header{KwItemKind::kHeader, At(m_nPos), group, 0, "", {}};
    m_nPos += KWREC_KEYWORD_SIZE;
    if (!ReadText("the group header's text", &header.text)) return false;
    m_open.back().items.push_back(std::move(header));
  }
  return true;
}

// Closes only a group that is innermost, so a nested table must have ended first. The end marker
// carries no text, just one NUL.
bool KwReader::EndGroup(size_t start) {
  if (m_open.empty()) return Fail(start, "group end 9999 outside any group");
  if (m_open.back().kind != KwItemKind::kGroup)
    return Fail(start, "group end 9999 inside the nested table opened at offset " +
                           std::to_string(m_open.back().offset));
  if (m_nPos == m_nSize) return Fail(m_nPos, "group end 9999 runs to the end without its NUL");
  if (m_pBytes[m_nPos] != 0) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", m_pBytes[m_nPos]);
    return Fail(m_nPos, std::string("group end 9999 is followed by the byte ") + byte +
                            " instead of its NUL");
  }
  ++m_nPos;
  Close();
  return true;
}

bool KwReader::BeginNested(size_t start) {
  // The limit counts every open block, the enclosing group included, which bounds how deep the
  // item tree can get.
  if (m_open.size() >= KWREC_MAX_NESTING)
    return Fail(start, "nested tables deeper than " + std::to_string(KWREC_MAX_NESTING));
  int group = 0;
  if (!ReadGroupNumber("the nested table's group number", start, &group)) return false;
  m_open.push_back(KwItem{KwItemKind::kNested, At(start), group, 0, "", {}});
  return true;
}

bool KwReader::EndNested(size_t start) {
  if (m_open.empty() || m_open.back().kind != KwItemKind::kNested)
    return Fail(start, "nested table end 9989 outside any nested table");
  // ReadText moves the position on, so the text's start is kept for the error.
  size_t textAt = m_nPos;
  std::string text;
  if (!ReadText("the nested table end", &text)) return false;
  if (!text.empty())
    return Fail(textAt, "nested table end 9989 carries the text \"" + PrintableText(text) +
                            "\" instead of none");
  Close();
  return true;
}

// Turns a position in the keyword bytes into an offset in the whole record: position 6 with a base
// of 20 is reported as 26. It returns false so that a caller can stop and report in one statement.
bool KwReader::Fail(size_t at, const std::string& reason) {
  m_pOut->complete = false;
  m_pOut->errorOffset = At(at);
  m_pOut->error = reason;
  return false;
}

// Needs an open block. The block is popped before Current() is asked, so that Current() is the
// parent, or the record's top level, and not the block itself.
void KwReader::Close() {
  KwItem block = std::move(m_open.back());
  m_open.pop_back();
  Current().push_back(std::move(block));
}

}  // namespace

// Record 0 is the permanent record; any other number gets the member layout.
const RecordLayout& LayoutOfRecord(int record) { return record == 0 ? kPermanentLayout : kMemberLayout; }

// Items are added to what out already holds. Its complete flag must be true on entry, or an
// unclosed block goes unreported.
void DecodeKwRecord(const unsigned char* bytes, size_t size, size_t base, DecodedRecord* out) {
  KwReader(bytes, size, base, out).Run();
}

DecodedRecord DecodeStoredRecord(int record, const unsigned char* bytes, size_t size) {
  DecodedRecord out;
  const RecordLayout& layout = LayoutOfRecord(record);
  for (unsigned i = 0; i < layout.fieldCount; ++i) {
    const HeaderField& field = layout.fields[i];
    // A short record still shows the fields it holds in full: with 90 bytes, blanks_82 would end
    // at 93, so reading stops before it.
    if (field.offset + field.width > size) break;
    out.header.push_back(ReadField(field, bytes + field.offset));
  }
  // Returning here also keeps the subtraction below from wrapping round to a huge size.
  if (size < layout.headerSize) {
    out.complete = false;
    out.errorOffset = size;
    out.error = "the record holds " + std::to_string(size) + " bytes, fewer than the " +
                std::to_string(layout.headerSize) + " of a " + layout.name + " header";
    return out;
  }
  DecodeKwRecord(bytes + layout.headerSize, size - layout.headerSize, layout.headerSize, &out);
  return out;
}

// The form is one to three digits, the mark, two blanks, then the name: for code 12 the mark is at
// 2 and the name starts at 5. Otherwise the result is false and both outputs stay as they were.
bool SplitCodeText(const std::string& text, int* code, std::string* name) {
  size_t mark = text.find(static_cast<char>(KWREC_NAME_MARK));
  // Codes run from 0 to 127, so at most three digits come before the mark.
  if (mark == std::string::npos || mark == 0 || mark > 3 || text.compare(mark + 1, 2, "  ") != 0) return false;
  // With only digits left, std::stoi cannot throw.
  for (size_t i = 0; i < mark; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  *code = std::stoi(text.substr(0, mark));
  *name = text.substr(mark + 3);
  return true;
}

// Doubling the backslash keeps a real one apart from an escape: the bytes 41 5C E9 come out as A,
// two backslashes, then \xE9.
std::string PrintableText(const std::string& bytes) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up do not turn negative and print as longer hex numbers.
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace xfert2
