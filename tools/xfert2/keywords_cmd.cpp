// xfert2 keywords build / list: compiles the tab-separated keyword definitions into a
// keyword file (section 1 of set "T1KW") and prints a keyword file's definitions back.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "qvrkw/kwfile_writer.h"
#include "qvrkw/qvrkw.h"
#include "record/kw_def_format.h"
#include "record/kw_tsv.h"
#include "util/bytes.h"

namespace xfert2 {

namespace {

constexpr char kKeywordSet[] = "T1KW";

bool ReadTextFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The line number of the definition of keyword, counting as ParseKeywordTsv counts.
int LineOfKeyword(const std::string& text, int keyword) {
  std::istringstream in(text);
  std::string line;
  const std::string prefix = std::to_string(keyword) + "\t";
  for (int lineNo = 1; std::getline(in, line); ++lineNo)
    if (line.compare(0, prefix.size(), prefix) == 0) return lineNo;
  return 0;
}

// A keyword that names another keyword as its group needs that group defined: a typo
// there would make the serializer log every cell of the keyword as outside its group.
bool CheckGroups(const std::vector<KwDef>& defs, const std::string& text, const std::string& fileName,
                 std::string* error) {
  for (const KwDef& def : defs) {
    if (def.group == 0 || def.group == def.keyword) continue;
    // The definitions ascend by keyword (ParseKeywordTsv refuses any other order).
    KwDef group{};
    group.keyword = def.group;
    bool defined = std::binary_search(defs.begin(), defs.end(), group,
                                      [](const KwDef& a, const KwDef& b) { return a.keyword < b.keyword; });
    if (defined) continue;
    *error = fileName + ":" + std::to_string(LineOfKeyword(text, def.keyword)) + ": group " +
             std::to_string(def.group) + " of keyword " + std::to_string(def.keyword) +
             " is not defined";
    return false;
  }
  return true;
}

}  // namespace

int RunKeywordsBuild(const std::string& defsPath, const std::string& outPath) {
  std::string text;
  if (!ReadTextFile(defsPath, &text)) {
    std::fprintf(stderr,
                 "xfert2: cannot read the keyword definitions %s: %s; check the path and that "
                 "you may read it. No keyword file was written.\n",
                 defsPath.c_str(), std::strerror(errno));
    return kExitFile;
  }
  std::vector<KwDef> defs;
  std::string error;
  if (!ParseKeywordTsv(text, defsPath, &defs, &error) || !CheckGroups(defs, text, defsPath, &error)) {
    std::fprintf(stderr, "xfert2: %s\n", error.c_str());
    std::fprintf(stderr, "xfert2: correct that line of %s and build again; no keyword file was written.\n",
                 defsPath.c_str());
    return kExitFile;
  }
  // The writer goes through a temporary file and a rename: a failed build never leaves
  // a partial keyword file, and an earlier file stays as it was.
  std::vector<KwFileSection> sections = {{kKeywordSet, KWDEF_SECTION, KeywordSectionBytes(defs)}};
  if (!WriteKeywordFile(outPath.c_str(), sections)) {
    std::fprintf(stderr, "xfert2: cannot write the keyword file %s\n", outPath.c_str());
    std::fprintf(stderr,
                 "xfert2: check that its directory exists, that you may write there and that "
                 "the disk has room; an earlier %s is left as it was.\n",
                 outPath.c_str());
    return kExitFile;
  }
  std::fprintf(stderr, "xfert2: %zu keyword definitions written to %s\n", defs.size(), outPath.c_str());
  return 0;
}

namespace {

// What to do about a keyword file that cannot be listed.
void RebuildAdvice(const std::string& kwPath) {
  std::fprintf(stderr,
               "xfert2: build %s again from its definitions with xfert2 keywords build, or "
               "name another keyword file.\n",
               kwPath.c_str());
}

}  // namespace

int RunKeywordsList(const std::string& kwPath) {
  SysFileIn file;
  if (!file.Init(kwPath.c_str(), kKeywordSet, 0, 0, 0) || !file.OpenSectionRead(KWDEF_SECTION)) {
    std::fprintf(stderr, "xfert2: %s is not a keyword file with definitions (set %s, section %u)\n",
                 kwPath.c_str(), kKeywordSet, KWDEF_SECTION);
    RebuildAdvice(kwPath);
    return kExitFile;
  }
  unsigned char countBytes[KWDEF_COUNT_SIZE];
  if (!file.Read(countBytes, sizeof countBytes)) {
    std::fprintf(stderr, "xfert2: %s: the definitions section is shorter than its count\n",
                 kwPath.c_str());
    RebuildAdvice(kwPath);
    return kExitFile;
  }
  unsigned count = GetU16(countBytes);
  std::string section(reinterpret_cast<char*>(countBytes), sizeof countBytes);
  section.resize(KWDEF_COUNT_SIZE + count * KWDEF_ENTRY_SIZE);
  std::vector<KwDef> defs;
  std::string error;
  if (!file.Read(section.data() + KWDEF_COUNT_SIZE, count * KWDEF_ENTRY_SIZE) ||
      !DecodeKeywordSection(section, &defs, &error)) {
    std::fprintf(stderr, "xfert2: %s: the definitions section holds fewer than its %u entries\n",
                 kwPath.c_str(), count);
    RebuildAdvice(kwPath);
    return kExitFile;
  }
  std::string tsv = FormatKeywordTsv(defs);
  std::fwrite(tsv.data(), 1, tsv.size(), stdout);
  return 0;
}

}  // namespace xfert2
