// The keyword definitions the dump reads a keyword record with: each keyword's group
// and value types, looked up by number.
#ifndef XFERT2_DUMP_KEYWORDS_H
#define XFERT2_DUMP_KEYWORDS_H

#include <map>
#include <string>

#include "record/kw_def.h"

namespace xfert2 {

using KeywordDefs = std::map<int, KwDef>;  // keyword number -> its definition

// The definitions of section 1 of set "T1KW" of the keyword file at path; false (defs
// left empty) when the file holds none.
bool LoadKeywordDefs(const std::string& path, KeywordDefs* defs);

// The definition of keyword, or null when the definitions do not hold it.
const KwDef* FindKeywordDef(const KeywordDefs& defs, int keyword);

}  // namespace xfert2

#endif  // XFERT2_DUMP_KEYWORDS_H
