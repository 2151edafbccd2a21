// Byte layout of the keyword record, little-endian, nothing between items:
//   entry u16 kw | text1 [' ' text2] | NUL;  group u16 9998 | "<group>" NUL | [u16 group | header | NUL] | entries | u16 9999 | NUL
//   variant entry u16 9949+jur | text1 | NUL;  nested table u16 9988 | "<group>" NUL | entries | u16 9989 | NUL
#ifndef RECORD_KW_RECORD_FORMAT_H
#define RECORD_KW_RECORD_FORMAT_H

constexpr unsigned KWREC_KEYWORD_SIZE = 2;  // u16 keyword number opening every item
constexpr int KWREC_GROUP_BEGIN = 9998;     // opens a group block
constexpr int KWREC_GROUP_END = 9999;       // closes a group block, followed by one NUL
constexpr int KWREC_NESTED_BEGIN = 9988;    // opens a nested table; text: enclosing group
constexpr int KWREC_NESTED_END = 9989;      // closes a nested table; empty text
constexpr int KWREC_JUR_BASE = 9949;        // variant entry keyword = 9949 + jurisdiction

constexpr unsigned KWREC_CELL_TEXT_MAX = 60;  // characters of a cell's text
constexpr unsigned KWREC_CODE_TEXT_MAX = 70;  // characters of a code text with its name
constexpr unsigned KWREC_HEADER_MAX = 78;     // characters of a group header's text
constexpr unsigned char KWREC_NAME_MARK = 0xF1;  // separates a code from its name: code 0xF1 "  " name

constexpr unsigned KWREC_TEXT_SIZE = 80;  // buffer of one formatted text (longest 70 + NUL)

#endif  // RECORD_KW_RECORD_FORMAT_H
