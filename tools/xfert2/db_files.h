// The files of a client database on disk: the database itself and the journal files
// SQLite keeps beside it. A run that made the database and failed before handling a
// client takes them away again, so a failed first run leaves nothing behind.
#ifndef XFERT2_DB_FILES_H
#define XFERT2_DB_FILES_H

#include <string>

namespace xfert2 {

// True when none of the database's files exists.
bool NoDatabaseFiles(const std::string& dbPath);

// Removes the database and its -wal, -shm and -journal files (those that exist).
void RemoveDatabaseFiles(const std::string& dbPath);

// 0 when a run can open (or make) the database at dbPath; otherwise kExitDatabase after
// a message: its directory is missing or not writable, or the file is not a regular
// file we may read and write.
int CheckDatabasePlace(const std::string& dbPath);

}  // namespace xfert2

#endif  // XFERT2_DB_FILES_H
