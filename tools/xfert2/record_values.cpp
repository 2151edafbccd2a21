// Reading stored keyword texts as the values they stand for.
#include "record_values.h"

#include <cstdlib>

#include "cp1252_text.h"

namespace xfert2 {

namespace {

// Expects a text that passed IsNumber, since the conversions are not asked where they stopped. A
// point makes it a double, "12.50" becoming 12.5; otherwise it is an integer, and "007" becomes 7.
nlohmann::ordered_json NumberJson(const std::string& number) {
  if (number.find('.') != std::string::npos) return std::strtod(number.c_str(), nullptr);
  return std::strtoll(number.c_str(), nullptr, 10);
}

// A part as a number when it is one, else as its text.
nlohmann::ordered_json PartJson(const std::string& part) {
  // The text arm is wrapped explicitly so that both arms of the conditional have the same type.
  return IsNumber(part) ? NumberJson(part) : nlohmann::ordered_json(Cp1252ToUtf8(part));
}

// "first rest" with a number first: value and, when there is a rest, the named second part.
bool AddTwoParts(const std::string& number, const std::string& text, const char* secondName,
                 nlohmann::ordered_json* item) {
  // The number comes in apart from the text because an amount has already lost its '^'. The check
  // runs before item is touched, so false means nothing was added.
  if (!IsNumber(number)) return false;
  std::string first, rest;
  SplitFirst(text, &first, &rest);
  (*item)["value"] = NumberJson(number);
  if (text.find(' ') != std::string::npos) (*item)[secondName] = PartJson(rest);
  return true;
}

bool AddTyped(const std::string& text, int type1, nlohmann::ordered_json* item) {
  std::string first, rest;
  SplitFirst(text, &first, &rest);
  switch (type1) {
    case kTypeCode: {
      int code = 0;
      std::string name;
      // A code without a packed name may still have a blank-separated second part: "3 AB" gives
      // value 3 and label "AB".
      if (!SplitCodeText(text, &code, &name)) return AddTwoParts(first, text, "label", item);
      (*item)["value"] = code;
      (*item)["label"] = Cp1252ToUtf8(name);
      return true;
    }
    case kTypeAmount:
      if (first.size() < 2 || first.back() != '^') return false;
      return AddTwoParts(first.substr(0, first.size() - 1), text, "line", item);
    case kTypeFloat:
    case kTypeFloatToo:
    case kTypeNumbers:
    case kTypeNumbersToo: return AddTwoParts(first, text, "second", item);
    default: return false;
  }
}

void AddItems(const std::vector<KwItem>& items, const KeywordDefs& defs, nlohmann::ordered_json* out);

nlohmann::ordered_json ItemLine(const KwItem& item, const KwDef* def, const KeywordDefs& defs) {
  // Asked for without inner items, so a block arrives with an empty "items" array that AddItems
  // fills in place with decoded lines.
  nlohmann::ordered_json j = RecordItemJson(item, false);
  if (item.kind == KwItemKind::kGroup || item.kind == KwItemKind::kNested) {
    AddItems(item.items, defs, &j["items"]);
    return j;
  }
  AddDecodedValue(item.text, def, &j);
  return j;
}

void AddItems(const std::vector<KwItem>& items, const KeywordDefs& defs, nlohmann::ordered_json* out) {
  int lastEntry = -1;  // a variant takes the value type of the entry it follows
  for (const KwItem& item : items) {
    const KwDef* def = nullptr;
    if (item.kind == KwItemKind::kVariant)
      def = lastEntry < 0 ? nullptr : FindKeywordDef(defs, lastEntry);
    else if (item.kind == KwItemKind::kEntry || item.kind == KwItemKind::kHeader)
      def = FindKeywordDef(defs, item.keyword);
    // A header counts like an entry here, so a variant right after it takes the header's type.
    // Groups and nested tables leave the value as it was.
    if (item.kind == KwItemKind::kEntry || item.kind == KwItemKind::kHeader) lastEntry = item.keyword;
    out->push_back(ItemLine(item, def, defs));
  }
}

}  // namespace

bool IsNumber(const std::string& s) {
  // The minus is skipped only when something follows it, so a lone "-" fails in the loop.
  size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      digits = true;
    else if (s[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  // At least one digit is required, which refuses "", "." and "-." while ".5" and "5." pass.
  return digits;
}

void SplitFirst(const std::string& text, std::string* first, std::string* rest) {
  // Only the first blank splits: "12  AB" gives "12" and " AB". The outputs must be strings other
  // than text, which is read again after first is assigned.
  size_t blank = text.find(' ');
  *first = text.substr(0, blank);
  *rest = blank == std::string::npos ? "" : text.substr(blank + 1);
}

void AddDecodedValue(const std::string& text, const KwDef* def, nlohmann::ordered_json* item) {
  if (def != nullptr && AddTyped(text, def->type1, item)) return;
  (*item)["value"] = Cp1252ToUtf8(text);
}

nlohmann::ordered_json RecordJsonLine(const StoredRecord& stored, const DecodedRecord& decoded,
                                      const KeywordDefs& defs) {
  nlohmann::ordered_json j = RecordJson(stored, decoded, false);
  // "header" keeps the one-character-per-byte form that gives back the stored bytes, while this
  // holds the same fields as Windows-1252 text for reading.
  nlohmann::ordered_json texts = nlohmann::ordered_json::object();
  for (const HeaderValue& value : decoded.header)
    if (value.field->kind == HeaderFieldKind::kChars) texts[value.field->name] = Cp1252ToUtf8(value.text);
  j["header_text"] = texts;
  // Filled in place, so "keywords" keeps its position before "error" and "header_text".
  AddItems(decoded.items, defs, &j["keywords"]);
  return j;
}

}  // namespace xfert2
