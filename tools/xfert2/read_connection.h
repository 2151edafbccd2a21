// A connection that only reads an existing client database and leaves no file behind:
// SQLite's read-only connections cannot remove the -wal and -shm files they make beside
// a WAL database, so reading opens it read-write with every write refused (query_only);
// the last connection to close then takes those files away as usual.
#ifndef XFERT2_READ_CONNECTION_H
#define XFERT2_READ_CONNECTION_H

#include <sqlite3.h>

#include <string>

namespace xfert2 {

// SQLITE_OK with *db set, or SQLite's code with *db set for its message (close it either
// way). Never creates the file; a file we may not write is opened read-only.
int OpenForReading(const std::string& path, sqlite3** db);

}  // namespace xfert2

#endif  // XFERT2_READ_CONNECTION_H
