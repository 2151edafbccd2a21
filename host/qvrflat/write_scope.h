// WriteScope: every write of the stand-in runs inside one. The outermost scope begins a
// transaction and ends it; a scope made while another is alive joins that transaction.
#ifndef QVRFLAT_WRITE_SCOPE_H
#define QVRFLAT_WRITE_SCOPE_H

// The outermost scope runs BEGIN IMMEDIATE, so a database locked by another writer fails
// at the start (after the busy timeout) rather than part way through the writes, and
// COMMIT at Commit. Any scope that fails or ends without Commit dooms the transaction:
// the outermost then rolls everything back. Each CloseFile and CQvDb::Commit is an
// outermost scope today; a host that keeps one scope alive across all calls for a
// client gets that client's writes in a single transaction.
class WriteScope {
 public:
  WriteScope();   // begins or joins; Ok() false (logged) when no database is open or BEGIN fails
  ~WriteScope();  // without a successful Commit: rolls back (outermost) or dooms (inner)
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  bool Ok() const;  // the transaction can still commit
  void Fail();      // a write inside the scope failed
  // Outermost: commits, true when the changes are stored (on false they are rolled back).
  // Inner: true when nothing has doomed the transaction so far.
  bool Commit();

 private:
  void RollBack();

  bool m_bOuter = false;  // this scope began the transaction
  bool m_bActive = false; // begun or joined, not yet ended
};

#endif  // QVRFLAT_WRITE_SCOPE_H
