// WriteScope: every write of the stand-in runs inside one. The writes of one client are
// gathered until EndWrites ends the client and hands them to the group writer.
#ifndef QVRFLAT_WRITE_SCOPE_H
#define QVRFLAT_WRITE_SCOPE_H

#include "qvrflat/client_writes.h"

// A scope that fails or ends without Commit dooms the client: EndWrites then drops all of
// its writes, so a client is stored whole or not at all.
class WriteScope {
 public:
  WriteScope();   // joins the client; Ok() false (logged) when no database is open
  ~WriteScope();  // without a successful Commit: dooms the client
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  bool Ok() const;  // the client can still be stored
  void Fail();      // a write inside the scope failed
  // Ends the scope; true when nothing has doomed the client so far.
  bool Commit();

 private:
  bool m_bActive = false;  // joined, not yet ended
};

// A new write of the current client, to be filled in by the caller inside a scope.
WriteOp& AddWrite(WriteKind kind);
// The number the current client will have when it is ended (ClientWrites::seq).
long CurrentClient();

// Ends the current client: 0 when its writes are handed to the writer (or it wrote
// nothing), 1 when it was doomed (nothing of it is kept; the clients before it are stored
// first) or when a client has failed in the writer (nothing from that one on is kept).
int EndWrites();
// The writes can still be stored: a database is open and no client has failed in it.
bool WritesOpen();
// Forgets the writes of a client not ended (QvHost_Close).
void AbandonWrites();
// Numbers clients from 1 again, for a database just opened.
void ResetClientWrites();

#endif  // QVRFLAT_WRITE_SCOPE_H
