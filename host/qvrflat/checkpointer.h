// The write-ahead log's checkpoints on a thread of their own, so that a client's commit
// only appends to the log and never waits for the log to be copied and synced.
#ifndef QVRFLAT_CHECKPOINTER_H
#define QVRFLAT_CHECKPOINTER_H

#include <sqlite3.h>

// Takes over the checkpoints of db, the connection to path: SQLite's own checkpoint at
// commit is turned off and a thread with a connection of its own copies the log instead
// (its fsyncs are those of syncFull). False, with SQLite's own checkpoints kept, when the
// thread or its connection cannot be had.
bool StartCheckpointer(sqlite3* db, const char* path, bool syncFull);
// Ends the thread and closes its connection; the frames it has not copied are copied when
// the main connection closes. Nothing when none runs.
void StopCheckpointer();

#endif  // QVRFLAT_CHECKPOINTER_H
