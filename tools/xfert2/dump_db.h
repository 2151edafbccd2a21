// The dump's read-only access to the client database: owning handles for a connection
// and a statement, and the filter binding shared by the record and client queries.
#ifndef XFERT2_DUMP_DB_H
#define XFERT2_DUMP_DB_H

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "read_connection.h"

namespace xfert2 {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// "xfert2: cannot read the records of PATH: REASON; ..." on standard error; kExitFile.
inline int ReportDumpError(const std::string& dbPath, sqlite3* db) {
  std::fprintf(stderr,
               "xfert2: cannot read the records of %s: %s; check the path given with --db and "
               "that the file is a client database written by xfert2 transfer.\n",
               dbPath.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
  return kExitFile;
}

// A filter that was not given binds NULL, which the queries read as "every row".
inline void BindFilter(sqlite3_stmt* statement, int index, bool given, long long value) {
  if (given)
    sqlite3_bind_int64(statement, index, value);
  else
    sqlite3_bind_null(statement, index);
}

// Opens path for reading only (never creating it, leaving no journal files) and prepares
// sql; false after the message.
inline bool OpenAndPrepare(const std::string& path, const char* sql, DbHandle* db, StatementHandle* statement) {
  sqlite3* raw = nullptr;
  int rc = OpenForReading(path, &raw);
  db->reset(raw);
  if (rc != SQLITE_OK) return ReportDumpError(path, db->get()), false;
  sqlite3_stmt* rawStatement = nullptr;
  rc = sqlite3_prepare_v2(db->get(), sql, -1, &rawStatement, nullptr);
  statement->reset(rawStatement);
  if (rc != SQLITE_OK) return ReportDumpError(path, db->get()), false;
  return true;
}

}  // namespace xfert2

#endif  // XFERT2_DUMP_DB_H
