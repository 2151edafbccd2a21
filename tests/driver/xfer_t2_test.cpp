// The transfer exports: callback registration, progress reports per client (into a
// temporary client database), cancel, version mismatch, the client count and the name
// and year test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/account_table.h"
#include "driver/client_selection.h"
#include "driver/step_bytes.h"
#include "extract/transfer_context.h"
#include "mapping/mapping.h"
#include "platform/platform.h"
#include "qvrxfrt2.h"
#include "record/fixed_record.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/kw_defs.h"
#include "support/host_db.h"
#include "support/stdio_redirect.h"

namespace {

// Holds its own copy of the text, so a test can read it after the callback and the run have
// returned.
struct Report {
  int code;
  std::string text;
};

// Each fixture or test owns one and registers its address as the callback context. Reports are
// kept in arrival order, which lets tests check the sequence as well as the content.
struct Recorder {
  std::vector<Report> reports;
  int cancelAfter = -1;  // answer -1 on this report (0-based), -1: never
};

// The report is stored before the answer is chosen, so the cancelled report is recorded too. With
// cancelAfter 0 the first report makes the size 1, and 1 - 1 == 0 answers -1. With cancelAfter -1
// no index can match, because the smallest one is 0.
int RecordingCallback(void* context, int code, char* text) {
  Recorder* r = static_cast<Recorder*>(context);
  r->reports.push_back({code, text});
  return static_cast<int>(r->reports.size()) - 1 == r->cancelAfter ? -1 : 0;
}

// A global, because the message box hook gets no context pointer through which a test could pass
// its own storage.
std::string g_lastBox;
void RecordBox(const char* text, const char*) { g_lastBox = text; }

// Every test gets a fresh recorder and client database, while the callback registration and the
// merged count live on in the process from one test to the next. Tests therefore compare the count
// with its value before the run.
class XferT2 : public testing::Test {
 protected:
  void SetUp() override { XferT2_SetCallBack(1, &m_rec, RecordingCallback); }
  // The registration holds the address of m_rec, which dies with the fixture, so it must be
  // dropped here before another test starts a run.
  void TearDown() override { XferT2_SetCallBack(1, nullptr, nullptr); }

  // Returns the code of Xfer_T2. Tests that check the log call Xfer_T2 directly, since the capture
  // here swallows it.
  int Run(const std::string& path) {
    StdoutCapture quiet;  // the library's log lines are not part of these checks
    char kw[] = "/nonexistent.kw";
    return Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1);
  }

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Report& r : m_rec.reports) codes.push_back(r.code);
    return codes;
  }

  // The query yields one row per client, so the row count is the number of clients written.
  int Clients() { return QueryRows(m_db.Path(), "SELECT 1 FROM client"); }

  Recorder m_rec;
  CwdGuard m_cwd{TestTempDir()};  // no checkpoint file there
  TempHostDb m_db;
};

// Builds the two fields the tests vary: the name in 2241 and the date in 2385. Either one can keep
// a client from being transferred.
FieldTexts Client(const std::string& name, const std::string& yearEnd) {
  return {{2241, name}, {2385, yearEnd}};
}

// The first client gives two step reports (10, 10) and then 11 with its account and name. The
// second, with year 1985, and the third, without a name, give one 12 each. That makes five
// reports, one client merged and one row in the database.
TEST_F(XferT2, EveryClientIsReported) {
  std::string path = WriteTempFile(
      "three.txt", ExtractionByField(1, {Client("A Inc", "31-12-2024"), Client("B Ltd", "31-12-1985"),
                                         Client("", "31-12-2024")}));
  int merged = XferT2_GetNumberMerged();
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(Codes(), (std::vector<int>{10, 10, 11, 12, 12}));
  // An assertion that stops the test, because the lines below index reports up to 4.
  ASSERT_EQ(m_rec.reports.size(), 5u);
  // The account number is not known in advance, so it is read from the text and the whole text is
  // rebuilt from it. For example, "7 A Inc" gives 7 and matches, while a padded "007 A Inc" would
  // not.
  int account = std::atoi(m_rec.reports[2].text.c_str());
  EXPECT_EQ(m_rec.reports[2].text, std::to_string(account) + " A Inc");
  for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_EQ(m_rec.reports[i].text, "") << i;
  EXPECT_EQ(XferT2_GetNumberMerged(), merged + 1);
  EXPECT_EQ(Clients(), 1);
}

// Whether every cache of the transfer's context is empty.
bool ContextEmpty() {
  const TransferContext& c = Transfer();
  return c.source == nullptr && c.lineLen == nullptr && c.highestIdx == 0 &&
         c.textBits.bits == nullptr && c.textBits.ruleBits == nullptr &&
         c.textBits.positionField == nullptr && c.textBits.marked == nullptr &&
         c.store == nullptr && c.storeSerial == 0 && c.gifi == nullptr && c.accounts == nullptr;
}

// Expects a bool as context, not a Recorder. Each report with code 10 overwrites the flag, so the
// last one decides. The answer 0 lets the run go on.
int NoteContextAtReport(void* context, int code, char*) {
  if (code == 10) {
    const TransferContext& c = Transfer();
    *static_cast<bool*>(context) = c.source != nullptr && c.lineLen != nullptr &&
                                   c.textBits.bits != nullptr && c.store != nullptr &&
                                   c.accounts != nullptr;
  }
  return 0;
}

// The run owns the transfer's context: what a caller left in it before goes, the run's
// own caches are there while it runs, and nothing of them is left when it returns, on
// the way of a whole run and of a version mismatch alike.
TEST_F(XferT2, TheRunResetsItsContextBeforeAndAfter) {
  {
    std::unique_ptr<TestDefs> defs = MakeTestDefs("26901 26901 0 2 0 0 0 0");
    StepBytes(defs->defs.get(), [](TableMgr* store) { Map26901(store); });
  }
  // These two assertions prove that something is left over for the run to clear. Without them the
  // later check for an empty context could pass with nothing to reset.
  ASSERT_NE(Transfer().store, nullptr);
  ASSERT_NE(Transfer().gifi, nullptr);
  bool cachesDuringRun = false;
  // Takes the place of the fixture's callback of type 1, so m_rec receives nothing in this test.
  XferT2_SetCallBack(1, &cachesDuringRun, NoteContextAtReport);
  std::string path = WriteTempFile("one.txt", ExtractionByField(1, {Client("A Inc", "31-12-2024")}));
  EXPECT_EQ(Run(path), 0);
  EXPECT_TRUE(cachesDuringRun);
  EXPECT_TRUE(ContextEmpty());
  // An account table a caller left (read outside a run) goes with the rest.
  std::vector<unsigned char> fixed(FIXED_REC_SIZE);
  ReadCheckpoint(fixed.data(), 1);
  ASSERT_FALSE(AccountTableFull());
  std::string wrong = WriteTempFile("v2023.txt", "#{TP2 V2023\n#####\n");
  QvSetMessageBoxHook(RecordBox);
  EXPECT_EQ(Run(wrong), 4);
  QvSetMessageBoxHook(nullptr);
  EXPECT_TRUE(ContextEmpty());
  SetFixedRecord(nullptr);
}

TEST_F(XferT2, WithoutDatabaseOneLineAndNothingRead) {
  m_db.Close();
  std::string two = WriteTempFile(
      "two.txt", ExtractionByField(1, {Client("A Inc", "31-12-2024"), Client("B Ltd", "31-12-1999")}));
  // Not even opened: a missing file does not end the process either.
  for (const std::string& path : {two, TestTempDir() + "/missing.txt"}) {
    int merged = XferT2_GetNumberMerged();
    // Created anew for each path, so that each run must print exactly this one line.
    StdoutCapture log;
    char kw[] = "/nonexistent.kw";
    EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1), 3) << path;
    EXPECT_EQ(log.End(), "No client database is open: nothing transferred\n") << path;
    EXPECT_TRUE(m_rec.reports.empty()) << path;
    EXPECT_EQ(XferT2_GetNumberMerged(), merged) << path;
  }
}

TEST_F(XferT2, RunWithoutCallbackGoesToTheEnd) {
  XferT2_SetCallBack(1, nullptr, nullptr);
  std::string path = WriteTempFile("two.txt", ExtractionByField(5, {Client("A", "31-12-2024"),
                                                                    Client("B", "31-12-2024")}));
  int merged = XferT2_GetNumberMerged();
  EXPECT_EQ(Run(path), 0);
  EXPECT_TRUE(m_rec.reports.empty());
  EXPECT_EQ(XferT2_GetNumberMerged(), merged + 2);
  EXPECT_EQ(Clients(), 2);
}

// Each of these clients has a year that is not transferred and gives a single report. Answering -1
// to the first leaves the other two unvisited, and the run still returns 0.
TEST_F(XferT2, CancelEndsThisRunOnly) {
  std::string path = WriteTempFile(
      "three.txt", ExtractionByField(7, {Client("A", "31-12-1985"), Client("B", "31-12-1985"),
                                         Client("C", "31-12-1985")}));
  m_rec.cancelAfter = 0;
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(m_rec.reports.size(), 1u);
  // A new run starts uncancelled and walks the whole file.
  m_rec.reports.clear();
  // Clearing the reports restarts the index that cancelAfter is compared with, and -1 turns
  // cancelling off for the second run.
  m_rec.cancelAfter = -1;
  EXPECT_EQ(Run(path), 0);
  EXPECT_EQ(m_rec.reports.size(), 3u);
}

// The first of A's step reports is answered with -1. A is still completed, but B is not started,
// so the count rises by one and not by two.
TEST_F(XferT2, CancelOnAStepReportFinishesTheClient) {
  std::string path = WriteTempFile(
      "two.txt", ExtractionByField(1, {Client("A", "31-12-2024"), Client("B", "31-12-2024")}));
  m_rec.cancelAfter = 0;
  int merged = XferT2_GetNumberMerged();
  EXPECT_EQ(Run(path), 0);
  // No second step report and no code 11, but the client is written whole and counted.
  EXPECT_EQ(Codes(), (std::vector<int>{10}));
  EXPECT_EQ(XferT2_GetNumberMerged(), merged + 1);
  EXPECT_EQ(Clients(), 1);
  // A row stored for the client's year shows that its records were written despite the cancel, and
  // not only its entry in client.
  EXPECT_EQ(QueryRows(m_db.Path(), "SELECT 1 FROM member_record WHERE year = 2024 AND record = 22"), 1);
}

TEST_F(XferT2, VersionMismatchShowsTheMessageAndReturnsFour) {
  QvSetMessageBoxHook(RecordBox);
  // The context test above leaves the same message in this global, so without clearing it a run
  // that shows no box could still pass.
  g_lastBox.clear();
  std::string path = WriteTempFile("old.txt", "#{TP2 V2023\nA\n#####\n");
  EXPECT_EQ(Run(path), 4);
  QvSetMessageBoxHook(nullptr);
  EXPECT_EQ(g_lastBox, "ERROR! Conversion extraction utility version does not match Qvora.");
  EXPECT_TRUE(m_rec.reports.empty());
}

TEST_F(XferT2, UnknownTypeEndsTheProcess) {
  std::string path = WriteTempFile("xyz.txt", "#{XYZ V2024\n");
  // The statement runs in a child process, so the exit does not end the test program. EXPECT_EXIT
  // matches only the child's stderr, hence the redirection of stdout. The anchors in the pattern
  // demand that nothing else is printed.
  EXPECT_EXIT({ StdoutToStderr(); char kw[] = ""; Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1); },
              testing::ExitedWithCode(1), "^Unknown conversion type >XYZ V2024<\n$");
}

TEST_F(XferT2, UnreadableFilesEndTheProcessWithTheirMessage) {
  // The binary case passes its length of 10 explicitly, since a string built from the literal
  // alone would stop at the first of the two zero bytes.
  struct {
    const char* name;
    std::string path;
    const char* message;
  } cases[] = {
      {"missing file", TestTempDir() + "/missing.txt", "^Couldn't open file .*/missing.txt\n$"},
      {"empty file", WriteTempFile("empty.txt", ""),
       "^No header at top of input file to indicate conversion type\n$"},
      {"no header", WriteTempFile("noheader.txt", "A Inc\n#####\n"),
       "^No header at top of input file to indicate conversion type\n$"},
      {"only separators", WriteTempFile("seps.txt", "#####\n#####\n"),
       "^No header at top of input file to indicate conversion type\n$"},
      {"binary bytes", WriteTempFile("binary.txt", std::string("\x89PNG\r\n\x1a\n\0\0", 10)),
       "^No header at top of input file to indicate conversion type\n$"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT({ StdoutToStderr(); char kw[] = ""; Xfer_T2(0, c.path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1); },
                testing::ExitedWithCode(1), c.message)
        << c.name;
  }
  EXPECT_TRUE(m_rec.reports.empty());
}

TEST_F(XferT2, LongNameIsCutToEightyCharacters) {
  // The client is transferred in spite of the long name: 100 characters go in, and the final
  // report carries the account, a space and the first 80.
  std::string name(100, 'x');
  std::string path = WriteTempFile("long.txt", ExtractionByField(1, {Client(name, "31-12-2024")}));
  EXPECT_EQ(Run(path), 0);
  ASSERT_EQ(Codes(), (std::vector<int>{10, 10, 11}));
  int account = std::atoi(m_rec.reports[2].text.c_str());
  EXPECT_EQ(m_rec.reports[2].text, std::to_string(account) + " " + std::string(80, 'x'));
}

// Only types 1 and 2 are accepted; the values just outside, 0 and 3, give -1.
TEST(XferT2Callback, SetCallBackTypes) {
  Recorder rec;
  EXPECT_EQ(XferT2_SetCallBack(3, &rec, RecordingCallback), -1);
  EXPECT_EQ(XferT2_SetCallBack(0, &rec, RecordingCallback), -1);
  EXPECT_EQ(XferT2_SetCallBack(2, &rec, RecordingCallback), 0);
  // The second callback is stored only: a run reports nothing through it.
  std::string path = WriteTempFile("one.txt", ExtractionByField(1, {Client("A", "31-12-2024")}));
  // Without an open database the run would return 3 and report nothing anyway, which would prove
  // nothing about the second callback.
  TempHostDb db;
  StdoutCapture quiet;
  char kw[] = "";
  EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1), 0);
  EXPECT_TRUE(rec.reports.empty());
  // Drops the pointer to the local rec before it goes out of scope.
  EXPECT_EQ(XferT2_SetCallBack(2, nullptr, nullptr), 0);
}

// A run counts once however long it is, so ten hashes give 1 and not 2. In the block cases the
// hashes start at offset 31997, leaving three in the first block and three or two in the next.
// Neither part reaches five alone, so the length must carry over the boundary.
TEST(XferT2ClientCount, CountsRunsOfFiveOrMoreHashes) {
  struct {
    const char* name;
    std::string bytes;
    int count;
  } cases[] = {
      {"ten hashes once", "##########\n", 1},
      {"four not at all", "####\n", 0},
      {"two separators", "#{TP2 V2024\na\n#####\nb\n#####\n", 2},
      {"run inside a line", "x#####y\n", 1},
      {"empty file", "", 0},
      // A run across the first 32000-byte block boundary counts once.
      {"run spans two blocks", std::string(31997, 'a') + "######\n", 1},
      {"run of exactly five split 3+2", std::string(31997, 'a') + "#####b", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XferT2_GetClientCount(WriteTempFile("count.txt", c.bytes).c_str()), c.count) << c.name;
  // A file that cannot be opened counts as 0 here, whereas Xfer_T2 ends the process for a missing
  // file.
  EXPECT_EQ(XferT2_GetClientCount("/nonexistent/file.txt"), 0);
  EXPECT_EQ(XferT2_GetClientCount(nullptr), 0);
}

// The pairs 1980/1981 and 1997/1998 mark both edges of the span of years that is turned down. An
// empty name or date is refused as well.
TEST(TransferTest, NameAndYear) {
  struct {
    const char* name;
    const char* date;
    bool transferred;
  } cases[] = {
      {"A Inc", "31-12-2024", true},  {"A Inc", "31-12-1999", true},
      {"A Inc", "31-12-1998", true},  {"A Inc", "31-12-1980", true},
      {"A Inc", "31-12-1985", false}, {"A Inc", "31-12-1981", false},
      {"A Inc", "31-12-1997", false}, {"", "31-12-2024", false},
      {"A Inc", "", false},
      // Dates without a four-digit year would land in year 0 or 23.
      {"A Inc", "dec 31, 2023", false}, {"A Inc", "31-12-23", false},
      {"A Inc", "31-12", false},
      // Beyond four digits the following year, which the client's writes use, could
      // overflow.
      {"A Inc", "31-12-9999", true}, {"A Inc", "31-12-10000", false},
      {"A Inc", "31-12-2147483647", false}, {"A Inc", "31-12-99999999999", false},
  };
  for (const auto& c : cases) {
    int year = YearOfDate(c.date);
    EXPECT_EQ(IsTransferred(c.name, c.date, year), c.transferred) << c.name << " " << c.date;
  }
  EXPECT_EQ(YearOfDate("31-12-2024"), 2024);
  EXPECT_EQ(YearOfDate("31-12-"), 0);
  // The largest int is still read as a year; refusing it is left to IsTransferred, as the table
  // above shows. One more no longer fits and gives 0, as does a value below the smallest int.
  EXPECT_EQ(YearOfDate("31-12-2147483647"), 2147483647);
  EXPECT_EQ(YearOfDate("31-12-2147483648"), 0);
  EXPECT_EQ(YearOfDate("31-12--2147483649"), 0);
}

}  // namespace
