// Test support: the consistency check of a client database, read with a plain SQLite
// connection of its own, never through the stand-in under test.
#include "support/db_check.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

namespace {

// (year offset, record) of every record a whole client has.
const struct {
  int yearOffset;
  int record;
} kWholeClient[] = {{0, 0}, {1, 0}, {0, 23}, {0, 22}, {1, 22}};

bool HasRecord(sqlite3* db, long account, int year, int record) {
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT 1 FROM member_record WHERE account = ?1 AND year = ?2 AND "
                     "member_id = ?1 AND record = ?3 AND length(data) >= 20",
                     -1, &q, nullptr);
  sqlite3_bind_int64(q, 1, account);
  sqlite3_bind_int(q, 2, year);
  sqlite3_bind_int(q, 3, record);
  bool found = sqlite3_step(q) == SQLITE_ROW;
  sqlite3_finalize(q);
  return found;
}

}  // namespace

DbCheck CheckDatabase(const std::string& path) {
  DbCheck check;
  if (access(path.c_str(), F_OK) != 0) {
    check.opened = true;
    check.integrity = "ok";
    return check;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return check;
  }
  check.opened = true;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW)
    check.integrity = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
  sqlite3_finalize(q);
  q = nullptr;
  // A database that a run never got to create its tables in has no clients.
  if (sqlite3_prepare_v2(db, "SELECT account, year FROM client", -1, &q, nullptr) == SQLITE_OK) {
    while (sqlite3_step(q) == SQLITE_ROW) {
      long account = static_cast<long>(sqlite3_column_int64(q, 0));
      int year = sqlite3_column_int(q, 1);
      check.clients.insert(account);
      for (const auto& r : kWholeClient) {
        if (HasRecord(db, account, year + r.yearOffset, r.record)) continue;
        char line[96];
        std::snprintf(line, sizeof line, "account %ld: no record %d in %d\n", account, r.record,
                      year + r.yearOffset);
        check.incomplete += line;
      }
    }
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return check;
}
