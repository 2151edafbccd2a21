// Every keyword the mapping code writes must have a definition in data/t2-keywords.tsv:
// a keyword without one is logged and written with empty texts, so its value is lost.
// The mapping sources are scanned for keyword numbers by the rule below.
//
// The rule, applied to src/mapping/*.cpp and *.h after comments and string and character
// literals are removed (they name groups in prose and carry messages, not writes):
//   - every integer literal from 20000 to 29999 is a keyword: the host's T2 keywords and
//     group keywords live there, while field numbers stop at 2385 and no amount, year,
//     size or code of the mapping falls in that range;
//   - 116 and 135 (the two keywords below 20000) count where they are passed as a
//     keyword: the first argument of SetValue, AddColumn, NewColumn, FindOrAddColumn,
//     BSearch, AddCell, AddCellNumbers or AddCellTexts, the group argument of
//     AddInstance, the key argument of the Put* helpers, or the value of a KW_ constant.
//     Elsewhere they are field numbers or codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "record/kw_tsv.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code with comments and string and character literals blanked out (line ends
// kept, so the scan could report lines). Raw strings R"d(...)d" are blanked too.
std::string StripCommentsAndLiterals(const std::string& code) {
  std::string out;
  size_t i = 0;
  auto blankUntil = [&](size_t end) {
    for (; i < end && i < code.size(); ++i) out += code[i] == '\n' ? '\n' : ' ';
  };
  while (i < code.size()) {
    char c = code[i];
    char next = i + 1 < code.size() ? code[i + 1] : '\0';
    if (c == '/' && next == '/') {
      size_t end = code.find('\n', i);
      blankUntil(end == std::string::npos ? code.size() : end);
    } else if (c == '/' && next == '*') {
      size_t end = code.find("*/", i + 2);
      blankUntil(end == std::string::npos ? code.size() : end + 2);
    } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(code[i - 1])))) {
      size_t open = code.find('(', i + 2);
      if (open == std::string::npos) open = code.size();
      std::string close = ")" + code.substr(i + 2, open - i - 2) + "\"";
      size_t end = code.find(close, open);
      blankUntil(end == std::string::npos ? code.size() : end + close.size());
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(code[i - 1]))))) {
      // A quote after a digit is a digit separator (20'002), not a character literal.
      size_t j = i + 1;
      while (j < code.size() && code[j] != c && code[j] != '\n') j += code[j] == '\\' ? 2 : 1;
      blankUntil(j + 1);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The keyword numbers the rule finds in one source text.
std::set<int> KeywordsWritten(const std::string& source) {
  static const std::regex kFiveDigit(R"((^|[^0-9A-Za-z_.'])(2[0-9]{4})(?![0-9A-Za-z_.']))");
  static const std::regex kLowKeyword[] = {
      std::regex(R"(\b(SetValue|AddColumn|NewColumn|FindOrAddColumn|BSearch|AddCell|AddCellNumbers|AddCellTexts)\s*\(\s*(116|135)\b)"),
      std::regex(R"(\bAddInstance\s*\([^,()]*,\s*(116|135)\b)"),
      std::regex(R"(\bPut\w*\s*\([^,()]*,[^,()]*,\s*(116|135)\b)"),
      std::regex(R"(\bKW_\w+\s*=\s*(116|135)\b)"),
  };
  std::string code = StripCommentsAndLiterals(source);
  std::set<int> found;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), kFiveDigit); it != std::sregex_iterator(); ++it)
    found.insert(std::stoi((*it)[2]));
  for (const std::regex& pattern : kLowKeyword)
    for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator(); ++it)
      found.insert(std::stoi((*it)[it->size() - 1]));
  return found;
}

TEST(KeywordCoverage, TheScanRuleFindsKeywordsOnlyWhereTheyAreWritten) {
  struct Case {
    const char* source;
    std::set<int> expected;
  };
  const Case cases[] = {
      {"constexpr int KW_NOTE = 20002;", {20002}},
      {"store->SetValue(20010, 0, text);", {20010}},
      {"Column* c = AddInstance(store, 21805, 1, 0); c->AddCell(21810, n, \"\");", {21805, 21810}},
      {"const int kKeys[] = {26596, 26597,\n 26598};", {26596, 26597, 26598}},
      {"// group 21050 of the coded lines\n/* 25100 */ int x = 1;", {}},
      {"Log(\"Invalid cf id 20999 \\n\"); char q = '2';", {}},
      {"auto r = R\"x(25000 \"quoted\" )x\"; SetValue(20002, 0, r);", {20002}},
      {"long big = 120002; int f = 2385; double d = 1.20002; int h = 0x20002;", {}},
      {"SetValue(116, 0, GetField(116)); store->AddColumn( 135 , 0);", {116, 135}},
      {"if (HasData(116)) FieldText(135); int code = 116;", {}},
      {"AddInstance(store, 135, 1, 0); PutAmounts(store, column, 116, amounts, 2);", {116, 135}},
      {"constexpr int KW_NAME = 116;", {116}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeywordsWritten(c.source), c.expected) << c.source;
}

TEST(KeywordCoverage, EveryKeywordOfTheMappingIsDefined) {
  const std::filesystem::path root = QV_SOURCE_DIR;
  const std::string tsvPath = (root / "data" / "t2-keywords.tsv").string();
  std::vector<KwDef> defs;
  std::string error;
  ASSERT_TRUE(ParseKeywordTsv(ReadFile(tsvPath), tsvPath, &defs, &error)) << error;
  std::set<int> defined;
  for (const KwDef& def : defs) defined.insert(def.keyword);

  int files = 0;
  std::set<int> seen;
  for (const auto& entry : std::filesystem::directory_iterator(root / "src" / "mapping")) {
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    for (int keyword : KeywordsWritten(ReadFile(entry.path()))) {
      seen.insert(keyword);
      EXPECT_TRUE(defined.count(keyword))
          << "keyword " << keyword << " written in " << entry.path().filename().string()
          << " has no definition in data/t2-keywords.tsv";
    }
  }
  ASSERT_GT(files, 0) << "no mapping sources under " << (root / "src" / "mapping");
  // The review notes keyword is always there (helpers.h): an empty scan means the scan broke.
  EXPECT_TRUE(seen.count(20002)) << "the scan did not find KW_NOTE 20002";
}

}  // namespace
