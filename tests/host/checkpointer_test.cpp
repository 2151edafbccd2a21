// The checkpoint thread of the database stand-in: over a long run the write-ahead log is
// copied and started over while every ended client stays readable, and a forked child
// that closes the database does not wait for its parent's thread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "qvrflat/checkpointer.h"
#include "qvrflat/qvrflat.h"
#include "support/host_db.h"

namespace {

constexpr int YEAR = 2024;

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// One client as the transfer stores it: a family file with one member whose permanent
// record and record 22 hold `bytes` bytes, then the client's end.
bool StoreClient(long account, unsigned bytes) {
  int status = -1;
  CFamFile* file = g_pCFamFileMgr->NewFamFile(account, YEAR, 1);
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(account, account, 1, 1, YEAR, "", &status);
  auto* member = new CFamMemAllData(file, 1);
  std::string data(bytes, static_cast<char>('a' + account % 26));
  bool ok = rec != nullptr && member->Init(rec, YEAR) &&
            member->GetPermRec()->WriteData(data.data(), bytes, 1) &&
            member->GetRec(22, 0, false)->WriteData(data.data(), bytes, 1);
  file->AddMemberAndTakeOwnership(member);
  ok = file->CloseFile(&status) && ok;
  delete file;
  ok = ok && g_pCQvDb->Commit(rec, false, &status) == QVDB_OK;
  return QvHost_EndClient() == 0 && ok;
}

class CheckpointerTest : public testing::Test {
 protected:
  // A log of 40 frames wakes the thread, so a few hundred clients make many passes; one
  // client a group commit, so each commit adds a client's frames.
  void SetUp() override {
    setenv("QVRFLAT_CHECKPOINT_FRAMES", "40", 1);
    QvHost_SetGroup(1, 0);
  }
  void TearDown() override {
    unsetenv("QVRFLAT_CHECKPOINT_FRAMES");
    QvHost_SetGroup(0, 0);
  }
};

TEST_F(CheckpointerTest, LongRunStartsTheLogOverAndKeepsEveryClient) {
  constexpr int kClients = 400;
  constexpr unsigned kBytes = 3000;  // two such records are about two pages of a client
  TempHostDb db;
  ASSERT_TRUE(db.Open());
  std::string wal = db.Path() + "-wal";
  long largestLog = 0;
  for (int i = 0; i < kClients; ++i) {
    ASSERT_TRUE(StoreClient(1000 + i, kBytes)) << "client " << i;
    largestLog = std::max(largestLog, FileSize(wal));
    if (i % 100 == 99) {  // what is ended is there for another connection at once
      EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record WHERE record = 22"), i + 1);
    }
  }
  // Never started over, the log would end holding every page the run wrote, about eight
  // per client (over 12 MB); started over as it should, it stays within four times the 40
  // frames that wake the thread, plus a client (under 1 MB).
  EXPECT_GT(largestLog, 0);
  EXPECT_LT(largestLog, 1L << 20) << "the log was not started over";
  db.Close();
  EXPECT_EQ(FileSize(wal), -1);  // the last connection copied the rest and removed it
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM client"), kClients);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record WHERE length(data) = ?1", {kBytes}),
            2 * kClients);
  Bytes check = QueryBlob(db.Path(), "SELECT CAST(integrity_check AS BLOB) FROM pragma_integrity_check");
  EXPECT_EQ(std::string(check.begin(), check.end()), "ok");
}

TEST_F(CheckpointerTest, ForkedChildClosesWithoutItsParentsThread) {
  TempHostDb db;
  ASSERT_TRUE(db.Open());
  // Enough clients for the log to need copying, which starts the thread.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(StoreClient(1000 + i, 3000));
  // The child has the connection but not the thread: closing must neither join nor wait,
  // and the parent's database is left as it was. Forked while the thread copies, the
  // child could find SQLite's memory lock taken for good, so the fork waits for the pass;
  // and for the group writer, which could hold a lock the child needs, to be idle.
  ASSERT_EQ(QvHost_Flush(), 0);
  WaitForCheckpointPass();
  EXPECT_EXIT(
      {
        QvHost_Close();
        std::exit(3);
      },
      testing::ExitedWithCode(3), "");
  ASSERT_TRUE(StoreClient(2000, 3000));
  db.Close();
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM client"), 21);
}

}  // namespace
