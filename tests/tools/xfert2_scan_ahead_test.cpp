// A plain run makes its pass over the file (digest and blocks) beside its other checks and
// the library's first client: what it stores and shows is what a run that made the pass
// first stores and shows, a run refused at that first client changes no file, and where
// two checks fail the message is the one of the check such a run makes first.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "library_log.h"
#include "qvrflat/qvrflat.h"
#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/fault_run.h"
#include "support/field_file.h"
#include "support/headless_run.h"
#include "block_list.h"
#include "transfer_run.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int kTp2 = 1;
constexpr int kFieldName = 2241;
constexpr int kFieldYearEnd = 2385;

std::vector<std::string> Transfer(const std::string& file, const std::string& db,
                                  std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {kXfert2, "transfer", file, "--db", db};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Every row of the database's tables in one text, the ledger's time of handling left out.
std::string Rows(const std::string& db) {
  sqlite3* conn = nullptr;
  std::string rows;
  if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "(no database)";
  for (const char* sql :
       {"SELECT account, stamp, year, hex(qvdbrec) FROM client ORDER BY account",
        "SELECT account, year FROM family_file ORDER BY account, year",
        "SELECT account, year, member_id, record, hex(data) FROM member_record ORDER BY 1, 2, 3, 4",
        "SELECT file_sha256, position, transferred, account, file_name FROM xfert2_transferred "
        "ORDER BY file_sha256, position"}) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(conn, sql, -1, &q, nullptr) != SQLITE_OK) {
      rows += std::string("(") + sqlite3_errmsg(conn) + ")\n";
      continue;
    }
    while (sqlite3_step(q) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(q); ++i) {
        const unsigned char* text = sqlite3_column_text(q, i);
        rows += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        rows += '|';
      }
      rows += '\n';
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(conn);
  return rows;
}

// Standard error with what moves from run to run made steady: the seconds and the
// default log file's stamp, and the database's directory.
std::string Steady(std::string err, const std::string& dir) {
  err = std::regex_replace(err, std::regex("[0-9]+\\.[0-9]+ seconds"), "S seconds");
  err = std::regex_replace(err, std::regex("\\.[0-9]{8}-[0-9]{6}\\.log"), ".STAMP.log");
  for (size_t at; (at = err.find(dir)) != std::string::npos;) err.replace(at, dir.size(), "DIR");
  return err;
}

std::string FreshDir(const std::string& name) {
  std::string dir = TestTempDir() + "/ahead_" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// --skip-existing on an empty database leaves nothing out, and its run makes the pass
// first: the same run as a plain one, but for when the pass is made.
TEST(Xfert2ScanAhead, ARunWithThePassAheadStoresAndShowsWhatARunWithThePassFirstDoes) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"samples", SamplePath("sample_tp2.txt"), {}},
      {"verbose_report", SamplePath("sample_ct2.txt"), {"--verbose", "--report", "report.csv"}},
      {"no_client", WriteTempFile("ahead_empty.txt", ExtractionHeader(kTp2)), {}},
      // Past the blocks kept in memory, so the pass's list goes to its temporary file.
      {"long", GeneratedFile(static_cast<int>(xfert2::kBlocksInMemory) + 40), {"--quiet"}},
      {"first_not_transferred",
       WriteTempFile("ahead_first_skipped.txt",
                     ExtractionByField(kTp2, {{{kFieldName, "Old Harbour Ltd."}, {kFieldYearEnd, "31-12-1985"}},
                                              {{kFieldName, "Alpha Trading Ltd."}, {kFieldYearEnd, "31-12-2023"}}})),
       {"--notes", "notes.csv"}},
  };
  for (const Case& c : cases) {
    std::string results[2], errors[2], reports[2], notes[2];
    for (int first = 0; first < 2; ++first) {
      std::string dir = FreshDir(std::string(c.name) + (first ? "_first" : "_ahead"));
      std::vector<std::string> extra = c.extra;
      if (first) extra.push_back("--skip-existing");
      std::vector<std::string> args = {"env", "XFERT2_TIME32=1700000000", kXfert2, "transfer", c.file,
                                       "--db", "clients.db"};
      args.insert(args.end(), extra.begin(), extra.end());
      ChildOutput run = RunChild(args, dir);
      ASSERT_EQ(run.status, 0) << c.name << (first ? " first" : " ahead") << "\n" << run.err;
      results[first] = Rows(dir + "/clients.db");
      errors[first] = Steady(run.err, dir);
      reports[first] = std::regex_replace(ReadWholeFile(dir + "/report.csv"), std::regex(",[0-9.]+,"), ",S,");
      notes[first] = ReadWholeFile(dir + "/notes.csv");
    }
    EXPECT_EQ(results[0], results[1]) << c.name;
    EXPECT_EQ(results[0].find("|\n") != std::string::npos, c.file != cases[2].file) << c.name << ": rows";
    EXPECT_EQ(errors[0], errors[1]) << c.name;
    EXPECT_EQ(reports[0], reports[1]) << c.name;
    EXPECT_EQ(notes[0], notes[1]) << c.name;
  }
}

// The second plain run of a file is refused at the library's first client, once the
// digest is known: the database, the report and the log of the first run keep their
// bytes, no notes file or default log is made, and the refusal is all it says.
TEST(Xfert2ScanAhead, ASecondPlainRunIsRefusedWithoutChangingAFile) {
  std::string dir = FreshDir("refused");
  std::string file = SamplePath("sample_tp2.txt");
  std::vector<std::string> outputs = {"--report", dir + "/report.csv", "--log", dir + "/run.log"};
  ASSERT_EQ(RunChild(Transfer(file, "clients.db", outputs), dir).status, 0);
  std::string db = dir + "/clients.db";
  std::string dbBytes = ReadWholeFile(db), report = ReadWholeFile(dir + "/report.csv");
  std::string log = ReadWholeFile(dir + "/run.log");
  ASSERT_FALSE(report.empty());
  ASSERT_FALSE(log.empty());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());

  for (const std::vector<std::string>& extra :
       {outputs, std::vector<std::string>{"--notes", dir + "/notes.csv"}, std::vector<std::string>{}}) {
    ChildOutput refused = RunChild(Transfer(file, "clients.db", extra), dir);
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(refused.err.rfind("xfert2: " + file + " was already transferred into clients.db (4 of its 4 clients "
                                "are recorded there, the file known by its SHA-256 ", 0),
              0u)
        << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(ReadWholeFile(db), dbBytes);
    EXPECT_EQ(ReadWholeFile(dir + "/report.csv"), report);
    EXPECT_EQ(ReadWholeFile(dir + "/run.log"), log);
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, names) << "a refused run left a file";
  }
}

// Where two checks fail, the message is the first one's in the order of a run that makes
// the pass first, whichever finished first here; the other says nothing.
TEST(Xfert2ScanAhead, OfTwoFailedChecksTheFirstInTheRunsOrderIsTheOneShown) {
  std::string dir = FreshDir("order");
  std::string sample = SamplePath("sample_tp2.txt");
  ASSERT_EQ(RunChild(Transfer(sample, "done.db"), dir).status, 0);
  std::string longFile = GeneratedFile(static_cast<int>(xfert2::kBlocksInMemory) + 10);
  std::string missing = dir + "/no/such/dir";
  std::string listFailed = "xfert2: cannot keep the list of the clients of " + longFile +
                           " in a temporary file: No such file or directory. Free space in the "
                           "temporary directory or point TMPDIR at one with room, then run the "
                           "transfer again. Nothing was transferred.\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error, or its start when it ends in "..."
  };
  const Case cases[] = {
      // The ledger check comes before the check of the report's place.
      {"transferred_and_report_place",
       {kXfert2, "transfer", sample, "--db", "done.db", "--report", missing + "/r.csv"},
       2,
       "xfert2: " + sample + " was already transferred into done.db (4 of its 4 clients are recorded there..."},
      // The report's place alone: its message, held while the pass ran, is shown.
      {"report_place",
       {kXfert2, "transfer", sample, "--db", "new.db", "--report", missing + "/r.csv"},
       2,
       "xfert2: cannot create the report " + missing + "/r.csv: No such file or directory; name a file in a "
       "directory you can write to. Nothing was transferred.\n"},
      // The pass comes first of all: neither the keyword file nor the working directory
      // (in the same missing temporary directory) is spoken of.
      {"list_and_keywords",
       {"env", "TMPDIR=" + missing, kXfert2, "transfer", longFile, "--db", "long.db", "--keywords",
        dir + "/none.kw"},
       1,
       listFailed},
      {"list_and_work_dir", {"env", "TMPDIR=" + missing, kXfert2, "transfer", longFile, "--db", "long.db"}, 1,
       listFailed},
  };
  for (const Case& c : cases) {
    ChildOutput run = RunChild(c.args, dir);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    bool prefix = c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0;
    if (prefix) {
      EXPECT_EQ(run.err.rfind(c.err.substr(0, c.err.size() - 3), 0), 0u) << c.name << "\n" << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << "\n" << run.err;
    } else {
      EXPECT_EQ(run.err, c.err) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/new.db")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir + "/long.db")) << c.name;
  }
}

// Before the count of clients is known, the file's size bounds it; where the bound does
// not fit the account numbers left, the run waits for the count, which decides.
TEST(Xfert2ScanAhead, TheCountDecidesWhereTheFileSizeLeavesNoRoom) {
  std::string dir = FreshDir("room");
  std::string sample = SamplePath("sample_tp2.txt");  // 4 clients, 3 of them transferred
  struct Case {
    long first;
    int status;
    const char* err;  // in standard error
  };
  const Case cases[] = {
      {2147483644, 0, "first new account 2147483644\n"},
      {2147483645, 5, "xfert2: no room for 4 new account numbers from 2147483645 in c2147483645.db (the largest "
                      "is 2147483647); transfer into a new database with --db. Nothing was transferred.\n"},
  };
  for (const Case& c : cases) {
    std::string db = "c" + std::to_string(c.first) + ".db";
    ChildOutput run = RunChild(Transfer(sample, db, {"--first-account", std::to_string(c.first)}), dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::exists(dir + "/" + db), c.status == 0) << run.err;
  }
}

// The library can end the process before its first report (a file changed under the
// run): the run's start is made in the exit handler first, and a run refused there ends
// with the refusal's status and message alone, its new database taken away.
TEST(Xfert2ScanAheadDeathTest, ALibraryEndBeforeTheFirstClientStartsOrRefusesTheRunFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HeadlessFiles files = MakeHeadlessFiles(DeathTestDir("XFERT2_AHEAD_TEST_DIR", "ahead_exit"));
  const std::string& db = files.db;
  const std::string& log = files.log;
  auto runLibrary = [&](bool refuse) {
    xfert2::TransferRun run;
    PrepareHeadlessRun(files, &run);
    if (!xfert2::CatchLibraryLog(&run.log)) std::exit(99);
    run.begin = [&run, refuse, &log] {
      if (refuse) {
        std::fputs("refused before the first client\n", stderr);
        return 2;
      }
      return xfert2::OpenLogOutput(log, "", false, 0, &run.log) ? -1 : 96;
    };
    xfert2::RunLibrary(&run);
    std::exit(98);  // the library returned instead of ending the process
  };
  EXPECT_EXIT(runLibrary(true), testing::ExitedWithCode(2), "^refused before the first client\n$");
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(db + suffix)) << suffix;
  EXPECT_FALSE(std::filesystem::exists(log));
  EXPECT_EXIT(runLibrary(false), testing::ExitedWithCode(1),
              "xfert2: the library logged 1 line into .*run\\.log:\n"
              "  1 \xC3\x97 No header at top of input file to indicate conversion type\n"
              "xfert2: the transfer library stopped reading clients.txt before its first client");
  EXPECT_NE(ReadWholeFile(log).find("No header at top of input file"), std::string::npos);
}

}  // namespace
