// The client database as a transfer holds it: the one-writer lock taken before the
// first read of the file and given back after the last commit, and the messages that
// say why the database cannot be used and what to do about it.
#ifndef XFERT2_DATABASE_LOCK_H
#define XFERT2_DATABASE_LOCK_H

#include <string>

namespace xfert2 {

constexpr int kLockWaitMs = 3000;  // how long a second transfer waits for the first

// Gives the lock back when destroyed (after the database is closed).
struct DatabaseLock {
  std::string path;
  bool held = false;
  DatabaseLock() = default;
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;
  ~DatabaseLock();
};

// Takes the writer lock of dbPath, waiting up to kLockWaitMs. -1 when held, else the
// exit status after a message: kExitUsage while another transfer runs into it,
// kExitDatabase when the file cannot be opened or made.
int LockDatabase(const std::string& dbPath, DatabaseLock* lock);

// The message for a database that the host library could not open: its place (read-only
// file or directory), a write lock held by another program, or not a client database.
void ReportOpenFailure(const std::string& dbPath);

// When another program holds a write lock on the database: true after the message.
bool ReportLockedByAnother(const std::string& dbPath);

// True when another connection holds a write lock on the database (a probe that waits
// for nothing).
bool HeldByAnotherProgram(const std::string& dbPath);

}  // namespace xfert2

#endif  // XFERT2_DATABASE_LOCK_H
