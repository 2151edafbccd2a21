// Stored texts for people to read: the records keep single-byte Windows-1252 texts,
// which the dump shows in UTF-8, quoted, with control bytes escaped.
#ifndef XFERT2_CP1252_TEXT_H
#define XFERT2_CP1252_TEXT_H

#include <string>

namespace xfert2 {

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
unsigned Cp1252CodePoint(unsigned char byte);

// Every byte as its Windows-1252 character in UTF-8; an undefined byte as U+FFFD.
std::string Cp1252ToUtf8(const std::string& bytes);

// The text in double quotes for a terminal: characters in UTF-8, a quote or backslash
// preceded by a backslash, control bytes and undefined bytes as \xHH.
std::string QuotedText(const std::string& bytes);

// The text for a terminal line or a report cell, without quotes: characters in UTF-8,
// control bytes (C0 and DEL) and undefined bytes as \xHH, so that no byte of a name can
// move the cursor, ring the bell or start an escape sequence.
std::string DisplayText(const std::string& bytes);

// A CSV cell that a spreadsheet reads as text: a cell starting with =, +, -, @, a tab or
// a carriage return would be read as a formula, so it gets a leading apostrophe (the
// mark spreadsheets themselves use for text). Other cells are returned as they are.
std::string SpreadsheetSafe(const std::string& cell);

// Characters (code points) of a UTF-8 text, for aligning columns.
size_t Utf8Width(const std::string& utf8);

}  // namespace xfert2

#endif  // XFERT2_CP1252_TEXT_H
