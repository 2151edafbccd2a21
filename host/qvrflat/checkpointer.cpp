// The checkpoint thread: started by the first commit that finds enough frames in the log
// (a short run never has one), then woken by the commits to copy them into the database
// through a connection of its own while the transfer goes on. The committing connection
// copies only the last few frames itself, which lets SQLite start the log over instead of
// letting it grow for the whole run.
#include "qvrflat/checkpointer.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Test hook: the environment variable QVRFLAT_CHECKPOINT_FRAMES sets another count than
// CHECKPOINT_FRAMES.

struct Checkpointer {
  std::string path;         // the database file
  bool syncFull = false;    // the sync level of the main connection
  bool started = false;     // the thread was tried (it is not tried twice)
  bool running = false;     // the thread runs
  sqlite3* conn = nullptr;  // the thread's own connection
  std::thread thread;
  std::mutex mutex;  // guards the fields below
  std::condition_variable wake;  // the thread waits here for a pass to be asked for
  std::condition_variable idle;  // a commit waits here for a running pass to end
  bool requested = false;  // a pass is asked for
  bool busy = false;       // a pass is running
  bool stopping = false;
  int copied = 0;          // frames of the current log the passes have copied
  int threshold = CHECKPOINT_FRAMES;
  pid_t owner = 0;         // the process that started the thread
};

Checkpointer* g_pCheckpointer = nullptr;  // never freed at exit: the thread may still run

int ThresholdFrames() {
  const char* text = std::getenv("QVRFLAT_CHECKPOINT_FRAMES");
  int frames = text != nullptr ? std::atoi(text) : 0;
  return frames > 0 ? frames : CHECKPOINT_FRAMES;
}

// Frames left after the thread's pass that the committing connection copies itself: a
// few clients' worth, so that the copy is short and the log can start over.
int TailFrames(int threshold) { return threshold / 8 > 64 ? threshold / 8 : 64; }

// One passive checkpoint: it copies what it can without waiting for anyone. Another
// checkpoint running at the same moment makes it return SQLITE_BUSY, which is no fault.
int CopyLog(sqlite3* conn, int* copied) {
  int log = 0;
  int done = 0;
  int rc = sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
  if (rc == SQLITE_OK) {
    // When every frame was copied, the next write starts the log over, which the next
    // commit sees as fewer frames than were copied.
    *copied = done;
  } else if ((rc & 0xff) != SQLITE_BUSY) {
    std::fprintf(stderr, "qvrflat: checkpoint: %s\n", sqlite3_errmsg(conn));
  }
  return rc;
}

void Run(Checkpointer* c) {
  std::unique_lock<std::mutex> lock(c->mutex);
  for (;;) {
    c->wake.wait(lock, [c] { return c->requested || c->stopping; });
    if (c->stopping) return;
    c->requested = false;
    c->busy = true;
    lock.unlock();
    int copied = 0;
    bool ok = CopyLog(c->conn, &copied) == SQLITE_OK;
    lock.lock();
    c->busy = false;
    if (ok) c->copied = copied;
    c->idle.notify_all();
  }
}

// The thread and its connection, made when first needed; false when they cannot be had,
// and the commits then copy the log themselves.
bool EnsureThread(Checkpointer* c) {
  if (c->started) return c->running;
  c->started = true;
  const char* sync = c->syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (sqlite3_open_v2(c->path.c_str(), &c->conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(c->conn, sync, nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  try {
    c->thread = std::thread(Run, c);
  } catch (const std::system_error&) {
    return false;
  }
  c->running = true;
  return true;
}

// After every commit, with the frames now in the log. The bulk goes to the thread; once it
// has copied all but a few frames, those are copied here, so that the log starts over. If
// the thread falls far behind, the commit copies the log itself, as SQLite would.
int OnCommit(void* arg, sqlite3* db, const char*, int frames) {
  auto* c = static_cast<Checkpointer*>(arg);
  if (c->owner != getpid()) return SQLITE_OK;  // a forked child: the thread is its parent's
  bool copyHere = false;
  {
    std::unique_lock<std::mutex> lock(c->mutex);
    if (frames < c->copied) c->copied = 0;  // the log has started over since
    int pending = frames - c->copied;
    if (!c->busy && !c->requested) {
      if (c->copied > 0 && pending <= TailFrames(c->threshold)) {
        copyHere = true;
      } else if (pending >= c->threshold || c->copied > 0) {
        if (EnsureThread(c)) {
          c->requested = true;
          c->wake.notify_one();
        } else {
          copyHere = true;
        }
      }
    }
    if (frames >= 4 * c->threshold) {
      // The thread has fallen behind: this commit waits for its pass, then copies the
      // rest itself, so the log never grows past this bound by more than a client.
      c->idle.wait(lock, [c] { return !c->busy; });
      copyHere = true;
    }
  }
  if (copyHere) {
    int copied = 0;
    int rc = CopyLog(db, &copied);
    if (rc == SQLITE_OK) {
      std::lock_guard<std::mutex> lock(c->mutex);
      c->copied = copied;
    }
  }
  return SQLITE_OK;
}

void Free(Checkpointer* c) {
  sqlite3_close(c->conn);
  delete c;
}

}  // namespace

bool StartCheckpointer(sqlite3* db, const char* path, bool syncFull) {
  if (g_pCheckpointer != nullptr) return false;
  auto* c = new (std::nothrow) Checkpointer;
  if (c == nullptr) return false;
  c->path = path;
  c->syncFull = syncFull;
  c->threshold = ThresholdFrames();
  c->owner = getpid();
  // Replaces SQLite's own checkpoint at commit, which is a hook of the same kind.
  sqlite3_wal_hook(db, OnCommit, c);
  g_pCheckpointer = c;
  return true;
}

void WaitForCheckpointPass() {
  Checkpointer* c = g_pCheckpointer;
  if (c == nullptr || c->owner != getpid() || !c->running) return;
  std::unique_lock<std::mutex> lock(c->mutex);
  c->idle.wait(lock, [c] { return !c->busy && !c->requested; });
}

void StopCheckpointer() {
  Checkpointer* c = g_pCheckpointer;
  if (c == nullptr) return;
  g_pCheckpointer = nullptr;
  if (c->owner != getpid()) return;  // a forked child cannot join its parent's thread
  if (c->running) {
    {
      std::lock_guard<std::mutex> lock(c->mutex);
      c->stopping = true;
    }
    c->wake.notify_one();
    c->thread.join();
  }
  Free(c);
}
