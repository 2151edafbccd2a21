// Opening a database for reading without leaving journal files.
#include "read_connection.h"

#include <sys/stat.h>
#include <unistd.h>

namespace xfert2 {

namespace {

bool CanRead(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  return rc == SQLITE_ROW;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A URI that names path whatever its characters.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(ch) >> 4) & 15];
      uri += kHex[static_cast<unsigned char>(ch) & 15];
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

// In a directory that cannot be written, SQLite cannot make the -shm file that reading a
// WAL database needs; with no write-ahead log left to read, the file is then opened as
// unchanging, which needs none. With a -wal file of committed clients not yet copied into
// the database, an unchanging open would miss them, so the error stands then.
int ReadUnchanging(const std::string& path, sqlite3** db, int rc) {
  struct stat wal;
  bool walLeft = stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
  if (walLeft || access(DirectoryOf(path).c_str(), W_OK) == 0) return rc;
  sqlite3* immutable = nullptr;
  int again = sqlite3_open_v2(ImmutableUri(path).c_str(), &immutable, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                              nullptr);
  if (again != SQLITE_OK || !CanRead(immutable)) {
    sqlite3_close(immutable);
    return rc;
  }
  sqlite3_close(*db);
  *db = immutable;
  return SQLITE_OK;
}

}  // namespace

int OpenForReading(const std::string& path, sqlite3** db) {
  *db = nullptr;
  int rc;
  if (access(path.c_str(), W_OK) != 0) {
    rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
  } else {
    rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(*db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK || CanRead(*db)) return rc;
  return ReadUnchanging(path, db, rc);
}

}  // namespace xfert2
