// Reads the keyword file through the same KwDefTable the transfer uses, then keeps the
// entries in a map so the dump's lookups need no mutable table.
#include "dump_keywords.h"

#include "qvrkw/qvrkw.h"
#include "record/kw_def_table.h"

namespace xfert2 {

bool LoadKeywordDefs(const std::string& path, KeywordDefs* defs) {
  defs->clear();
  SysFileIn file;
  if (!file.Init(path.c_str(), "T1KW", 0, 0, 0)) return false;
  KwDefTable table(file);
  for (unsigned i = 0; i < table.Count(); ++i) {
    const KwDef* def = table.Entry(i);
    if (def != nullptr) (*defs)[def->keyword] = *def;
  }
  return !defs->empty();
}

const KwDef* FindKeywordDef(const KeywordDefs& defs, int keyword) {
  auto it = defs.find(keyword);
  return it == defs.end() ? nullptr : &it->second;
}

}  // namespace xfert2
