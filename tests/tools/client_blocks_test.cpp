// Tests of xfert2's own file handling: the client blocks it finds (checked against the
// library's loader), the copy without finished clients, SHA-256 and the report rows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "client_blocks.h"
#include "client_report.h"
#include "extract/loader.h"
#include "sha256.h"
#include "support/child_process.h"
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

// The blocks a file was built with.
struct Built {
  size_t begin, end;
  unsigned dataLines;
};

// A file long enough that most lines are taken by the fast path, which needs a whole
// line and more after it at hand: every kind of line end, byte 26, lines just below, at
// and above the 255-byte limit, empty lines and markers, in blocks of known offsets.
std::string LongMixedFile(std::vector<Built>* built) {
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
    if (b.dataLines > 0) built->push_back(b);
  }
  return bytes;
}

// Many short lines with one kind of line end, as extraction files mostly are: empty
// lines, data lines of every length up to 40, some starting with '#' ("#x", "###"),
// markers and separators at every offset of a sixteen-byte block.
std::string UniformFile(const std::string& end) {
  std::string bytes = "#{TP2 V2024" + end;
  const std::string starts[] = {"", "#x", "###", "#[m", "a", "##"};
  for (int block = 0; block < 60; ++block) {
    for (int line = 0; line < block % 23; ++line)
      bytes += starts[(block + line) % std::size(starts)] + std::string((block * 7 + line * 3) % 41, 'v') + end;
    bytes += std::string(4 + block % 3, '#') + end;
  }
  return bytes;
}

TEST(ClientBlocks, LongFileSplitsAtTheOffsetsItWasBuiltWith) {
  std::vector<Built> built;
  std::string bytes = LongMixedFile(&built);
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

// The file read a piece at a time gives the digest, the first line and the blocks that
// the whole file in memory gives, whatever the size of the pieces and however few blocks
// the list holds in memory (the rest in its temporary file): line ends, byte 26 and long
// lines cut at every place; and the copy written a piece at a time is the copy made in
// memory.
TEST(ClientBlocks, StreamedScanEqualsTheInMemoryOne) {
  std::vector<Built> built;
  const std::string files[] = {
      kMixed,
      LongMixedFile(&built),
      "",
      "#{TP2 V2024",
      "#{TP2 V2024\r",
      "#{" + std::string(300, 'h') + "\x1a\r\nx\n\r####\n\ry\r\r",
      "#{TP2 V2024\n\n\n\n#####\n\x1a###\n#\x1a{\n####",
      UniformFile("\n"),
      UniformFile("\r"),
      UniformFile("\r\n"),
  };
  const size_t chunks[] = {1, 2, 3, 7, 64, 255, 256, 257, 4096, 1 << 16};
  int n = 0;
  for (const std::string& bytes : files) {
    ++n;
    std::string path = WriteTempFile("stream" + std::to_string(n) + ".txt", bytes);
    std::vector<ClientBlock> expected = xfert2::SplitClientBlocks(bytes);
    std::string header = bytes.substr(0, bytes.find_first_of("\r\n")).substr(0, 80);
    if (bytes.rfind("#{TP2 V2024", 0) == 0) {  // a header the loader takes: it agrees
      ASSERT_EQ(XferLdr(path.c_str()), 0) << n;
      std::vector<unsigned> loaded;
      while (LoadClient() != 0) loaded.push_back(ClientLineCount());
      ReleaseLoader();
      ASSERT_EQ(loaded.size(), expected.size()) << n;
      for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(expected[i].dataLines, loaded[i]) << n << ":" << i;
    }
    for (size_t chunk : chunks) {
      for (size_t inMemory : {size_t{1}, size_t{3}, xfert2::kBlocksInMemory}) {
        int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        xfert2::ExtractionScan scan;
        ASSERT_TRUE(xfert2::ScanExtraction(fd, chunk, &scan, inMemory)) << n << "/" << chunk;
        close(fd);
        std::string where = std::to_string(n) + "/" + std::to_string(chunk) + "/" + std::to_string(inMemory);
        EXPECT_EQ(scan.sha256, xfert2::Sha256Hex(bytes)) << where;
        EXPECT_EQ(scan.headerLine, header) << where;
        EXPECT_EQ(scan.blocks.Spilled(), expected.size() > inMemory) << where;
        ASSERT_EQ(scan.blocks.size(), expected.size()) << where;
        // In order, then backwards: every block read back from wherever it is kept.
        for (size_t pass = 0; pass < 2; ++pass) {
          for (size_t k = 0; k < expected.size(); ++k) {
            size_t i = pass == 0 ? k : expected.size() - 1 - k;
            ClientBlock a = scan.blocks[i];
            const ClientBlock& b = expected[i];
            EXPECT_TRUE(a.position == b.position && a.firstLine == b.firstLine &&
                        a.dataLines == b.dataLines && a.begin == b.begin && a.end == b.end)
                << where << " block " << i;
          }
        }
      }
    }
    for (const std::set<int>& dropped : {std::set<int>{}, std::set<int>{1}, std::set<int>{2, 3}}) {
      xfert2::BlockList list(2);
      for (const ClientBlock& block : expected) ASSERT_TRUE(list.Append(block));
      xfert2::ClientPositions kept;
      kept.Reset(static_cast<int>(expected.size()));
      for (int position : dropped) kept.Drop(position);
      int in = open(path.c_str(), O_RDONLY);
      std::string copyPath = path + ".copy";
      int out = open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_TRUE(in >= 0 && out >= 0);
      EXPECT_TRUE(xfert2::CopyWithoutClients(in, out, list, kept));
      close(in);
      close(out);
      EXPECT_EQ(ReadWholeFile(copyPath), xfert2::WithoutClients(bytes, expected, dropped)) << n;
    }
  }
}

// The positions handed over, asked in order, out of order and after a drop.
TEST(ClientPositions, NthIsTheNthPositionLeft) {
  xfert2::ClientPositions positions;
  positions.Reset(10);
  for (int p : {1, 4, 5, 10}) positions.Drop(p);
  positions.Drop(4);  // twice: still out
  EXPECT_EQ(positions.Count(), 6);
  EXPECT_EQ(positions.Total(), 10);
  const int expected[] = {2, 3, 6, 7, 8, 9};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(positions.Nth(n), expected[n]) << n;
  EXPECT_EQ(positions.Nth(6), 0);
  EXPECT_EQ(positions.Nth(-1), 0);
  for (int n : {4, 1, 5, 0, 0, 3}) EXPECT_EQ(positions.Nth(n), expected[n]) << n;
  positions.Drop(7);
  EXPECT_EQ(positions.Nth(3), 8);
  EXPECT_FALSE(positions.Has(7));
  EXPECT_FALSE(positions.Has(0));
  EXPECT_FALSE(positions.Has(11));
  EXPECT_TRUE(positions.Has(9));
  positions.Reset(0);
  EXPECT_EQ(positions.Nth(0), 0);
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
