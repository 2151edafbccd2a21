// The prepared-statement helper: every failure is logged with the statement's text and
// turns the statement into a failed one, so callers test one Ok() at the end.
#include "qvrflat/sql_statement.h"

#include <cstdio>
#include <string>

#include "qvrflat/host_db.h"

SqlStatement::SqlStatement(const char* sql) : m_pSql(sql) {
  sqlite3* db = HostDb();
  if (db == nullptr) {
    std::fprintf(stderr, "qvrflat: no database open for: %s\n", sql);
    return;
  }
  if (sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr) != SQLITE_OK) {
    Fail("prepare");
    sqlite3_finalize(m_pStmt);
    m_pStmt = nullptr;
  }
}

SqlStatement::~SqlStatement() { sqlite3_finalize(m_pStmt); }

void SqlStatement::Fail(const char* what) {
  m_bFailed = true;
  LogDbError((std::string(what) + " " + m_pSql).c_str());
}

SqlStatement& SqlStatement::BindInt(int index, int64_t value) {
  if (Ok() && sqlite3_bind_int64(m_pStmt, index, value) != SQLITE_OK) Fail("bind");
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

bool ExecSql(const char* sql) { return SqlStatement(sql).Run(); }
