// The values a stored keyword text stands for, read by the value-1 type of its keyword's
// definition: the form `dump --jsonl` puts beside each stored text, and the pieces the
// readable form shares with it.
#ifndef XFERT2_RECORD_VALUES_H
#define XFERT2_RECORD_VALUES_H

#include <nlohmann/json.hpp>

#include <string>

#include "dump_keywords.h"
#include "record_decode.h"
#include "record_render.h"

namespace xfert2 {

// Value-1 types of the keyword definitions, as the serializer writes them.
constexpr int kTypeCode = 2;
constexpr int kTypeAmount = 4;    // "N^": a whole amount, then maybe a line number
constexpr int kTypeFloat = 5;     // decimals computed from the magnitude
constexpr int kTypeFloatToo = 6;
constexpr int kTypeNumbers = 7;   // two decimal numbers
constexpr int kTypeNumbersToo = 14;

// True for an optional minus, digits and at most one decimal point.
bool IsNumber(const std::string& s);

// The text up to the first blank, and the rest after it ("" without a blank).
void SplitFirst(const std::string& text, std::string* first, std::string* rest);

// The decoded value of an entry's text as JSON members added to item: "value" (a
// number, or the text in UTF-8), and for a text in two parts "line" (amounts), "second"
// (decimal numbers) or "label" (codes): numbers as numbers, other parts in UTF-8. A text
// that does not read as its type, or whose keyword is undefined, is its UTF-8 text.
void AddDecodedValue(const std::string& text, const KwDef* def, nlohmann::ordered_json* item);

// One record as one JSON object for `dump --jsonl`: RecordJson's members, every item
// with AddDecodedValue's members, and "header_text" giving the header's character fields
// in UTF-8.
nlohmann::ordered_json RecordJsonLine(const StoredRecord& stored, const DecodedRecord& decoded,
                                      const KeywordDefs& defs);

}  // namespace xfert2

#endif  // XFERT2_RECORD_VALUES_H
