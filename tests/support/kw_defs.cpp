// Test support: keyword files and definition tables built from TSV lines.
#include "support/kw_defs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvrkw/kwfile_writer.h"
#include "record/kw_tsv.h"
#include "support/extraction_file.h"

namespace {

std::unique_ptr<TestDefs> DefsFromTsvText(const std::string& tsv, const std::string& name) {
  std::vector<KwDef> defs;
  std::string error;
  EXPECT_TRUE(ParseKeywordTsv(tsv, name, &defs, &error)) << error;
  auto out = std::make_unique<TestDefs>();
  // A name of its own each time: on Windows a file that an earlier table's SysFileIn
  // still holds open cannot be replaced.
  static int s_files = 0;
  out->path = TestTempDir() + "/test-" + std::to_string(++s_files) + ".kw";
  EXPECT_TRUE(WriteKeywordFile(out->path.c_str(), {{"T1KW", 1, KeywordSectionBytes(defs)}}));
  out->file = std::make_unique<SysFileIn>();
  out->file->Init(out->path.c_str(), "T1KW", 0, 0, 0);
  out->defs = std::make_unique<KwDefTable>(*out->file);
  return out;
}

}  // namespace

std::unique_ptr<TestDefs> MakeTestDefs(const std::string& lines) {
  // Blanks between columns become tabs and the lines are put in keyword order, so tests
  // can write them readably and in any order.
  std::vector<std::pair<int, std::string>> rows;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : "\t") + word;
    if (!joined.empty()) rows.emplace_back(std::atoi(joined.c_str()), joined);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string tsv = std::string(kKeywordTsvHeader) + "\n";
  for (const auto& row : rows) tsv += row.second + "\n";
  return DefsFromTsvText(tsv, "test definitions");
}

std::unique_ptr<TestDefs> BundledDefs() {
  std::string path = std::string(QV_SOURCE_DIR) + "/data/t2-keywords.tsv";
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return DefsFromTsvText(ss.str(), path);
}
