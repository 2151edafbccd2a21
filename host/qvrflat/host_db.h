// The stand-in's one SQLite connection: opened by QvHost_Open, closed by QvHost_Close,
// reached by every class through HostDb().
#ifndef QVRFLAT_HOST_DB_H
#define QVRFLAT_HOST_DB_H

#include <sqlite3.h>

// The open connection, or null when no database is open.
sqlite3* HostDb();

// Full sync (an fsync at every commit) for the databases opened from now on; normal
// sync, durable against a killed process but not a power loss, is the default.
void SetHostDbSyncFull(bool full);

// Opens path (creating it), sets WAL mode, the sync level and a busy timeout, and creates the
// tables; false (logged, nothing left open) when any step fails or the file holds tables
// of the same names with other columns. A database in a file then has its write-ahead log
// copied by a thread of its own, which closing ends.
bool OpenHostDb(const char* path);
// Rolls back a transaction left open and closes the connection.
void CloseHostDb();

// Logs "qvrflat: <what>: <SQLite's message>" to standard error.
void LogDbError(const char* what);

#endif  // QVRFLAT_HOST_DB_H
