// Tests of `xfert2 keywords build` and `xfert2 keywords list`, run as a separate
// process: the bytes of a built file, the round trip, refused lines with their file and
// line, no output left behind, damaged keyword files, and the keyword file the build
// makes from data/t2-keywords.tsv for xfert2 transfer to use by default.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/kw_tsv.h"
#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

using namespace std::string_literals;

// Drives the xfert2 binary as a child process through building a binary keyword file from
// tab-separated text and listing it back. The tests write their input with WriteTempFile, run a
// command, then check the exit status, the messages and the bytes on disk. Several fix exact bytes
// or wording, so a change to the file layout or to a message has to be made here too. The test of
// the bundled definitions also calls the TSV parser and formatter directly, to get the listing it
// expects from the t2.kw beside the binary.
const std::string kXfert2 = QV_XFERT2_PATH;
// Both the required first line of the input, after any comments and blank lines, and the first
// line that list prints. The eight columns match the eight values in each definition row.
const std::string kHeader = "keyword\tgroup\tsubtype\ttype1\ttype2\tattr10\tstorage\tattr13\n";

TEST(Xfert2Keywords, BuildWritesTheKeywordFileBytes) {
  // The comment above the header must be skipped and not taken for the header line.
  std::string tsv = WriteTempFile("one.tsv", "# the review notes\n" + kHeader + "20002\t0\t0\t1\t0\t0\t0\t0\n");
  std::string out = TestTempDir() + "/one.kw";
  ChildOutput run = RunChild({kXfert2, "keywords", "build", tsv, "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("xfert2: 1 keyword definitions written to " + out), std::string::npos) << run.err;
  // Container: magic, one directory entry (set T1KW, section 1, offset 32, 16 bytes), then
  // section 1: count 1 and the 14-byte entry of 20002 (group 0, type1 1).
  const std::string expected = "QVKWFILE" "\x01\x00\x00\x00"
                               "T1KW\0\0\0\0" "\x01\x00\x00\x00" "\x20\x00\x00\x00" "\x10\x00\x00\x00"
                               "\x01\x00"
                               "\x22\x4E" "\x00\x00" "\x00\x00" "\x01\x00" "\x00\x00" "\x00\x00" "\x00" "\x00"s;
  // The whole file is compared, so a stray trailing byte would fail too. Magic 8, entry count 4
  // and one directory entry of 20 bytes make 32, the section's offset; the section's 2 + 14 bytes
  // bring the file to 48. The s suffix keeps the NUL bytes of the literal.
  EXPECT_EQ(ReadWholeFile(out), expected);
}

// The rows carry the largest values of their fields, 65535 for the two-byte attr10 and 255 for the
// one-byte attr13, so a narrowed field would show. Keyword 20100 names itself as its group, which
// is how the group of 20101 comes to be defined.
TEST(Xfert2Keywords, BuildThenListRoundTrips) {
  // Comments, blank lines and CRLF line ends are accepted; list prints the plain form.
  std::string tsv = WriteTempFile(
      "defs.tsv", "# T2 keywords\n\n" + kHeader +
                      "116\t0\t0\t1\t0\t0\t0\t0\r\n"
                      "# a group and one of its keywords\n"
                      "20100\t20100\t163\t2\t7\t65535\t1\t255\n"
                      "20101\t20100\t0\t4\t7\t0\t2\t0\n"
                      "27741\t0\t0\t5\t0\t1\t0\t9\n");
  std::string kw = TestTempDir() + "/defs.kw";
  ChildOutput build = RunChild({kXfert2, "keywords", "build", tsv, "-o", kw});
  ASSERT_EQ(build.status, 0) << build.err;
  ChildOutput list = RunChild({kXfert2, "keywords", "list", kw});
  ASSERT_EQ(list.status, 0) << list.err;
  // The row for 116 went in with CRLF and must come out with a bare newline; the comments and the
  // blank line are gone.
  EXPECT_EQ(list.out, kHeader +
                          "116\t0\t0\t1\t0\t0\t0\t0\n"
                          "20100\t20100\t163\t2\t7\t65535\t1\t255\n"
                          "20101\t20100\t0\t4\t7\t0\t2\t0\n"
                          "27741\t0\t0\t5\t0\t1\t0\t9\n");

  // The listing builds the same file again.
  std::string again = WriteTempFile("again.tsv", list.out);
  std::string kw2 = TestTempDir() + "/again.kw";
  ASSERT_EQ(RunChild({kXfert2, "keywords", "build", again, "-o", kw2}).status, 0);
  // Equal bytes show that what the listing drops, comments and line-end style, never reaches the
  // binary file.
  EXPECT_EQ(ReadWholeFile(kw2), ReadWholeFile(kw));
}

TEST(Xfert2Keywords, BadLinesAreRefusedWithFileAndLineAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string text;
    const char* where;   // ":line: reason" after the file name
  };
  const std::string comment = "# definitions\n";
  const Case cases[] = {
      {"columns", comment + kHeader + "20002\t0\t0\t1\t0\t0\t0\n",
       ":3: expected 8 tab-separated columns, found 7"},
      {"number", comment + kHeader + "20002\t0\tx\t1\t0\t0\t0\t0\n", ":3: subtype is not a number: \"x\""},
      {"range", comment + kHeader + "40000\t0\t0\t1\t0\t0\t0\t0\n", ":3: keyword 40000 is outside 1..32767"},
      {"storage", comment + kHeader + "20002\t0\t0\t1\t0\t0\t256\t0\n", ":3: storage 256 is outside 0..255"},
      {"order", comment + kHeader + "20010\t0\t0\t1\t0\t0\t0\t0\n" + "20002\t0\t0\t1\t0\t0\t0\t0\n",
       ":4: keyword 20002 does not follow 20010 (keywords must ascend, each once)"},
      {"duplicate", comment + kHeader + "20002\t0\t0\t1\t0\t0\t0\t0\n" + "20002\t0\t0\t1\t0\t0\t0\t0\n",
       ":4: keyword 20002 does not follow 20002 (keywords must ascend, each once)"},
      {"header", comment + "20002\t0\t0\t1\t0\t0\t0\t0\n",
       ":2: the first line must be the header \"keyword\tgroup\tsubtype\ttype1\ttype2\tattr10\tstorage\tattr13\""},
      {"empty", "", ":0: no header line"},
      {"group", comment + kHeader + "20002\t0\t0\t1\t0\t0\t0\t0\n" + "20101\t20100\t0\t4\t7\t0\t0\t0\n",
       ":4: group 20100 of keyword 20101 is not defined"},
  };
  for (const Case& c : cases) {
    std::string tsv = WriteTempFile(std::string(c.name) + ".tsv", c.text);
    // The case name must stay distinct, because the directory scan below looks for it as a
    // substring. That catches leftovers such as columns.kw with something added before or after
    // it, but not the input columns.tsv.
    std::string kw = TestTempDir() + "/" + c.name + ".kw";
    ChildOutput run = RunChild({kXfert2, "keywords", "build", tsv, "-o", kw});
    EXPECT_EQ(run.status, 1) << c.name;
    // The newline closes the expected text, so the message has to end right after the reason.
    EXPECT_NE(run.err.find("xfert2: " + tsv + c.where + "\n"), std::string::npos) << c.name << ":\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(kw)) << c.name;
    // Neither the output nor a temporary file is left in the directory.
    for (const auto& entry : std::filesystem::directory_iterator(TestTempDir()))
      EXPECT_EQ(entry.path().filename().string().find(std::string(c.name) + ".kw"), std::string::npos)
          << c.name << ": " << entry.path();
  }

  // A keyword file that exists stays as it was when a build into it fails.
  std::string kw = WriteTempFile("kept.kw", "earlier bytes");
  // The row "x" has one column where eight are needed, so the build fails while reading, with the
  // output path already naming an existing file.
  std::string bad = WriteTempFile("bad.tsv", kHeader + "x\n");
  EXPECT_EQ(RunChild({kXfert2, "keywords", "build", bad, "-o", kw}).status, 1);
  EXPECT_EQ(ReadWholeFile(kw), "earlier bytes");
}

TEST(Xfert2Keywords, UnwritableOutputFails) {
  // A header with no definitions below it is valid input, so the only thing left to fail is the
  // writing.
  std::string tsv = WriteTempFile("ok.tsv", kHeader);
  // The parent directories do not exist, and build is expected to report that and not create them.
  std::string kw = TestTempDir() + "/no/such/dir/out.kw";
  ChildOutput run = RunChild({kXfert2, "keywords", "build", tsv, "-o", kw});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("xfert2: cannot write the keyword file " + kw + "\n"), std::string::npos) << run.err;
}

TEST(Xfert2Keywords, ListRefusesFilesWithoutReadableDefinitions) {
  struct Case {
    const char* name;
    // A std::string, so that the literals with the s suffix keep their NUL bytes. As a plain C
    // string, the container cases would end after 9 bytes, at the first NUL behind the magic and
    // the 01.
    std::string bytes;
    const char* message;  // after "xfert2: <path>"
  };
  // The cases go one step deeper each time: no container at all, a container without section 1, a
  // section 1 too small for its count of entries, and one too small for the count itself. In
  // short.kw, 3 entries would need 2 + 3 * 14 = 44 bytes, but the section has 16.
  const Case cases[] = {
      {"text.kw", "keyword\tgroup\n", " is not a keyword file with definitions (set T1KW, section 1)"},
      // The directory names set T1KW, section 2 only.
      {"other.kw",
       "QVKWFILE" "\x01\x00\x00\x00" "T1KW\0\0\0\0" "\x02\x00\x00\x00" "\x20\x00\x00\x00" "\x02\x00\x00\x00"
       "\x00\x00"s,
       " is not a keyword file with definitions (set T1KW, section 1)"},
      // Section 1 announces 3 entries but holds one.
      {"short.kw",
       "QVKWFILE" "\x01\x00\x00\x00" "T1KW\0\0\0\0" "\x01\x00\x00\x00" "\x20\x00\x00\x00" "\x10\x00\x00\x00"
       "\x03\x00" "\x22\x4E\0\0\0\0\x01\0\0\0\0\0\0\0"s,
       ": the definitions section holds fewer than its 3 entries"},
      // Section 1 of one byte: no room for the count.
      {"tiny.kw",
       "QVKWFILE" "\x01\x00\x00\x00" "T1KW\0\0\0\0" "\x01\x00\x00\x00" "\x20\x00\x00\x00" "\x01\x00\x00\x00"
       "\x00"s,
       ": the definitions section is shorter than its count"},
  };
  for (const Case& c : cases) {
    std::string path = WriteTempFile(c.name, c.bytes);
    ChildOutput run = RunChild({kXfert2, "keywords", "list", path});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_NE(run.err.find("xfert2: " + path + c.message + "\n"), std::string::npos) << c.name << ":\n" << run.err;
    // Nothing may be printed before the file has been checked, not even the header line.
    EXPECT_EQ(run.out, "") << c.name;
  }
}

TEST(Xfert2Keywords, TheBuildCompilesTheBundledDefinitionsNextToXfert2) {
  std::string tsvPath = std::string(QV_SOURCE_DIR) + "/data/t2-keywords.tsv";
  // Filled by the parser inside the test process, to work out the expected listing without relying
  // on the binary under test.
  std::vector<KwDef> defs;
  std::string error;
  ASSERT_TRUE(ParseKeywordTsv(ReadWholeFile(tsvPath), tsvPath, &defs, &error)) << error;

  // The build has to put t2.kw in the same directory as the xfert2 binary; the path is derived
  // from the binary's own.
  std::string kw = (std::filesystem::path(kXfert2).parent_path() / "t2.kw").string();
  ASSERT_TRUE(std::filesystem::exists(kw)) << kw;
  ChildOutput list = RunChild({kXfert2, "keywords", "list", kw});
  ASSERT_EQ(list.status, 0) << list.err;
  // Both sides are in the plain form, so comments in the bundled file make no difference. A t2.kw
  // left over from older definitions fails here.
  EXPECT_EQ(list.out, FormatKeywordTsv(defs));

  // xfert2 transfer finds it without --keywords.
  ChildOutput run = RunChild({kXfert2, "transfer", std::string(QV_SOURCE_DIR) + "/data/samples/sample_ct2.txt",
                              "--db", TestTempDir() + "/default.db"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Checks that a message is absent, so this text has to be kept in step with the wording transfer
  // prints, or the check would pass whatever happens.
  EXPECT_EQ(run.err.find("not found; keyword definitions are empty"), std::string::npos) << run.err;
}

TEST(Xfert2Keywords, BadArgumentsGiveAUsageError) {
  // A valid input file, so the case that passes it to build can fail only for want of the -o
  // option.
  std::string tsv = WriteTempFile("args.tsv", kHeader);
  const std::vector<std::vector<std::string>> cases = {
      {"keywords"},
      {"keywords", "frobnicate"},
      {"keywords", "build"},
      {"keywords", "build", tsv},
      {"keywords", "list"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> argv = {kXfert2};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOutput run = RunChild(argv);
    std::string shown;
    // Joins the arguments into the command as typed, so a failure names the case that caused it.
    for (const std::string& arg : args) shown += " " + arg;
    EXPECT_NE(run.status, 0) << "xfert2" << shown;
    EXPECT_NE(run.err.find("Run with --help for more information."), std::string::npos)
        << "xfert2" << shown << ":\n" << run.err;
    EXPECT_EQ(run.out, "") << "xfert2" << shown;
  }
}

}  // namespace
