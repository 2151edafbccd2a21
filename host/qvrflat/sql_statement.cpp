// The prepared-statement helper: every failure is logged with the statement's text and
// turns the statement into a failed one, so callers test one Ok() at the end.
#include "qvrflat/sql_statement.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "qvrflat/host_db.h"

namespace {

// Statements prepared on the open connection and not in use, by their text: a client's
// writes run the same few statements again and again, and preparing one costs more than
// running it. A statement in use is out of the cache, so two alive at once with the same
// text are two statements. The cache holds at most CACHE_MAX texts, a few times what the
// stand-in runs: a text beyond them is finalized after its use, so statements made of
// changing values can neither grow it with every client nor make each lookup longer.
constexpr size_t CACHE_MAX = 64;
struct CachedStatement {
  std::string sql;
  sqlite3_stmt* stmt;
};
// One list per connection: the host's thread and the group writer's each run statements
// on a connection of their own, and each list is used by its connection's thread alone.
// The lists are found under a lock and held by the process, so that a forked child, which
// has the writer's connection but not its thread, still reaches them.
std::mutex g_cachesMutex;
std::map<sqlite3*, std::vector<CachedStatement>> g_caches;

std::vector<CachedStatement>& Cache() {
  std::lock_guard<std::mutex> lock(g_cachesMutex);
  return g_caches[HostDb()];
}

sqlite3_stmt* TakeCached(const char* sql) {
  for (CachedStatement& entry : Cache()) {
    if (entry.stmt != nullptr && entry.sql == sql) {
      sqlite3_stmt* stmt = entry.stmt;
      entry.stmt = nullptr;
      return stmt;
    }
  }
  return nullptr;
}

// Back into the cache, reset and without bindings; finalized when its slot is taken.
void GiveBack(const char* sql, sqlite3_stmt* stmt) {
  if (sqlite3_db_handle(stmt) != HostDb()) {  // its connection has closed meanwhile
    sqlite3_finalize(stmt);
    return;
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  std::vector<CachedStatement>& cache = Cache();
  for (CachedStatement& entry : cache) {
    if (entry.sql == sql) {
      if (entry.stmt == nullptr) {
        entry.stmt = stmt;
      } else {
        sqlite3_finalize(stmt);
      }
      return;
    }
  }
  if (cache.size() < CACHE_MAX)
    cache.push_back(CachedStatement{sql, stmt});
  else
    sqlite3_finalize(stmt);
}

}  // namespace

void FinalizeCachedStatements() {
  std::vector<CachedStatement> cache;
  {
    std::lock_guard<std::mutex> lock(g_cachesMutex);
    auto it = g_caches.find(HostDb());
    if (it == g_caches.end()) return;
    cache.swap(it->second);
    g_caches.erase(it);
  }
  for (CachedStatement& entry : cache) sqlite3_finalize(entry.stmt);
}

SqlStatement::SqlStatement(const char* sql, Reuse reuse) : m_pSql(sql), m_bKeep(reuse == Reuse::kKeep) {
  sqlite3* db = HostDb();
  if (db == nullptr) {
    std::fprintf(stderr, "qvrflat: no database open for: %s\n", sql);
    return;
  }
  if (m_bKeep) m_pStmt = TakeCached(sql);
  if (m_pStmt != nullptr) return;
  if (sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr) != SQLITE_OK) {
    Fail("prepare");
    sqlite3_finalize(m_pStmt);
    m_pStmt = nullptr;
  }
}

SqlStatement::~SqlStatement() {
  if (m_pStmt == nullptr) return;
  // A statement that failed is not kept: it goes as it always went.
  if (m_bFailed || !m_bKeep)
    sqlite3_finalize(m_pStmt);
  else
    GiveBack(m_pSql, m_pStmt);
}

void SqlStatement::Fail(const char* what) {
  m_bFailed = true;
  LogDbError((std::string(what) + " " + m_pSql).c_str());
}

SqlStatement& SqlStatement::BindInt(int index, int64_t value) {
  if (Ok() && sqlite3_bind_int64(m_pStmt, index, value) != SQLITE_OK) Fail("bind");
  return *this;
}

SqlStatement& SqlStatement::BindText(int index, const char* text) {
  if (!Ok()) return *this;
  int rc = text != nullptr ? sqlite3_bind_text(m_pStmt, index, text, -1, SQLITE_TRANSIENT)
                           : sqlite3_bind_null(m_pStmt, index);
  if (rc != SQLITE_OK) Fail("bind");
  return *this;
}

SqlStatement& SqlStatement::BindBlob(int index, const void* data, unsigned n) {
  // sqlite3_bind_blob with a null pointer binds NULL, so an empty record goes as zeroblob.
  int rc = SQLITE_OK;
  if (!Ok()) return *this;
  if (n == 0 || data == nullptr)
    rc = sqlite3_bind_zeroblob(m_pStmt, index, 0);
  else
    rc = sqlite3_bind_blob64(m_pStmt, index, data, n, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail("bind");
  return *this;
}

bool SqlStatement::StepRow() {
  if (!Ok()) return false;
  int rc = sqlite3_step(m_pStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) Fail("step");
  return false;
}

bool SqlStatement::Run() {
  while (StepRow()) {
  }
  return Ok();
}

int64_t SqlStatement::ColumnInt(int column) const { return sqlite3_column_int64(m_pStmt, column); }

bool SqlStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(m_pStmt, column) == SQLITE_NULL;
}

const char* SqlStatement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(m_pStmt, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

const unsigned char* SqlStatement::ColumnBlob(int column, unsigned* n) const {
  // The pointer first, then the size: that is the order SQLite documents as safe.
  const void* data = sqlite3_column_blob(m_pStmt, column);
  int bytes = sqlite3_column_bytes(m_pStmt, column);
  *n = data != nullptr && bytes > 0 ? static_cast<unsigned>(bytes) : 0;
  return *n > 0 ? static_cast<const unsigned char*>(data) : nullptr;
}

bool ExecSql(const char* sql, SqlStatement::Reuse reuse) { return SqlStatement(sql, reuse).Run(); }
