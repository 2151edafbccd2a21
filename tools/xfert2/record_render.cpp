// Rendering of decoded records: one function per item kind, the tree walked
// recursively (the decoder bounds its depth).
#include "record_render.h"

#include <ctime>

namespace xfert2 {

namespace {

// These words are the "kind" values in the JSON as well as text in the raw tree, so changing one
// changes the JSON format.
const char* KindName(KwItemKind kind) {
  switch (kind) {
    case KwItemKind::kEntry: return "entry";
    case KwItemKind::kVariant: return "variant";
    case KwItemKind::kHeader: return "header";
    case KwItemKind::kGroup: return "group";
    case KwItemKind::kNested: return "nested";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // still warn when a new kind is not handled.
  return "?";
}

// A fixed-width text: quoted, with its trailing blanks counted instead of shown.
std::string CharsText(const std::string& bytes) {
  size_t end = bytes.find_last_not_of(' ');
  // Both an empty and an all-blank text give 0 here; the blank count then tells them apart. "AB"
  // with three blanks shows as "AB" + 3 blanks, all blanks show as a bare count, and an empty text
  // as a pair of quotes.
  size_t content = end == std::string::npos ? 0 : end + 1;
  size_t blanks = bytes.size() - content;
  if (content == 0 && blanks > 0) return std::to_string(blanks) + (blanks == 1 ? " blank" : " blanks");
  std::string out = "\"" + PrintableText(bytes.substr(0, content)) + "\"";
  if (blanks > 0) out += " + " + std::to_string(blanks) + (blanks == 1 ? " blank" : " blanks");
  return out;
}

std::string HeaderValueText(const HeaderValue& value) {
  if (value.field->kind == HeaderFieldKind::kChars) return CharsText(value.text);
  std::string out = std::to_string(value.number);
  // The name is a const char*, so it is wrapped in a string to compare characters rather than
  // addresses.
  if (std::string(value.field->name) == "transfer_time") out += UtcTimeText(value.number);
  return out;
}

// Writes the item's own line first and then its inner items one level deeper, so the offsets
// follow stored order. Texts pass through PrintableText, which keeps a stored line break from
// splitting the line.
void RenderItem(const KwItem& item, int depth, std::string* out) {
  std::string line(2 * depth, ' ');
  line += "@" + std::to_string(item.offset) + " ";
  switch (item.kind) {
    case KwItemKind::kGroup: line += "group " + std::to_string(item.keyword); break;
    case KwItemKind::kNested: line += "nested table of group " + std::to_string(item.keyword); break;
    case KwItemKind::kVariant:
      line += "variant " + std::to_string(item.keyword) + " jurisdiction " +
              std::to_string(item.jurisdiction) + " \"" + PrintableText(item.text) + "\"";
      break;
    case KwItemKind::kHeader:
    case KwItemKind::kEntry:
      line += std::string(KindName(item.kind)) + " " + std::to_string(item.keyword) + " \"" +
              PrintableText(item.text) + "\"";
      break;
  }
  int code = 0;
  std::string name;
  // Tried for every kind; groups and nested tables carry no text of their own, so they get no
  // addition. For the digits 7, the byte 0xF1, two blanks and AB, the line ends with code 7 and
  // name "AB".
  if (SplitCodeText(item.text, &code, &name))
    line += " (code " + std::to_string(code) + ", name \"" + PrintableText(name) + "\")";
  *out += line + "\n";
  for (const KwItem& inner : item.items) RenderItem(inner, depth + 1, out);
}

}  // namespace

// Members appear in the order they are assigned, since ordered_json keeps insertion order; moving
// an assignment changes the output.
nlohmann::ordered_json RecordItemJson(const KwItem& item, bool withItems) {
  nlohmann::ordered_json j;
  j["kind"] = KindName(item.kind);
  j["offset"] = item.offset;
  if (item.kind == KwItemKind::kGroup || item.kind == KwItemKind::kNested) {
    j["group"] = item.keyword;
    // Created even when nothing is added, so an empty block gives [] rather than null. ItemLine
    // asks for it empty and fills it with its own items.
    j["items"] = nlohmann::ordered_json::array();
    if (withItems)
      for (const KwItem& inner : item.items) j["items"].push_back(RecordItemJson(inner));
    return j;
  }
  j["keyword"] = item.keyword;
  if (item.kind == KwItemKind::kVariant) j["jurisdiction"] = item.jurisdiction;
  // Stored bytes above 0x7F are rarely valid UTF-8, and the JSON library by default throws on
  // invalid UTF-8 when it writes a string. Converting each byte to one character avoids that and
  // stays reversible.
  j["text"] = Latin1ToUtf8(item.text);
  int code = 0;
  std::string name;
  if (SplitCodeText(item.text, &code, &name)) {
    j["code"] = code;
    j["name"] = Latin1ToUtf8(name);
  }
  return j;
}

std::string RecordTitleText(const StoredRecord& stored) {
  const RecordLayout& layout = LayoutOfRecord(stored.record);
  std::string out = "account " + std::to_string(stored.account) + ", year " +
                    std::to_string(stored.year) + ", member " + std::to_string(stored.memberId) +
                    ", record " + std::to_string(stored.record) + " (" + layout.name + "), " +
                    std::to_string(stored.bytes.size()) + " bytes\n";
  out += "  header (" + std::to_string(layout.headerSize) + " bytes)\n";
  return out;
}

std::string RenderRecordText(const StoredRecord& stored, const DecodedRecord& decoded) {
  const RecordLayout& layout = LayoutOfRecord(stored.record);
  std::string out = RecordTitleText(stored);
  for (const HeaderValue& value : decoded.header) {
    std::string name = value.field->name;
    // The width is never less than the name's own length, because resize would otherwise cut off a
    // longer name.
    name.resize(name.size() < 14 ? 14 : name.size(), ' ');
    // Digits and blanks together take four columns, so names line up for offsets up to 999: "4"
    // gets three blanks, "14" two and "120" one.
    out += "    @" + std::to_string(value.field->offset) + (value.field->offset < 10 ? "   " :
           value.field->offset < 100 ? "  " : " ") + name + " " + HeaderValueText(value) + "\n";
  }
  // The size is checked before subtracting because both operands are unsigned and a record shorter
  // than its header would wrap to a huge count.
  if (stored.bytes.size() >= layout.headerSize) {
    out += "  keyword record (" + std::to_string(stored.bytes.size() - layout.headerSize) +
           " bytes)\n";
    for (const KwItem& item : decoded.items) RenderItem(item, 2, &out);
  }
  if (!decoded.complete)
    out += "  error at offset " + std::to_string(decoded.errorOffset) + ": " + decoded.error + "\n";
  return out;
}

nlohmann::ordered_json RecordJson(const StoredRecord& stored, const DecodedRecord& decoded,
                                  bool withItems) {
  nlohmann::ordered_json j;
  j["account"] = stored.account;
  j["year"] = stored.year;
  j["member_id"] = stored.memberId;
  j["record"] = stored.record;
  j["kind"] = LayoutOfRecord(stored.record).name;
  j["size"] = stored.bytes.size();
  // Set explicitly so that a record too short for even one field still has {} here, not null.
  j["header"] = nlohmann::ordered_json::object();
  for (const HeaderValue& value : decoded.header) {
    if (value.field->kind == HeaderFieldKind::kChars)
      j["header"][value.field->name] = Latin1ToUtf8(value.text);
    else
      j["header"][value.field->name] = value.number;
  }
  j["keywords"] = nlohmann::ordered_json::array();
  // RecordJsonLine passes false and fills this array itself, which avoids building each item
  // twice.
  if (withItems)
    for (const KwItem& item : decoded.items) j["keywords"].push_back(RecordItemJson(item));
  // The member is present either way, so a reader tests it for null instead of testing whether it
  // exists.
  if (decoded.complete)
    j["error"] = nullptr;
  else
    j["error"] = {{"offset", decoded.errorOffset}, {"reason", Latin1ToUtf8(decoded.error)}};
  return j;
}

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  // The loop variable must be unsigned: where char is signed, bytes from 0x80 up would be negative
  // and pass the ASCII test.
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Two bytes cover all values up to 0xFF, the top two bits going in the first and the low six
      // in the second. 0xF1 becomes 0xC3 0xB1.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string UtcTimeText(long long seconds) {
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm utc{};
  char text[40];
  // gmtime_r gives null when the year does not fit its result, and strftime gives 0 when the text
  // does not fit the buffer; either way the caller shows the number alone. Zero seconds gives
  // 1970-01-01 00:00:00.
  if (gmtime_r(&when, &utc) && std::strftime(text, sizeof text, " (%Y-%m-%d %H:%M:%S UTC)", &utc))
    return text;
  return "";
}

}  // namespace xfert2
