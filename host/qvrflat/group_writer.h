// The group writer: stores ended clients in groups, each group one SQLite transaction and
// each client a savepoint inside it, on a thread with a connection of its own, so the
// host maps the next clients while the finished ones are written.
#ifndef QVRFLAT_GROUP_WRITER_H
#define QVRFLAT_GROUP_WRITER_H

#include <sqlite3.h>

#include "qvrflat/client_writes.h"

// A group is committed once it holds this many clients or is this old, whichever comes
// first; and whenever the host flushes (at the end of a run, on cancel, before an exit).
// Measured with bench/db_floor (10,000 clients): 6,400 clients/s one client a group,
// 8,700 to 9,200 in groups of 10, 9,700 to 10,500 of 50 and 10,000 of 200; 50 keeps the
// clients held in memory few. 200 ms bounds what a kill can lose when clients are slow.
constexpr int GROUP_CLIENTS = 50;
constexpr int GROUP_MILLISECONDS = 200;

// Starts storing the clients submitted from now on. With a connection (conn, opened for
// the writer alone, which the writer then owns and closes) they are stored by a thread of
// their own; with null, on the calling thread's connection as they are submitted (an
// in-memory database has no second connection). False, nothing started, when the thread
// cannot be had.
bool StartGroupWriter(sqlite3* conn);
// Commits what is ended, ends the thread and closes its connection. In a forked child,
// which has the connection but not the thread, it leaves them alone, and the child
// stores nothing.
void StopGroupWriter();

// Hands over one ended client. Waits while the writer is more than a few groups behind,
// so memory stays bounded. After a failure the client is dropped. False when a client has
// failed (this one or an earlier one): nothing from that client on is stored.
bool SubmitClient(ClientWrites&& writes);
// Commits the open group now and waits until every submitted client is stored or
// dropped. False when a client has failed.
bool FlushClients();

// The number (ClientWrites::seq) of the last client committed, 0 before the first; and
// of the first client that could not be stored, 0 while none has failed.
long StoredClients();
long FailedClient();

// Group limits for the writers started from now on; 0 or less keeps the default.
void SetGroupLimits(int clients, int milliseconds);

#endif  // QVRFLAT_GROUP_WRITER_H
