// Keyword definitions as text: the tab-separated form people edit (one keyword a line,
// columns keyword group subtype type1 type2 attr10 storage attr13, a header line, '#'
// comments) and the section-1 bytes of the keyword file built from it.
#ifndef RECORD_KW_TSV_H
#define RECORD_KW_TSV_H

#include <string>
#include <vector>

#include "record/kw_def.h"

// The header line that opens every definitions file.
extern const char kKeywordTsvHeader[];

// Parses the text. On a bad line: false, and error says "<fileName>:<line>: <reason>".
// Keywords must ascend strictly (the table is searched by keyword number).
bool ParseKeywordTsv(const std::string& text, const std::string& fileName,
                     std::vector<KwDef>* defs, std::string* error);
// The same definitions as text, header first; ParseKeywordTsv reads it back unchanged.
std::string FormatKeywordTsv(const std::vector<KwDef>& defs);

// Section 1 of the keyword file: u16 count, then the 14-byte entries.
std::string KeywordSectionBytes(const std::vector<KwDef>& defs);
// Decodes section-1 bytes; false when they are short or malformed.
bool DecodeKeywordSection(const std::string& bytes, std::vector<KwDef>* defs, std::string* error);

#endif  // RECORD_KW_TSV_H
