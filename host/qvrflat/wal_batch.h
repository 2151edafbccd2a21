// The VFS the host database is opened with: SQLite's default one, except that a
// transaction's write-ahead log frames are written with one call at its commit.
#ifndef QVRFLAT_WAL_BATCH_H
#define QVRFLAT_WAL_BATCH_H

// The VFS's name for sqlite3_open_v2, registered on the first call; null when SQLite has
// no default VFS to build it on (the default VFS is then used as it is).
const char* WalBatchVfs();

#endif  // QVRFLAT_WAL_BATCH_H
