// Test support: opens a client database written by a transfer with its own connection
// and says whether it is consistent: SQLite's integrity check, and every client whole.
#ifndef TESTS_SUPPORT_DB_CHECK_H
#define TESTS_SUPPORT_DB_CHECK_H

#include <set>
#include <string>

struct DbCheck {
  bool opened = false;         // the file opened as a database (or does not exist)
  std::string integrity;       // PRAGMA integrity_check's answer ("ok")
  std::set<long> clients;      // accounts with a client row
  std::string incomplete;      // one line per client missing a record; "" when all are whole
};

// A client is whole when it has its client row, the permanent record (0) in the family
// files of its year and the next, record 23 of its year and record 22 of both years.
// A missing file reads as an empty, consistent database.
DbCheck CheckDatabase(const std::string& path);

#endif  // TESTS_SUPPORT_DB_CHECK_H
