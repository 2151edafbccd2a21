// The readable form of a decoded stored record, the dump's default: header fields by
// name, each keyword with the group its definition gives, texts quoted in UTF-8, codes
// with their names, and amounts right-aligned in one column.
#ifndef XFERT2_RECORD_READABLE_H
#define XFERT2_RECORD_READABLE_H

#include <string>

#include "dump_keywords.h"
#include "record_decode.h"
#include "record_render.h"

namespace xfert2 {

// Column where every value starts, counted from the start of the line; labels that run
// longer push their value two blanks past them.
constexpr size_t kReadableValueColumn = 34;
// Width amounts are right-aligned in, from the value column.
constexpr size_t kReadableAmountWidth = 12;

// The record: the line "account A, year Y, member M, record R (kind), N bytes", the
// header fields, the keyword items as an indented tree, and the error line when the
// bytes break off; every line ends with '\n'. Keywords the definitions do not hold are
// marked "undefined" and shown as quoted texts.
std::string RenderReadableText(const StoredRecord& stored, const DecodedRecord& decoded,
                               const KeywordDefs& defs);

// The value part of one entry's text, as RenderReadableText shows it: by the value-1
// type of def (null: a quoted text).
std::string ReadableValue(const std::string& text, const KwDef* def);

}  // namespace xfert2

#endif  // XFERT2_RECORD_READABLE_H
