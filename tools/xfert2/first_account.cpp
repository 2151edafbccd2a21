// Reads the highest account number straight from the client table, through its own
// read-only connection, so the host library's connection is left alone.
#include "first_account.h"
#include "read_connection.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace xfert2 {

namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

bool ReportError(const std::string& dbPath, sqlite3* db) {
  std::fprintf(stderr,
               "xfert2: cannot read the accounts of %s: %s; check that it is a client database "
               "and that no other program holds it, then run the transfer again. Nothing was "
               "transferred.\n",
               dbPath.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
  return false;
}

}  // namespace

bool ReadHighestAccount(const std::string& dbPath, int64_t* highest) {
  sqlite3* raw = nullptr;
  int rc = OpenForReading(dbPath, &raw);
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK) return ReportError(dbPath, db.get());

  // A database without the client table yet (made by another program, or empty) holds
  // no accounts; the host library makes the table when the run opens it.
  // The table is looked for first: a statement naming a missing table cannot even be
  // prepared.
  sqlite3_stmt* rawStatement = nullptr;
  rc = sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'client'",
                          -1, &rawStatement, nullptr);
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> table(rawStatement);
  if (rc != SQLITE_OK) return ReportError(dbPath, db.get());
  rc = sqlite3_step(table.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return ReportError(dbPath, db.get());
  *highest = 0;
  if (rc == SQLITE_DONE) return true;
  rc = sqlite3_prepare_v2(db.get(), "SELECT MAX(account) FROM client", -1, &rawStatement, nullptr);
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(rawStatement);
  if (rc != SQLITE_OK) return ReportError(dbPath, db.get());
  if (sqlite3_step(statement.get()) != SQLITE_ROW) return ReportError(dbPath, db.get());
  // MAX over an empty table is NULL, which reads as 0.
  *highest = sqlite3_column_int64(statement.get(), 0);
  return true;
}

int64_t LowestNewAccount(long firstAccount, int64_t highest) {
  // The table may hold any 64-bit number; past INT32_MAX the answer only has to be
  // too large for AccountsFit.
  if (highest >= INT32_MAX) return static_cast<int64_t>(INT32_MAX) + 1;
  return highest + 1 > firstAccount ? highest + 1 : firstAccount;
}

bool AccountsFit(int64_t first, int clients) {
  int64_t needed = clients > 1 ? clients : 1;
  return first >= 1 && first + needed - 1 <= INT32_MAX;
}

}  // namespace xfert2
