// The write-ahead log's checkpoints on a thread of their own, so that a client's commit
// only appends to the log and never waits for the log to be copied and synced.
#ifndef QVRFLAT_CHECKPOINTER_H
#define QVRFLAT_CHECKPOINTER_H

#include <sqlite3.h>

// Frames (4 KB pages) the write-ahead log collects before they are copied into the
// database: 64 MB. Each copy ends with two fsyncs, and the pages every client's commit
// rewrites (the tables' last leaves, their parents, the indexes) are copied once per copy:
// at SQLite's default of 1000 a transfer spent as long waiting on the disk as mapping.
constexpr int CHECKPOINT_FRAMES = 16000;

// Takes over the checkpoints of db, the connection to path: SQLite's own checkpoint at
// commit is turned off and a thread with a connection of its own, started when the log
// first needs copying, copies it instead (its fsyncs are those of syncFull). Without the
// thread or its connection the commits copy the log themselves, as SQLite would. False,
// with SQLite's own checkpoints kept, when nothing could be set up.
bool StartCheckpointer(sqlite3* db, const char* path, bool syncFull);
// Ends the thread and closes its connection; the frames it has not copied are copied when
// the main connection closes. Nothing when none runs.
void StopCheckpointer();
// Waits until the thread has no pass asked for or running, so that a process forked
// next finds it holding none of SQLite's locks (a test forks a child that closes the
// database). Nothing when no thread runs in this process.
void WaitForCheckpointPass();

#endif  // QVRFLAT_CHECKPOINTER_H
