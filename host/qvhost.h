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

/* Commits the writes made since the previous call, which are one client's when called
 * from the progress callback on codes 11 and 12: 0 when they are stored or there were
 * none, 1 when a write or the commit failed (logged on standard error); nothing of them
 * is then kept. Writes not ended by this call are rolled back by QvHost_Close. */
int QvHost_EndClient(void);

/* Runs sql (statements without parameters or rows, e.g. a host's own bookkeeping
 * table) inside the current client's transaction, so QvHost_EndClient stores it
 * together with the client's records or not at all. 0 when it ran; 1 (logged) when no
 * database is open or it failed, which also dooms the client's transaction. */
int QvHost_ExecInClient(const char* sql);

/* Non-zero: the databases opened from now on fsync at every commit, so an ended client
 * survives a power loss too. The default survives the process being killed. */
void QvHost_SetSyncFull(int on);

/* Rolls back the writes not ended by QvHost_EndClient, frees the objects QvHost_Open
 * made (also when the host has nulled or replaced a global meanwhile; what a host put
 * there itself is not freed), closes the database and clears the globals. Records and
 * family files handed out before must not be used to store anything afterwards (their
 * calls then fail with status 5). */
void QvHost_Close(void);

#ifdef __cplusplus
}
#endif

#endif /* QVHOST_H */
