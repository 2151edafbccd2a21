// --dry-run as a prediction: for each way a run can end before or while it writes, the
// dry run ends with the status of the real run and changes nothing, and a real run that
// fails before handling a client leaves no database files behind.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;

// Every file in the directory with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // Keys are full paths and values are the files' bytes, so two snapshots compare equal only when
  // no regular file was added, removed or altered between them. Directories themselves get no
  // entry; the test's is_empty check covers those for failed runs.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().string()] = ReadWholeFile(entry.path().string());
  return files;
}

// ASSERT_EQ returns from this helper alone, so a failed open marks the test failed but the caller
// carries on. gtest allows ASSERT only in functions returning void, which is why the prepare
// functions return nothing.
void SqlInto(const std::string& db, const std::string& sql) {
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  sqlite3_close(conn);
}

// One row per way a run can end. Rows that leave out prepare get a null pointer, and the loop then
// starts from an empty directory.
struct Case {
  const char* what;
  std::string file;                // extraction file
  std::vector<std::string> extra;  // more arguments
  int status;                      // of the real run, and so of the dry run
  std::string message;             // in both runs' standard error
  void (*prepare)(const std::string& dir, const std::string& db) = nullptr;
};

// The unnamed first parameter is there to match Case::prepare. The file transferred here is the
// one the rows pass again, which is what makes the later run find it already done.
void TransferSampleFirst(const std::string&, const std::string& db) {
  ChildOutput first = RunChild({kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", db});
  ASSERT_EQ(first.status, 0) << first.err;
}

void FillAccounts(const std::string&, const std::string& db) {
  // Account 2147483646 is one below the largest signed 32-bit value, 2147483647. At most one
  // higher number is left, while the sample needs four, so the run must stop with "no room for 4
  // new account numbers".
  SqlInto(db, "CREATE TABLE client(account INTEGER PRIMARY KEY, stamp INTEGER, year INTEGER, qvdbrec BLOB);"
              "INSERT INTO client VALUES (2147483646, 0, 2023, x'');");
}

// 4096 bytes of 'j' lack the header SQLite looks for at the start of a file, so SQLite reports
// "file is not a database". The junk is written in the test's temporary directory first and copied
// to the path the run will open.
void JunkDatabase(const std::string&, const std::string& db) {
  std::filesystem::create_directories(std::filesystem::path(db).parent_path());
  WriteTempFile("junk-src.db", std::string(4096, 'j'));
  std::filesystem::copy_file(TestTempDir() + "/junk-src.db", db);
}

TEST(Xfert2DryRun, PredictsTheStatusOfTheRealRun) {
  const std::string sample = SamplePath("sample_tp2.txt");
  // The three mark bytes go in front of an otherwise unchanged sample, so the mark alone can
  // account for the different status.
  const std::string bom = WriteTempFile("bom.txt", "\xEF\xBB\xBF" + ReadWholeFile(sample));
  const std::string noHeader = WriteTempFile("noheader.txt", "Maple\n#####\n");
  const std::string oldVersion = WriteTempFile("old.txt", "#{TP2 V2023\nx\n#####\n");
  const std::string unknownType = WriteTempFile("xyz.txt", "#{XYZ V2024\nx\n#####\n");
  const Case cases[] = {
      {"a fresh database", sample, {}, 0, "4 clients read"},
      {"a file already transferred", sample, {}, 2, "was already transferred into", TransferSampleFirst},
      {"nothing left to resume", sample, {"--resume"}, 0, "nothing is left to transfer", TransferSampleFirst},
      {"a database in a missing directory", sample, {"--db", "missing/dir/c.db"}, 5,
       "its directory missing/dir does not exist"},
      {"not a database", sample, {}, 5, "file is not a database", JunkDatabase},
      {"no room for the accounts", sample, {}, 5, "no room for 4 new account numbers", FillAccounts},
      {"no header", noHeader, {}, 1, "has no header line (its first line reads \"Maple\")"},
      {"a byte-order mark", bom, {}, 1,
       "starts with a UTF-8 byte-order mark (bytes EF BB BF) before its header line, so the transfer "
       "library would stop before its first client (\"No header at top of input file to indicate "
       "conversion type\")"},
      {"another version", oldVersion, {}, 4, "was made for another version of the transfer"},
      {"an unknown type", unknownType, {}, 1, "(\"Unknown conversion type >XYZ V2024<\")"},
      {"a missing keyword file", sample, {"--keywords", "none.kw"}, 1, "cannot read the keyword file none.kw"},
      {"a report that cannot be made", sample, {"--report", "no/dir/r.csv"}, 2,
       "cannot create the report no/dir/r.csv"},
      {"a log that cannot be made", sample, {"--log", "no/dir/r.log"}, 2,
       "cannot create the log file no/dir/r.log"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a directory of its own (predict1, predict2 and so on), so files left by one
    // case cannot change the status of the next.
    std::string dir = TestTempDir() + "/predict" + std::to_string(++n);
    std::filesystem::create_directories(dir);
    std::string db = dir + "/clients.db";
    if (c.prepare != nullptr) c.prepare(dir, db);
    // No --db is passed here, so the runs find the prepared database only because xfert2 falls
    // back to clients.db in its current directory, which RunChild sets to dir. Relative paths in
    // the extra arguments, such as missing/dir/c.db, resolve there too.
    std::vector<std::string> args = {kXfert2, "transfer", c.file};
    args.insert(args.end(), c.extra.begin(), c.extra.end());

    // Taken after prepare, so files made by the preparation count as the starting state and not as
    // changes of the dry run.
    std::map<std::string, std::string> before = Snapshot(dir);
    std::vector<std::string> dry = args;
    dry.push_back("--dry-run");
    ChildOutput predicted = RunChild(dry, dir);
    EXPECT_EQ(predicted.status, c.status) << c.what << ":\n" << predicted.err;
    EXPECT_NE(predicted.err.find(c.message), std::string::npos) << c.what << ":\n" << predicted.err;
    EXPECT_TRUE(Snapshot(dir) == before) << c.what << ": the dry run changed a file";

    // The real run must come second: it may write, and the prediction has to be made from the same
    // state that the real run starts from.
    ChildOutput real = RunChild(args, dir);
    EXPECT_EQ(real.status, c.status) << c.what << ":\n" << real.err;
    EXPECT_NE(real.err.find(c.message), std::string::npos) << c.what << ":\n" << real.err;
    // Cases with a prepared database are left out, since their files must stay. is_empty also
    // notices a stray directory, for instance if the run had created missing/dir.
    if (real.status != 0 && before.empty()) {
      EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.what << ": the failed run left files";
    }
  }
}

TEST(Xfert2DryRun, AFailedFirstRunLeavesNoDatabaseFiles) {
  // The database is made, but not even the run's record of the file fits in it.
  std::string dir = TestTempDir() + "/nofiles";
  std::filesystem::create_directories(dir);
  // The child inherits the environment, so the limit is set just before the run and removed right
  // after it; otherwise later children of this test would also run under it.
  setenv("QVRFLAT_MAX_PAGE_COUNT", "1", 1);
  ChildOutput run = RunChild({kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", dir + "/c.db"});
  unsetenv("QVRFLAT_MAX_PAGE_COUNT");
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << run.err;

  // An existing database is never taken away.
  std::string db = dir + "/kept.db";
  // This transfer runs without the limit, so kept.db is complete. The limited run below takes
  // another sample, because the same file again would end with status 2 as already transferred and
  // would not reach the write that fails with status 5.
  TransferSampleFirst(dir, db);
  setenv("QVRFLAT_MAX_PAGE_COUNT", "1", 1);
  ChildOutput again = RunChild({kXfert2, "transfer", SamplePath("sample_ct2.txt"), "--db", db});
  unsetenv("QVRFLAT_MAX_PAGE_COUNT");
  EXPECT_EQ(again.status, 5) << again.err;
  EXPECT_TRUE(std::filesystem::exists(db));
}

}  // namespace
