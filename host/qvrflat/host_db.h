// The stand-in's one SQLite connection: opened by QvHost_Open, closed by QvHost_Close,
// reached by every class through HostDb().
#ifndef QVRFLAT_HOST_DB_H
#define QVRFLAT_HOST_DB_H

#include <sqlite3.h>

// The calling thread's connection: the group writer's own on its thread, the host's on
// any other; null when no database is open.
sqlite3* HostDb();
// Makes db the calling thread's connection (null: the host's again).
void SetThreadHostDb(sqlite3* db);

// Full sync (an fsync at every commit) for the databases opened from now on; normal
// sync, durable against a killed process but not a power loss, is the default.
void SetHostDbSyncFull(bool full);

// Opens path (creating it), sets WAL mode, the sync level and a busy timeout, and creates the
// tables; false (logged, nothing left open) when any step fails or the file holds tables
// of the same names with other columns. Then starts the group writer, which for a
// database in a file has a thread and a connection of its own.
bool OpenHostDb(const char* path);
// Forgets the writes of a client not ended, commits the ended ones, stops the writer and
// closes the connections.
void CloseHostDb();

// Logs "qvrflat: <what>: <SQLite's message>" to standard error.
void LogDbError(const char* what);

#endif  // QVRFLAT_HOST_DB_H
