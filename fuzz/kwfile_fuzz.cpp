// Fuzz target: a keyword file of arbitrary bytes read by SysFileIn into a KwDefTable,
// then every lookup the transfer makes on the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "qvrkw/qvrkw.h"
#include "record/kw_def_table.h"

namespace {

// Looks up every entry's keyword and its neighbours, and walks the group keywords; the
// answers must agree with the entries.
void ExerciseTable(KwDefTable& table) {
  for (unsigned i = 0; i < table.Count(); ++i) {
    const KwDef* entry = table.Entry(i);
    if (entry == nullptr) std::abort();
    KwDef def;
    if (table.GetKwDef(entry->keyword, &def) && def.keyword != entry->keyword) std::abort();
    table.FindKw(entry->keyword + 1, nullptr);
    table.FindKw(entry->keyword - 1, nullptr);
  }
  if (table.Entry(table.Count()) != nullptr) std::abort();
  KwDef missing;
  if (!table.GetKwDef(70000, &missing) && missing.attr10 != KWDEF_ATTR10_NOT_FOUND) std::abort();
  int walked = 0;
  int keyword = 0;
  for (bool more = table.FirstGroupKw(&keyword); more; more = table.NextGroupKw(&keyword))
    ++walked;
  if (walked != table.CountGroupKw()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzScratchDir("kwfile") + "/t2.kw";
  if (!WriteFuzzFile(path, "", data, size)) std::abort();
  SysFileIn file;
  file.Init(path.c_str(), "T1KW", 0, 0, 0);
  KwDefTable table(file);
  ExerciseTable(table);
  // Sections other than the definitions are read only through SysFileIn.
  unsigned char buffer[64];
  for (unsigned section = 0; section < 4; ++section) {
    if (!file.OpenSectionRead(section)) continue;
    while (file.Read(buffer, sizeof buffer)) {
    }
    while (file.Read(buffer, 1)) {
    }
  }
  return 0;
}
