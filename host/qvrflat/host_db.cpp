// The connection: opened in WAL mode, so a committed client survives the process being
// killed (with full sync also a power loss), and with a busy timeout, so another connection's lock delays a
// write instead of failing it at once.
#include "qvrflat/host_db.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvrflat/checkpointer.h"
#include "qvrflat/schema.h"
#include "qvrflat/sql_statement.h"
#include "qvrflat/wal_batch.h"
#include "qvrflat/write_scope.h"

namespace {

sqlite3* g_pDb = nullptr;              // the open connection, null when closed
bool g_syncFull = false;               // fsync at every commit, not only at checkpoints
constexpr int BUSY_TIMEOUT_MS = 5000;  // wait for another connection's lock this long

// The in-memory database of a dry run, which has no file to keep a write-ahead log in.
constexpr char kMemoryPath[] = ":memory:";

// journal_mode answers with the mode in force, which is not wal when the file cannot
// have one (a read-only directory, an in-memory database). Only ":memory:" itself may
// run without it: nothing of it outlives the process anyway.
bool SetWalMode(const char* path) {
  SqlStatement mode("PRAGMA journal_mode=WAL");
  if (!mode.StepRow()) return false;
  if (std::strcmp(mode.ColumnText(0), "wal") == 0) return true;
  if (std::strcmp(path, kMemoryPath) == 0 && std::strcmp(mode.ColumnText(0), "memory") == 0) return true;
  std::fprintf(stderr, "qvrflat: %s: journal mode is %s, not wal\n", path, mode.ColumnText(0));
  return false;
}

bool CreateSchema() {
  WriteScope scope;
  for (const char* const* sql = kSchemaStatements; *sql != nullptr && scope.Ok(); ++sql)
    if (!ExecSql(*sql)) scope.Fail();
  return scope.Commit() && EndWrites() == 0;
}

// Fault tests fill the database part way through a run: QVRFLAT_MAX_PAGE_COUNT caps
// its size in pages, as a full disk would.
bool ApplyPageLimit() {
  const char* limit = std::getenv("QVRFLAT_MAX_PAGE_COUNT");
  if (limit == nullptr || *limit == 0) return true;
  std::string sql = "PRAGMA max_page_count=" + std::to_string(std::atol(limit));
  SqlStatement pragma(sql.c_str(), SqlStatement::Reuse::kOnce);
  return pragma.StepRow() || pragma.Ok();
}

bool CheckSchema(const char* path) {
  for (const char* const* sql = kSchemaChecks; *sql != nullptr; ++sql) {
    if (!SqlStatement(*sql).Run()) {
      std::fprintf(stderr, "qvrflat: %s does not hold the client database tables\n", path);
      return false;
    }
  }
  return true;
}

}  // namespace

sqlite3* HostDb() { return g_pDb; }

void SetHostDbSyncFull(bool full) { g_syncFull = full; }

void LogDbError(const char* what) {
  std::fprintf(stderr, "qvrflat: %s: %s\n", what,
               g_pDb != nullptr ? sqlite3_errmsg(g_pDb) : "no database open");
  std::fflush(stderr);
}

bool OpenHostDb(const char* path) {
  if (path == nullptr || g_pDb != nullptr) return false;
  int rc = sqlite3_open_v2(path, &g_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, WalBatchVfs());
  if (rc != SQLITE_OK) {
    // SQLite hands back a handle carrying the message even when the open fails.
    LogDbError((std::string("cannot open ") + path).c_str());
    CloseHostDb();
    return false;
  }
  sqlite3_extended_result_codes(g_pDb, 1);
  sqlite3_busy_timeout(g_pDb, BUSY_TIMEOUT_MS);
  const char* sync = g_syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (!SetWalMode(path) || !ExecSql(sync) || !CreateSchema() || !ApplyPageLimit() ||
      !CheckSchema(path) || sqlite3_wal_autocheckpoint(g_pDb, CHECKPOINT_FRAMES) != SQLITE_OK) {
    CloseHostDb();
    return false;
  }
  // A database in a file has its log copied on a thread of its own from now on.
  if (std::strcmp(path, kMemoryPath) != 0) StartCheckpointer(g_pDb, path, g_syncFull);
  return true;
}

void CloseHostDb() {
  if (g_pDb == nullptr) return;
  // The thread's connection closes first, so that this one, the last, copies the rest of
  // the log and removes it.
  sqlite3_wal_hook(g_pDb, nullptr, nullptr);
  StopCheckpointer();
  // A transaction still open here was never ended, so it is not kept.
  AbandonWrites();
  FinalizeCachedStatements();
  // close_v2 never leaves the handle half open: unfinished statements would only delay it.
  if (sqlite3_close_v2(g_pDb) != SQLITE_OK) LogDbError("close");
  g_pDb = nullptr;
}
