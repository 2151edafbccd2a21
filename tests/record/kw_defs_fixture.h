// Test support: a keyword file holding a handful of definitions, and the KwDefTable read
// from it through SysFileIn as the transfer reads it.
#ifndef TESTS_RECORD_KW_DEFS_FIXTURE_H
#define TESTS_RECORD_KW_DEFS_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "qvrkw/kwfile_writer.h"
#include "qvrkw/qvrkw.h"
#include "record/kw_def.h"
#include "record/kw_def_format.h"
#include "record/kw_def_table.h"
#include "support/extraction_file.h"
#include "util/bytes.h"

// A definition in the order the tests think of it.
inline KwDef Def(int keyword, int group, int type1, int type2 = 0, int subtype = 0,
                 int storage = 0) {
  KwDef def{};
  def.keyword = static_cast<int16_t>(keyword);
  def.group = static_cast<int16_t>(group);
  def.type1 = static_cast<int16_t>(type1);
  def.type2 = static_cast<int16_t>(type2);
  def.subtype = static_cast<uint16_t>(subtype);
  def.storage = static_cast<uint8_t>(storage);
  return def;
}

// Section 1 of the keyword file: the u16 count and the entries.
inline std::string DefinitionSection(const std::vector<KwDef>& defs) {
  std::string bytes(KWDEF_COUNT_SIZE + defs.size() * KWDEF_ENTRY_SIZE, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  PutU16(p, static_cast<uint16_t>(defs.size()));
  for (size_t i = 0; i < defs.size(); i++)
    EncodeKwDef(defs[i], p + KWDEF_COUNT_SIZE + i * KWDEF_ENTRY_SIZE);
  return bytes;
}

// Writes a keyword file whose "T1KW" set holds section 1 = section; returns its path.
inline std::string WriteDefinitionFile(const std::string& section,
                                       const std::string& name = "keywords.kw") {
  std::string bytes;
  if (!BuildKeywordFile({{"T1KW", KWDEF_SECTION, section}}, &bytes)) return "";
  return WriteTempFile(name, bytes);
}

// The definitions of a test, read from a keyword file of their own.
class KwDefs {
 public:
  explicit KwDefs(const std::vector<KwDef>& defs) : KwDefs(DefinitionSection(defs)) {}
  // From the raw bytes of section 1.
  explicit KwDefs(const std::string& section) {
    m_file.Init(WriteDefinitionFile(section).c_str(), "T1KW", 0, 0, 0);
    m_table = std::make_unique<KwDefTable>(m_file);
  }
  KwDefTable& Table() { return *m_table; }

 private:
  SysFileIn m_file;                     // open for the table's life, as in a transfer
  std::unique_ptr<KwDefTable> m_table;  // read at construction
};

#endif  // TESTS_RECORD_KW_DEFS_FIXTURE_H
