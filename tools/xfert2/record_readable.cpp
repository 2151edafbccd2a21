// The readable renderer: one line per item, the label (indented by depth) padded to
// the value column, the value formatted by the keyword's value-1 type.
#include "record_readable.h"

#include <ctime>

#include "cp1252_text.h"
#include "record_values.h"

namespace xfert2 {

namespace {

// Values start at column 19, after the four-blank indent and 15 columns of name and gap. Names up
// to 13 characters, such as "transfer_time", line up; a longer one pushes its value two blanks
// past itself.
constexpr size_t kHeaderNameWidth = 15;

struct LanguageName {
  const char* code;
  const char* name;
};
const LanguageName kLanguages[] = {{"1", "English"}, {"2", "French"}};

// A number as it is, anything else quoted.
std::string Bare(const std::string& part) { return IsNumber(part) ? part : QuotedText(part); }

// Pads on the left only: "-125" gets eight blanks in front. A number of 12 or more characters
// stays whole, and what follows it moves right.
std::string RightAligned(const std::string& s) {
  return s.size() >= kReadableAmountWidth ? s : std::string(kReadableAmountWidth - s.size(), ' ') + s;
}

// An amount-like first part right-aligned, the rest after two blanks.
std::string NumberValue(const std::string& number, const std::string& rest, bool hadRest) {
  std::string out = RightAligned(number);
  // Presence of the rest is passed apart from its content, because "5 " has a second part that is
  // empty and still has to show.
  if (hadRest) out += "  " + Bare(rest);
  return out;
}

// For "1200^ 3" the first part is "1200^" and the rest "3", giving the right-aligned 1200 and then
// 3. Without the '^', or with something other than a number before it, the whole text is quoted,
// so nothing stored is hidden.
std::string AmountValue(const std::string& text) {
  std::string first, rest;
  SplitFirst(text, &first, &rest);
  bool hadRest = text.find(' ') != std::string::npos;
  // The size test must come first: back() needs a non-empty string, and a lone "^" has no number
  // before it.
  if (first.size() < 2 || first.back() != '^' || !IsNumber(first.substr(0, first.size() - 1)))
    return QuotedText(text);
  return NumberValue(first.substr(0, first.size() - 1), rest, hadRest);
}

std::string CodeValue(const std::string& text) {
  int code = 0;
  std::string name;
  // The packed form is tried before the blank-separated one, since a packed text also contains
  // blanks and SplitFirst would cut it in the wrong place.
  if (SplitCodeText(text, &code, &name)) return std::to_string(code) + " " + QuotedText(name);
  std::string first, rest;
  SplitFirst(text, &first, &rest);
  if (!IsNumber(first)) return QuotedText(text);
  return text.find(' ') == std::string::npos ? first : first + "  " + Bare(rest);
}

std::string Padded(const std::string& label, size_t column) {
  size_t width = Utf8Width(label);
  // The sum is compared before subtracting, because column - width would wrap around for a label
  // wider than the column. With column 34, a label of width 30 gets 4 blanks, and one of width 33
  // gets 2, so its value starts at 35.
  return label + std::string(width + 2 > column ? 2 : column - width, ' ');
}

std::string GroupText(int keyword, const KwDef* def) {
  if (def == nullptr) return "undefined";
  // Group 0 is tested before the comparison with the keyword, so a definition in group 0 reads "no
  // group" even for keyword 0.
  if (def->group == 0) return "no group";
  if (def->group == keyword) return "heads its group";
  return "group " + std::to_string(def->group);
}

// Declared ahead because RenderGroup and RenderItems call each other, one level deeper each time.
void RenderItems(const std::vector<KwItem>& items, int depth, const KeywordDefs& defs, std::string* out);

// A group's header has no line of its own: its text becomes the value on the group line, formatted
// by the definition of the group's number. A group without a header, including an empty one, says
// so and lists whatever items it has.
void RenderGroup(const KwItem& group, int depth, const KeywordDefs& defs, std::string* out) {
  std::string indent(2 * depth, ' ');
  const std::vector<KwItem>& items = group.items;
  bool hasHeader = !items.empty() && items[0].kind == KwItemKind::kHeader;
  std::string label = indent + "group " + std::to_string(group.keyword);
  if (group.kind == KwItemKind::kNested) label = indent + "nested table of group " + std::to_string(group.keyword);
  if (group.kind == KwItemKind::kNested)
    *out += label + "\n";
  else if (hasHeader)
    *out += Padded(label, kReadableValueColumn) +
            ReadableValue(items[0].text, FindKeywordDef(defs, group.keyword)) + "\n";
  else
    *out += Padded(label, kReadableValueColumn) + "(no header)\n";
  if (!hasHeader) {
    RenderItems(items, depth + 1, defs, out);
    return;
  }
  // RenderItems takes a whole vector, so the items after the header are copied. begin() + 1 is
  // valid here because hasHeader implies at least one item.
  std::vector<KwItem> rest(items.begin() + 1, items.end());
  RenderItems(rest, depth + 1, defs, out);
}

void RenderItems(const std::vector<KwItem>& items, int depth, const KeywordDefs& defs, std::string* out) {
  std::string indent(2 * depth, ' ');
  // Local to this call, so an entry inside a nested block does not affect variants outside it. It
  // is -1 until an entry has been seen, and such a variant is shown quoted.
  int lastEntry = -1;  // a variant takes the value type of the entry it follows
  for (const KwItem& item : items) {
    switch (item.kind) {
      case KwItemKind::kGroup:
      case KwItemKind::kNested: RenderGroup(item, depth, defs, out); break;
      case KwItemKind::kVariant: {
        std::string label = indent + "jurisdiction " + std::to_string(item.jurisdiction) + " (" +
                            std::to_string(item.keyword) + ")";
        *out += Padded(label, kReadableValueColumn) +
                ReadableValue(item.text, lastEntry < 0 ? nullptr : FindKeywordDef(defs, lastEntry)) + "\n";
        break;
      }
      case KwItemKind::kHeader:
      case KwItemKind::kEntry: {
        const KwDef* def = FindKeywordDef(defs, item.keyword);
        std::string label = indent + std::to_string(item.keyword) + "  " + GroupText(item.keyword, def);
        *out += Padded(label, kReadableValueColumn) + ReadableValue(item.text, def) + "\n";
        // Variants do not change this, so several in a row are all read by the type of the same
        // entry.
        lastEntry = item.keyword;
        break;
      }
    }
  }
}

std::string Blanks(size_t n) { return "(" + std::to_string(n) + (n == 1 ? " blank)" : " blanks)"); }

std::string HeaderText(const HeaderValue& value) {
  const std::string name = value.field->name;
  if (value.field->kind == HeaderFieldKind::kChars) {
    size_t end = value.text.find_last_not_of(' ');
    // Reached by a field of blanks only and also by an empty text, which reads "(0 blanks)".
    if (end == std::string::npos) return Blanks(value.text.size());
    std::string out = QuotedText(value.text.substr(0, end + 1));
    // The whole stored text is compared, not the trimmed one, so a code followed by blanks gets no
    // name.
    for (const LanguageName& language : kLanguages)
      if (name == "language" && value.text == language.code) out += std::string(" (") + language.name + ")";
    return out;
  }
  std::string out = std::to_string(value.number);
  // The number is month * 100 + day: 1231 reads as month 12, day 31, and 930 as month 9, day 30.
  // Zero and negative numbers stay bare.
  if (name == "year_end" && value.number > 0)
    out += " (month " + std::to_string(value.number / 100) + ", day " + std::to_string(value.number % 100) + ")";
  if (name == "transfer_time") out += UtcTimeText(value.number);
  return out;
}

}  // namespace

std::string ReadableValue(const std::string& text, const KwDef* def) {
  if (def == nullptr) return QuotedText(text);
  switch (def->type1) {
    case kTypeCode: return CodeValue(text);
    case kTypeAmount: return AmountValue(text);
    case kTypeFloat:
    case kTypeFloatToo:
    case kTypeNumbers:
    // The braces give first and rest their own scope; without them the jump to default would cross
    // their initialization, which C++ rejects.
    case kTypeNumbersToo: {
      std::string first, rest;
      SplitFirst(text, &first, &rest);
      if (!IsNumber(first)) return QuotedText(text);
      return NumberValue(first, rest, text.find(' ') != std::string::npos);
    }
    default: return QuotedText(text);
  }
}

std::string RenderReadableText(const StoredRecord& stored, const DecodedRecord& decoded,
                               const KeywordDefs& defs) {
  const RecordLayout& layout = LayoutOfRecord(stored.record);
  std::string out = RecordTitleText(stored);
  for (const HeaderValue& value : decoded.header)
    out += Padded(std::string("    ") + value.field->name, 4 + kHeaderNameWidth) + HeaderText(value) + "\n";
  // Keeps the subtraction below from wrapping when the bytes end inside the header. Such a record
  // shows just its complete fields and the error line.
  if (stored.bytes.size() >= layout.headerSize) {
    out += "  keyword record (" + std::to_string(stored.bytes.size() - layout.headerSize) + " bytes)\n";
    // Depth 2 indents by four blanks, level with the header fields.
    RenderItems(decoded.items, 2, defs, &out);
  }
  if (!decoded.complete)
    out += "  error at offset " + std::to_string(decoded.errorOffset) + ": " + decoded.error + "\n";
  return out;
}

}  // namespace xfert2
