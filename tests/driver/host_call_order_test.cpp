// The order and arguments of the transfer's calls into the client database: recording
// subclasses of the host's classes stand in for the globals and pass every call on to
// the real stand-in, so the stored result stays checkable too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/host_db.h"
#include "support/stdio_redirect.h"

namespace {

std::vector<std::string> g_calls;  // the calls of the running transfer, in order

template <typename... T>
void Log(const char* what, T... args) {
  std::string line = what;
  ((line += " " + std::to_string(args)), ...);
  g_calls.push_back(line);
}

class RecordingFile : public CFamFileDB {
 public:
  RecordingFile(long account, int year) : CFamFileDB(account, year) {}
  ~RecordingFile() override {
    if (!m_quiet) Log("delete");
  }
  bool CloseFile(int* status) override {
    Log("CloseFile");
    return CFamFileDB::CloseFile(status);
  }
  bool m_quiet = false;  // a file that was never handed out
};

class RecordingMgr : public CFamFileMgr_DB {
 public:
  CFamFile* NewFamFile(long account, int year, int kind) override {
    Log("NewFamFile", account, year, kind);
    return new RecordingFile(account, year);
  }
  CFamFileDB* OpenFamFile(long account, int year, int a, int b, int c, int* status) override {
    Log("OpenFamFile", account, year, a, b, c);
    RecordingFile* file = new RecordingFile(account, year);
    if (file->Load(account, year, true, status)) return file;
    file->m_quiet = true;
    delete file;
    return nullptr;
  }
};

class RecordingDb : public CQvDb {
 public:
  CQvDbRec* orphanMakeNewQvDbRec(long account, long account2, unsigned kind, unsigned long stamp,
                                 int year, const char* text, int* status) override {
    Log("orphanMakeNewQvDbRec", account, account2, kind, stamp, year);
    if (std::string(text) != "") g_calls.back() += " text";
    return CQvDb::orphanMakeNewQvDbRec(account, account2, kind, stamp, year, text, status);
  }
  int Commit(CQvDbRec* rec, bool flag, int* status) override {
    Log("Commit", rec != nullptr ? rec->Account() : 0, flag ? 1 : 0);
    return CQvDb::Commit(rec, flag, status);
  }
};

class RecordingDir : public CQVFileDir {
 public:
  bool CheckAcct(long account, int year) override {
    bool exists = CQVFileDir::CheckAcct(account, year);
    Log("CheckAcct", account, year);
    return exists;
  }
};

// The calls of one client of year Y whose identity is settled: the database record, the
// permanent record in Y and Y + 1, then records 23 and 22 (schedules) and 22 (statements).
std::vector<std::string> WritingCalls(int account, int stamp, int year) {
  std::string a = std::to_string(account);
  std::string y = std::to_string(year), y1 = std::to_string(year + 1);
  return {"orphanMakeNewQvDbRec " + a + " " + a + " 1 " + std::to_string(stamp) + " " + y,
          "Commit " + a + " 0",
          "NewFamFile " + a + " " + y + " 1", "CloseFile", "delete",
          "NewFamFile " + a + " " + y1 + " 1", "CloseFile", "delete",
          "OpenFamFile " + a + " " + y + " 0 0 0", "CloseFile", "delete",
          "OpenFamFile " + a + " " + y1 + " 0 0 0", "CloseFile", "delete",
          "OpenFamFile " + a + " " + y + " 0 0 0", "CloseFile", "delete"};
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Seen {
  std::vector<int> accounts;  // from the code-11 texts
};

int Collect(void* context, int code, char* text) {
  if (code == 11) static_cast<Seen*>(context)->accounts.push_back(std::atoi(text));
  return 0;
}

class HostCallOrder : public testing::Test {
 protected:
  void SetUp() override {
    m_saved = {g_pCQvDb, g_pCFamFileMgr, g_pCQVFileDir};
    g_pCQvDb = &m_recDb;
    g_pCFamFileMgr = &m_recMgr;
    g_pCQVFileDir = &m_recDir;
    g_calls.clear();
  }
  void TearDown() override {
    g_pCQvDb = m_saved.db;
    g_pCFamFileMgr = m_saved.mgr;
    g_pCQVFileDir = m_saved.dir;
  }

  Seen Transfer(const std::vector<FieldTexts>& clients) {
    std::string path = WriteTempFile("clients.txt", ExtractionByField(1, clients));
    Seen seen;
    XferT2_SetCallBack(1, &seen, Collect);
    StdoutCapture quiet;
    char kw[] = "/nonexistent/keywords.kw";
    EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1), 0);
    XferT2_SetCallBack(1, nullptr, nullptr);
    return seen;
  }

  struct Saved {
    CQvDb* db;
    CFamFileMgr_DB* mgr;
    CQVFileDir* dir;
  } m_saved{};
  CwdGuard m_cwd{TestTempDir()};
  TempHostDb m_db;  // opened before the globals are replaced
  RecordingDb m_recDb;
  RecordingMgr m_recMgr;
  RecordingDir m_recDir;
};

FieldTexts Client(const std::string& key, const std::string& yearEnd = "31-12-2024") {
  return {{2241, "A Inc"}, {2385, yearEnd}, {1996, key}};
}

TEST_F(HostCallOrder, KnownKeyNewKeyAndAKeyWhoseFileExists) {
  WriteTempFile("CHKPT", "42 1234 900000042\n");
  Seen seen = Transfer({Client("900000042"), Client("900000042"), Client("900000043")});
  ASSERT_EQ(seen.accounts.size(), 3u);
  int second = seen.accounts[1], third = seen.accounts[2];
  EXPECT_EQ(seen.accounts[0], 42);
  int secondStamp = static_cast<int>(
      QueryInt(m_db.Path(), "SELECT stamp FROM client WHERE account = ?1", {second}));
  int thirdStamp = static_cast<int>(
      QueryInt(m_db.Path(), "SELECT stamp FROM client WHERE account = ?1", {third}));
  EXPECT_EQ(g_calls,
            Join({// The checkpoint's account: no 2024 return yet, so it is kept.
                  {"CheckAcct 42 2024"}, WritingCalls(42, 1234, 2024),
                  // Same key again: account 42 now holds its 2024 return, so a second check
                  // (result ignored) and a new account.
                  {"CheckAcct 42 2024", "CheckAcct 42 2024"}, WritingCalls(second, secondStamp, 2024),
                  // A key not seen: the check is made with account 0.
                  {"CheckAcct 0 2024"}, WritingCalls(third, thirdStamp, 2024)}));
}

TEST_F(HostCallOrder, SkippedAndFailedClientsWriteNothing) {
  QvHost_FailRecordCreation(1);
  Seen seen = Transfer({Client("900000050", "31-12-1985"), Client("900000051")});
  QvHost_FailRecordCreation(0);
  EXPECT_TRUE(seen.accounts.empty());
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0], "CheckAcct 0 2024");
  EXPECT_EQ(g_calls[1].rfind("orphanMakeNewQvDbRec ", 0), 0u) << g_calls[1];
}

}  // namespace
