// The write-ahead log's checkpoints on a thread of their own, so that a client's commit
// only appends to the log and never waits for the log to be copied and synced.
#ifndef QVRFLAT_CHECKPOINTER_H
#define QVRFLAT_CHECKPOINTER_H

#include <sqlite3.h>

// Frames (4 KB pages) the write-ahead log collects before they are copied into the
// database: 8 MB. Each copy ends with two fsyncs, and the pages every commit rewrites
// (the tables' last leaves, their parents, the indexes) are copied once per copy. With a
// transaction a client, SQLite's default of 1000 had a transfer wait on the disk as long
// as it mapped, and 16,000 was chosen; with a transaction a group and the copy on a thread
// of its own, a shorter log is copied faster (full transfer in turn, 2000 against 16,000
// frames: TP2 10,000 6,076 / 7,293 / 7,033 / 8,684 / 9,614 against 5,231 / 6,059 / 6,170
// / 8,111 / 7,847 clients/s, TP2 50,000 9,003 / 8,978 / 8,091 against 7,731 / 7,654 /
// 7,971; with --sync full no slower).
constexpr int CHECKPOINT_FRAMES = 2000;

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
