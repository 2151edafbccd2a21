// Tests of `xfert2 dump` run as a separate process: the records a transfer stored, the
// filters, JSON output, hand-inserted malformed records shown up to their error, random
// record bytes that must never crash it, and a missing database.
#include <sqlite3.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

using namespace std::string_literals;

// Runs the xfert2 binary as a child process and checks the exit status, standard output and
// standard error of its dump command. One test fills a database with a real transfer and compares
// the dump with what StoredRows reads directly through SQLite. Two others insert rows with
// MakeDatabase, so that the stored bytes are of the test's own choosing. The rest cover runs that
// must fail. Each database has its own file name under TestTempDir(), and the tests share only
// constants and helpers, so none needs another to have run first.
const std::string kXfert2 = QV_XFERT2_PATH;

// Member header: member id 7, format 3525, stamp 99, 1, flags 8, 0.
const std::string kMemberHeader =
    "\x07\x00\x00\x00" "\xC5\x0D" "\x63\x00\x00\x00" "\x01\x00\x00\x00" "\x08\x00\x00\x00" "\x00\x00"s;

struct Row {
  long long account, year, record;
  // Holds the blob itself in rows given to MakeDatabase, but the blob's length as decimal text in
  // rows returned by StoredRows.
  std::string data;
};

// A database holding the member_record table as the host library defines it.
void MakeDatabase(const std::string& path, const std::vector<Row>& rows) {
  // ASSERT_* returns from this helper only, so a caller goes on after a failure here. The macros
  // also need a void function, which is why StoredRows uses EXPECT_* instead.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE member_record(account INTEGER, year INTEGER, member_id INTEGER,"
                         " record INTEGER, data BLOB, PRIMARY KEY(account, year, member_id, record))",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO member_record VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr),
            SQLITE_OK);
  for (const Row& row : rows) {
    sqlite3_bind_int64(insert, 1, row.account);
    sqlite3_bind_int64(insert, 2, row.year);
    // The account doubles as the member id. Rows must therefore differ in account, year or record,
    // or the primary key refuses the insert.
    sqlite3_bind_int64(insert, 3, row.account);
    sqlite3_bind_int64(insert, 4, row.record);
    // An empty string still gives a non-null pointer, so SQLite stores a zero-length blob and not
    // NULL. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_blob(insert, 5, row.data.data(), static_cast<int>(row.data.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
    // A statement that has been stepped must be reset before its parameters can be bound again for
    // the next row.
    sqlite3_reset(insert);
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// (account, year, record, length) of every stored record matching the WHERE text.
std::vector<Row> StoredRows(const std::string& path, const std::string& where) {
  std::vector<Row> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  // The WHERE text is pasted in as it stands, and an empty one selects the whole table. The order
  // matters, because the JSON checks compare record i of the dump with row i of this result.
  std::string sql = "SELECT account, year, record, length(data) FROM member_record " + where +
                    " ORDER BY account, year, record";
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // The pointer stays null if the prepare failed; the loop is then skipped and the result is
  // empty. Finalizing a null statement does nothing.
  while (select && sqlite3_step(select) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1),
                    sqlite3_column_int64(select, 2), std::to_string(sqlite3_column_int64(select, 3))});
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

TEST(Xfert2Dump, ShowsWhatATransferStoredWithFilters) {
  std::string db = TestTempDir() + "/dump.db";
  ChildOutput transfer = RunChild({kXfert2, "transfer", std::string(QV_SOURCE_DIR) + "/data/samples/sample_tp2.txt",
                                   "--db", db});
  ASSERT_EQ(transfer.status, 0) << transfer.err;
  std::vector<Row> all = StoredRows(db, "");
  // Must stop the test here when nothing was stored, since all[0] is read below.
  ASSERT_FALSE(all.empty());

  struct Case {
    std::vector<std::string> filters;
    std::string where;
  };
  // Taken from the stored data, so the year filter matches at least one row whatever years the
  // sample holds.
  long long year = all[0].year;
  const Case cases[] = {
      {{}, ""},
      {{"--account", "2"}, "WHERE account = 2"},
      {{"--year", std::to_string(year)}, "WHERE year = " + std::to_string(year)},
      {{"--record", "23"}, "WHERE record = 23"},
      {{"--record", "0", "--account", "1"}, "WHERE record = 0 AND account = 1"},
      {{"--account", "999"}, "WHERE account = 999"},
  };
  for (const Case& c : cases) {
    std::vector<Row> expected = StoredRows(db, c.where);
    std::vector<std::string> args = {kXfert2, "dump", "--db", db};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    ChildOutput text = RunChild(args);
    ASSERT_EQ(text.status, 0) << c.where << ": " << text.err;
    size_t lines = 0;
    // The first search has no newline because the first record may open the output at position 0.
    // Later matches need the newline, so "account " inside a line is not counted as another
    // record.
    for (size_t at = text.out.find("account "); at != std::string::npos; at = text.out.find("\naccount ", at + 1))
      ++lines;
    EXPECT_EQ(lines, expected.size()) << c.where << ":\n" << text.out;
    // Here row.data is the length as text, so it goes straight into the "N bytes" part of the
    // expected line.
    for (const Row& row : expected) {
      std::string line = "account " + std::to_string(row.account) + ", year " + std::to_string(row.year) +
                         ", member " + std::to_string(row.account) + ", record " + std::to_string(row.record) +
                         (row.record == 0 ? " (permanent record), " : " (member record), ") + row.data +
                         " bytes\n";
      EXPECT_NE(text.out.find(line), std::string::npos) << c.where << ": " << line << text.out;
    }
    // A filter that matches nothing is no failure: the status checked above is still 0, and only
    // standard error tells the user.
    if (expected.empty()) {
      EXPECT_NE(text.err.find("xfert2: no stored record matches in " + db), std::string::npos);
    }

    // Added to the same argument list, so the JSON run uses the same filters and is held to the
    // same expected rows.
    args.push_back("--json");
    ChildOutput json = RunChild(args);
    ASSERT_EQ(json.status, 0) << c.where << ": " << json.err;
    nlohmann::json records = nlohmann::json::parse(json.out);
    // Stops before the loop indexes records that are not there. With no match the output must
    // still parse as JSON, with size 0.
    ASSERT_EQ(records.size(), expected.size()) << c.where;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(records[i]["account"], expected[i].account) << c.where;
      EXPECT_EQ(records[i]["year"], expected[i].year) << c.where;
      EXPECT_EQ(records[i]["record"], expected[i].record) << c.where;
      EXPECT_EQ(records[i]["size"], std::stoll(expected[i].data)) << c.where;
      EXPECT_TRUE(records[i]["error"].is_null()) << c.where << ": " << records[i]["error"];
      EXPECT_EQ(records[i]["header"]["format"], 3525) << c.where;
    }
  }
}

TEST(Xfert2Dump, MalformedRecordsAreShownUpToTheirError) {
  std::string db = TestTempDir() + "/broken.db";
  // The literals are split where a hex escape meets text: "\x00AC" in one piece would read A and C
  // as hex digits. The rows are listed in the order the JSON checks index them, 0 to 3.
  MakeDatabase(db, {
                       {7, 2024, 22, kMemberHeader + "\x22\x4E" "note\0"s},
                       {7, 2024, 23, kMemberHeader + "\x22\x4E" "note\0"s + "\x74\x00" "AC"s},
                       {8, 2024, 0, "short"},
                       {9, 2024, 22, ""},
                   });
  ChildOutput text = RunChild({kXfert2, "dump", "--db", db, "--raw"});
  // Three of the four records are malformed, yet the dump must succeed: errors belong to the
  // records, not to the run.
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("    @20 entry 20002 \"note\"\n"), std::string::npos) << text.out;
  // The header takes bytes 0 to 19, entry 20002 bytes 20 to 26 (2 for the keyword, 5 for "note"
  // and its NUL), and keyword 116 bytes 27 and 28. Its text starts at 29, which is the offset
  // reported.
  EXPECT_NE(text.out.find("  error at offset 29: the text of keyword 116 runs to the end without its NUL\n"),
            std::string::npos) << text.out;
  // For a record shorter than its header the offset is the record's length: 5 for "short" here, 0
  // for the empty blob below. The record number picks the header size, 150 for record 0 and 20 for
  // record 22.
  EXPECT_NE(text.out.find("  error at offset 5: the record holds 5 bytes, fewer than the 150 of a permanent "
                          "record header\n"),
            std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  error at offset 0: the record holds 0 bytes, fewer than the 20 of a member "
                          "record header\n"),
            std::string::npos) << text.out;

  ChildOutput json = RunChild({kXfert2, "dump", "--db", db, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  nlohmann::json records = nlohmann::json::parse(json.out);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(records[0]["error"].is_null());
  EXPECT_EQ(records[1]["error"]["offset"], 29);
  ASSERT_EQ(records[1]["keywords"].size(), 1u);  // the entry before the break is kept
  EXPECT_EQ(records[1]["keywords"][0]["text"], "note");
  EXPECT_EQ(records[2]["error"]["offset"], 5);
  // Header fields that fit are shown even when the whole header does not. The bytes 73 68 6F 72
  // read as a little-endian number give 0x726F6873.
  EXPECT_EQ(records[2]["header"]["account"], 0x726F6873);  // "shor" read as the account
}

TEST(Xfert2Dump, RandomRecordBytesNeverCrashIt) {
  // The fixed seed and the plain use of % give the same bytes on every run and platform, so a
  // failure can be repeated.
  std::mt19937 random(7);
  std::vector<Row> rows;
  const int records[] = {0, 22, 23};
  for (int i = 0; i < 300; ++i) {
    // Odd rows start with a valid member header, so their random bytes land in the entries after
    // it; even rows are random from the first byte. As i % 3 picks the record number, each number
    // gets both kinds.
    std::string data = i % 2 ? kMemberHeader : "";
    size_t size = random() % 400;
    // About two thirds of the bytes are drawn from all 256 values and the rest from the six listed
    // ones, which makes those far more frequent than chance would. The index stays within 0 to 5,
    // short of the literal's own terminator.
    for (size_t k = 0; k < size; ++k) data += static_cast<char>(random() % 3 ? random() % 256 : "\0\x0E\x0F\x04\x05\x27"[random() % 6]);
    rows.push_back({i, 2024, records[i % 3], data});
  }
  std::string db = TestTempDir() + "/random.db";
  MakeDatabase(db, rows);
  ChildOutput text = RunChild({kXfert2, "dump", "--db", db});
  EXPECT_EQ(text.status, 0) << text.err;
  ChildOutput json = RunChild({kXfert2, "dump", "--db", db, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // Parsing also proves that arbitrary stored bytes come out as valid JSON text, and the count
  // that no record was dropped.
  EXPECT_EQ(nlohmann::json::parse(json.out).size(), rows.size());
}

TEST(Xfert2Dump, MissingDatabaseOrTableFails) {
  std::string missing = TestTempDir() + "/missing.db";
  ChildOutput run = RunChild({kXfert2, "dump", "--db", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("xfert2: cannot read the records of " + missing), std::string::npos) << run.err;
  // SQLite creates a missing file when it opens one with its default flags, so dump has to open
  // the database in a way that does not.
  EXPECT_FALSE(std::filesystem::exists(missing)) << "dump created a database";

  // SQLite accepts a file of zero bytes as an empty database, so opening works and the failure
  // comes from the missing table.
  std::string empty = WriteTempFile("empty.db", "");
  ChildOutput noTable = RunChild({kXfert2, "dump", "--db", empty});
  EXPECT_EQ(noTable.status, 1);
  EXPECT_NE(noTable.err.find("no such table: member_record"), std::string::npos) << noTable.err;
}

TEST(Xfert2Dump, BadArgumentsGiveAUsageError) {
  // In order: a record number that is refused (0 and 23 are accepted above), a value that is not a
  // number, an option without its value, a stray word, and an unknown option after a valid one.
  const std::vector<std::vector<std::string>> cases = {
      {"dump", "--record", "5"}, {"dump", "--account", "x"}, {"dump", "--year"}, {"dump", "extra"},
      {"dump", "--json", "--bogus"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> argv = {kXfert2};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOutput run = RunChild(argv, TestTempDir());
    // Only a nonzero status is required, unlike the exact 1 for a database that cannot be read.
    // The help hint is what marks a usage error.
    EXPECT_NE(run.status, 0) << args.back();
    EXPECT_NE(run.err.find("Run with --help for more information."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << args.back();
  }
}

}  // namespace
