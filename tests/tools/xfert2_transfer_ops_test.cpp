// Tests of xfert2 transfer as a separate process: the per-client report, --dry-run,
// --resume and the refusal of a second plain run, --log, and the exit status and message
// of every way a run can end, bad input files included.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/fault_run.h"
#include "support/field_file.h"
#include "support/text_lines.h"
#include "block_list.h"
#include "sha256.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int kTp2 = 1;
// These numbers are the keys of the field texts given to ExtractionByField. A client without the
// first is reported as "no name"; one whose year-end lies in 1985 is read and reported too, but
// not transferred.
constexpr int kFieldName = 2241;
constexpr int kFieldYearEnd = 2385;

// One transferred client, one skipped by its year, one not transferred for want of a name.
std::string ThreeClientFile() {
  return ExtractionByField(kTp2, {{{kFieldName, "Alpha Trading Ltd."}, {kFieldYearEnd, "31-12-2023"}},
                                  {{kFieldName, "Old Harbour Ltd."}, {kFieldYearEnd, "31-12-1985"}},
                                  {{kFieldYearEnd, "30-06-2024"}}});
}

// Line numbers of the lines after the header and after each "#####" separator.
std::vector<long> BlockFirstLines(const std::string& bytes) {
  // The expected line numbers are worked out from the bytes, not taken from xfert2. For a header,
  // a, #####, b, ##### the result is 2 and 4. It knows just LF line ends and separators of exactly
  // five #, which is what the generated files contain.
  std::vector<long> first;
  std::istringstream in(bytes);
  std::string line;
  long number = 0;
  bool next = false;
  while (std::getline(in, line)) {
    ++number;
    // The flag is used before it is set again, so it always speaks of the line before. After the
    // last separator no line follows, and no further number is added.
    if (next) first.push_back(number);
    next = number == 1 || line == "#####";
  }
  return first;
}

long long QueryInt(const std::string& db, const std::string& sql) {
  sqlite3* conn = nullptr;
  // -1 stands for every failure: a missing file, a missing table or a query without a row. No
  // count can be -1, so a comparison with an expected count then fails.
  long long value = -1;
  // Opened for reading only, so that asking about a database that should not exist cannot create
  // it, and a check cannot change the file it looks at.
  if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
      value = sqlite3_column_int64(q, 0);
    // The statement must be finalized before the connection is closed, since sqlite3_close refuses
    // while one is still open. Both calls accept a null pointer, so the failed paths need no
    // branch of their own.
    sqlite3_finalize(q);
  }
  sqlite3_close(conn);
  return value;
}

std::vector<std::string> Transfer(const std::string& file, const std::string& db,
                                  std::vector<std::string> extra = {}) {
  // The database is named in every call, so no run falls back to clients.db in the working
  // directory. The extra options go last, after the file they apply to.
  std::vector<std::string> args = {kXfert2, "transfer", file, "--db", db};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The cells of a CSV row without quoted texts.
std::vector<std::string> Cells(const std::string& row) {
  // A comma inside quotes would split a cell, and an empty cell at the end of the row is dropped.
  // Callers therefore check the size and use the first five: position, first line, transferred,
  // account, name.
  std::vector<std::string> cells;
  std::stringstream in(row);
  std::string cell;
  while (std::getline(in, cell, ',')) cells.push_back(cell);
  return cells;
}

// The row without its seconds column, which comes before the five note counts.
std::string WithoutSeconds(const std::string& csvLine) {
  // It works from the right, so commas earlier in the row do no harm. From
  // "1,2,yes,1,A,,0.012,0,0,0,0,0" five passes move the counts aside, the sixth cuts ",0.012", and
  // the result is "1,2,yes,1,A,,0,0,0,0,0". The row needs at least six commas.
  std::string line = csvLine;
  std::string counts;
  for (int i = 0; i < 6; ++i) {
    size_t comma = line.rfind(',');
    // Each count is put in front of those already saved, because they are met in reverse;
    // appending would turn their order round.
    if (i < 5) counts = line.substr(comma) + counts;
    line.resize(comma);
  }
  return line + counts;
}

// The seconds column of a row.
std::string SecondsOf(const std::string& csvLine) {
  size_t end = csvLine.size();
  // Five steps to the left end at the comma just after the seconds. The search starts at end - 1,
  // since starting at end would find the same comma again.
  for (int i = 0; i < 5; ++i) end = csvLine.rfind(',', end - 1);
  size_t begin = csvLine.rfind(',', end - 1) + 1;
  return csvLine.substr(begin, end - begin);
}

TEST(Xfert2Report, OneRowPerClientReadInCsvAndJsonLines) {
  std::string bytes = ThreeClientFile();
  std::string file = WriteTempFile("three.txt", bytes);
  std::vector<long> first = BlockFirstLines(bytes);
  ASSERT_EQ(first.size(), 3u);
  std::string csv = TestTempDir() + "/three.csv", json = TestTempDir() + "/three.jsonl";
  // One run writes both reports, so the CSV rows and the JSON objects describe the same three
  // clients and can be held against the same expected values.
  ChildOutput run = RunChild(Transfer(file, TestTempDir() + "/three.db",
                                      {"--report", csv, "--report-json", json}));
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<std::string> rows = TextLines(ReadWholeFile(csv));
  ASSERT_EQ(rows.size(), 4u) << ReadWholeFile(csv);
  EXPECT_EQ(rows[0], "position,first_line,transferred,account,name,reason,seconds,unread,number,cut,"
                     "date,dropped");
  // The seconds cannot be predicted, so they are cut out here and checked for their form alone
  // further down: digits, a point and three decimals.
  EXPECT_EQ(WithoutSeconds(rows[1]), "1," + std::to_string(first[0]) + ",yes,1,Alpha Trading Ltd.,,0,0,0,0,0");
  EXPECT_EQ(WithoutSeconds(rows[2]), "2," + std::to_string(first[1]) +
                                         ",no,,Old Harbour Ltd.,year-end date 31-12-1985: year 1985 "
                                         "is not transferred,0,0,0,0,0");
  EXPECT_EQ(WithoutSeconds(rows[3]), "3," + std::to_string(first[2]) + ",no,,,no name,0,0,0,0,0");
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_TRUE(std::regex_match(SecondsOf(rows[i]), std::regex(R"(\d+\.\d{3})"))) << rows[i];

  std::vector<std::string> objects = TextLines(ReadWholeFile(json));
  // The JSON file has one object a line and no header, hence 3 lines where the CSV has 4.
  ASSERT_EQ(objects.size(), 3u);
  nlohmann::json one = nlohmann::json::parse(objects[0]);
  EXPECT_EQ(one["position"], 1);
  EXPECT_EQ(one["first_line"], first[0]);
  EXPECT_EQ(one["transferred"], true);
  EXPECT_EQ(one["account"], 1);
  EXPECT_EQ(one["name"], "Alpha Trading Ltd.");
  EXPECT_TRUE(one["seconds"].is_number());
  nlohmann::json two = nlohmann::json::parse(objects[1]);
  EXPECT_EQ(two["transferred"], false);
  // A client not transferred has null as its account here, while the CSV leaves the cell empty.
  EXPECT_TRUE(two["account"].is_null());
  EXPECT_EQ(two["first_line"], first[1]);
  EXPECT_EQ(nlohmann::json::parse(objects[2])["reason"], "no name");
  // Nothing of xfert2's own reaches standard output.
  EXPECT_EQ(run.out.find("xfert2"), std::string::npos) << run.out;

  // --verbose: one line a client, nothing else about it.
  ChildOutput verbose = RunChild(Transfer(file, TestTempDir() + "/three_v.db", {"--verbose"}));
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  // Each expected text is a whole line with its line end, so anything added after the account or
  // the reason would fail. This run has a database of its own, because three.db already holds the
  // file's clients.
  const std::string expected[] = {
      "xfert2: client 1/3, line " + std::to_string(first[0]) + ", \"Alpha Trading Ltd.\": account 1\n",
      "xfert2: client 2/3, line " + std::to_string(first[1]) +
          ", \"Old Harbour Ltd.\": not transferred: year-end date 31-12-1985: year 1985 is not "
          "transferred\n",
      "xfert2: client 3/3, line " + std::to_string(first[2]) + ", \"\": not transferred: no name\n"};
  for (const std::string& line : expected) EXPECT_NE(verbose.err.find(line), std::string::npos) << line << verbose.err;
  static const std::regex kClientLine("(^|\n)xfert2: client \\d");
  // Exactly three lines may name a client, which rules out a second line about one of them.
  EXPECT_EQ(std::distance(std::sregex_iterator(verbose.err.begin(), verbose.err.end(), kClientLine),
                          std::sregex_iterator()),
            3) << verbose.err;
}

TEST(Xfert2DryRun, MapsEverythingAndLeavesNoFileBehind) {
  std::string dir = TestTempDir() + "/dry";
  std::string tmp = TestTempDir() + "/drytmp";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(tmp);
  // Both places where a file could be left are empty directories the test can look into: dir is
  // the working directory and would hold the database, and TMPDIR sends temporary files to tmp.
  std::vector<std::string> args = {"env", "TMPDIR=" + tmp, kXfert2, "transfer", SamplePath("sample_tp2.txt"),
                                   "--dry-run", "--db", dir + "/clients.db"};
  ChildOutput run = RunChild(args, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("xfert2: 4 clients read, 3 transferred, 1 not transferred"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("dry run: nothing was written to " + dir + "/clients.db"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a file was left in the working directory";
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary file was left behind";

  // Over an existing database: the same account numbers a real run would give, and the
  // database's bytes untouched.
  std::string db = TestTempDir() + "/dry_existing.db";
  // A different sample goes in first, so that the database has accounts and a record of
  // transferred clients for the dry run to read.
  ASSERT_EQ(RunChild(Transfer(SamplePath("sample_ct2.txt"), db)).status, 0);
  std::string before = ReadWholeFile(db);
  ChildOutput again = RunChild(Transfer(SamplePath("sample_tp2.txt"), db, {"--dry-run"}));
  EXPECT_EQ(again.status, 0) << again.err;
  // The dry run must announce the number a real run would start from, one above the highest
  // account stored by the first sample.
  long long highest = QueryInt(db, "SELECT MAX(account) FROM client");
  EXPECT_NE(again.err.find("first new account " + std::to_string(highest + 1) + "\n"), std::string::npos)
      << again.err;
  EXPECT_EQ(ReadWholeFile(db), before);
  // The 3 rows are the clients of the first sample. A dry run that recorded its own 4 clients
  // would make them 7.
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM xfert2_transferred"), 3);  // only the ct2 run's rows
}

// A file with more clients than xfert2 keeps in memory at once: its temporary files are
// gone when the run ends, and a temporary directory that cannot hold them stops the run
// before anything is written, saying so.
TEST(Xfert2DryRun, ALongFilesTemporaryFilesGoWithTheRun) {
  // Ten more than the limit is enough to make the program use temporary files, while keeping the
  // test file close to the smallest that does. It follows the program's own constant, so a new
  // limit needs no change here.
  const int kClients = static_cast<int>(xfert2::kBlocksInMemory) + 10;
  std::string file = GeneratedFile(kClients);
  std::string tmp = TestTempDir() + "/longtmp";
  std::filesystem::create_directories(tmp);
  // SQLite looks at SQLITE_TMPDIR before TMPDIR for its own temporary files, so both point to the
  // directory that is checked afterwards.
  ChildOutput run = RunChild({"env", "TMPDIR=" + tmp, "SQLITE_TMPDIR=" + tmp, kXfert2, "transfer", file,
                              "--dry-run", "--db", TestTempDir() + "/long_dry.db"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("xfert2: " + std::to_string(kClients) + " clients read"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "a temporary file was left behind";

  std::string missing = TestTempDir() + "/no/such/dir";
  std::string db = TestTempDir() + "/long_refused.db";
  // This is a real transfer, not a dry run, so the missing database afterwards shows that the
  // temporary files are tried before the database is created.
  ChildOutput refused = RunChild({"env", "TMPDIR=" + missing, kXfert2, "transfer", file, "--db", db});
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_NE(refused.err.find("xfert2: cannot keep the list of the clients of " + file +
                             " in a temporary file: No such file or directory. Free space in the "
                             "temporary directory or point TMPDIR at one with room, then run the "
                             "transfer again. Nothing was transferred.\n"),
            std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST(Xfert2Rerun, SecondPlainRunIsRefusedAndAgainTransfersOnceMore) {
  std::string db = TestTempDir() + "/rerun.db";
  std::string file = SamplePath("sample_tp2.txt");
  ASSERT_EQ(RunChild(Transfer(file, db)).status, 0);
  long long clients = QueryInt(db, "SELECT COUNT(*) FROM client");
  // Three of the sample's four clients are stored; the counts further down are measured against
  // this number.
  ASSERT_EQ(clients, 3);

  ChildOutput refused = RunChild(Transfer(file, db));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("xfert2: " + file + " was already transferred into " + db), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("--resume"), std::string::npos);
  EXPECT_NE(refused.err.find("--again"), std::string::npos);
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM client"), clients);

  // The same bytes under another name are the same file.
  std::string copy = WriteTempFile("renamed.txt", ReadWholeFile(file));
  // A file is recognised by the SHA-256 of its bytes, not by its path, so a renamed copy is
  // refused with the same status.
  EXPECT_EQ(RunChild(Transfer(copy, db)).status, 2);

  ChildOutput nothingLeft = RunChild(Transfer(file, db, {"--resume"}));
  EXPECT_EQ(nothingLeft.status, 0) << nothingLeft.err;
  EXPECT_NE(nothingLeft.err.find("nothing is left to transfer"), std::string::npos) << nothingLeft.err;
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM client"), clients);

  ChildOutput again = RunChild(Transfer(file, db, {"--again"}));
  EXPECT_EQ(again.status, 0) << again.err;
  // With --again the 3 clients are stored a second time, which makes 6. The record of handled
  // clients stays at 4, the fourth being the one not transferred: it has one entry for each
  // position of the file, not one for each run.
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM client"), 2 * clients);
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM xfert2_transferred"), 4);

  ChildOutput both = RunChild(Transfer(file, db, {"--again", "--resume"}));
  // The two options contradict each other, one repeating the clients already handled and the other
  // leaving them out, so together they are a usage error.
  EXPECT_EQ(both.status, 2) << both.err;
}

// Starts a transfer whose standard error is a one-page pipe nobody drains (--verbose
// fills it with a line per client), interrupts it once the run has begun and returns how
// it ended with everything it wrote.
ChildOutput CancelledRun(const std::vector<std::string>& args) {
  ChildOutput result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  // The small pipe stops the child after a limited number of lines, long before the end of a file
  // of 300 clients, so the interrupt finds it still at work.
  fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
  int out = open("/dev/null", O_WRONLY);
  pid_t pid = StartChild(args, out, pipeFds[1]);
  close(pipeFds[1]);
  close(out);
  std::string err;
  // Waiting for the line of client 5 means that five clients are finished before the interrupt, so
  // both the report and the database have something in them. Single bytes are read to keep the
  // pipe full, and the loop also ends if the child closes its side early.
  char ch;
  while (err.find("client 5/") == std::string::npos && read(pipeFds[0], &ch, 1) == 1) err += ch;
  kill(pid, SIGINT);
  // The rest has to be read before waiting for the child, which may be blocked in a write and
  // could not end otherwise.
  result.err = err + ReadUntilClosed(pipeFds[0]);
  close(pipeFds[0]);
  result.status = WaitChild(pid);
  return result;
}

TEST(Xfert2Resume, AfterACancelTransfersExactlyTheRest) {
  const int kClients = 300;
  std::string file = GeneratedFile(kClients);
  std::string db = TestTempDir() + "/resume.db";
  std::string firstCsv = TestTempDir() + "/first.csv", restCsv = TestTempDir() + "/rest.csv";
  ChildOutput first = CancelledRun(Transfer(file, db, {"--report", firstCsv, "--verbose"}));
  ASSERT_EQ(first.status, 130) << first.err.substr(first.err.size() > 2000 ? first.err.size() - 2000 : 0);
  EXPECT_NE(first.err.find("--resume to transfer the rest"), std::string::npos);
  std::vector<std::string> firstRows = TextLines(ReadWholeFile(firstCsv));
  // These two limits make sure that the cancel fell inside the file: at least five clients besides
  // the header were reported, and at least one of the 300 was left over.
  ASSERT_GT(firstRows.size(), 5u);
  ASSERT_LT(firstRows.size(), kClients + 1u);
  long long storedAfterCancel = QueryInt(db, "SELECT COUNT(*) FROM client");

  ChildOutput rest = RunChild(Transfer(file, db, {"--resume", "--report", restCsv}));
  ASSERT_EQ(rest.status, 0) << rest.err;
  std::vector<std::string> restRows = TextLines(ReadWholeFile(restCsv));

  // Every position once over the two runs, the rest in order after the cancelled part.
  std::vector<int> positions;
  // Row 0 is the header and is passed over. stoi is given the whole row, reads the position at its
  // start and stops at the first comma.
  for (const auto* rows : {&firstRows, &restRows})
    for (size_t i = 1; i < rows->size(); ++i) positions.push_back(std::stoi((*rows)[i]));
  ASSERT_EQ(positions.size(), static_cast<size_t>(kClients));
  // Joined together, the two reports must count 1, 2, 3 up to 300. A client done twice, left out
  // or out of order breaks the row at that place.
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(positions[i], i + 1);

  // The same clients as one whole run, none twice.
  std::string wholeDb = TestTempDir() + "/resume_whole.db";
  std::string wholeCsv = TestTempDir() + "/whole.csv";
  ASSERT_EQ(RunChild(Transfer(file, wholeDb, {"--report", wholeCsv})).status, 0);
  // An uninterrupted run into a database of its own gives the number to compare with. Some of the
  // generated clients may not be transferable, so 300 itself is not expected.
  long long transferred = QueryInt(wholeDb, "SELECT COUNT(*) FROM client");
  EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM client"), transferred);
  EXPECT_LT(storedAfterCancel, transferred);
  std::vector<std::string> wholeRows = TextLines(ReadWholeFile(wholeCsv));
  for (size_t i = 1; i < wholeRows.size(); ++i) {
    // Position, first line, transferred or not and name agree; the account and seconds may not.
    const std::vector<std::string>& part = i < firstRows.size() ? firstRows : restRows;
    // This finds the row of the same client in the partial reports. If the first has 21 lines, the
    // header and clients 1 to 20, whole row 20 is its row 20, and whole row 21 is row 21 - 21 + 1
    // = 1 of the second.
    size_t at = i < firstRows.size() ? i : i - firstRows.size() + 1;
    std::vector<std::string> a = Cells(wholeRows[i]), b = Cells(part[at]);
    ASSERT_GE(a.size(), 5u);
    ASSERT_GE(b.size(), 5u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]) << "first line of client " << a[0];
    EXPECT_EQ(a[2], b[2]) << "client " << a[0];
    EXPECT_EQ(a[4], b[4]) << "client " << a[0];
  }
}

// A file with more clients than xfert2 keeps in memory at once: the clients left for
// --resume, on both sides of each boundary of what it keeps, carry the positions, first
// lines and names a whole run gives them.
TEST(Xfert2Resume, ClientsLeftFarIntoALongFileKeepTheirPositionsAndLines) {
  const int k = static_cast<int>(xfert2::kBlocksInMemory);
  // The file is longer than two full portions of what is kept in memory, so it ends with a third
  // one that is not full.
  const int kClients = 2 * k + 76;
  // These lie on both sides of each boundary, with the first and last clients added. They must be
  // different and in rising order, because the rows of the second report are compared with them
  // one after another.
  const std::vector<int> left = {1, k - 1, k, k + 1, 2 * k, 2 * k + 1, kClients};
  std::vector<FieldTexts> clients;
  for (int i = 1; i <= kClients; ++i)  // every seventh one a year that is not transferred
    clients.push_back({{kFieldName, "Client " + std::to_string(i)}, {kFieldYearEnd, i % 7 == 0 ? "31-12-1985" : "31-12-2023"},
                       {1996, std::to_string(100000000 + i) + "RC0001"}});
  std::string file = WriteTempFile("long_resume.txt", ExtractionByField(kTp2, clients));
  std::string db = TestTempDir() + "/long_resume.db";
  std::string wholeCsv = TestTempDir() + "/long_whole.csv", restCsv = TestTempDir() + "/long_rest.csv";
  ChildOutput whole = RunChild(Transfer(file, db, {"--report", wholeCsv}));
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<std::string> wholeRows = TextLines(ReadWholeFile(wholeCsv));
  ASSERT_EQ(wholeRows.size(), kClients + 1u);

  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
  // Removing the record makes --resume take the client as not yet handled. The client table is
  // left as it is, so a client that was stored before gets a second account, which is why accounts
  // are not compared.
  for (int position : left) {
    std::string sql = "DELETE FROM xfert2_transferred WHERE position = " + std::to_string(position);
    ASSERT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  }
  sqlite3_close(conn);

  ChildOutput rest = RunChild(Transfer(file, db, {"--resume", "--report", restCsv}));
  ASSERT_EQ(rest.status, 0) << rest.err;
  EXPECT_NE(rest.err.find(std::to_string(kClients - left.size()) + " of its " + std::to_string(kClients) +
                          " clients are already handled, " + std::to_string(left.size()) + " left"),
            std::string::npos) << rest.err;
  std::vector<std::string> restRows = TextLines(ReadWholeFile(restCsv));
  // One row for each client left, besides the header; clients already handled are not reported
  // again.
  ASSERT_EQ(restRows.size(), left.size() + 1);
  for (size_t i = 0; i < left.size(); ++i) {
    // Row 0 of the whole report is the header, so the position of a client is also the index of
    // its row.
    std::vector<std::string> a = Cells(wholeRows[left[i]]), b = Cells(restRows[i + 1]);
    ASSERT_GE(a.size(), 5u);
    ASSERT_GE(b.size(), 5u);
    EXPECT_EQ(b[0], std::to_string(left[i]));
    // Position, first line, transferred or not and name; the account may differ.
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]) << "first line of client " << a[0];
    EXPECT_EQ(a[2], b[2]) << "client " << a[0];
    EXPECT_EQ(a[4], b[4]) << "client " << a[0];
  }
}

TEST(Xfert2Resume, RefusesACopyWhoseLineEndsWouldJoinClients) {
  // Client 2's separator ends CR LF and client 3 starts with an empty CR line; without
  // client 2, that CR would become the partner of client 1's LF separator and client 3
  // would lose a line.
  std::string bytes = "#{TP2 V2024\na\n#####\nb\n#####\r\n\rc\n#####\n";
  std::string file = WriteTempFile("joined.txt", bytes);
  std::string db = TestTempDir() + "/joined.db";
  // Transferring another file first creates the database with its tables, so the row inserted
  // below has a table to go into.
  ASSERT_EQ(RunChild(Transfer(SamplePath("sample_ct2.txt"), db)).status, 0);
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
  // This marks client 2 of the file as handled without running it. The hash must be that of the
  // exact bytes, since it ties the row to this file.
  std::string sql = "INSERT INTO xfert2_transferred(file_sha256, position, transferred) VALUES ('" +
                    xfert2::Sha256Hex(bytes) + "', 2, 0)";
  EXPECT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  sqlite3_close(conn);

  ChildOutput run = RunChild(Transfer(file, db, {"--resume"}));
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("xfert2: cannot leave the clients already transferred out of " + file),
            std::string::npos) << run.err;
  // The message points to --again, which takes the file whole and so never has to join the text
  // before and after a client left out.
  EXPECT_NE(run.err.find("--again"), std::string::npos) << run.err;
}

TEST(Xfert2Log, EachClientsLinesFollowALineNamingIt) {
  std::string log = TestTempDir() + "/lib.log";
  std::string file = GeneratedFile(40);
  ChildOutput run = RunChild(Transfer(file, TestTempDir() + "/log.db", {"--log", log, "--report",
                                                                       TestTempDir() + "/log.csv"}));
  // The log has a file of its own here, so standard output must stay empty, and what the library
  // wrote is looked for in that file alone.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string bytes = ReadWholeFile(log);
  ASSERT_NE(bytes, "");
  // Each client line names a client the report has, by position, first line and name.
  std::map<int, std::pair<std::string, std::string>> report;  // position -> first line, name
  for (const std::string& row : TextLines(ReadWholeFile(TestTempDir() + "/log.csv"))) {
    std::vector<std::string> cells = Cells(row);
    // The header row is recognised by its first cell and passed over, because stoi would throw on
    // the word "position".
    if (cells.size() >= 5 && cells[0] != "position") report[std::stoi(cells[0])] = {cells[1], cells[4]};
  }
  static const std::regex kClient("xfert2: client (\\d+), line (\\d+), \"([^\"\n]*)\"\n");
  // previous starts below the first position and each client must be above it, so this catches a
  // client named twice as well as a wrong order.
  int named = 0, previous = 0;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kClient); it != std::sregex_iterator(); ++it) {
    int position = std::stoi((*it)[1]);
    // Checked before the lookups, because operator[] on a map would quietly add an empty entry for
    // a position the report does not have.
    ASSERT_EQ(report.count(position), 1u) << position;
    EXPECT_EQ((*it)[2], report[position].first) << "client " << position;
    EXPECT_EQ((*it)[3], report[position].second) << "client " << position;
    EXPECT_GT(position, previous) << "clients out of order";
    previous = position;
    ++named;
    // A client line is followed by the library's own lines, never by another client line.
    size_t next = it->position() + it->length();
    // next is the offset just after the client's line, and 15 is the length of "xfert2: client ".
    // A client for which the library wrote nothing must therefore get no line, so fewer than 40
    // may be named.
    EXPECT_NE(bytes.compare(next, 15, "xfert2: client "), 0) << "client " << position << " logged nothing";
  }
  EXPECT_GT(named, 0) << bytes.substr(0, 500);

  // The summary counts the lines by message form and names the file.
  static const std::regex kForm("\n  ([0-9,]+) \xC3\x97 (ERROR Cf kw 28806 does not belong in group 28806)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.err, m, kForm)) << run.err;
  // The summary groups digits with commas, so a count printed as 1,234 has to become 1234 before
  // it is compared with the number of times the message stands in the log.
  std::string count = std::regex_replace(std::string(m[1]), std::regex(","), "");
  size_t lines = 0;
  for (size_t at = 0; (at = bytes.find("ERROR Cf kw 28806 does not belong in group 28806", at)) != std::string::npos; ++at)
    ++lines;
  EXPECT_EQ(std::stoul(count), lines);
  EXPECT_NE(run.err.find("xfert2: the library logged "), std::string::npos);
  EXPECT_NE(run.err.find(" into " + log + ":\n"), std::string::npos) << run.err;

  // --quiet takes the list of clients not transferred off standard error, but the library's log is
  // still written.
  ChildOutput quiet = RunChild(Transfer(SamplePath("sample_tp2.txt"), TestTempDir() + "/quiet.db",
                                        {"--quiet", "--log", log}));
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err.find("not transferred"), std::string::npos) << quiet.err;
  EXPECT_NE(ReadWholeFile(log), "");

  ChildOutput badLog = RunChild(Transfer(SamplePath("sample_tp2.txt"), TestTempDir() + "/badlog.db",
                                         {"--log", TestTempDir() + "/no/such/dir/x.log"}));
  EXPECT_EQ(badLog.status, 2);
  EXPECT_NE(badLog.err.find("cannot create the log file " + TestTempDir() + "/no/such/dir/x.log"),
            std::string::npos) << badLog.err;
  // A log file that cannot be created has to be noticed before the database is opened, so that the
  // failed run leaves no trace.
  EXPECT_FALSE(std::filesystem::exists(TestTempDir() + "/badlog.db"));
}

TEST(Xfert2Log, ARefusedRunLeavesTheEarlierLogAndReportAsTheyWere) {
  std::string db = TestTempDir() + "/keep.db", log = TestTempDir() + "/keep.log";
  std::string csv = TestTempDir() + "/keep.csv";
  std::string sample = SamplePath("sample_tp2.txt");
  ASSERT_EQ(RunChild(Transfer(sample, db, {"--log", log, "--report", csv})).status, 0);
  std::string logBefore = ReadWholeFile(log), csvBefore = ReadWholeFile(csv);
  ASSERT_NE(logBefore, "");
  // The same files are named again, and this time the run is refused as already transferred. They
  // may be emptied only once such checks have passed, or the record of the good run would be lost.
  ChildOutput refused = RunChild(Transfer(sample, db, {"--log", log, "--report", csv}));
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_EQ(ReadWholeFile(log), logBefore);
  EXPECT_EQ(ReadWholeFile(csv), csvBefore);
  // Refused for the log file: the report named before it is not emptied either.
  ChildOutput badLog = RunChild(Transfer(sample, TestTempDir() + "/keep2.db",
                                         {"--report", csv, "--log", TestTempDir() + "/no/dir/x.log"}));
  EXPECT_EQ(badLog.status, 2) << badLog.err;
  EXPECT_EQ(ReadWholeFile(csv), csvBefore);

  // Default log files: a second run of the same second gets a file of its own.
  std::string dir = TestTempDir() + "/twologs";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(RunChild(Transfer(sample, dir + "/c.db")).status, 0);
  // Two short runs may well start within one second and so get the same time in their log names.
  // The second must then choose another name and not write over the first.
  ASSERT_EQ(RunChild(Transfer(sample, dir + "/c.db", {"--again"})).status, 0);
  int logs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".log") {
      ++logs;
      EXPECT_NE(ReadWholeFile(entry.path().string()), "") << entry.path();
    }
  EXPECT_EQ(logs, 2);
}

TEST(Xfert2ExitStatus, EachWayARunEndsHasItsStatus) {
  std::string dir = TestTempDir();
  std::string sample = SamplePath("sample_tp2.txt");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;  // in standard error
  };
  // The cases use different database names, because a sample already transferred into one would be
  // refused with 2 and hide the status being tested. junk.db exists beforehand, filled with 4096
  // bytes that are no SQLite file.
  const Case cases[] = {
      {"all handled", Transfer(sample, dir + "/s0.db"), 0, "4 clients read"},
      {"sync full", Transfer(sample, dir + "/s0f.db", {"--sync", "full"}), 0, "4 clients read"},
      {"no header", Transfer(WriteTempFile("nohead.txt", "x\n#####\n"), dir + "/s1.db"), 1,
       "xfert2: " + dir + "/nohead.txt has no header line (its first line reads \"x\"), so the "
       "transfer library would stop before its first client (\"No header at top of input file to "
       "indicate conversion type\")"},
      {"usage", {kXfert2, "transfer", sample, "--sync", "sometimes"}, 2, "Run with --help"},
      {"no database file", Transfer(sample, ":memory:"), 2, "use --dry-run"},
      {"version", Transfer(WriteTempFile("v2023.txt", "#{TP2 V2023\nx\n#####\n"), dir + "/s4.db"), 4,
       "xfert2: " + dir + "/v2023.txt was made for another version"},
      {"database", Transfer(sample, dir + "/missing/dir/s5.db"), 5,
       "xfert2: cannot use the client database " + dir + "/missing/dir/s5.db"},
      {"not a database", Transfer(sample, WriteTempFile("junk.db", std::string(4096, 'j'))), 5,
       "client database " + dir + "/junk.db: file is not a database"},
  };
  for (const Case& c : cases) {
    ChildOutput run = RunChild(c.args);
    EXPECT_EQ(run.status, c.status) << c.what << ":\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ":\n" << run.err;
  }
  // 5 also when a client cannot be stored: the run stops after the last whole client.
  std::string file = GeneratedFile(300);
  std::string db = dir + "/status_stop.db";
  // The child inherits this variable, and with it the database has no room for the 300 clients. It
  // is removed straight after the run, so that later children can store theirs.
  setenv("QVRFLAT_MAX_PAGE_COUNT", "40", 1);
  ChildOutput stopped = RunChild(Transfer(file, db));
  unsetenv("QVRFLAT_MAX_PAGE_COUNT");
  EXPECT_EQ(stopped.status, 5) << stopped.err;
  EXPECT_TRUE(std::regex_search(stopped.err, std::regex("could not store client \\d+ of " + file)))
      << stopped.err;
  // 130 after Ctrl-C: Xfert2Resume and Xfert2Cancel.
}

TEST(Xfert2ExitStatus, HelpAndTheCliPageListTheSameStatuses) {
  ChildOutput help = RunChild({kXfert2, "--help"});
  ASSERT_EQ(help.status, 0);
  ChildOutput transferHelp = RunChild({kXfert2, "transfer", "--help"});
  ASSERT_EQ(transferHelp.status, 0);
  // The page is read from the source tree, so an option or status changed in the program and not
  // in the documentation fails here.
  std::string page = ReadWholeFile(std::string(QV_SOURCE_DIR) + "/docs/cli.md");
  ASSERT_NE(page, "");
  for (const char* option : {"--report", "--report-json", "--dry-run", "--quiet", "--verbose", "--log",
                             "--sync", "--resume", "--again"}) {
    EXPECT_NE(transferHelp.out.find(option), std::string::npos) << option;
    // Just the opening backtick is part of the text searched for, so the page may show the option
    // together with its value inside the same quotes.
    EXPECT_NE(page.find(std::string("`") + option), std::string::npos) << option;
  }
  for (int status : {0, 1, 2, 4, 5, 130}) {
    std::regex line("\n  " + std::to_string(status) + " +[a-z]");
    EXPECT_TRUE(std::regex_search(help.out, line)) << status << ":\n" << help.out;
    EXPECT_TRUE(std::regex_search(transferHelp.out, line)) << status;
    // In the page a status is the first cell of a table row, while both help texts show it as an
    // indented number followed by words.
    EXPECT_NE(page.find("\n| " + std::to_string(status) + " | "), std::string::npos) << status;
  }
}

TEST(Xfert2BadFiles, EachEndsWithAMessageAndADefinedStatus) {
  std::string dir = TestTempDir();
  std::string sample = SamplePath("sample_tp2.txt");
  std::string fifo = dir + "/fifo.txt";
  // Opening a FIFO for reading normally waits until someone opens it for writing, and here nobody
  // does. The program has to refuse it without getting caught in that wait.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string dangling = dir + "/vanished.txt";
  // The link exists but its target does not, so the name is found in the directory while opening
  // it fails.
  std::filesystem::create_symlink(dir + "/gone.txt", dangling);
  // The keyword file is expected in the same directory as the program: the path is cut at its last
  // slash and the file name put in place of the rest.
  std::string kw = std::string(QV_XFERT2_PATH).substr(0, std::string(QV_XFERT2_PATH).rfind('/')) + "/t2.kw";
  std::string kwBytes = ReadWholeFile(kw);
  // This makes sure that a real file was read, so that half of it is a damaged keyword file and
  // not just an empty one.
  ASSERT_GT(kwBytes.size(), 64u);
  std::string cutKw = WriteTempFile("cut.kw", kwBytes.substr(0, kwBytes.size() / 2));
  std::string junkKw = WriteTempFile("junk.kw", "this is no keyword file\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"unreadable extraction file", Transfer(fifo, dir + "/b1.db"), 1,
       "xfert2: cannot read the extraction file " + fifo},
      {"vanished extraction file", Transfer(dangling, dir + "/b2.db"), 1,
       "xfert2: cannot read the extraction file " + dangling},
      {"missing keyword file", Transfer(sample, dir + "/b3.db", {"--keywords", dir + "/none.kw"}), 1,
       "xfert2: cannot read the keyword file " + dir + "/none.kw"},
      {"keyword file cut short", Transfer(sample, dir + "/b4.db", {"--keywords", cutKw}), 1,
       "xfert2: the keyword file " + cutKw + " holds no readable keyword definitions"},
      {"not a keyword file", Transfer(sample, dir + "/b5.db", {"--keywords", junkKw}), 1,
       "xfert2: the keyword file " + junkKw + " holds no readable keyword definitions"},
      {"report file cannot be made", Transfer(sample, dir + "/b6.db", {"--report", dir + "/x/y.csv"}), 2,
       "xfert2: cannot create the report " + dir + "/x/y.csv"},
  };
  for (const Case& c : cases) {
    ChildOutput run = RunChild(c.args);
    EXPECT_EQ(run.status, c.status) << c.what << ":\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ":\n" << run.err;
    EXPECT_EQ(run.out, "") << c.what;
  }
  // Bad input has to be found before the database is created, so none of these runs may leave one.
  for (const char* db : {"/b1.db", "/b3.db", "/b4.db", "/b5.db", "/b6.db"})
    EXPECT_FALSE(std::filesystem::exists(dir + db)) << db << ": the database was touched";

  // A checkpoint file with garbage lines: they are skipped with a log line each, the
  // good one is used and the run ends normally.
  std::string cwd = dir + "/chkpt";
  std::filesystem::create_directories(cwd);
  // Of the four lines, only the third is in the form that is accepted; the last one is a number of
  // 500 digits, too long for an integer type. The unnamed stream is closed at the end of the
  // statement, so the file is complete before the child starts.
  std::ofstream(cwd + "/CHKPT") << "garbage\n\x01\x02\x03\n77 5 123456789RC0001\n" << std::string(500, '9') << "\n";
  ChildOutput run = RunChild(Transfer(sample, cwd + "/c.db", {"--log", "-"}), cwd);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Skipped line 1 of CHKPT"), std::string::npos) << run.out;
  // Exactly one number is taken over, the one from the good line. The messages are on standard
  // output because the run was given --log with a dash.
  EXPECT_NE(run.out.find("Read 1 account numbers from old check point file"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("4 clients read"), std::string::npos) << run.err;
}

}  // namespace
