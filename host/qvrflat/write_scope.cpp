// The current client's writes: gathered by the scopes, handed to the group writer whole by
// EndWrites, or dropped whole when any of them failed.
#include "qvrflat/write_scope.h"

#include <utility>

#include "qvrflat/fam_store.h"
#include "qvrflat/group_writer.h"
#include "qvrflat/host_db.h"

namespace {
ClientWrites g_current;      // the writes of the client not yet ended
bool g_doomed = false;       // a write of the current client failed
long g_ended = 0;            // clients ended since the database was opened
long g_forgotten = 0;        // the kept files of the clients up to this one are forgotten
}  // namespace

WriteScope::WriteScope() {
  if (HostDb() == nullptr) {
    LogDbError("write");
    return;
  }
  m_bActive = true;
}

WriteScope::~WriteScope() {
  if (m_bActive) g_doomed = true;
}

bool WriteScope::Ok() const { return m_bActive && !g_doomed && WritesOpen(); }

void WriteScope::Fail() {
  if (m_bActive) g_doomed = true;
}

bool WriteScope::Commit() {
  if (!m_bActive) return false;
  m_bActive = false;
  return !g_doomed && WritesOpen();
}

WriteOp& AddWrite(WriteKind kind) {
  g_current.ops.emplace_back();
  g_current.ops.back().kind = kind;
  return g_current.ops.back();
}

long CurrentClient() { return g_ended + 1; }

int EndWrites() {
  ClientWrites client;
  client.seq = ++g_ended;
  client.ops.swap(g_current.ops);
  if (g_doomed) {
    // The kept files hold this client's writes: the clients before it are stored, so the
    // database alone is right again.
    g_doomed = false;
    FlushClients();
    DropFamilyFiles();
    return 1;
  }
  bool handed = SubmitClient(std::move(client));
  if (!handed) {
    DropFamilyFiles();  // they hold writes that will never be stored
    return 1;
  }
  // Only a commit lets kept files go: the walk over them waits for one.
  long stored = StoredClients();
  if (stored > g_forgotten) {
    ForgetStoredFamilyFiles(stored);
    g_forgotten = stored;
  }
  return 0;
}

bool WritesOpen() { return HostDb() != nullptr && FailedClient() == 0; }

void AbandonWrites() {
  g_current.ops.clear();
  g_doomed = false;
}

void ResetClientWrites() {
  AbandonWrites();
  g_ended = 0;
  g_forgotten = 0;
}
