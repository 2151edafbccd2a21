/* qvhost: the C interface of the client-database stand-in (library qvrflat), the calls
 * a host makes around Xfer_T2: open the database, end each client, close it. */
#ifndef QVHOST_H
#define QVHOST_H

#ifdef __cplusplus
extern "C" {
#endif

/* Opens (creating when needed) the SQLite client database at dbPath in WAL mode,
 * creates its tables and makes the database objects the transfer writes through,
 * setting the globals g_pCQvDb, g_pCFamFileMgr and g_pCQVFileDir.
 * ":memory:" opens a private in-memory database (the one path allowed to run without
 * WAL), which QvHost_Close discards. Returns 0 on success, 1 when the database cannot
 * be opened or is not one of ours (a line on standard error says why), 2 when a
 * database is already open (one at a time per process), 3 when another process holds
 * the file's writer lock (below) for longer than 5 seconds (logged). */
int QvHost_Open(const char* dbPath);

/* One writer per database file. QvHost_Open of a file takes this lock itself unless the
 * process holds it already, as a host does that takes it before its first read of the
 * file; readers never take it and go on reading. QvHost_LockWriter waits up to waitMs:
 * 0 when held now (also when this process held it already), 1 when another process
 * holds it, 2 when the file cannot be opened or made (errno says why; EINVAL for a
 * directory or a device) or this process holds another file's lock. A file that did
 * not exist is made empty for the lock and removed again by QvHost_UnlockWriter when
 * still empty. Call QvHost_UnlockWriter after QvHost_Close, once every other SQLite
 * connection of the process to the file is closed. */
int QvHost_LockWriter(const char* dbPath, int waitMs);
/* 1 when this process holds the writer lock of the file dbPath names, else 0. */
int QvHost_HoldsWriterLock(const char* dbPath);
void QvHost_UnlockWriter(const char* dbPath);

/* Ends the client whose writes came since the previous call (one client's when called
 * from the progress callback on codes 11 and 12). A thread of the stand-in stores the
 * ended clients in groups: each group one SQLite transaction, each client a savepoint in
 * it, committed every 50 clients or 200 ms, whichever comes first, on QvHost_Flush and
 * on QvHost_Close (also when the process ends by exit, except on Windows, where a host
 * calls QvHost_Flush before it exits). Every read the transfer makes
 * sees the clients ended before, committed or not. Clients are numbered by these calls
 * from 1 after QvHost_Open. Returns 0 when the client is handed over (or wrote
 * nothing); 1 when a write of it failed (nothing of it is kept; the clients before it
 * are stored) or when a client has failed in the writer (QvHost_FailedClient, logged on
 * standard error): nothing from that client on is stored, and the host stops. Writes
 * not ended by this call are dropped by QvHost_Close. */
int QvHost_EndClient(void);

/* Commits the open group and waits until every ended client is committed: 0 when they
 * are, 1 when a client failed. A host calls it at the end of a run, on cancel and before
 * it exits, and reports a client as stored only once it is committed. */
int QvHost_Flush(void);

/* The number of the last client ended (0 before the first), of the last client
 * committed (0 before the first), and of the client that could not be stored (0 while
 * none has failed). They stay readable after QvHost_Close. */
long QvHost_EndedClients(void);
long QvHost_StoredClients(void);
long QvHost_FailedClient(void);

/* Group limits for the databases opened from now on: a group is committed once it
 * holds `clients` clients or is `milliseconds` old; 0 keeps the default. */
void QvHost_SetGroup(int clients, int milliseconds);

/* Adds sql (statements without parameters or rows, e.g. a host's own bookkeeping
 * table) to the current client's writes, so it is stored together with the client's
 * records or not at all. It is prepared at once: 0 when it prepares; 1 (logged) when no
 * database is open or it does not (an unknown table, a syntax error), which also dooms
 * the client. A failure when it runs fails the client in the writer. It must not change
 * the family-file tables, whose reads would not see the change. */
int QvHost_ExecInClient(const char* sql);

/* The same with the parameters ?1 to ?count bound to the texts of values (a null
 * pointer binds NULL); a statement of the same text is prepared once for the run. */
int QvHost_ExecInClientWith(const char* sql, int count, const char* const* values);

/* Non-zero: the databases opened from now on fsync at every group commit, so a committed
 * client survives a power loss too. The default survives the process being killed. */
void QvHost_SetSyncFull(int on);

/* Drops the writes not ended by QvHost_EndClient, commits the ended ones, frees the
 * objects QvHost_Open
 * made (also when the host has nulled or replaced a global meanwhile; what a host put
 * there itself is not freed), closes the database and clears the globals. Records and
 * family files handed out before must not be used to store anything afterwards (their
 * calls then fail with status 5). */
void QvHost_Close(void);

#ifdef __cplusplus
}
#endif

#endif /* QVHOST_H */
