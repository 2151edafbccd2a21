// The group writer. A client's writes run inside SAVEPOINT client, released when they all
// succeed; a failed write rolls back to it, so the client goes alone and the clients
// before it in the group are committed. When SQLite has rolled the whole transaction back
// by itself (a full disk, an I/O error), the group's clients are written again one
// transaction each, which stores every client before the failed one.
#include "qvrflat/group_writer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "qvrflat/host_db.h"
#include "qvrflat/sql_statement.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clients held for the writer, waiting or being stored: one group's worth. Two groups'
// worth measured no faster (full transfer of TP2 10,000, medians of seven runs in turn:
// 9,052 against 9,099 clients/s; of TP2 50,000: 10,489 against 10,813) and held 0.7 MB
// more at 50,000 clients; eight groups' worth held 7 MB more.
constexpr size_t BACKLOG_GROUPS = 1;
// The writer is woken once this many clients wait (or a flush, the stop, or the oldest
// waiting client's age does it), not for every client: a wake costs the mapping thread a
// system call and the writer a switch, about a twentieth of the full transfer's time when
// it came with every client.
constexpr size_t WAKE_CLIENTS = 16;

struct GroupWriter {
  sqlite3* conn = nullptr;  // the thread's own connection; null when writing inline
  pid_t owner = 0;          // the process that started the writer
  std::thread thread;
  bool started = false;     // the thread was tried (it is not tried twice)
  bool running = false;     // the thread runs
  int maxClients = GROUP_CLIENTS;
  size_t wakeClients = WAKE_CLIENTS;  // never more than a group
  Clock::duration maxAge = std::chrono::milliseconds(GROUP_MILLISECONDS);

  std::mutex mutex;              // guards the fields from here to the next comment
  std::condition_variable work;  // the writer waits here for clients, a flush or the stop
  std::condition_variable done;  // submitters and flushers wait here for the writer
  std::deque<ClientWrites> queue;
  Clock::time_point queuedSince;  // when the oldest client of the queue was handed over
  size_t taken = 0;        // clients the writer took from the queue and is storing
  size_t inGroup = 0;      // clients of the open group, as of the writer's last batch
  bool idle = false;       // the writer waits with nothing due, for a client or the stop
  bool busy = false;       // the writer is storing or committing
  bool groupOpen = false;  // a transaction is open (changed only while busy or inline)
  bool flushAsked = false;
  bool stopping = false;
  long stored = 0;
  // The failed client, set once under the mutex and read without it: the host's every
  // write asks whether writes are still open, dozens of times a client, and taking the
  // mutex for it would pull the writer's busiest line to the mapping thread each time.
  // Its own line, so the writer's other fields do not pull it away either.
  alignas(64) std::atomic<long> failed{0};

  // The writer's own: the clients taken from the queue and being stored (a member, not a
  // local of the thread, so that a forked child, which has no such thread, still reaches
  // them), and the open group's clients, kept for writing them again. A group's
  // age counts from when its first client was handed over, not from when it was taken.
  Clock::time_point groupStart;
  Clock::time_point takenSince;  // when the oldest client being applied was handed over
  std::deque<ClientWrites> applying;
  std::vector<ClientWrites> group;
};

GroupWriter* g_pWriter = nullptr;
long g_storedAtStop = 0;  // what the last writer stopped with, for a host asking after
long g_failedAtStop = 0;  // QvHost_Close
int g_groupClients = GROUP_CLIENTS;
int g_groupMilliseconds = 0;  // 0: the default below

// Test and benchmark hook: the environment variable QVRFLAT_GROUP_MILLISECONDS sets
// another default age than GROUP_MILLISECONDS. Under valgrind a run goes some fifty times
// slower, and 200 ms would cut its groups to a few clients each.
int DefaultGroupMilliseconds() {
  const char* text = std::getenv("QVRFLAT_GROUP_MILLISECONDS");
  int milliseconds = text != nullptr ? std::atoi(text) : 0;
  return milliseconds > 0 ? milliseconds : GROUP_MILLISECONDS;
}

bool Exec(const char* sql) { return ExecSql(sql); }

bool InTransaction() { return HostDb() != nullptr && !sqlite3_get_autocommit(HostDb()); }

void RollBackIfOpen() {
  if (InTransaction()) Exec("ROLLBACK");
}

void Publish(GroupWriter* w, long stored, long failed) {
  std::lock_guard<std::mutex> lock(w->mutex);
  if (stored > w->stored) w->stored = stored;
  if (failed != 0 && w->failed == 0) w->failed.store(failed, std::memory_order_release);
}

bool FailedAlready(GroupWriter* w) { return w->failed.load(std::memory_order_acquire) != 0; }

bool RunClient(const ClientWrites& client) {
  for (const WriteOp& op : client.ops)
    if (!RunWrite(op)) return false;
  return true;
}

// The group's clients again, one transaction each, after its transaction was lost: the
// first that fails is the failed client, and nothing after it is written.
void WriteGroupAgain(GroupWriter* w) {
  for (const ClientWrites& client : w->group) {
    if (!Exec("BEGIN IMMEDIATE") || !RunClient(client) || !Exec("COMMIT")) {
      RollBackIfOpen();
      Publish(w, 0, client.seq);
      break;
    }
    Publish(w, client.seq, 0);
  }
  w->group.clear();
}

void CommitGroup(GroupWriter* w) {
  if (!w->groupOpen) return;
  w->groupOpen = false;
  if (Exec("COMMIT")) {
    if (!w->group.empty()) Publish(w, w->group.back().seq, 0);
    w->group.clear();
    return;
  }
  RollBackIfOpen();
  WriteGroupAgain(w);
}

// Stores one client into the open group, beginning one when none is open.
void Apply(GroupWriter* w, ClientWrites&& client) {
  if (FailedAlready(w)) return;
  if (!w->groupOpen) {
    if (!Exec("BEGIN IMMEDIATE")) {
      Publish(w, 0, client.seq);
      return;
    }
    w->groupOpen = true;
    w->groupStart = w->takenSince;
  }
  if (Exec("SAVEPOINT client") && RunClient(client) && Exec("RELEASE client")) {
    w->group.push_back(std::move(client));
    if (static_cast<int>(w->group.size()) >= w->maxClients ||
        Clock::now() - w->groupStart >= w->maxAge)
      CommitGroup(w);
    return;
  }
  long failed = client.seq;
  if (InTransaction() && Exec("ROLLBACK TO client") && Exec("RELEASE client")) {
    CommitGroup(w);
  } else {
    RollBackIfOpen();
    w->groupOpen = false;
    WriteGroupAgain(w);
  }
  Publish(w, 0, failed);
}

// Enough clients wait to wake the writer: the wake's worth, or the rest of the open group
// (a group is committed at its size, even when no more clients follow).
bool EnoughWaiting(const GroupWriter* w) {
  return w->queue.size() >= w->wakeClients ||
         w->inGroup + w->queue.size() >= static_cast<size_t>(w->maxClients);
}

// Whether the waiting clients are to be taken now: enough of them, a flush, the stop, or
// the oldest one as old as a group may get.
bool TakeQueue(const GroupWriter* w, Clock::time_point now) {
  if (w->queue.empty()) return false;
  return EnoughWaiting(w) || w->flushAsked || w->stopping || now >= w->queuedSince + w->maxAge;
}

void Run(GroupWriter* w) {
  SetThreadHostDb(w->conn);
  std::unique_lock<std::mutex> lock(w->mutex);
  for (;;) {
    Clock::time_point now = Clock::now();
    if (TakeQueue(w, now)) {
      w->applying.swap(w->queue);
      w->taken = w->applying.size();
      w->takenSince = w->queuedSince;
      w->busy = true;
      lock.unlock();
      for (ClientWrites& client : w->applying) Apply(w, std::move(client));
      w->applying.clear();
      lock.lock();
      w->taken = 0;
      w->inGroup = w->groupOpen ? w->group.size() : 0;
      w->busy = false;
      w->done.notify_all();
      continue;
    }
    Clock::time_point due = w->groupStart + w->maxAge;
    if (w->groupOpen && (w->flushAsked || w->stopping || now >= due)) {
      w->busy = true;
      lock.unlock();
      CommitGroup(w);
      lock.lock();
      w->inGroup = 0;
      w->busy = false;
      w->done.notify_all();
      continue;
    }
    if (w->stopping && w->queue.empty()) break;
    // Without an open group or waiting clients nothing is due: only a client or the stop
    // wakes the writer then.
    bool timed = w->groupOpen || !w->queue.empty();
    if (!w->queue.empty() && (!w->groupOpen || w->queuedSince + w->maxAge < due))
      due = w->queuedSince + w->maxAge;
    // A flush wakes the writer only when it has something to commit.
    auto woken = [w] {
      return EnoughWaiting(w) || w->stopping ||
             (w->flushAsked && (w->groupOpen || !w->queue.empty()));
    };
    if (timed) {
      w->work.wait_until(lock, due, woken);
    } else {
      // Idle: the first client handed over wakes the writer, to start its clock.
      w->idle = true;
      w->work.wait(lock, [w, woken] { return woken() || !w->queue.empty(); });
      w->idle = false;
    }
  }
  lock.unlock();
  FinalizeCachedStatements();
  SetThreadHostDb(nullptr);
}

bool Idle(GroupWriter* w) { return w->queue.empty() && !w->busy && !w->groupOpen; }

}  // namespace

bool StartGroupWriter(sqlite3* conn) {
  if (g_pWriter != nullptr) return false;
  auto* w = new (std::nothrow) GroupWriter;
  if (w == nullptr) return false;
  g_storedAtStop = 0;
  g_failedAtStop = 0;
  w->conn = conn;
  w->owner = getpid();
  w->maxClients = g_groupClients;
  w->wakeClients = std::min(WAKE_CLIENTS, static_cast<size_t>(g_groupClients));
  w->maxAge = std::chrono::milliseconds(g_groupMilliseconds > 0 ? g_groupMilliseconds
                                                                : DefaultGroupMilliseconds());
  g_pWriter = w;
  return true;
}

namespace {

// The thread starts with the first client handed over, so that a process that never ends
// a client (or forks before) has none. Without a thread, the clients are written on the
// calling thread through the writer's connection.
bool EnsureThread(GroupWriter* w) {
  if (w->started) return w->running;
  w->started = true;
  try {
    w->thread = std::thread(Run, w);
    w->running = true;
  } catch (const std::system_error&) {
    w->running = false;
  }
  return w->running;
}

void ApplyHere(GroupWriter* w, ClientWrites&& writes) {
  w->takenSince = Clock::now();
  SetThreadHostDb(w->conn);
  Apply(w, std::move(writes));
  SetThreadHostDb(nullptr);
}

}  // namespace

bool SubmitClient(ClientWrites&& writes) {
  GroupWriter* w = g_pWriter;
  if (w == nullptr || w->owner != getpid()) return false;
  if (w->conn == nullptr) {
    w->takenSince = Clock::now();
    Apply(w, std::move(writes));
    return !FailedAlready(w);
  }
  if (!EnsureThread(w)) {
    ApplyHere(w, std::move(writes));
    return !FailedAlready(w);
  }
  std::unique_lock<std::mutex> lock(w->mutex);
  size_t backlog = BACKLOG_GROUPS * static_cast<size_t>(w->maxClients);
  w->done.wait(lock, [w, backlog] {
    return w->queue.size() + w->taken < backlog || w->failed != 0;
  });
  if (w->failed != 0) return false;
  if (w->queue.empty()) w->queuedSince = Clock::now();
  w->queue.push_back(std::move(writes));
  // A signal with nobody waiting costs no system call: a busy writer is not disturbed.
  if (w->idle || EnoughWaiting(w)) w->work.notify_one();
  return true;
}

bool FlushClients() {
  GroupWriter* w = g_pWriter;
  if (w == nullptr) return true;
  if (w->conn == nullptr) {
    CommitGroup(w);
    return !FailedAlready(w);
  }
  if (w->owner != getpid()) return false;  // a forked child: the thread is its parent's
  if (!w->running) {
    SetThreadHostDb(w->conn);
    CommitGroup(w);
    SetThreadHostDb(nullptr);
    return !FailedAlready(w);
  }
  std::unique_lock<std::mutex> lock(w->mutex);
  w->flushAsked = true;
  w->work.notify_one();
  w->done.wait(lock, [w] { return Idle(w); });
  w->flushAsked = false;
  return w->failed == 0;
}

void StopGroupWriter() {
  GroupWriter* w = g_pWriter;
  if (w == nullptr) return;
  // A forked child cannot join its parent's thread, nor use the connection that thread
  // may have been using at the fork: it leaves the writer as it is, unused.
  if (w->conn != nullptr && w->owner != getpid()) return;
  g_pWriter = nullptr;
  if (w->conn == nullptr) {
    CommitGroup(w);
    g_storedAtStop = w->stored;
    g_failedAtStop = w->failed;
    delete w;
    return;
  }
  if (w->running) {
    {
      std::lock_guard<std::mutex> lock(w->mutex);
      w->stopping = true;
    }
    w->work.notify_one();
    w->thread.join();
  } else {
    SetThreadHostDb(w->conn);
    CommitGroup(w);
    FinalizeCachedStatements();
    SetThreadHostDb(nullptr);
  }
  g_storedAtStop = w->stored;
  g_failedAtStop = w->failed;
  if (sqlite3_close_v2(w->conn) != SQLITE_OK) LogDbError("close");
  delete w;
}

long StoredClients() {
  GroupWriter* w = g_pWriter;
  if (w == nullptr) return g_storedAtStop;
  std::lock_guard<std::mutex> lock(w->mutex);
  return w->stored;
}

long FailedClient() {
  GroupWriter* w = g_pWriter;
  if (w == nullptr) return g_failedAtStop;
  return w->failed.load(std::memory_order_acquire);
}

void SetGroupLimits(int clients, int milliseconds) {
  g_groupClients = clients > 0 ? clients : GROUP_CLIENTS;
  g_groupMilliseconds = milliseconds > 0 ? milliseconds : 0;
}
