// Tests of the transfer ledger through the host stand-in: its rows are stored in the
// client's own transaction (ended, rolled back, doomed with the client), --again's
// clearing, reading it back, and the in-memory database of a dry run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "ledger.h"
#include "qvrflat/qvrflat.h"
#include "support/extraction_file.h"
#include "support/host_db.h"

namespace {

const std::string kShaA(64, 'a');
const std::string kShaB(64, 'b');

int64_t LedgerRows(const std::string& db, const std::string& sha) {
  return QueryInt(db, "SELECT COUNT(*) FROM xfert2_transferred WHERE file_sha256 = '" + sha + "'");
}

TEST(Ledger, RowsLiveAndDieWithTheirClientsTransaction) {
  TempHostDb db("ledger.db");
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(xfert2::PrepareLedger(kShaA, false));

  // Ended: stored, with its account.
  ASSERT_TRUE(xfert2::RecordClient(kShaA, "f.txt", 1, 7));
  ASSERT_EQ(QvHost_EndClient(), 0);
  EXPECT_EQ(QueryInt(db.Path(), "SELECT account FROM xfert2_transferred WHERE position = 1"), 7);

  // A client whose own write failed takes its row with it.
  EXPECT_NE(QvHost_ExecInClient("INSERT INTO no_such_table VALUES (1)"), 0);
  EXPECT_FALSE(xfert2::RecordClient(kShaA, "f.txt", 2, 8));  // the transaction is doomed
  EXPECT_NE(QvHost_EndClient(), 0);
  EXPECT_EQ(LedgerRows(db.Path(), kShaA), 1);

  // Not transferred: a row without account. Then a client never ended: nothing kept.
  ASSERT_TRUE(xfert2::RecordClient(kShaA, "it's.txt", 3, -1));
  ASSERT_EQ(QvHost_EndClient(), 0);
  ASSERT_TRUE(xfert2::RecordClient(kShaA, "f.txt", 4, 9));
  db.Close();

  std::map<int, bool> handled;
  std::string error;
  ASSERT_TRUE(xfert2::ReadLedger(db.Path(), kShaA, &handled, &error)) << error;
  EXPECT_EQ(handled, (std::map<int, bool>{{1, true}, {3, false}}));
  EXPECT_EQ(QueryInt(db.Path(), "SELECT account IS NULL FROM xfert2_transferred WHERE position = 3"), 1);
  ASSERT_TRUE(xfert2::ReadLedger(db.Path(), kShaB, &handled, &error));
  EXPECT_TRUE(handled.empty());
}

TEST(Ledger, AgainForgetsOnlyThatFile) {
  TempHostDb db("again.db");
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(xfert2::PrepareLedger(kShaA, false));
  for (const std::string& sha : {kShaA, kShaB}) {
    ASSERT_TRUE(xfert2::RecordClient(sha, "f.txt", 1, 1));
    ASSERT_EQ(QvHost_EndClient(), 0);
  }
  ASSERT_TRUE(xfert2::PrepareLedger(kShaA, true));
  EXPECT_EQ(LedgerRows(db.Path(), kShaA), 0);
  EXPECT_EQ(LedgerRows(db.Path(), kShaB), 1);
}

TEST(Ledger, ReadsNothingFromNewDatabasesAndFailsOnForeignFiles) {
  std::map<int, bool> handled{{5, true}};
  std::string error;
  EXPECT_TRUE(xfert2::ReadLedger(TestTempDir() + "/none.db", kShaA, &handled, &error));
  EXPECT_TRUE(handled.empty());
  {
    TempHostDb plain("plain.db");  // a client database no xfert2 run has recorded in
    ASSERT_TRUE(plain.Open());
    plain.Close();
    EXPECT_TRUE(xfert2::ReadLedger(plain.Path(), kShaA, &handled, &error)) << error;
  }
  std::string junk = WriteTempFile("junk.db", std::string(2048, 'x'));
  EXPECT_FALSE(xfert2::ReadLedger(junk, kShaA, &handled, &error));
  EXPECT_NE(error, "");
}

TEST(Ledger, InMemoryDatabaseWorksAndLeavesNoFile) {
  std::string dir = TestTempDir() + "/memory";
  std::filesystem::create_directories(dir);
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ASSERT_EQ(QvHost_Open(":memory:"), 0);
  EXPECT_TRUE(xfert2::PrepareLedger(kShaA, false));
  EXPECT_TRUE(xfert2::RecordClient(kShaA, "f.txt", 1, 1));
  EXPECT_EQ(QvHost_EndClient(), 0);
  QvHost_Close();
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Every client's row is a text of its own (the host hook takes no parameters): a long
// run must not keep each one's prepared statement, which would grow the connection's
// memory, and the time of every later statement lookup, with every client.
TEST(Ledger, RowsOfALongRunKeepTheConnectionsMemoryFlat) {
  TempHostDb db("long.db");
  ASSERT_TRUE(db.Open());
  ASSERT_TRUE(xfert2::PrepareLedger(kShaA, false));
  auto recordClients = [](int first, int last) {
    for (int position = first; position <= last; ++position) {
      if (!xfert2::RecordClient(kShaA, "f.txt", position, position) || QvHost_EndClient() != 0)
        return false;
    }
    return true;
  };
  ASSERT_TRUE(recordClients(1, 200));
  sqlite3_int64 before = sqlite3_memory_used();
  ASSERT_TRUE(recordClients(201, 3200));
  sqlite3_int64 grown = sqlite3_memory_used() - before;
  // The 3,000 rows fill about 600 KB of pages in the page cache; 3,000 kept statements
  // would take another 8 MB.
  EXPECT_LT(grown, 2 * 1024 * 1024) << "bytes";
  db.Close();
  EXPECT_EQ(LedgerRows(db.Path(), kShaA), 3200);
}

}  // namespace
