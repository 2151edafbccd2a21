// The texts of a cell's keyword record entry by the value types of its definition,
// inline in the serializer's walk over the cells: it writes hundreds of entries per
// client, and a call per entry cost more than most of their texts.
#ifndef RECORD_ENTRY_TEXTS_H
#define RECORD_ENTRY_TEXTS_H

#include <cstring>
#include <iterator>

#include "record/value_text.h"
#include "store/table_mgr.h"

namespace value_text_detail {

// Indexed by value type 0..14; types above 14 make nothing.
constexpr ValueKind kKindOfType[] = {
    ValueKind::kNone,   ValueKind::kText,   ValueKind::kCode, ValueKind::kNone,
    ValueKind::kAmount, ValueKind::kFloat,  ValueKind::kFloat, ValueKind::kNumber,
    ValueKind::kText,   ValueKind::kText,   ValueKind::kText, ValueKind::kText,
    ValueKind::kNone,   ValueKind::kNone,   ValueKind::kNumber};
static_assert(kKindOfType[KWDEF_TYPE_CODE] == ValueKind::kCode, "the one type of codes");

// Value subtypes whose code values are plain numbers, written as digits.
constexpr unsigned kPlainNumberSubtypes[] = {163, 164, 192, 193, 236, 241};

// KindOfType's body, inlined where every serialized cell asks it twice.
[[gnu::always_inline]] inline ValueKind KindOf(int type) {
  if (type < 0 || type >= static_cast<int>(std::size(kKindOfType))) return ValueKind::kNone;
  return kKindOfType[type];
}

inline bool IsPlainNumber(unsigned subtype) {
  for (unsigned plain : kPlainNumberSubtypes)
    if (plain == subtype) return true;
  return false;
}

// The cell's text (held in value 2) cut to KWREC_CELL_TEXT_MAX characters. Copied byte by
// byte: the texts are a few characters long, shorter than a call to measure them.
inline char* PutCellText(const TableMgr& store, int value2, char* out) {
  const char* text = store.Text(value2);
  for (unsigned n = 0; n < KWREC_CELL_TEXT_MAX && text[n] != '\0'; ++n) *out++ = text[n];
  return out;
}

// The rarer formats write a NUL-terminated text (codes with names, floats): its end.
inline char* EndOf(char* text) { return text + std::strlen(text); }

// A code value: its digits for the plain-number subtypes (only code values ask), else its
// code text. Inlined into both switches: most code values are plain numbers.
[[gnu::always_inline]] inline char* PutCodeValue(const TableMgr& store, const KwDef& def,
                                                 int value, char* out) {
  if (IsPlainNumber(def.subtype)) return PutDecimalInRoom(value, out);
  CodeText(store, value, out, KWREC_TEXT_SIZE);
  return EndOf(out);
}

}  // namespace value_text_detail

// Text 1 of a value pair (from value 1 by the value-1 type), at out with room for
// KWREC_TEXT_SIZE bytes; returns its end (no NUL). Digits may be followed by zeros
// written in the room after them (PutDecimalInRoom).
[[gnu::always_inline]] inline char* PutText1(const TableMgr& store, const KwDef& def, int value1,
                                             int value2, char* out) {
  using namespace value_text_detail;
  switch (KindOf(def.type1)) {
    case ValueKind::kText:  // the cell's text is always held in value 2
      return PutCellText(store, value2, out);
    case ValueKind::kCode:
      return PutCodeValue(store, def, value1, out);
    case ValueKind::kAmount:
      out = PutDecimalInRoom(value1, out);
      *out++ = '^';
      return out;
    case ValueKind::kFloat:
      FloatText(value1, out, KWREC_TEXT_SIZE);
      return EndOf(out);
    case ValueKind::kNumber:
      return PutDecimalInRoom(value1, out);
    case ValueKind::kNone:
      break;
  }
  return out;
}

// The texts of a value pair as its keyword record entry holds them, written at out,
// which has room for 2 * KWREC_TEXT_SIZE bytes: text 1 and, when text 2 (from value 2 by
// the value-2 type) is not empty, a blank and text 2. No NUL is put, and nothing is
// written past them but zeros after digits, within the room; returns their end, and
// *text1End is the end of text 1. Texts of the
// store are read through its text references.
[[gnu::always_inline]] inline char* PutValueTexts(const TableMgr& store, const KwDef& def,
                                                  int value1, int value2, char* out,
                                                  char** text1End) {
  using namespace value_text_detail;
  char* end1 = PutText1(store, def, value1, value2, out);
  *text1End = end1;
  // Text 2 goes after the blank that separates it; without text 2 the blank is not kept.
  char* text2 = end1 + 1;
  char* end2 = text2;
  switch (KindOf(def.type2)) {
    case ValueKind::kText:
      end2 = PutCellText(store, value2, text2);
      break;
    case ValueKind::kCode:
      // With the text in value 2, the code is in value 1, and always a code text.
      if (KindOf(def.type1) == ValueKind::kText) {
        CodeText(store, value1, text2, KWREC_TEXT_SIZE);
        end2 = EndOf(text2);
      } else {
        end2 = PutCodeValue(store, def, value2, text2);
      }
      break;
    case ValueKind::kNumber:
      end2 = PutDecimalInRoom(value2, text2);
      break;
    case ValueKind::kAmount:
    case ValueKind::kFloat:
    case ValueKind::kNone:
      break;
  }
  if (end2 == text2) return end1;
  *end1 = ' ';
  return end2;
}

#endif  // RECORD_ENTRY_TEXTS_H
