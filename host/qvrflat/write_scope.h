// WriteScope: every write of the stand-in runs inside one. All the writes of one client
// share a single SQLite transaction, begun by its first write and ended by EndWrites.
#ifndef QVRFLAT_WRITE_SCOPE_H
#define QVRFLAT_WRITE_SCOPE_H

// The first scope of a client runs BEGIN IMMEDIATE, so a database locked by another
// writer fails at the start (after the busy timeout) rather than part way through the
// writes. A scope that fails or ends without Commit dooms the client's transaction:
// EndWrites then rolls all of it back, so a client is stored whole or not at all.
class WriteScope {
 public:
  WriteScope();   // begins or joins; Ok() false (logged) when no database is open or BEGIN fails
  ~WriteScope();  // without a successful Commit: dooms the transaction
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  bool Ok() const;  // the transaction can still commit
  void Fail();      // a write inside the scope failed
  // Ends the scope; true when nothing has doomed the transaction so far. The writes are
  // stored by EndWrites.
  bool Commit();

 private:
  bool m_bActive = false;  // begun or joined, not yet ended
};

// Commits the open transaction: 0 when it is stored (or nothing was written since the
// last call), 1 when it was doomed or COMMIT failed, and then nothing of it is kept.
int EndWrites();
// A client transaction is open and nothing has doomed it.
bool WritesOpen();
// Rolls back a transaction left open (QvHost_Close); nothing of it is kept.
void AbandonWrites();

#endif  // QVRFLAT_WRITE_SCOPE_H
