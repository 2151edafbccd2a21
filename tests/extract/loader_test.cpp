// The loader: header recognition, client blocks, separators and markers, and the
// limits of a block, over small extraction files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "converters/converters.h"
#include "extract/loader.h"
#include "extract/scratch.h"
#include "extract/xferprog.h"
#include "support/extraction_file.h"
#include "support/stdio_redirect.h"

namespace {

class Loader : public testing::Test {
 protected:
  void TearDown() override { ReleaseLoader(); }

  // Opens an extraction file with the given bytes; returns XferLdr's result.
  int Open(const std::string& bytes) { return XferLdr(WriteTempFile("x.txt", bytes).c_str()); }

  static std::string Line(unsigned position) { return ClientLineText(position); }

  // Data lines per block of the TP2 format.
  static unsigned CurrentConverterFieldCount() {
    XferProg* conv = NewXferTP2();
    unsigned count = conv->FieldCount();
    delete conv;
    return count;
  }
};

TEST_F(Loader, HeaderSelectsConverterIgnoringCase) {
  struct {
    const char* header;
    int type;
  } cases[] = {{"#{TP2 V2024", 1}, {"#{ct2 V2024", 5}, {"#[PF2 V2024", 7},
               {"#{Tp2 some words V2024", 1}, {"#{CT2V2024", 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(Open(std::string(c.header) + "\n"), 0) << c.header;
    EXPECT_EQ(GetConversionType(), c.type) << c.header;
    ASSERT_NE(CurrentConverter(), nullptr);
    EXPECT_STREQ(CurrentConverter()->Version(), "V2024");
    ReleaseLoader();
  }
}

TEST_F(Loader, VersionMismatchReturnsFour) {
  const char* headers[] = {"#{TP2 v2024", "#{TP2 V2023", "#{TP2 2024", "#{TP2 V2024 ", "#{TP2"};
  for (const char* h : headers) {
    EXPECT_EQ(Open(std::string(h) + "\n"), 4) << h;
    ReleaseLoader();
  }
  // The tag starts at the first upper-case V: a lower-case v before it is not the tag.
  EXPECT_EQ(Open("#{TP2 v2024 V2024\n"), 0);
  ReleaseLoader();
  EXPECT_EQ(Open("#{TP2 Vx v2024\n"), 4);
}

TEST_F(Loader, FatalHeaders) {
  EXPECT_EXIT({ StdoutToStderr(); Open("#{XYZ V2024\n"); }, testing::ExitedWithCode(1),
              "^Unknown conversion type >XYZ V2024<\n$");
  EXPECT_EXIT({ StdoutToStderr(); Open("TP2 V2024\n"); }, testing::ExitedWithCode(1),
              "^No header at top of input file to indicate conversion type\n$");
  EXPECT_EXIT({ StdoutToStderr(); Open(""); }, testing::ExitedWithCode(1),
              "^No header at top of input file to indicate conversion type\n$");
  EXPECT_EXIT({ StdoutToStderr(); Open(std::string("\x01\xff\x00\x7f", 4)); },
              testing::ExitedWithCode(1), "^No header at top of input file");
  EXPECT_EXIT({ StdoutToStderr(); XferLdr("/nonexistent/dir/file.txt"); }, testing::ExitedWithCode(1),
              "^Couldn't open file /nonexistent/dir/file.txt\n$");
}

TEST_F(Loader, LoadClientWithoutConverterIsFatal) {
  EXPECT_EXIT({ StdoutToStderr(); LoadClient(); }, testing::ExitedWithCode(1),
              "^XP Failure in LoadClient\n$");
}

TEST_F(Loader, BlocksMarkersAndLeadingBlanks) {
  ASSERT_EQ(Open("#{TP2 V2024\n"
                 "first\n#{marker\n   second\n#[another\n\nfourth\n#####\n"
                 "only\n##########\n"),
            0);
  ASSERT_EQ(LoadClient(), 4);
  EXPECT_EQ(Line(1), "first");
  EXPECT_EQ(Line(2), "second");
  EXPECT_EQ(Line(3), "");
  EXPECT_EQ(Line(4), "fourth");
  EXPECT_EQ(Line(5), "");  // absent lines read as the empty text
  EXPECT_EQ(ClientOrdinal(), 1u);
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "only");
  EXPECT_EQ(Line(2), "");  // the previous client's lines are gone
  EXPECT_EQ(ClientOrdinal(), 2u);
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(Loader, LastClientWithoutSeparator) {
  ASSERT_EQ(Open("#{TP2 V2024\nabcdefgh\n#####\nlonger line\nabc"), 0);
  ASSERT_EQ(LoadClient(), 1);
  ASSERT_EQ(LoadClient(), 2);
  EXPECT_EQ(Line(2), "abc");
  EXPECT_EQ(LoadClient(), 0);
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(Loader, EmptyBlocksAreSkipped) {
  ASSERT_EQ(Open("#{TP2 V2024\n#####\none\n#####\n#####\n#{marker only\n#####\ntwo\n#####\n#####\n"),
            0);
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "one");
  EXPECT_EQ(ClientOrdinal(), 1u);
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "two");
  EXPECT_EQ(ClientOrdinal(), 2u);
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(Loader, FileOfOnlySeparatorsHasNoClient) {
  ASSERT_EQ(Open("#{CT2 V2024\n#####\n#####\n####\n"), 0);
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(Loader, ExactlyFieldCountLinesConsumeTheSeparator) {
  ClientLines full;
  full.lines = 2018;  // CT2's field count
  full.text[1] = "a";
  full.text[2018] = "last";
  ClientLines next;
  next.text[1] = "next";
  ASSERT_EQ(Open(BuildExtraction("#{CT2 V2024", {full, next})), 0);
  ASSERT_EQ(LoadClient(), 2018);
  EXPECT_EQ(Line(2018), "last");
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "next");
}

TEST_F(Loader, TooManyLinesDropTheRestOfTheBlock) {
  ClientLines big;
  big.lines = 2018 + 3;
  big.text[2019] = "extra";
  ClientLines next;
  next.text[1] = "next";
  ASSERT_EQ(Open(BuildExtraction("#{CT2 V2024", {big, next})), 0);
  StdoutCapture log;
  ASSERT_EQ(LoadClient(), 2019);
  EXPECT_EQ(log.End(), "Client 1: 2 lines dropped after the block ended early\n");
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "next");
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(Loader, FullBufferEndsTheBlockAndDropsItsRest) {
  // 300 lines of 250 characters pass CltBuff's 60000 bytes at line 240.
  ClientLines big;
  for (int i = 1; i <= 300; ++i) big.text[i] = std::string(250, 'a' + i % 26);
  ClientLines next;
  next.text[1] = "next";
  ASSERT_EQ(Open(BuildExtraction("#{TP2 V2024", {big, next})), 0);
  StdoutCapture log;
  ASSERT_EQ(LoadClient(), 240);  // the line that did not fit is counted, not stored
  EXPECT_EQ(log.End(),
            "\n*** Warning *** CltBuff too small some data lost\n\n"
            "Client 1: 60 lines dropped after the block ended early\n");
  EXPECT_EQ(Line(239), std::string(250, 'a' + 239 % 26));
  EXPECT_EQ(Line(240), "");
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "next");
}

TEST_F(Loader, FullBufferEndsTheBlockAtTheSameLineWhereverTheBlockStarts) {
  // Lines of len characters take len + 1 bytes of CltBuff from offset 1 on, so the first
  // line that does not fit is the smallest i with i * (len + 1) >= 59999. The block comes
  // after 0, 1 or 2 clients of 40 KB, so it starts at different places of the loader's
  // 64 KB reads.
  for (int before : {0, 1, 2}) {
    for (int len : {40, 99, 200, 254}) {
      const int lost = (59999 + len) / (len + 1);
      ClientLines first;
      for (int i = 1; i <= 200; ++i) first.text[i] = std::string(200, 'f');
      ClientLines big;
      for (int i = 1; i <= lost + 5; ++i) big.text[i] = std::string(len, 'a' + i % 26);
      std::vector<ClientLines> clients(static_cast<size_t>(before), first);
      clients.push_back(big);
      ASSERT_EQ(Open(BuildExtraction("#{TP2 V2024", clients)), 0);
      for (int k = 0; k < before; ++k) ASSERT_EQ(LoadClient(), 200);
      StdoutCapture log;
      ASSERT_EQ(LoadClient(), lost) << before << " " << len;
      EXPECT_EQ(log.End(), "\n*** Warning *** CltBuff too small some data lost\n\n"
                           "Client " + std::to_string(before + 1) +
                               ": 5 lines dropped after the block ended early\n")
          << before << " " << len;
      EXPECT_EQ(Line(lost - 1), std::string(len, 'a' + (lost - 1) % 26)) << before << " " << len;
      EXPECT_EQ(Line(lost), "") << before << " " << len;
      ReleaseLoader();
    }
  }
}

TEST_F(Loader, OverlongLineKeepsLaterFieldsInPlace) {
  ASSERT_EQ(Open("#{TP2 V2024\n" + std::string(400, 'q') + "\nsecond\nthird\n#####\n"), 0);
  ASSERT_EQ(LoadClient(), 3);
  EXPECT_EQ(Line(1), std::string(255, 'q'));
  EXPECT_EQ(Line(2), "second");
  EXPECT_EQ(Line(3), "third");
}

TEST_F(Loader, BinaryAndNulBytesStayInTheirLines) {
  std::string bytes = "#{TP2 V2024\n";
  bytes += std::string("ab\0cd\n", 6);
  bytes += "\x01\x02\xff\xfe\n";
  bytes += std::string("\0\0\0\n", 4);
  bytes += "end\n#####\n";
  ASSERT_EQ(Open(bytes), 0);
  ASSERT_EQ(LoadClient(), 4);
  EXPECT_EQ(Line(1), "ab");
  EXPECT_EQ(Line(2), "\x01\x02\xff\xfe");
  EXPECT_EQ(Line(3), "");
  EXPECT_EQ(Line(4), "end");
  EXPECT_EQ(LoadClient(), 0);
}

// A block of thousands of lines, longer than the loader reads at a time, with every kind
// of line end and content at many offsets: lines taken where they lie in the read buffer
// and those read byte by byte near its end must give the same texts.
TEST_F(Loader, EveryLineKindInALongBlock) {
  struct Kind {
    std::string bytes;                  // the line with its end
    std::vector<std::string> expected;  // the data lines it makes
  };
  const std::vector<Kind> kinds = {
      {"plain\n", {"plain"}},
      {"crlf\r\n", {"crlf"}},
      {"lfcr\n\r", {"lfcr"}},
      {"cr\r", {"cr"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"a\r\r", {"a", ""}},
      {"b\n\n", {"b", ""}},
      {"  lead\n", {"lead"}},
      {"sub\x1A" "end\n", {"sub>end"}},
      {std::string("nul\0x\n", 6), {"nul"}},
      {"1234567\n", {"1234567"}},
      {"12345678\n", {"12345678"}},
      {"123456789\n", {"123456789"}},
      {"#[marker\n", {}},
      // Lines that begin with '#' and are no separator or marker are data lines.
      {"#\n", {"#"}},
      {"###\n", {"###"}},
      {"#x\r\n", {"#x"}},
      {"  #[after blanks\n", {"#[after blanks"}},
      {"   \n", {""}},
  };
  // Long lines, fewer of them so that the block fits the client buffer; long marker
  // lines, which take no room there, make the file longer than one read.
  const std::vector<Kind> longKinds = {
      {std::string(254, 'm') + "\n", {std::string(254, 'm')}},
      {std::string(255, 'n') + "\r\n", {std::string(255, 'n')}},
      {std::string(300, 'o') + "\n", {std::string(255, 'o')}},
      {"#[" + std::string(400, 'k') + "\r\n", {}},
  };
  const unsigned fieldCount = CurrentConverterFieldCount();
  std::string bytes = "#{TP2 V2024\n";
  std::vector<std::string> expected;
  for (size_t i = 0; expected.size() + 2 < fieldCount; ++i) {
    // Each kind after every other one, at ever other offsets.
    const Kind& kind = i % 9 == 8 ? longKinds[(i / 9) % longKinds.size()] : kinds[(i * 7) % kinds.size()];
    bytes += kind.bytes;
    expected.insert(expected.end(), kind.expected.begin(), kind.expected.end());
  }
  ASSERT_GT(bytes.size(), 70000u);  // more than one read of the buffer
  bytes += "#####\nnext\n";
  ASSERT_EQ(Open(bytes), 0);
  ASSERT_EQ(LoadClient(), static_cast<int>(expected.size()));
  for (size_t p = 0; p < expected.size(); ++p) {
    ASSERT_EQ(Line(static_cast<unsigned>(p + 1)), expected[p]) << "line " << p + 1;
    ASSERT_EQ(ClientLineLength(static_cast<unsigned>(p + 1)), expected[p].size()) << "line " << p + 1;
  }
  ASSERT_EQ(LoadClient(), 1);
  EXPECT_EQ(Line(1), "next");
  EXPECT_EQ(LoadClient(), 0);
}

// Runs of empty lines of every length up to twenty after a short text, their last line
// end either LF alone or LF CR (one line end with its partner), then a block that ends
// in such a run and a shorter block after it: every line is where it belongs, and no
// position past a block's lines holds a line (its text is CltBuff's empty text itself).
TEST_F(Loader, RunsOfEmptyLinesOfEveryLength) {
  std::string bytes = "#{TP2 V2024\n";
  std::vector<std::string> expected;
  for (int run = 0; run <= 20; ++run) {
    for (bool partner : {false, true}) {
      std::string text = "t" + std::to_string(run) + (partner ? "p" : "");
      bytes += text + "\n" + std::string(static_cast<size_t>(run), '\n') + (partner && run > 0 ? "\r" : "");
      expected.push_back(text);
      expected.insert(expected.end(), static_cast<size_t>(run), "");
    }
  }
  // A last block of long lines, so that the others lie where the loader walks its buffer.
  bytes += "#####\nlast\n\n\n\n\n\n#####\na\nb\n#####\n";
  for (int i = 0; i < 100; ++i) bytes += std::string(200, 'z') + "\n";
  ASSERT_EQ(Open(bytes), 0);
  ASSERT_EQ(LoadClient(), static_cast<int>(expected.size()));
  for (size_t p = 0; p < expected.size(); ++p) {
    ASSERT_EQ(Line(static_cast<unsigned>(p + 1)), expected[p]) << "line " << p + 1;
    ASSERT_EQ(ClientLineLength(static_cast<unsigned>(p + 1)), expected[p].size()) << "line " << p + 1;
  }
  for (unsigned p = static_cast<unsigned>(expected.size()) + 1; p < expected.size() + 20; ++p)
    EXPECT_EQ(ClientLineText(p), ClientLineText(0)) << p;
  ASSERT_EQ(LoadClient(), 6);
  EXPECT_EQ(Line(1), "last");
  for (unsigned p = 2; p <= 6; ++p) EXPECT_NE(ClientLineText(p), ClientLineText(0)) << p;
  for (unsigned p = 7; p < 30; ++p) EXPECT_EQ(ClientLineText(p), ClientLineText(0)) << p;
  ASSERT_EQ(LoadClient(), 2);
  EXPECT_EQ(Line(1), "a");
  EXPECT_EQ(Line(2), "b");
  for (unsigned p = 3; p < 30; ++p) EXPECT_EQ(ClientLineText(p), ClientLineText(0)) << p;
  EXPECT_EQ(LoadClient(), 100);
  EXPECT_EQ(LoadClient(), 0);
}

// A shorter block after a longer one leaves no line of the longer one behind, and a
// longer one after it has all its own lines.
TEST_F(Loader, LinesPastAShortBlockAreEmpty) {
  ASSERT_EQ(Open("#{TP2 V2024\na1\na2\na3\na4\na5\n#####\nb1\nb2\n#####\n#####\nc1\nc2\nc3\nc4\n"), 0);
  ASSERT_EQ(LoadClient(), 5);
  EXPECT_EQ(Line(5), "a5");
  ASSERT_EQ(LoadClient(), 2);
  const char* second[] = {"", "b1", "b2", "", "", "", ""};
  for (unsigned p = 1; p <= 6; ++p) EXPECT_EQ(Line(p), second[p]) << p;
  ASSERT_EQ(LoadClient(), 4);  // after an empty block
  const char* third[] = {"", "c1", "c2", "c3", "c4", "", ""};
  for (unsigned p = 1; p <= 6; ++p) EXPECT_EQ(Line(p), third[p]) << p;
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(Loader, ReleaseIsSafeTwiceAndReportsAnOverwrittenNullBuff) {
  ASSERT_EQ(Open("#{TP2 V2024\nx\n"), 0);
  const_cast<char*>(NullBuff)[0] = 'X';
  StdoutCapture log;
  ReleaseLoader();
  const_cast<char*>(NullBuff)[0] = 0;
  ReleaseLoader();
  EXPECT_EQ(log.End(), "\n!!ERROR!! NullBuff was overwritten \n");
  EXPECT_EQ(CurrentConverter(), nullptr);
  EXPECT_EQ(ClientLineText(1), nullptr);
}

TEST(ScratchRing, NineTextsInTurn) {
  ASSERT_TRUE(AllocScratchRing());
  // After a reset the ring hands out the second to the ninth text, then wraps to the first.
  char* texts[8];
  for (char*& t : texts) t = NextScratchBuf();
  for (int i = 1; i < 8; ++i) EXPECT_EQ(texts[i] - texts[i - 1], 256) << i;
  char* wrapped = NextScratchBuf();
  EXPECT_EQ(texts[0] - wrapped, 256);
  EXPECT_EQ(NextScratchBuf(), texts[0]);
  ResetScratchRing();
  EXPECT_EQ(NextScratchBuf(), texts[0]);
  FreeScratchRing();
}

}  // namespace
