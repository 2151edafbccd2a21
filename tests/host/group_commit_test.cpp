// Group commits of the host stand-in: the reads of a client see the clients ended before it
// while their group is still open, a group is committed by its size or its age, a client
// that fails in the middle of a group keeps every client before it and none after, and
// full sync syncs the log once per group commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "qvrflat/group_writer.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/host_db.h"
#include "support/stdio_redirect.h"

namespace {

constexpr int YEAR = 2024;
constexpr int BIG_GROUP = 1000;           // clients: no group fills up during a test
constexpr int LONG_MS = 10 * 60 * 1000;   // no group grows old during a test

// Restores the default group limits after the test.
class GroupCommit : public testing::Test {
 protected:
  void TearDown() override { QvHost_SetGroup(0, 0); }
};

// One client: its family file of YEAR with a permanent record, record 22 and its return
// (record 23), and its client row, ended by QvHost_EndClient. Returns the client's number.
long StoreClient(long account, const Bytes& record22) {
  int status = -1;
  CFamFile* file = g_pCFamFileMgr->NewFamFile(account, YEAR, 1);
  file->Load(account, YEAR, true, &status);
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(account, account, 1, 1, YEAR, "", &status);
  CFamMemAllData* member = new CFamMemAllData(file, 1);
  member->Init(rec, YEAR);
  member->GetPermRec()->WriteData("perm", 4, 1);
  member->GetRec(22, 0, false)->WriteData(record22.data(), static_cast<unsigned>(record22.size()), 1);
  member->GetRec(23, 0, false)->WriteData("return", 6, 1);
  file->AddMemberAndTakeOwnership(member);
  file->CloseFile(&status);
  delete file;
  g_pCQvDb->Commit(rec, false, &status);
  QvHost_EndClient();
  return QvHost_EndedClients();
}

// Accounts with a client row committed in the file, read over a connection of its own
// without ending or committing anything of the stand-in's.
std::set<long> CommittedAccounts(const std::string& path) {
  std::set<long> accounts;
  sqlite3* db = nullptr;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT account FROM client", -1, &q, nullptr) == SQLITE_OK) {
    while (sqlite3_step(q) == SQLITE_ROW) accounts.insert(sqlite3_column_int64(q, 0));
  } else {
    ADD_FAILURE() << "cannot read " << path << ": " << sqlite3_errmsg(db);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return accounts;
}

// Waits up to five seconds for the stand-in to have committed client `seq`.
bool WaitStored(long seq) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (QvHost_StoredClients() < seq && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return QvHost_StoredClients() >= seq;
}

TEST_F(GroupCommit, ReadsSeeTheClientsOfTheOpenGroup) {
  QvHost_SetGroup(BIG_GROUP, LONG_MS);
  TempHostDb db;
  ASSERT_TRUE(db.Open());
  long first = StoreClient(7, Text("first"));
  StoreClient(8, Text("second"));
  EXPECT_EQ(QvHost_StoredClients(), 0);
  EXPECT_EQ(CommittedAccounts(db.Path()), std::set<long>{});

  // Every read the library makes sees both clients.
  for (long account : {7L, 8L}) {
    EXPECT_TRUE(g_pCQVFileDir->CheckAcct(account, YEAR)) << account;
    EXPECT_FALSE(g_pCQVFileDir->CheckAcct(account, YEAR + 1)) << account;
    EXPECT_EQ(g_pCFamFileMgr->CountFamFiles(account), 1) << account;
    EXPECT_EQ(g_pCFamFileMgr->FirstYear(account), YEAR) << account;
    int status = -1;
    CFamFileDB* opened = g_pCFamFileMgr->OpenFamFile(account, YEAR, 0, 0, 0, &status);
    ASSERT_NE(opened, nullptr) << account;
    EXPECT_TRUE(opened->InitializeFromFile(false));
    ASSERT_NE(opened->GetMemberById(account), nullptr) << account;
    EXPECT_EQ(opened->GetMemberById(account)->GetPermRec()->DataLength(), 4u);
    opened->CloseFile(&status);
    opened->ReleaseFile();
  }
  // A third client of the same group extends the first one's record 22.
  int status = -1;
  CFamFile* file = g_pCFamFileMgr->NewFamFile(7, YEAR, 1);
  ASSERT_TRUE(file->Load(7, YEAR, true, &status));
  CMemRec* rec22 = file->GetMemberById(7)->GetRec(22, 0, false);
  char buffer[64] = {};
  unsigned length = 0;
  rec22->ReadData(buffer, sizeof buffer, &length, 1);
  ASSERT_EQ(std::string(buffer, length), "first");
  rec22->WriteData("first+third", 11, 1);
  file->CloseFile(&status);
  delete file;
  QvHost_EndClient();
  EXPECT_EQ(CommittedAccounts(db.Path()), std::set<long>{});

  ASSERT_EQ(QvHost_Flush(), 0);
  EXPECT_EQ(QvHost_StoredClients(), first + 2);
  EXPECT_EQ(CommittedAccounts(db.Path()), (std::set<long>{7, 8}));
  EXPECT_EQ(MemberRecord(db.Path(), 7, YEAR, 22), Text("first+third"));
  EXPECT_EQ(MemberRecord(db.Path(), 8, YEAR, 22), Text("second"));
}

// A client that writes the same bytes into two records, then other bytes into one of
// them: the reads and the database hold each record's own last bytes, in the open group
// and once it is committed, and a later client writing the same bytes stands alone.
TEST_F(GroupCommit, RecordsWrittenWithTheSameBytesStayApart) {
  QvHost_SetGroup(BIG_GROUP, LONG_MS);
  TempHostDb db;
  ASSERT_TRUE(db.Open());
  auto write = [](long account, int year, int record, const std::string& bytes) {
    int status = -1;
    CFamFile* file = g_pCFamFileMgr->NewFamFile(account, year, 1);
    if (!file->Load(account, year, true, &status)) {
      CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(account, account, 1, 1, YEAR, "", &status);
      CFamMemAllData* member = new CFamMemAllData(file, 1);
      member->Init(rec, YEAR);
      file->AddMemberAndTakeOwnership(member);
      g_pCQvDb->Commit(rec, false, &status);
    }
    CFamMemAllData* member = file->GetMemberById(account);
    CMemRec* rec = record == 0 ? member->GetPermRec() : member->GetRec(record, 0, false);
    rec->WriteData(bytes.data(), static_cast<unsigned>(bytes.size()), 1);
    file->CloseFile(&status);
    delete file;
  };
  auto read = [](long account, int year, int record) {
    int status = -1;
    CFamFile* file = g_pCFamFileMgr->NewFamFile(account, year, 1);
    std::string bytes = "(no file)";
    if (file->Load(account, year, true, &status)) {
      CFamMemAllData* member = file->GetMemberById(account);
      CMemRec* rec = record == 0 ? member->GetPermRec() : member->GetRec(record, 0, false);
      char buffer[64] = {};
      unsigned length = 0;
      rec->ReadData(buffer, sizeof buffer, &length, 1);
      bytes.assign(buffer, length);
    }
    file->CloseFile(&status);
    delete file;
    return bytes;
  };
  write(5, YEAR, 23, "schedules");
  write(5, YEAR + 1, 22, "schedules");
  write(5, YEAR, 0, "identity");
  write(5, YEAR + 1, 0, "identity");
  write(5, YEAR + 1, 22, "schedules+statements");
  QvHost_EndClient();
  write(6, YEAR, 23, "schedules");
  QvHost_EndClient();
  const struct {
    long account;
    int year;
    int record;
    const char* bytes;
  } expected[] = {{5, YEAR, 23, "schedules"},  {5, YEAR + 1, 22, "schedules+statements"},
                  {5, YEAR, 0, "identity"},    {5, YEAR + 1, 0, "identity"},
                  {6, YEAR, 23, "schedules"}};
  for (const auto& e : expected) EXPECT_EQ(read(e.account, e.year, e.record), e.bytes) << e.account << "/" << e.year << "/" << e.record;
  QvHost_EndClient();
  ASSERT_EQ(QvHost_Flush(), 0);
  for (const auto& e : expected)
    EXPECT_EQ(MemberRecord(db.Path(), e.account, e.year, e.record), Text(e.bytes)) << e.account << "/" << e.year << "/" << e.record;
}

TEST_F(GroupCommit, GroupIsCommittedByItsSizeOrItsAge) {
  {
    QvHost_SetGroup(4, LONG_MS);
    TempHostDb db;
    long seq = 0;
    for (long account = 1; account <= 9; ++account) seq = StoreClient(account, Text("r"));
    // Two whole groups of four are committed; the ninth client waits for its group.
    ASSERT_TRUE(WaitStored(seq - 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(QvHost_StoredClients(), seq - 1);
    EXPECT_EQ(CommittedAccounts(db.Path()).size(), 8u);
    db.Close();  // closing commits the rest
    EXPECT_EQ(CommittedAccounts(db.Path()).size(), 9u);
    EXPECT_EQ(QvHost_StoredClients(), seq);
  }
  {
    QvHost_SetGroup(BIG_GROUP, 20);
    TempHostDb db("aged.db");
    long seq = StoreClient(1, Text("r"));
    // Nothing else comes: the group is committed once it is 20 ms old.
    EXPECT_TRUE(WaitStored(seq));
    EXPECT_EQ(CommittedAccounts(db.Path()), std::set<long>{1});
  }
}

// QVRFLAT_GROUP_MILLISECONDS replaces the default age (the benchmarks' runs under valgrind
// go some fifty times slower), while an age the host sets still holds.
TEST_F(GroupCommit, TheDefaultAgeCanComeFromTheEnvironment) {
  setenv("QVRFLAT_GROUP_MILLISECONDS", std::to_string(LONG_MS).c_str(), 1);
  {
    QvHost_SetGroup(BIG_GROUP, 0);
    TempHostDb db("env-aged.db");
    long seq = StoreClient(1, Text("r"));
    // Twice the built-in age: the client's group is not committed yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * GROUP_MILLISECONDS));
    EXPECT_EQ(QvHost_StoredClients(), seq - 1);
    EXPECT_TRUE(CommittedAccounts(db.Path()).empty());
    db.Close();
    EXPECT_EQ(CommittedAccounts(db.Path()), std::set<long>{1});
  }
  {
    QvHost_SetGroup(BIG_GROUP, 20);
    TempHostDb db("host-aged.db");
    long seq = StoreClient(1, Text("r"));
    EXPECT_TRUE(WaitStored(seq));
  }
  unsetenv("QVRFLAT_GROUP_MILLISECONDS");
}

// A client whose writes fail in the middle of a group: by a row the database refuses (the
// transaction goes on without the client) and by a full database (SQLite rolls the whole
// transaction back, so the clients before are written again).
TEST_F(GroupCommit, FailedClientKeepsEveryClientBeforeItAndNoneAfter) {
  struct Case {
    const char* name;
    const char* pageLimit;  // QVRFLAT_MAX_PAGE_COUNT, or null
    const char* trigger;    // SQL run on the new database, or null
    size_t bytes;           // of each client's record 22
  } cases[] = {
      {"refused row", nullptr,
       "CREATE TRIGGER refuse4 BEFORE INSERT ON member_record WHEN NEW.account = 4 "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END",
       100},
      {"full database", "40", nullptr, 20000},
  };
  for (const Case& c : cases) {
    QvHost_SetGroup(BIG_GROUP, LONG_MS);
    if (c.pageLimit != nullptr) setenv("QVRFLAT_MAX_PAGE_COUNT", c.pageLimit, 1);
    std::string path;
    std::map<long, long> accountOf;  // client number -> account
    {
      TempHostDb db(std::string(c.name[0] == 'r' ? "refused" : "full") + ".db");
      path = db.Path();
      if (c.trigger != nullptr) ExecSqlOn(db.Path(), c.trigger);
      for (long account = 1; account <= 8; ++account)
        accountOf[StoreClient(account, Bytes(c.bytes, static_cast<unsigned char>(account)))] = account;
      EXPECT_EQ(QvHost_Flush(), 1) << c.name;
      EXPECT_EQ(QvHost_EndClient(), 1) << c.name;  // nothing more is taken
    }
    unsetenv("QVRFLAT_MAX_PAGE_COUNT");
    long failed = QvHost_FailedClient();
    ASSERT_TRUE(accountOf.count(failed)) << c.name << ": failed client " << failed;
    if (c.trigger != nullptr) {
      EXPECT_EQ(accountOf[failed], 4) << c.name;
    }
    EXPECT_GT(accountOf[failed], 1) << c.name << ": some clients fit";
    EXPECT_EQ(QvHost_StoredClients(), failed - 1) << c.name;
    std::set<long> before;
    for (const auto& [seq, account] : accountOf)
      if (seq < failed) before.insert(account);
    EXPECT_EQ(CommittedAccounts(path), before) << c.name;
    EXPECT_EQ(QueryRows(path, "SELECT 1 FROM member_record WHERE account >= ?1", {accountOf[failed]}), 0)
        << c.name;
    for (long account : before)
      EXPECT_EQ(MemberRecord(path, account, YEAR, 22), Bytes(c.bytes, static_cast<unsigned char>(account)))
          << c.name;
  }
}

// A VFS over the default one that counts the syncs of write-ahead logs.
int g_logSyncs = 0;
sqlite3_vfs* g_pBaseVfs = nullptr;

struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

template <auto Method, typename... Args>
int Pass(sqlite3_file* f, Args... args) {
  return (Real(f)->pMethods->*Method)(Real(f), args...);
}

int CountSync(sqlite3_file* f, int flags) {
  ++g_logSyncs;
  return Real(f)->pMethods->xSync(Real(f), flags);
}

const sqlite3_io_methods kCountingMethods = {
    1,
    Pass<&sqlite3_io_methods::xClose>,
    Pass<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
    Pass<&sqlite3_io_methods::xWrite, const void*, int, sqlite3_int64>,
    Pass<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    CountSync,
    Pass<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    Pass<&sqlite3_io_methods::xLock, int>,
    Pass<&sqlite3_io_methods::xUnlock, int>,
    Pass<&sqlite3_io_methods::xCheckReservedLock, int*>,
    Pass<&sqlite3_io_methods::xFileControl, int, void*>,
    Pass<&sqlite3_io_methods::xSectorSize>,
    Pass<&sqlite3_io_methods::xDeviceCharacteristics>,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Logs get the counting methods; every other file is the default VFS's own, in place.
int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if ((flags & SQLITE_OPEN_WAL) == 0) return g_pBaseVfs->xOpen(g_pBaseVfs, name, file, flags, outFlags);
  auto* f = reinterpret_cast<CountingFile*>(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->base.pMethods = nullptr;
  int rc = g_pBaseVfs->xOpen(g_pBaseVfs, name, f->real, flags, outFlags);
  if (rc == SQLITE_OK) f->base.pMethods = &kCountingMethods;
  return rc;
}

TEST_F(GroupCommit, FullSyncSyncsTheLogAtEachGroupCommit) {
  g_pBaseVfs = sqlite3_vfs_find(nullptr);
  ASSERT_NE(g_pBaseVfs, nullptr);
  static sqlite3_vfs counting;
  counting = *g_pBaseVfs;
  counting.pNext = nullptr;
  counting.zName = "counting-log-syncs";
  counting.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_pBaseVfs->szOsFile;
  counting.xOpen = CountingOpen;
  ASSERT_EQ(sqlite3_vfs_register(&counting, 1), SQLITE_OK);  // the default from now on

  // Ten clients in groups of four: three group commits.
  for (bool full : {true, false}) {
    QvHost_SetGroup(4, LONG_MS);
    QvHost_SetSyncFull(full ? 1 : 0);
    TempHostDb db(full ? "full-sync.db" : "normal-sync.db");
    g_logSyncs = 0;  // the tables' creation is not counted
    for (long account = 1; account <= 10; ++account) StoreClient(account, Text("r"));
    ASSERT_EQ(QvHost_Flush(), 0);
    EXPECT_EQ(g_logSyncs, full ? 3 : 0) << (full ? "full" : "normal");
  }
  QvHost_SetSyncFull(0);
  sqlite3_vfs_unregister(&counting);
}

// The library's own reads during a run: the second client with the same key and year
// finds the first one's family file, still in the open group, and so gets an account of
// its own.
int EndEachClient(void* context, int code, char* text) {
  if (code != 11 && code != 12) return 0;
  auto* reports = static_cast<std::vector<std::pair<long, long>>*>(context);
  QvHost_EndClient();
  reports->push_back({std::atol(text), QvHost_StoredClients()});
  return 0;
}

TEST_F(GroupCommit, LibrarysReadsSeeTheClientsOfTheOpenGroup) {
  QvHost_SetGroup(BIG_GROUP, LONG_MS);
  QvPinTime32(1700000000);
  TempHostDb db;
  std::vector<std::pair<long, long>> reports;  // account, clients committed at its report
  FieldTexts a = {{2241, "A Inc"}, {2385, "31-12-2024"}, {1996, "123456789"}};
  FieldTexts b = {{2241, "A Inc"}, {2385, "31-12-2024"}, {1996, "123456789"}};
  std::string path = WriteTempFile("same_key.txt", ExtractionByField(1, {a, b}));
  XferT2_SetCallBack(1, &reports, EndEachClient);
  {
    StdoutCapture log;
    char kw[] = "/nonexistent/keywords.kw";
    EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1), 0);
    log.End();
  }
  XferT2_SetCallBack(1, nullptr, nullptr);
  QvUnpinTime32();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].second, 0) << "the first client was committed before the second was read";
  EXPECT_NE(reports[0].first, reports[1].first);
  ASSERT_EQ(QvHost_Flush(), 0);
  EXPECT_EQ(CommittedAccounts(db.Path()), (std::set<long>{reports[0].first, reports[1].first}));
}

}  // namespace
