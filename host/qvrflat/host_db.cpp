// The connections: opened in WAL mode, so a committed client survives the process being
// killed (with full sync also a power loss), and with a busy timeout, so another
// connection's lock delays a write instead of failing it at once. The host's thread reads
// through the first; the group writer's thread writes through a second one.
#include "qvrflat/host_db.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvrflat/fam_store.h"
#include "qvrflat/checkpointer.h"
#include "qvrflat/group_writer.h"
#include "qvrflat/schema.h"
#include "qvrflat/sql_statement.h"
#include "qvrflat/write_scope.h"

namespace {

sqlite3* g_pDb = nullptr;              // the host's connection, null when closed
thread_local sqlite3* t_pWriterDb = nullptr;  // on the group writer's thread: its own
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

// Before the writer starts, on the host's connection.
bool CreateSchema() {
  bool ok = ExecSql("BEGIN IMMEDIATE");
  for (const char* const* sql = kSchemaStatements; *sql != nullptr && ok; ++sql) ok = ExecSql(*sql);
  if (ok && ExecSql("COMMIT")) return true;
  if (!sqlite3_get_autocommit(g_pDb)) ExecSql("ROLLBACK");
  return false;
}

// Fault tests fill the database part way through a run: QVRFLAT_MAX_PAGE_COUNT caps
// its size in pages, as a full disk would.
bool ApplyPageLimit(sqlite3* db) {
  const char* limit = std::getenv("QVRFLAT_MAX_PAGE_COUNT");
  if (limit == nullptr || *limit == 0) return true;
  std::string sql = "PRAGMA max_page_count=" + std::to_string(std::atol(limit));
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What every connection of ours sets: the sync level, the busy timeout, the page limit
// and how long the log grows before a commit copies it into the database.
bool Configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  const char* sync = g_syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  return sqlite3_exec(db, sync, nullptr, nullptr, nullptr) == SQLITE_OK && ApplyPageLimit(db) &&
         sqlite3_wal_autocheckpoint(db, CHECKPOINT_FRAMES) == SQLITE_OK;
}

// The group writer's connection to a database in a file; null (logged) when it cannot be
// had, and the host's connection then writes too.
sqlite3* OpenWriterDb(const char* path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK && Configure(db))
    return db;
  std::fprintf(stderr, "qvrflat: %s: no connection for the writer: %s\n", path,
               db != nullptr ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_close_v2(db);
  return nullptr;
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

sqlite3* HostDb() { return t_pWriterDb != nullptr ? t_pWriterDb : g_pDb; }

void SetThreadHostDb(sqlite3* db) { t_pWriterDb = db; }

void SetHostDbSyncFull(bool full) { g_syncFull = full; }

void LogDbError(const char* what) {
  sqlite3* db = HostDb();
  std::fprintf(stderr, "qvrflat: %s: %s\n", what, db != nullptr ? sqlite3_errmsg(db) : "no database open");
  std::fflush(stderr);
}

bool OpenHostDb(const char* path) {
  if (path == nullptr || g_pDb != nullptr) return false;
  int rc = sqlite3_open_v2(path, &g_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite hands back a handle carrying the message even when the open fails.
    LogDbError((std::string("cannot open ") + path).c_str());
    CloseHostDb();
    return false;
  }
  if (!Configure(g_pDb) || !SetWalMode(path) || !CreateSchema() || !CheckSchema(path)) {
    CloseHostDb();
    return false;
  }
  ResetClientWrites();
  // A database in a file is written by a thread of its own; an in-memory one (no second
  // connection can reach it), or one whose writer cannot be had, by this connection.
  sqlite3* writer = std::strcmp(path, kMemoryPath) != 0 ? OpenWriterDb(path) : nullptr;
  if (!StartGroupWriter(writer)) {
    sqlite3_close_v2(writer);
    writer = nullptr;
    if (!StartGroupWriter(nullptr)) {
      CloseHostDb();
      return false;
    }
  }
  // The log of a database in a file is copied on a thread of its own, from the commits of
  // whichever connection writes.
  if (std::strcmp(path, kMemoryPath) != 0) StartCheckpointer(writer != nullptr ? writer : g_pDb, path, g_syncFull);
  return true;
}

void CloseHostDb() {
  if (g_pDb == nullptr) return;
  // A client not ended is not kept; the ended ones are committed. The checkpoint thread's
  // and the writer's connections close first, so that this one, the last, copies the rest
  // of the log and removes it.
  AbandonWrites();
  StopGroupWriter();
  StopCheckpointer();
  DropFamilyFiles();
  FinalizeCachedStatements();
  // close_v2 never leaves the handle half open: unfinished statements would only delay it.
  if (sqlite3_close_v2(g_pDb) != SQLITE_OK) LogDbError("close");
  g_pDb = nullptr;
}
