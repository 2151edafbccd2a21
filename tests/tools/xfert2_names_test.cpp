// Names as xfert2 shows and writes them: every place decodes the stored Windows-1252
// bytes to UTF-8, control bytes never reach a terminal or a report raw, and a CSV cell
// never starts a spreadsheet formula.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cp1252_text.h"
#include "support/child_process.h"
#include "support/field_file.h"
#include "support/text_lines.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int kTp2 = 1;
constexpr int kFieldName = 2241;
constexpr int kFieldYearEnd = 2385;

struct NameCase {
  const char* what;
  std::string bytes;  // as the extraction file holds it (Windows-1252)
  std::string shown;  // on the terminal, in the log and in the JSON report
  std::string cell;   // the CSV cell, quotes included
};

const NameCase kNames[] = {
    {"accents", "Coop\xE9rative Lt\xE9" "e", "Coop\xC3\xA9rative Lt\xC3\xA9" "e", "Coop\xC3\xA9rative Lt\xC3\xA9" "e"},
    {"quotes", "O\x92" "Brien \x93" "Best\x94", "O\xE2\x80\x99" "Brien \xE2\x80\x9C" "Best\xE2\x80\x9D",
     "O\xE2\x80\x99" "Brien \xE2\x80\x9C" "Best\xE2\x80\x9D"},
    {"euro", "Euro \x80 Corp", "Euro \xE2\x82\xAC Corp", "Euro \xE2\x82\xAC Corp"},
    {"escape", "Red\x1B[31m Inc", "Red\\x1B[31m Inc", "Red\\x1B[31m Inc"},
    {"bell", "Bell\x07 Ltd", "Bell\\x07 Ltd", "Bell\\x07 Ltd"},
    {"byte 9B", "CSI\x9B" "2J Ltd", "CSI\xE2\x80\xBA" "2J Ltd", "CSI\xE2\x80\xBA" "2J Ltd"},
    {"formula", "=HYPERLINK(\"x\")", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
    {"minus", "-1+2 Holdings", "-1+2 Holdings", "'-1+2 Holdings"},
};

bool HasRawControl(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  // C1 controls in UTF-8 (U+0080 to U+009F) are C2 80 to C2 9F.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) == 0xC2 && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
      return true;
  return false;
}

TEST(Xfert2Names, EveryPlaceShowsTheDecodedNameWithControlsEscaped) {
  // Each name twice: a client transferred (2023) and one that is not (1985), so it
  // reaches the summary's list too.
  std::vector<FieldTexts> clients;
  for (const NameCase& c : kNames) {
    clients.push_back({{kFieldName, c.bytes}, {kFieldYearEnd, "31-12-2023"}});
    clients.push_back({{kFieldName, c.bytes}, {kFieldYearEnd, "31-12-1985"}});
  }
  std::string dir = TestTempDir() + "/names";
  std::filesystem::create_directories(dir);
  std::string file = WriteTempFile("names.txt", ExtractionByField(kTp2, clients));
  std::string db = dir + "/names.db", csv = dir + "/names.csv", json = dir + "/names.jsonl";
  ChildOutput run = RunChild({kXfert2, "transfer", file, "--db", db, "--report", csv, "--report-json",
                              json, "--verbose"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(HasRawControl(run.err)) << run.err;

  std::vector<std::string> rows = TextLines(ReadWholeFile(csv));
  std::vector<std::string> objects = TextLines(ReadWholeFile(json));
  ASSERT_EQ(rows.size(), 2 * std::size(kNames) + 1);
  ASSERT_EQ(objects.size(), 2 * std::size(kNames));
  EXPECT_FALSE(HasRawControl(ReadWholeFile(csv)));

  ChildOutput list = RunChild({kXfert2, "dump", "--db", db, "--list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_FALSE(HasRawControl(list.out)) << list.out;

  for (size_t i = 0; i < std::size(kNames); ++i) {
    const NameCase& c = kNames[i];
    std::string quoted = "\"" + std::regex_replace(c.shown, std::regex("\""), "\\\"") + "\"";
    int transferred = static_cast<int>(2 * i + 1), skipped = transferred + 1;
    // --verbose lines, and the summary's list of clients not transferred.
    EXPECT_NE(run.err.find("xfert2: client " + std::to_string(transferred) + "/" +
                           std::to_string(clients.size())),
              std::string::npos) << c.what;
    EXPECT_NE(run.err.find(", " + quoted + ": account "), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find("\n  client " + std::to_string(skipped) + ", line "), std::string::npos) << c.what;
    EXPECT_NE(run.err.find(", " + quoted + ": year-end date 31-12-1985"), std::string::npos)
        << c.what << "\n" << run.err;
    // The CSV cell (the fifth) and the JSON name.
    for (int position : {transferred, skipped}) {
      const std::string& row = rows[position];
      EXPECT_NE(row.find("," + c.cell + ","), std::string::npos) << c.what << ": " << row;
      EXPECT_EQ(nlohmann::json::parse(objects[position - 1])["name"], c.shown) << c.what;
    }
    // The dump's list (the log names a client only before lines the library logged for
    // it, and these clients log none; Xfert2Log covers those lines).
    EXPECT_NE(list.out.find("  " + quoted), std::string::npos) << c.what << "\n" << list.out;
  }
}

TEST(Xfert2Names, DisplayTextDecodesAndEscapes) {
  for (const NameCase& c : kNames) EXPECT_EQ(xfert2::DisplayText(c.bytes), c.shown) << c.what;
  // The five bytes the code page leaves undefined, DEL and a backslash.
  EXPECT_EQ(xfert2::DisplayText("\x81\x8D\x8F\x90\x9D\x7F\\"), "\\x81\\x8D\\x8F\\x90\\x9D\\x7F\\");
}

TEST(Xfert2Names, SpreadsheetSafeMarksFormulaStarts) {
  const struct {
    const char* cell;
    const char* safe;
  } cases[] = {{"=1+1", "'=1+1"}, {"+1", "'+1"}, {"-1", "'-1"}, {"@SUM(A1)", "'@SUM(A1)"},
               {"\tx", "'\tx"},   {"\rx", "'\rx"}, {"a=b", "a=b"},  {"", ""},
               {"'quoted", "'quoted"}};
  for (const auto& c : cases) EXPECT_EQ(xfert2::SpreadsheetSafe(c.cell), c.safe) << c.cell;
}

}  // namespace
