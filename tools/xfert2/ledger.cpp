// The ledger's SQL. Writes go through QvHost_ExecInClient, inside the client's own
// transaction; reads use a separate read-only connection, which WAL mode allows beside
// the host library's open one.
#include "ledger.h"
#include "read_connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

#include "qvrflat/qvrflat.h"

namespace xfert2 {

namespace {

constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS xfert2_transferred(file_sha256 TEXT NOT NULL,"
    " position INTEGER NOT NULL, transferred INTEGER NOT NULL, account INTEGER,"
    " file_name TEXT, handled_at TEXT DEFAULT CURRENT_TIMESTAMP,"
    " PRIMARY KEY(file_sha256, position))";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A text as an SQL literal: the host hook takes no parameters, so quotes are doubled
// and nothing else can end the literal.
std::string SqlText(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\0') break;
    quoted += ch;
    if (ch == '\'') quoted += '\'';
  }
  return quoted + "'";
}

}  // namespace

bool PrepareLedger(const std::string& fileSha256, bool clearFile) {
  bool ok = QvHost_ExecInClient(kCreateTable) == 0;
  if (ok && clearFile) {
    std::string sql = "DELETE FROM xfert2_transferred WHERE file_sha256 = " + SqlText(fileSha256);
    ok = QvHost_ExecInClient(sql.c_str()) == 0;
  }
  // Ends this small client even after a failure, which then drops it, and has it
  // committed: the clients' ledger rows are checked against the table as it is stored.
  return QvHost_EndClient() == 0 && QvHost_Flush() == 0 && ok;
}

bool RecordClient(const std::string& fileSha256, const std::string& fileName, int position,
                  long account) {
  // One text for every client, so the statement is prepared once for the run; the
  // values are bound (position, transferred and account land as integers by the
  // columns' affinity, as literals would).
  static constexpr char kInsert[] =
      "INSERT OR REPLACE INTO xfert2_transferred(file_sha256, position, transferred, account,"
      " file_name) VALUES (?1, ?2, ?3, ?4, ?5)";
  std::string positionText = std::to_string(position);
  std::string accountText = std::to_string(account);
  std::string name = fileName.substr(0, fileName.find('\0'));
  const char* values[] = {fileSha256.c_str(), positionText.c_str(), account >= 0 ? "1" : "0",
                          account >= 0 ? accountText.c_str() : nullptr, name.c_str()};
  return QvHost_ExecInClientWith(kInsert, 5, values) == 0;
}

bool ReadLedger(const std::string& dbPath, const std::string& fileSha256,
                std::map<int, bool>* handled, std::string* error) {
  handled->clear();
  struct stat info;
  if (stat(dbPath.c_str(), &info) != 0) return true;  // a new database: nothing handled yet
  sqlite3* raw = nullptr;
  int rc = OpenForReading(dbPath, &raw);
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db.get()) : "out of memory";
    return false;
  }
  sqlite3_busy_timeout(db.get(), 5000);
  sqlite3_stmt* rawStatement = nullptr;
  rc = sqlite3_prepare_v2(db.get(),
                          "SELECT name FROM sqlite_master WHERE type = 'table' AND name = "
                          "'xfert2_transferred'",
                          -1, &rawStatement, nullptr);
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> exists(rawStatement);
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(db.get());
    return false;
  }
  rc = sqlite3_step(exists.get());
  if (rc == SQLITE_DONE) return true;  // no run of xfert2 recorded anything here yet
  if (rc != SQLITE_ROW) {
    *error = sqlite3_errmsg(db.get());
    return false;
  }

  rc = sqlite3_prepare_v2(db.get(),
                          "SELECT position, transferred FROM xfert2_transferred WHERE file_sha256 = ?1",
                          -1, &rawStatement, nullptr);
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> rows(rawStatement);
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(db.get());
    return false;
  }
  sqlite3_bind_text(rows.get(), 1, fileSha256.c_str(), -1, SQLITE_TRANSIENT);
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
    (*handled)[sqlite3_column_int(rows.get(), 0)] = sqlite3_column_int(rows.get(), 1) != 0;
  if (rc != SQLITE_DONE) {
    *error = sqlite3_errmsg(db.get());
    return false;
  }
  return true;
}

}  // namespace xfert2
