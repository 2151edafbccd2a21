// A VFS over SQLite's default one that gathers a transaction's log frames and writes them
// with one call at the commit frame, instead of two calls per frame.
#include "qvrflat/wal_batch.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// SQLite writes each log frame as two calls: its 24-byte header, then the page. The
// header's bytes 4 to 7 hold the database size after the commit in a commit frame and 0
// in any other, so the page written after a commit header ends the transaction's frames.
constexpr int FRAME_HEADER_SIZE = 24;
constexpr int WAL_HEADER_SIZE = 32;          // the log's own header, at offset 0
// Bytes gathered before they are written anyway. The default VFS writes at most 128 KB
// less one byte per call (a larger write is cut and then fails as a full disk), so what is
// held back must stay below that.
constexpr int PENDING_MAX = 1 << 16;
constexpr char VFS_NAME[] = "qvrflat-wal-batch";

struct BatchFile {
  sqlite3_file base;         // pMethods: kBatchMethods
  sqlite3_file* real;        // the default VFS's file, in the bytes after this struct
  unsigned char* pending;    // PENDING_MAX bytes: the frames gathered
  sqlite3_int64 start;       // file offset of pending[0]
  int len;                   // bytes in pending
  bool headerSeen;           // the last write was a frame header, at start + len - 24
  bool commitNext;           // that header was a commit frame's
};

sqlite3_vfs* g_pBase = nullptr;  // the default VFS this one wraps
sqlite3_vfs g_vfs;               // this VFS

BatchFile* AsBatch(sqlite3_file* file) { return reinterpret_cast<BatchFile*>(file); }

// Writes what is held back; SQLITE_OK when nothing is.
int Flush(BatchFile* f) {
  if (f->len == 0) return SQLITE_OK;
  int rc = f->real->pMethods->xWrite(f->real, f->pending, f->len, f->start);
  f->len = 0;
  f->headerSeen = false;
  f->commitNext = false;
  return rc;
}

bool IsCommitHeader(const void* data) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

int BatchWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  BatchFile* f = AsBatch(file);
  bool header = amount == FRAME_HEADER_SIZE;
  bool follows = f->len > 0 && offset == f->start + f->len;
  // Only frame headers, the page right after each and the log's own header are held
  // back. Anything else (a page written again in place, a frame in one piece) is written
  // as it comes, after what is held back.
  bool page = follows && f->headerSeen;
  bool commit = page && f->commitNext;
  bool held = header || page || (offset == 0 && amount == WAL_HEADER_SIZE);
  if (!held || amount > PENDING_MAX) {
    int rc = Flush(f);
    return rc != SQLITE_OK ? rc : f->real->pMethods->xWrite(f->real, data, amount, offset);
  }
  if (!follows || f->len + amount > PENDING_MAX) {
    int rc = Flush(f);
    if (rc != SQLITE_OK) return rc;
    f->start = offset;
  }
  std::memcpy(f->pending + f->len, data, static_cast<size_t>(amount));
  f->len += amount;
  f->headerSeen = header;
  f->commitNext = header && IsCommitHeader(data);
  // The commit frame's page completes the transaction: its frames reach the file now,
  // and a failed write fails the commit.
  return commit ? Flush(f) : SQLITE_OK;
}

int BatchClose(sqlite3_file* file) {
  BatchFile* f = AsBatch(file);
  int rc = Flush(f);
  int closed = f->real->pMethods != nullptr ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  std::free(f->pending);
  f->pending = nullptr;
  return rc != SQLITE_OK ? rc : closed;
}

// Every other call sees the file with what is held back written: the method of the
// default VFS's file, after the flush. Method is the member of sqlite3_io_methods.
template <auto Method, typename... Args>
int AfterFlush(sqlite3_file* file, Args... args) {
  BatchFile* f = AsBatch(file);
  int rc = Flush(f);
  return rc != SQLITE_OK ? rc : (f->real->pMethods->*Method)(f->real, args...);
}

// Calls that neither read nor change the file's bytes.
template <auto Method, typename... Args>
int Passed(sqlite3_file* file, Args... args) {
  sqlite3_file* real = AsBatch(file)->real;
  return (real->pMethods->*Method)(real, args...);
}

// Version 1: a log file is never mapped into memory nor given shared-memory calls.
const sqlite3_io_methods kBatchMethods = {
    1,
    BatchClose,
    AfterFlush<&sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
    BatchWrite,
    AfterFlush<&sqlite3_io_methods::xTruncate, sqlite3_int64>,
    AfterFlush<&sqlite3_io_methods::xSync, int>,
    AfterFlush<&sqlite3_io_methods::xFileSize, sqlite3_int64*>,
    AfterFlush<&sqlite3_io_methods::xLock, int>,
    AfterFlush<&sqlite3_io_methods::xUnlock, int>,
    Passed<&sqlite3_io_methods::xCheckReservedLock, int*>,
    AfterFlush<&sqlite3_io_methods::xFileControl, int, void*>,
    Passed<&sqlite3_io_methods::xSectorSize>,
    Passed<&sqlite3_io_methods::xDeviceCharacteristics>,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Every file but a write-ahead log is the default VFS's own, opened in place.
int BatchOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if ((flags & SQLITE_OPEN_WAL) == 0) return g_pBase->xOpen(g_pBase, name, file, flags, outFlags);
  BatchFile* f = AsBatch(file);
  std::memset(f, 0, sizeof *f);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->pending = static_cast<unsigned char*>(std::malloc(PENDING_MAX));
  if (f->pending == nullptr) return SQLITE_NOMEM;
  int rc = g_pBase->xOpen(g_pBase, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    std::free(f->pending);
    f->pending = nullptr;
    return rc;
  }
  f->base.pMethods = &kBatchMethods;
  return SQLITE_OK;
}

void Register() {
  g_pBase = sqlite3_vfs_find(nullptr);
  if (g_pBase == nullptr) return;
  g_vfs = *g_pBase;
  g_vfs.pNext = nullptr;
  g_vfs.zName = VFS_NAME;
  g_vfs.szOsFile = static_cast<int>(sizeof(BatchFile)) + g_pBase->szOsFile;
  g_vfs.xOpen = BatchOpen;
  if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) g_pBase = nullptr;
}

}  // namespace

const char* WalBatchVfs() {
  static std::once_flag once;
  std::call_once(once, Register);
  return g_pBase != nullptr ? VFS_NAME : nullptr;
}
