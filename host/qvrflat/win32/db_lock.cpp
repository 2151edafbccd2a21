// The one-writer lock of a database file on Windows: an exclusive lock on one byte far
// past any data, which neither SQLite's reads and writes nor its own lock bytes (near
// 1 GiB) ever touch, so readers go on reading while a writer holds it.
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "qvrflat/qvrflat.h"

namespace {

constexpr int POLL_MS = 50;                // between two tries while another process holds it
constexpr DWORD LOCK_OFFSET_HIGH = 0x7fff0000;  // the locked byte: offset 0x7fff0000'00000000

HANDLE g_lock = INVALID_HANDLE_VALUE;  // the locked file, INVALID_HANDLE_VALUE when none
std::string g_lockPath;                // its full path
bool g_created = false;                // the file was made (empty) for the lock

std::string FullPath(const char* path) {
  char full[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
  return n > 0 && n < sizeof full ? std::string(full, n) : std::string(path);
}

bool SamePath(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    default:
      return EIO;
  }
}

bool LockByte(HANDLE file) {
  OVERLAPPED at = {};
  at.OffsetHigh = LOCK_OFFSET_HIGH;
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

}  // namespace

extern "C" int QvHost_LockWriter(const char* dbPath, int waitMs) {
  if (dbPath == nullptr) return 2;
  std::string full = FullPath(dbPath);
  if (g_lock != INVALID_HANDLE_VALUE) return SamePath(g_lockPath, full) ? 0 : 2;
  DWORD attributes = GetFileAttributesA(dbPath);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EINVAL;  // a directory is no database file
    return 2;
  }
  HANDLE file = CreateFileA(dbPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return 2;
  }
  bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!LockByte(file)) {
    if (GetLastError() != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
      bool held = GetLastError() == ERROR_LOCK_VIOLATION;
      CloseHandle(file);
      if (!held) errno = EIO;
      return held ? 1 : 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
  }
  g_lock = file;
  g_lockPath = full;
  g_created = created;
  return 0;
}

extern "C" int QvHost_HoldsWriterLock(const char* dbPath) {
  return g_lock != INVALID_HANDLE_VALUE && dbPath != nullptr && SamePath(g_lockPath, FullPath(dbPath)) ? 1 : 0;
}

extern "C" void QvHost_UnlockWriter(const char* dbPath) {
  (void)dbPath;
  if (g_lock == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size = {};
  bool empty = GetFileSizeEx(g_lock, &size) != 0 && size.QuadPart == 0;
  OVERLAPPED at = {};
  at.OffsetHigh = LOCK_OFFSET_HIGH;
  UnlockFileEx(g_lock, 0, 1, 0, &at);
  CloseHandle(g_lock);
  // A file made for the lock and still empty was never written: leave nothing behind.
  if (g_created && empty) DeleteFileA(g_lockPath.c_str());
  g_lock = INVALID_HANDLE_VALUE;
  g_lockPath.clear();
  g_created = false;
}
