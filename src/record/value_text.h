// Value texts: how the two 32-bit values of a Cell become the texts of its keyword
// record entry, by the value types of the keyword's definition.
#ifndef RECORD_VALUE_TEXT_H
#define RECORD_VALUE_TEXT_H

#include "record/kw_def.h"
#include "record/kw_record_format.h"

class TableMgr;

// What a value type makes of a value.
enum class ValueKind { kNone, kText, kCode, kAmount, kFloat, kNumber };
ValueKind KindOfType(int type);  // kNone for 0, 3, 12, 13 and types above 14

// The entry texts of a value pair by its definition's value types (PutValueTexts,
// PutText1) are in record/entry_texts.h.

// value in decimal at out (at most 11 characters, no NUL); returns the end of the digits.
char* PutDecimal(int value, char* out);

// The code value of a code and a name index (TableMgr::AddName): code + 128 x nameIndex
// when 0 <= code <= 126 and 0 <= nameIndex < 512, else code unchanged.
int PackCodeText(int code, int nameIndex);

// A code value: below 128 its digits; else code (value % 128), the byte 0xF1, two blanks
// and name (value / 128) of the store, cut to 70 characters; the digits of the whole
// value when the store has no such name.
void CodeText(const TableMgr& store, int value, char* out, unsigned size);
// The bit pattern of a 32-bit float with its computed decimals; "" for a magnitude of
// 1e8 or more, and for a value that is not a number.
void FloatText(int bits, char* out, unsigned size);

#endif  // RECORD_VALUE_TEXT_H
