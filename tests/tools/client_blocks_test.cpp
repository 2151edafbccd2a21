// Tests of xfert2's own file handling: the client blocks it finds (checked against the
// library's loader), the copy without finished clients, SHA-256 and the report rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client_blocks.h"
#include "client_report.h"
#include "extract/loader.h"
#include "sha256.h"
#include "support/extraction_file.h"

namespace {

using xfert2::ClientBlock;

// Header, a CR LF block of two lines, an empty block, a block with a marker line and LF
// ends, and a last block without separator or line end.
const std::string kMixed =
    "#{TP2 V2024\r\n"  // 0..13, line 1
    "a\r\n"            // 13, line 2
    "b\r\n"            // 16, line 3
    "#####\r\n"        // 19, line 4
    "####\r\n"         // 26, line 5: an empty block
    "#[marker\r\n"     // 32, line 6
    "c\n"              // 42, line 7
    "#####\n"          // 44, line 8
    "d";               // 50, line 9

TEST(ClientBlocks, SplitsAsTheLoaderReads) {
  std::vector<ClientBlock> blocks = xfert2::SplitClientBlocks(kMixed);
  ASSERT_EQ(blocks.size(), 3u);
  struct Expected {
    int position;
    long firstLine;
    unsigned dataLines;
    size_t begin, end;
  };
  const Expected expected[] = {{1, 2, 2, 13, 26}, {2, 6, 1, 32, 50}, {3, 9, 1, 50, 51}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].position, expected[i].position) << i;
    EXPECT_EQ(blocks[i].firstLine, expected[i].firstLine) << i;
    EXPECT_EQ(blocks[i].dataLines, expected[i].dataLines) << i;
    EXPECT_EQ(blocks[i].begin, expected[i].begin) << i;
    EXPECT_EQ(blocks[i].end, expected[i].end) << i;
  }
  // LF CR is one line end, CR CR two; a header alone holds no client.
  EXPECT_EQ(xfert2::SplitClientBlocks("#{TP2 V2024\n\rx\n\r#####\n\r").size(), 1u);
  EXPECT_EQ(xfert2::SplitClientBlocks("#{TP2 V2024\nx\r\r#####\r").at(0).dataLines, 2u);
  EXPECT_TRUE(xfert2::SplitClientBlocks("#{TP2 V2024\n").empty());
  EXPECT_TRUE(xfert2::SplitClientBlocks("").empty());
}

TEST(ClientBlocks, AgreesWithTheLibrarysLoader) {
  const std::string files[] = {
      kMixed,
      "#{TP2 V2024\nx\n\n\n#####\n#####\n#{note\n\ny\n####\n" + std::string(300, 'z') + "\n#####\n",
      "#{TP2 V2024\r\r\rp\rq\r#####\r\n\n\r####\n",
  };
  int n = 0;
  for (const std::string& bytes : files) {
    std::vector<ClientBlock> blocks = xfert2::SplitClientBlocks(bytes);
    ASSERT_EQ(XferLdr(WriteTempFile("agree" + std::to_string(++n) + ".txt", bytes).c_str()), 0);
    std::vector<unsigned> loaded;
    while (LoadClient() != 0) loaded.push_back(ClientLineCount());
    ReleaseLoader();
    ASSERT_EQ(loaded.size(), blocks.size()) << "file " << n;
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i].dataLines, loaded[i]) << n << ":" << i;
  }
}

// A file long enough that most lines are taken by the fast path, which needs a whole
// line and more after it at hand: every kind of line end, byte 26, lines just below, at
// and above the 255-byte limit, empty lines and markers, in blocks of known offsets.
TEST(ClientBlocks, LongFileSplitsAtTheOffsetsItWasBuiltWith) {
  const std::string ends[] = {"\r\n", "\n", "\r", "\n\r"};
  const std::string texts[] = {"a", std::string(254, 'x'), std::string(255, 'y'),
                               std::string(300, 'w'), "with\x1a" "26", "", "#[marker", "b c"};
  std::string bytes = "#{TP2 V2024\r\n";
  std::string lastEnd = "\r\n";
  // An empty line takes the end of the line before it: after LF an empty line ended by CR
  // would read as one LF CR end, and the empty line would not be there.
  auto add = [&](const std::string& text, const std::string& end) {
    lastEnd = text.empty() ? lastEnd : end;
    bytes += text + lastEnd;
  };
  struct Built {
    size_t begin, end;
    unsigned dataLines;
  };
  std::vector<Built> built;
  int k = 0;
  for (int block = 0; block < 40; ++block) {
    Built b{bytes.size(), 0, 0};
    for (int line = 0; line < 1 + block % 7; ++line, ++k) {
      const std::string& text = texts[k % std::size(texts)];
      add(text, ends[(k / 3) % std::size(ends)]);
      if (text.rfind("#[", 0) != 0) ++b.dataLines;
    }
    add("#####", ends[block % std::size(ends)]);
    b.end = bytes.size();
    if (b.dataLines > 0) built.push_back(b);
  }
  std::vector<ClientBlock> blocks = xfert2::SplitClientBlocks(bytes);
  ASSERT_EQ(blocks.size(), built.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].begin, built[i].begin) << i;
    EXPECT_EQ(blocks[i].end, built[i].end) << i;
    EXPECT_EQ(blocks[i].dataLines, built[i].dataLines) << i;
  }
  ASSERT_EQ(XferLdr(WriteTempFile("long_blocks.txt", bytes).c_str()), 0);
  size_t i = 0;
  while (LoadClient() != 0) {
    ASSERT_LT(i, blocks.size());
    EXPECT_EQ(ClientLineCount(), blocks[i++].dataLines) << i;
  }
  ReleaseLoader();
  EXPECT_EQ(i, blocks.size());
}

TEST(ClientBlocks, CopyLeavesOutOnlyTheDroppedBlocks) {
  std::vector<ClientBlock> blocks = xfert2::SplitClientBlocks(kMixed);
  EXPECT_EQ(xfert2::WithoutClients(kMixed, blocks, {1}),
            "#{TP2 V2024\r\n####\r\n#[marker\r\nc\n#####\nd");
  EXPECT_EQ(xfert2::WithoutClients(kMixed, blocks, {2}),
            "#{TP2 V2024\r\na\r\nb\r\n#####\r\n####\r\nd");
  EXPECT_EQ(xfert2::WithoutClients(kMixed, blocks, {1, 3}), "#{TP2 V2024\r\n####\r\n#[marker\r\nc\n#####\n");
  EXPECT_EQ(xfert2::WithoutClients(kMixed, blocks, {}), kMixed);
}

TEST(Sha256, MatchesKnownDigests) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // The padding's edges: the length fits the last block, just not, a whole block.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
      {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
      {std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(xfert2::Sha256Hex(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(ClientReportRows, QuoteTextsAndShowNamesInUtf8) {
  xfert2::ClientRow transferred{3, 210, true, 42, "Caf\xe9, \"Nord\" Lt\xe9""e", "", 1.25, {1, 0, 2, 0, 5}};
  EXPECT_EQ(xfert2::CsvRow(transferred),
            "3,210,yes,42,\"Caf\xc3\xa9, \"\"Nord\"\" Lt\xc3\xa9""e\",,1.250,1,0,2,0,5\n");
  EXPECT_EQ(xfert2::JsonRow(transferred),
            "{\"position\":3,\"first_line\":210,\"transferred\":true,\"account\":42,"
            "\"name\":\"Caf\xc3\xa9, \\\"Nord\\\" Lt\xc3\xa9""e\",\"reason\":\"\",\"seconds\":1.25,"
            "\"notes\":{\"unread\":1,\"number\":0,\"cut\":2,\"date\":0,\"dropped\":5}}\n");
  xfert2::ClientRow skipped{4, 300, false, -1, "Old Ltd.", "no year-end date", 0.0004};
  EXPECT_EQ(xfert2::CsvRow(skipped), "4,300,no,,Old Ltd.,no year-end date,0.000,0,0,0,0,0\n");
  EXPECT_EQ(xfert2::JsonRow(skipped),
            "{\"position\":4,\"first_line\":300,\"transferred\":false,\"account\":null,"
            "\"name\":\"Old Ltd.\",\"reason\":\"no year-end date\",\"seconds\":0.0,"
            "\"notes\":{\"unread\":0,\"number\":0,\"cut\":0,\"date\":0,\"dropped\":0}}\n");
}

}  // namespace
