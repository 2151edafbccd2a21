// Opening a database for reading without leaving journal files.
#include "read_connection.h"

#include <unistd.h>

namespace xfert2 {

int OpenForReading(const std::string& path, sqlite3** db) {
  *db = nullptr;
  if (access(path.c_str(), W_OK) != 0) return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
  int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(*db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  return rc;
}

}  // namespace xfert2
