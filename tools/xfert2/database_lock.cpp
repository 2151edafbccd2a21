// The lock is the host library's; this file says in the user's words what went wrong.
#include "database_lock.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "dump_db.h"
#include "db_files.h"
#include "qvrflat/qvrflat.h"

namespace xfert2 {

// Takes the one-writer lock on a client database and explains in messages why a database cannot be
// used. LockDatabase fills a DatabaseLock that the caller owns, and its destructor gives the lock
// back, so that object must outlive the open database. ReportOpenFailure serves a later failed
// open: it checks the file's place, then probes for a write lock through SQLite, and falls back to
// a general message.
DatabaseLock::~DatabaseLock() {
  if (held) QvHost_UnlockWriter(path.c_str());
}

int LockDatabase(const std::string& dbPath, DatabaseLock* lock) {
  int locked = QvHost_LockWriter(dbPath.c_str(), kLockWaitMs);
  if (locked == 0) {
    lock->path = dbPath;
    // Set only once the lock is ours, so the destructor of a refused lock releases nothing.
    lock->held = true;
    return -1;
  }
  if (locked == 1) {
    std::fprintf(stderr,
                 "xfert2: another transfer is running into the client database %s (it holds the "
                 "database for writing); wait for it to end, then run this transfer again. "
                 "Nothing was transferred.\n",
                 dbPath.c_str());
    return kExitUsage;
  }
  // Copied at once, because later library calls may change errno.
  int error = errno;
  std::string reason = error == EINVAL ? "it is not a regular file" : std::strerror(error);
  std::string hint = error == EINVAL   ? "name a database file with --db"
                     : error == ENOENT ? "check that its directory exists, or name another with --db"
                                       : "check the permissions of the file and of its directory "
                                         "(a transfer writes both), or name another with --db";
  std::fprintf(stderr, "xfert2: cannot open the client database %s: %s; %s. Nothing was transferred.\n",
               dbPath.c_str(), reason.c_str(), hint.c_str());
  return kExitDatabase;
}

bool HeldByAnotherProgram(const std::string& dbPath) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when the open fails, and it still has to be closed.
    sqlite3_close(raw);
    return false;
  }
  DbHandle db(raw);
  // BEGIN IMMEDIATE asks for the write lock without changing data; with no busy timeout set, a
  // held lock is reported at once.
  int rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  // The low byte is the primary code: an extended code such as 517 (SQLITE_BUSY_SNAPSHOT) masks to
  // 5, SQLITE_BUSY.
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool ReportLockedByAnother(const std::string& dbPath) {
  if (!HeldByAnotherProgram(dbPath)) return false;
  std::fprintf(stderr,
               "xfert2: the client database %s is locked: another program holds it open for "
               "writing. Close that program (or wait for it to finish), then run the transfer "
               "again. Nothing was transferred.\n",
               dbPath.c_str());
  return true;
}

void ReportOpenFailure(const std::string& dbPath) {
  // Either check prints its own, more exact message, so the general one below must not follow it.
  if (CheckDatabasePlace(dbPath) != 0 || ReportLockedByAnother(dbPath)) return;
  std::fprintf(stderr,
               "xfert2: cannot open the client database %s (see the qvrflat message above); "
               "check that its directory exists and is writable and that the file is a client "
               "database, or name another with --db. Nothing was transferred.\n",
               dbPath.c_str());
}

}  // namespace xfert2
