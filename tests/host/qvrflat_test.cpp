// The client database stand-in over SQLite: the schema contract, the client record's
// stored bytes, family files with their members and records, and the failures that
// answer status 5.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "qvrflat/qvrflat.h"
#include "support/extraction_file.h"
#include "support/host_db.h"

namespace {

constexpr int NOT_FOUND = 1;
constexpr int FAILED = 5;

struct Column {
  std::string name;
  std::string type;
  int primaryKey;  // position in the primary key, 0 when not part of it
};

std::vector<Column> Columns(const std::string& db, const std::string& table) {
  std::vector<Column> out;
  int n = QueryRows(db, "SELECT 1 FROM pragma_table_info('" + table + "')");
  for (int i = 0; i < n; ++i) {
    Bytes name = QueryBlob(db, "SELECT CAST(name AS BLOB) FROM pragma_table_info('" + table + "') WHERE cid = ?1", {i});
    Bytes type = QueryBlob(db, "SELECT CAST(type AS BLOB) FROM pragma_table_info('" + table + "') WHERE cid = ?1", {i});
    int64_t pk = QueryInt(db, "SELECT pk FROM pragma_table_info('" + table + "') WHERE cid = ?1", {i});
    out.push_back({std::string(name.begin(), name.end()), std::string(type.begin(), type.end()),
                   static_cast<int>(pk)});
  }
  return out;
}

bool operator==(const Column& a, const Column& b) {
  return a.name == b.name && a.type == b.type && a.primaryKey == b.primaryKey;
}

TEST(QvHost, SchemaContract) {
  TempHostDb db;
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(Columns(db.Path(), "client"),
            (std::vector<Column>{{"account", "INTEGER", 1}, {"stamp", "INTEGER", 0},
                                 {"year", "INTEGER", 0}, {"qvdbrec", "BLOB", 0}}));
  EXPECT_EQ(Columns(db.Path(), "family_file"),
            (std::vector<Column>{{"account", "INTEGER", 1}, {"year", "INTEGER", 2}}));
  EXPECT_EQ(Columns(db.Path(), "member_record"),
            (std::vector<Column>{{"account", "INTEGER", 1}, {"year", "INTEGER", 2},
                                 {"member_id", "INTEGER", 3}, {"record", "INTEGER", 4},
                                 {"data", "BLOB", 0}}));
  Bytes mode = QueryBlob(db.Path(), "SELECT CAST(journal_mode AS BLOB) FROM pragma_journal_mode");
  EXPECT_EQ(std::string(mode.begin(), mode.end()), "wal");
  EXPECT_NE(g_pCQvDb, nullptr);
  EXPECT_NE(g_pCFamFileMgr, nullptr);
  EXPECT_NE(g_pCQVFileDir, nullptr);
  EXPECT_EQ(QvHost_Open(db.Path().c_str()), 2);  // one database at a time
  db.Close();
  EXPECT_EQ(g_pCQvDb, nullptr);
  EXPECT_EQ(g_pCFamFileMgr, nullptr);
  EXPECT_EQ(g_pCQVFileDir, nullptr);
}

TEST(QvHost, RefusesFilesThatAreNotOurs) {
  std::string text = WriteTempFile("text.db", "this is not a database file at all, only text\n");
  EXPECT_EQ(QvHost_Open(text.c_str()), 1);
  EXPECT_EQ(g_pCQvDb, nullptr);
  // A database whose client table has other columns is someone else's.
  std::string foreign = TestTempDir() + "/foreign.db";
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &conn), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(conn, "CREATE TABLE client(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(conn);
  EXPECT_EQ(QvHost_Open(foreign.c_str()), 1);
  EXPECT_EQ(g_pCQvDb, nullptr);
  // Failed opens leave nothing open: a good database opens next.
  TempHostDb good;
  EXPECT_TRUE(good.Open());
}

TEST(QvHost, ClientRecordBytes) {
  TempHostDb db;
  int status = -1;
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(42, 42, 1, 1234, 2024, "", &status);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(status, 0);
  QvDbRec_t copy = rec->GetQvDbRec();
  std::memcpy(copy.m_szName, "ABCDEFGHIJKLMNOPQRST", 20);
  copy.m_lYearEnd = 1231;
  copy.m_wFormat = 3525;
  copy.m_wFlags = 0x1000 | 0x0001;
  rec->SetQvDbRec(&copy, -1);
  EXPECT_EQ(g_pCQvDb->Commit(rec, false, &status), 0);
  EXPECT_EQ(status, 0);
  Bytes expected = Concat({LE32(42), LE32(1), Text("ABCDEFGHIJKLMNOPQRST"), LE32(42), LE32(2024),
                           LE32(1231), Bytes(12, 0), LE32(1234), LE16(3525), Bytes(16, 0),
                           LE16(0x1001), Bytes(52, 0)});
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(ClientRecord(db.Path(), 42), expected);
  EXPECT_EQ(QueryInt(db.Path(), "SELECT stamp FROM client WHERE account = 42"), 1234);
  EXPECT_EQ(QueryInt(db.Path(), "SELECT year FROM client WHERE account = 42"), 2024);

  // A new record for the same account replaces the row at its Commit.
  rec = g_pCQvDb->orphanMakeNewQvDbRec(42, 42, 1, 99, 2025, "", &status);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(g_pCQvDb->Commit(rec, false, &status), 0);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM client"), 1);
  EXPECT_EQ(ClientRecord(db.Path(), 42),
            Concat({LE32(42), LE32(1), Bytes(20, 0), LE32(42), LE32(2025), Bytes(16, 0), LE32(99),
                    Bytes(72, 0)}));
  EXPECT_EQ(QueryInt(db.Path(), "SELECT stamp FROM client WHERE account = 42"), 99);
}

TEST(QvHost, StatusFiveWhenRecordsCannotBeMade) {
  TempHostDb db;
  int status = 0;
  QvHost_FailRecordCreation(1);
  EXPECT_EQ(g_pCQvDb->orphanMakeNewQvDbRec(1, 1, 1, 1, 2024, "", &status), nullptr);
  EXPECT_EQ(status, FAILED);
  QvHost_FailRecordCreation(0);
  EXPECT_NE(g_pCQvDb->orphanMakeNewQvDbRec(1, 1, 1, 1, 2024, "", &status), nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g_pCQvDb->Commit(nullptr, false, &status), FAILED);
  EXPECT_EQ(status, FAILED);

  // Objects handed out before the database closed store nothing afterwards.
  CFamFile* file = g_pCFamFileMgr->NewFamFile(7, 2024, 1);
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(7, 7, 1, 1, 2024, "", &status);
  CFamMemAllData* member = new CFamMemAllData(file, 1);
  member->Init(rec, 2024);
  member->GetPermRec()->WriteData("abc", 3, 1);
  file->AddMemberAndTakeOwnership(member);
  CQvDb closedDb;  // a database object of its own, with no database open
  db.Close();
  status = 0;
  EXPECT_FALSE(file->CloseFile(&status));
  EXPECT_EQ(status, FAILED);
  delete file;
  status = 0;
  EXPECT_EQ(closedDb.orphanMakeNewQvDbRec(1, 1, 1, 1, 2024, "", &status), nullptr);
  EXPECT_EQ(status, FAILED);
}

// Makes account 42's family file of 2024 with one member holding "perm" and record 22.
void MakeFamilyFile() {
  int status = -1;
  CFamFile* file = g_pCFamFileMgr->NewFamFile(42, 2024, 1);
  EXPECT_FALSE(file->Load(42, 2024, true, &status));
  EXPECT_EQ(status, NOT_FOUND);
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(42, 42, 1, 1, 2024, "", &status);
  CFamMemAllData* member = new CFamMemAllData(file, 1);
  EXPECT_TRUE(member->Init(rec, 2024));
  EXPECT_EQ(member->GetMemberId(), 42);
  EXPECT_TRUE(member->GetPermRec()->WriteData("perm", 4, 1));
  EXPECT_TRUE(member->GetRec(22, 0, false)->WriteData("twenty-two", 10, 1));
  EXPECT_EQ(member->GetRec(0, 0, false), nullptr);
  EXPECT_EQ(member->GetRec(24, 0, false), nullptr);
  file->AddMemberAndTakeOwnership(member);
  EXPECT_EQ(g_pCQVFileDir->CheckAcct(42, 2024), false);  // nothing stored before CloseFile
  EXPECT_TRUE(file->CloseFile(&status));
  EXPECT_EQ(status, 0);
  delete file;
}

TEST(QvHost, FamilyFileRoundTrip) {
  TempHostDb db;
  MakeFamilyFile();
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 0), Text("perm"));
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 22), Text("twenty-two"));
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record"), 2);  // record 23 never written

  int status = -1;
  EXPECT_EQ(g_pCFamFileMgr->OpenFamFile(42, 2030, 0, 0, 0, &status), nullptr);
  EXPECT_EQ(status, NOT_FOUND);
  CFamFileDB* file = g_pCFamFileMgr->OpenFamFile(42, 2024, 0, 0, 0, &status);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(file->InitializeFromFile(false));
  EXPECT_EQ(file->GetMemberById(43), nullptr);
  CFamMemAllData* member = file->GetMemberById(42);
  ASSERT_NE(member, nullptr);
  CMemRec* rec22 = member->GetRec(22, 0, false);
  ASSERT_NE(rec22, nullptr);

  char buffer[32] = {};
  unsigned length = 0;
  EXPECT_FALSE(rec22->ReadData(buffer, 4, &length, 1));  // too small: length says how much
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(std::string(buffer, 4), "twen");
  EXPECT_TRUE(rec22->ReadData(buffer, sizeof buffer, &length, 1));
  EXPECT_EQ(std::string(buffer, length), "twenty-two");
  EXPECT_FALSE(rec22->ReadData(buffer, sizeof buffer, nullptr, 1));
  EXPECT_TRUE(member->GetRec(23, 0, false)->ReadData(buffer, sizeof buffer, &length, 1));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(member->GetPermRec()->m_nDataLen(), 4u);

  EXPECT_TRUE(rec22->WriteData("new", 3, 1));
  EXPECT_TRUE(member->GetRec(23, 0, false)->WriteData("23", 2, 1));
  EXPECT_TRUE(file->CloseFile(&status));
  EXPECT_EQ(status, 0);
  file->ReleaseFile();
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 22), Text("new"));
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 23), Text("23"));
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 0), Text("perm"));

  // Load through a new family file object reads the stored members.
  CFamFile* again = g_pCFamFileMgr->NewFamFile(42, 2024, 1);
  EXPECT_TRUE(again->Load(42, 2024, true, &status));
  EXPECT_EQ(status, 0);
  ASSERT_NE(again->GetMemberById(42), nullptr);
  EXPECT_EQ(again->GetMemberById(42)->GetPermRec()->DataLength(), 4u);
  EXPECT_TRUE(again->CloseFile(&status));
  delete again;
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record"), 3);
}

TEST(QvHost, ReleasedFileWithoutCloseStoresNothing) {
  TempHostDb db;
  MakeFamilyFile();
  int status = -1;
  CFamFileDB* file = g_pCFamFileMgr->OpenFamFile(42, 2024, 0, 0, 0, &status);
  ASSERT_NE(file, nullptr);
  file->GetMemberById(42)->GetPermRec()->WriteData("changed", 7, 1);
  file->ReleaseFile();
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 0), Text("perm"));
}

TEST(QvHost, InitializeFromFileKeepsMembersAddedBefore) {
  TempHostDb db;
  MakeFamilyFile();  // member 42 with "perm" and record 22 in 2024
  int status = -1;
  for (int year : {2024, 2031}) {  // a stored file and a new one
    CFamFile* file = g_pCFamFileMgr->NewFamFile(42, year, 1);
    CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(42, 42, 1, 1, year, "", &status);
    CFamMemAllData* member = new CFamMemAllData(file, 1);
    member->Init(rec, year);
    member->GetPermRec()->WriteData("fresh", 5, 1);
    file->AddMemberAndTakeOwnership(member);
    EXPECT_EQ(file->InitializeFromFile(false), year == 2024) << year;
    ASSERT_NE(file->GetMemberById(42), nullptr) << year;
    EXPECT_TRUE(file->CloseFile(&status)) << year;
    delete file;
    EXPECT_EQ(MemberRecord(db.Path(), 42, year, 0), Text("fresh")) << year;
  }
  // The member added replaced the stored one whole: its empty record 22 is stored too.
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 22), Bytes{});
}

TEST(QvHost, EndedClientsOutliveTheConnection) {
  std::string path;
  {
    TempHostDb db;
    path = db.Path();
    MakeFamilyFile();
    EXPECT_EQ(QvHost_EndClient(), 0);
  }
  ASSERT_EQ(QvHost_Open(path.c_str()), 0);  // an existing database of ours opens again
  int status = -1;
  CFamFileDB* file = g_pCFamFileMgr->OpenFamFile(42, 2024, 0, 0, 0, &status);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMemberById(42)->GetPermRec()->DataLength(), 4u);
  file->CloseFile(&status);
  file->ReleaseFile();
  QvHost_Close();
}

TEST(QvHost, CheckAcctIsTrueOnlyForAYearWithItsOwnReturn) {
  TempHostDb db;
  // A family file with a permanent record and record 22 is what the year before carries
  // forward: the year is still free for the client's own return.
  MakeFamilyFile();
  struct {
    long account;
    int year;
    bool taken;
  } before[] = {{42, 2024, false}, {42, 2025, false}, {43, 2024, false}, {0, 2024, false}};
  for (const auto& c : before)
    EXPECT_EQ(g_pCQVFileDir->CheckAcct(c.account, c.year), c.taken) << c.account << " " << c.year;
  int status = -1;
  CFamFileDB* file = g_pCFamFileMgr->OpenFamFile(42, 2024, 0, 0, 0, &status);
  ASSERT_NE(file, nullptr);
  file->InitializeFromFile(false);
  ASSERT_NE(file->GetMemberById(42), nullptr);
  // A record 23 object left empty is no return either.
  ASSERT_NE(file->GetMemberById(42)->GetRec(23, 0, false), nullptr);
  file->CloseFile(&status);
  file->ReleaseFile();
  EXPECT_FALSE(g_pCQVFileDir->CheckAcct(42, 2024));
  file = g_pCFamFileMgr->OpenFamFile(42, 2024, 0, 0, 0, &status);
  ASSERT_NE(file, nullptr);
  file->InitializeFromFile(false);
  ASSERT_TRUE(file->GetMemberById(42)->GetRec(23, 0, false)->WriteData("return", 6, 1));
  EXPECT_TRUE(file->CloseFile(&status));
  file->ReleaseFile();
  EXPECT_TRUE(g_pCQVFileDir->CheckAcct(42, 2024));
  EXPECT_FALSE(g_pCQVFileDir->CheckAcct(42, 2025));
  EXPECT_EQ(QvHost_EndClient(), 0);
  EXPECT_TRUE(g_pCQVFileDir->CheckAcct(42, 2024));  // from the database, after the cache
}

TEST(QvHost, FailedCloseStoresNothingOfItself) {
  TempHostDb db;
  // The database refuses record 23, the last row the file writes.
  ExecSqlOn(db.Path(),
            "CREATE TRIGGER refuse23 BEFORE INSERT ON member_record WHEN NEW.record = 23 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  int status = -1;
  CFamFile* file = g_pCFamFileMgr->NewFamFile(9, 2024, 1);
  file->Load(9, 2024, true, &status);
  CFamMemAllData* member = new CFamMemAllData(file, 1);
  member->Init(g_pCQvDb->orphanMakeNewQvDbRec(9, 9, 1, 1, 2024, "", &status), 2024);
  member->GetPermRec()->WriteData("perm", 4, 1);
  member->GetRec(23, 0, false)->WriteData("23", 2, 1);
  file->AddMemberAndTakeOwnership(member);
  EXPECT_FALSE(file->CloseFile(&status));
  EXPECT_EQ(status, FAILED);
  delete file;
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record"), 0);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM family_file"), 0);
  EXPECT_FALSE(g_pCQVFileDir->CheckAcct(9, 2024));
}

TEST(QvHost, CloseFreesWhatOpenMadeNotWhatTheGlobalsHold) {
  // A host that nulls the directory for a run and closes before restoring it: the
  // directory QvHost_Open made is still freed (the leak checker of the sanitizer build
  // would report it), and a directory of the host's own is left alone.
  CQVFileDir own;
  {
    TempHostDb db;
    g_pCQVFileDir = nullptr;
    g_pCFamFileMgr = nullptr;
  }
  {
    TempHostDb db;
    g_pCQVFileDir = &own;
  }
  EXPECT_EQ(g_pCQVFileDir, nullptr);
  EXPECT_FALSE(own.CheckAcct(1, 2024));  // still a live object; no database open
}

}  // namespace

// All the writes of one client form one transaction: closing without ending it, or a
// failed write anywhere in it, keeps nothing of the client, not even its earlier files.
TEST(QvHost, ClientIsStoredWholeOrNotAtAll) {
  std::string path;
  {
    TempHostDb db;
    path = db.Path();
    MakeFamilyFile();
  }  // closed without QvHost_EndClient
  EXPECT_EQ(QueryRows(path, "SELECT 1 FROM member_record"), 0);
  EXPECT_EQ(QueryRows(path, "SELECT 1 FROM family_file"), 0);

  TempHostDb db("second.db");
  MakeFamilyFile();
  EXPECT_EQ(QvHost_EndClient(), 0);
  EXPECT_EQ(QvHost_EndClient(), 0);  // nothing written since: nothing to do
  ExecSqlOn(db.Path(),
            "CREATE TRIGGER refuse23 BEFORE INSERT ON member_record WHEN NEW.record = 23 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  int status = -1;
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(7, 7, 1, 1, 2024, "", &status);
  EXPECT_EQ(g_pCQvDb->Commit(rec, false, &status), 0);  // the client row goes in first
  CFamFile* file = g_pCFamFileMgr->NewFamFile(7, 2024, 1);
  file->Load(7, 2024, true, &status);
  CFamMemAllData* member = new CFamMemAllData(file, 1);
  member->Init(rec, 2024);
  member->GetRec(23, 0, false)->WriteData("23", 2, 1);
  file->AddMemberAndTakeOwnership(member);
  EXPECT_FALSE(file->CloseFile(&status));
  delete file;
  EXPECT_EQ(QvHost_EndClient(), 1);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM client WHERE account = 7"), 0);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record WHERE account = 7"), 0);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record WHERE account = 42"), 2);
}
