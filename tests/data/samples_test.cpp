// Tests of the bundled sample extraction files: their block structure, a few fields at
// positions worked out by hand from the formats' field sequences, and that the script
// that made them reproduces them byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

struct SampleLayout {
  const char* file;
  const char* header;
  size_t linesPerClient;  // the format's field count
  size_t namePosition;    // data line of field 2241
  std::vector<std::string> names;
  std::vector<std::string> yearEnds;  // field 2385, the last line of every block
};

const SampleLayout kLayouts[] = {
    {"sample_tp2.txt", "#{TP2 V2024", 2103, 1965,
     {"Maple Leaf Consulting Inc.", "Prairie Grain Handlers Ltd.", "Old Harbour Fisheries Ltd.",
      "Coastal Software Corp."},
     {"31-12-2023", "30-06-2024", "31-12-1985", "31-03-2024"}},
    {"sample_ct2.txt", "#{CT2 V2024", 2018, 1883,
     {"Northern Lights Holdings Inc.", "Boulangerie Saint-Laurent Inc.", "Lakeshore Marine Ltd."},
     {"31-12-2023", "31-08-2024", "31-10-1985"}},
    {"sample_pf2.txt", "#{PF2 V2024", 1473, 1333,
     {"Rideau Valley Engineering Ltd.", "Fundy Tidal Energy Inc.", "Klondike Outfitters Ltd.",
      "Island Potato Growers Co-operative Ltd."},
     {"2023-12-31", "30-09-2024", "1985-06-30", "Mar 31, 2024"}},
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TEST(SampleFiles, BlocksHoldTheFormatsLineCountAndTheExpectedFields) {
  for (const SampleLayout& layout : kLayouts) {
    std::string text = ReadWholeFile(SamplePath(layout.file));
    ASSERT_FALSE(text.empty()) << layout.file;
    EXPECT_EQ(text.back(), '\n') << layout.file;
    EXPECT_EQ(text.find('\r'), std::string::npos) << layout.file;
    std::vector<std::string> lines = SplitLines(text);
    EXPECT_EQ(lines[0], layout.header) << layout.file;

    std::vector<std::vector<std::string>> blocks(1);
    for (size_t i = 1; i < lines.size(); ++i) {
      if (lines[i] == "#####") {
        blocks.emplace_back();
        continue;
      }
      EXPECT_NE(lines[i].rfind("#", 0), 0u) << layout.file << " line " << i + 1;
      blocks.back().push_back(lines[i]);
    }
    EXPECT_TRUE(blocks.back().empty()) << layout.file << ": ends without a separator";
    blocks.pop_back();

    ASSERT_EQ(blocks.size(), layout.names.size()) << layout.file;
    for (size_t c = 0; c < blocks.size(); ++c) {
      ASSERT_EQ(blocks[c].size(), layout.linesPerClient) << layout.file << " client " << c + 1;
      EXPECT_EQ(blocks[c][layout.namePosition - 1], layout.names[c]) << layout.file;
      EXPECT_EQ(blocks[c].back(), layout.yearEnds[c]) << layout.file;
    }
  }
}

TEST(SampleFiles, ScriptReproducesThemByteForByte) {
  std::string out = TestTempDir();
  ChildOutput run =
      RunChild({"python3", std::string(QV_SOURCE_DIR) + "/data/samples/make_samples.py", "--out", out});
  if (run.status == 127) GTEST_SKIP() << "python3 is not available";
  ASSERT_EQ(run.status, 0) << run.err;
  for (const SampleLayout& layout : kLayouts) {
    std::string made = ReadWholeFile(out + "/" + layout.file);
    EXPECT_FALSE(made.empty()) << layout.file;
    EXPECT_TRUE(made == ReadWholeFile(SamplePath(layout.file)))
        << layout.file << " differs from what make_samples.py writes";
  }
}

TEST(SampleFiles, AccentedLettersAreSingleWindows1252Bytes) {
  const struct {
    const char* file;
    const char* text;  // a French text of the file, accents as single bytes
  } kCases[] = {
      {"sample_tp2.txt", "\nSi\xE8ge social\n"},
      {"sample_ct2.txt", "\nMontr\xE9\x61l\n"},
      {"sample_pf2.txt", "\nProduction d'\xE9lectricit\xE9\n"},
  };
  for (const auto& c : kCases) {
    std::string text = ReadWholeFile(SamplePath(c.file));
    EXPECT_NE(text.find(c.text), std::string::npos) << c.file;
    // No UTF-8 lead byte of the Latin-1 range: accented letters are not encoded twice.
    EXPECT_EQ(text.find('\xC3'), std::string::npos) << c.file;
  }
}
