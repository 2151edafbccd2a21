// The transaction scopes: one SQLite transaction for the outermost scope, shared by the
// scopes opened inside it, rolled back as a whole when any of them failed.
#include "qvrflat/write_scope.h"

#include "qvrflat/host_db.h"

namespace {
int g_scopeDepth = 0;            // scopes alive now
bool g_transactionDoomed = false;  // a scope of the open transaction failed

bool Exec(const char* sql) {
  if (sqlite3_exec(HostDb(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  LogDbError(sql);
  return false;
}
}  // namespace

WriteScope::WriteScope() {
  if (HostDb() == nullptr) {
    LogDbError("write");
    return;
  }
  if (g_scopeDepth == 0) {
    if (!Exec("BEGIN IMMEDIATE")) return;
    m_bOuter = true;
    g_transactionDoomed = false;
  }
  ++g_scopeDepth;
  m_bActive = true;
}

WriteScope::~WriteScope() {
  if (!m_bActive) return;
  if (m_bOuter)
    RollBack();
  else
    g_transactionDoomed = true;
  --g_scopeDepth;
}

bool WriteScope::Ok() const { return m_bActive && !g_transactionDoomed; }

void WriteScope::Fail() {
  if (m_bActive) g_transactionDoomed = true;
}

void WriteScope::RollBack() {
  // After some errors (a full disk, an interrupt) SQLite has already rolled back; a
  // second ROLLBACK would only add an error of its own.
  if (HostDb() != nullptr && !sqlite3_get_autocommit(HostDb())) Exec("ROLLBACK");
}

bool WriteScope::Commit() {
  if (!m_bActive) return false;
  bool ok = !g_transactionDoomed;
  if (m_bOuter) {
    if (ok) ok = Exec("COMMIT");
    if (!ok) RollBack();
  }
  m_bActive = false;
  --g_scopeDepth;
  return ok;
}
