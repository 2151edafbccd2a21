// Opening a client database only to read it, also where it lies in a directory that
// cannot be written (a read-only share, a copy on a CD): SQLite's write-ahead-log mode
// otherwise needs to create its -shm file beside the database even to read.
#ifndef XFERT2_READ_ONLY_OPEN_H
#define XFERT2_READ_ONLY_OPEN_H

#include <sqlite3.h>

#include <string>

namespace xfert2 {

// sqlite3_open_v2 read-only, never creating the file. When the directory cannot be
// written and no write-ahead log is left to read, the file is opened as unchanging, which
// needs no -shm file. Returns SQLite's result; *db is set as sqlite3_open_v2 sets it.
int OpenForReading(const std::string& path, sqlite3** db);

}  // namespace xfert2

#endif  // XFERT2_READ_ONLY_OPEN_H
