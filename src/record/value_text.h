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

// The texts of a value pair as its keyword record entry holds them, written at out,
// which has room for 2 * KWREC_TEXT_SIZE bytes: text 1 (from value 1 by the value-1 type)
// and, when text 2 (from value 2 by the value-2 type) is not empty, a blank and text 2.
// Nothing is written past them and no NUL is put; returns their end, and *text1End is
// the end of text 1. Texts of the store are read through its text references.
char* PutValueTexts(const TableMgr& store, const KwDef& def, int value1, int value2, char* out,
                    char** text1End);
// Text 1 alone, at out with room for KWREC_TEXT_SIZE bytes; returns its end (no NUL).
char* PutText1(const TableMgr& store, const KwDef& def, int value1, int value2, char* out);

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
