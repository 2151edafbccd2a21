// The host's entry points of the stand-in: opening the database makes the three global
// objects the transfer reaches; closing frees them and the connection.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "qvrflat/fam_store.h"
#include "qvrflat/group_writer.h"
#include "qvrflat/host_db.h"
#include "qvrflat/qvrflat.h"
#include "qvrflat/sql_statement.h"
#include "qvrflat/write_scope.h"

CQvDb* g_pCQvDb = nullptr;
CFamFileMgr_DB* g_pCFamFileMgr = nullptr;
CQVFileDir* g_pCQVFileDir = nullptr;

namespace {
// The objects QvHost_Open made. A host may null or replace the globals for a while (a
// run without a file directory), so closing frees these, never what the globals hold.
std::unique_ptr<CQvDb> g_pMadeDb;
std::unique_ptr<CFamFileMgr_DB> g_pMadeMgr;
std::unique_ptr<CQVFileDir> g_pMadeDir;

constexpr char kMemoryDatabase[] = ":memory:";
constexpr int OPEN_LOCK_WAIT_MS = 5000;  // for a writer lock that QvHost_Open takes itself
bool g_ownLock = false;                  // QvHost_Open took the lock, so Close gives it back
std::string g_openPath;                  // the path QvHost_Open was given

void ReleaseOwnLock(const char* path) {
  if (g_ownLock) QvHost_UnlockWriter(path);
  g_ownLock = false;
}

// A process that ends without QvHost_Close (the library's fatal conditions end it with
// exit) still stores the clients it ended; the client in progress is not kept.
[[maybe_unused]] void CloseAtExit() { CloseHostDb(); }

// A caller's statement as a write of the current client. It is prepared here first, so a
// text that cannot run (a syntax error, an unknown table) fails the call at once.
int AddSqlWrite(const char* sql, bool keep, int count, const char* const* values) {
  if (sql == nullptr || count < 0 || (count > 0 && values == nullptr)) return 1;
  WriteScope scope;
  if (!scope.Ok()) return 1;
  {
    SqlStatement check(sql, keep ? SqlStatement::Reuse::kKeep : SqlStatement::Reuse::kOnce);
    if (!check.Ok()) {
      scope.Fail();
      return 1;
    }
  }
  WriteOp& op = AddWrite(WriteKind::kSql);
  op.caller = std::make_unique<CallerSql>();
  op.caller->sql = sql;
  op.caller->keep = keep;
  for (int i = 0; i < count; ++i) {
    op.caller->isNull.push_back(values[i] == nullptr);
    op.caller->values.emplace_back(values[i] != nullptr ? values[i] : "");
  }
  return scope.Commit() ? 0 : 1;
}
}  // namespace

extern "C" int QvHost_Open(const char* dbPath) {
  if (HostDb() != nullptr) return 2;
  if (dbPath == nullptr) return 1;
  g_ownLock = std::strcmp(dbPath, kMemoryDatabase) != 0 && !QvHost_HoldsWriterLock(dbPath);
  if (g_ownLock) {
    int locked = QvHost_LockWriter(dbPath, OPEN_LOCK_WAIT_MS);
    if (locked != 0) {
      g_ownLock = false;
      if (locked == 1) {
        std::fprintf(stderr, "qvrflat: %s is being written by another program\n", dbPath);
        return 3;
      }
      std::fprintf(stderr, "qvrflat: cannot open %s: %s\n", dbPath, std::strerror(errno));
      return 1;
    }
  }
  if (!OpenHostDb(dbPath)) {
    ReleaseOwnLock(dbPath);
    return 1;
  }
  g_openPath = dbPath;
#ifndef _WIN32
  // On Windows a DLL's exit handlers run after the process's other threads are ended, so
  // the writer could not be waited for there: a host flushes before it exits.
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(CloseAtExit) == 0;
#endif
  g_pMadeDb = std::make_unique<CQvDb>();
  g_pMadeMgr = std::make_unique<CFamFileMgr_DB>();
  g_pMadeDir = std::make_unique<CQVFileDir>();
  g_pCQvDb = g_pMadeDb.get();
  g_pCFamFileMgr = g_pMadeMgr.get();
  g_pCQVFileDir = g_pMadeDir.get();
  return 0;
}

extern "C" void QvHost_Close(void) {
  g_pCQvDb = nullptr;
  g_pCFamFileMgr = nullptr;
  g_pCQVFileDir = nullptr;
  g_pMadeDb.reset();
  g_pMadeMgr.reset();
  g_pMadeDir.reset();
  CloseHostDb();
  ReleaseOwnLock(g_openPath.c_str());
  g_openPath.clear();
}

extern "C" int QvHost_EndClient(void) { return EndWrites(); }

extern "C" void QvHost_SetSyncFull(int on) { SetHostDbSyncFull(on != 0); }

extern "C" int QvHost_ExecInClient(const char* sql) {
  // A caller's text, made anew for each client (it holds values): prepared for this run
  // only, not kept among the stand-in's statements.
  return AddSqlWrite(sql, false, 0, nullptr);
}

extern "C" int QvHost_ExecInClientWith(const char* sql, int count, const char* const* values) {
  return AddSqlWrite(sql, true, count, values);
}

extern "C" int QvHost_Flush(void) { return FlushClients() ? 0 : 1; }

extern "C" long QvHost_EndedClients(void) { return CurrentClient() - 1; }

extern "C" long QvHost_StoredClients(void) { return StoredClients(); }

extern "C" long QvHost_FailedClient(void) { return FailedClient(); }

extern "C" void QvHost_SetGroup(int clients, int milliseconds) { SetGroupLimits(clients, milliseconds); }
