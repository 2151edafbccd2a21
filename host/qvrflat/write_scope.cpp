// The client transaction: begun by the first write after EndWrites, shared by every scope
// until the next EndWrites, rolled back as a whole when any write of it failed.
#include "qvrflat/write_scope.h"

#include "qvrflat/fam_store.h"
#include "qvrflat/host_db.h"

namespace {
bool g_transactionOpen = false;    // BEGIN ran and neither COMMIT nor ROLLBACK yet
bool g_transactionDoomed = false;  // a write of the open transaction failed

bool Exec(const char* sql) {
  if (sqlite3_exec(HostDb(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  LogDbError(sql);
  return false;
}

// After some errors (a full disk, an I/O error, an interrupt) SQLite has already rolled
// the transaction back by itself. The writes that follow must not start a new one: they
// would store the rest of a client without its beginning.
void NoteAutomaticRollback() {
  if (g_transactionOpen && HostDb() != nullptr && sqlite3_get_autocommit(HostDb()))
    g_transactionDoomed = true;
}

void RollBack() {
  DropFamilyFiles();
  if (HostDb() != nullptr && !sqlite3_get_autocommit(HostDb())) Exec("ROLLBACK");
  g_transactionOpen = false;
  g_transactionDoomed = false;
}
}  // namespace

WriteScope::WriteScope() {
  if (HostDb() == nullptr) {
    LogDbError("write");
    return;
  }
  NoteAutomaticRollback();
  if (!g_transactionOpen) {
    if (!Exec("BEGIN IMMEDIATE")) {
      // The client's writes so far, if any, cannot be kept with this one missing.
      return;
    }
    g_transactionOpen = true;
    g_transactionDoomed = false;
  }
  m_bActive = true;
}

WriteScope::~WriteScope() {
  if (m_bActive) g_transactionDoomed = true;
}

bool WriteScope::Ok() const {
  NoteAutomaticRollback();
  return m_bActive && !g_transactionDoomed;
}

void WriteScope::Fail() {
  if (m_bActive) g_transactionDoomed = true;
}

bool WriteScope::Commit() {
  if (!m_bActive) return false;
  m_bActive = false;
  NoteAutomaticRollback();
  return !g_transactionDoomed;
}

int EndWrites() {
  if (!g_transactionOpen) return 0;
  NoteAutomaticRollback();
  if (g_transactionDoomed || !Exec("COMMIT")) {
    RollBack();
    return 1;
  }
  DropFamilyFiles();
  g_transactionOpen = false;
  return 0;
}

bool WritesOpen() {
  NoteAutomaticRollback();
  return g_transactionOpen && !g_transactionDoomed;
}

void AbandonWrites() {
  if (g_transactionOpen) RollBack();
}
