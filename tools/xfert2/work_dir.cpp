// The private working directory of a transfer and its checkpoint file.
#include "work_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "driver/account_table.h"

namespace xfert2 {

namespace {

namespace fs = std::filesystem;

// Set by MakeWorkDir and cleared by RemoveWorkDir, so one directory is tracked at a time.
std::string g_dir;  // the directory made, "" when none

void RemoveAtExit() { RemoveWorkDir(); }

// A fresh directory of a name no one else has (create_directory fails on one that
// exists), readable by this user alone.
bool MakeFreshDir(const fs::path& parent, fs::path* made, std::error_code* error) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path dir = parent / ("xfert2-run-" + std::to_string(random() % 1000000000000ULL));
    if (fs::create_directory(dir, *error)) {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, *error);
      *made = dir;
      return true;
    }
    // A directory already there gives false without an error, so another name is drawn; a real
    // error, such as a missing parent, ends the attempts.
    if (*error) return false;
  }
  *error = std::make_error_code(std::errc::file_exists);
  return false;
}

}  // namespace

bool MakeWorkDir(const std::string& checkpoint, std::string* dir, std::string* error) {
  static bool handlerInstalled = false;
  // Registered once per process; if atexit fails the flag stays false and the next call tries
  // again.
  if (!handlerInstalled) handlerInstalled = std::atexit(RemoveAtExit) == 0;
  RemoveWorkDir();
  std::error_code code;
  fs::path parent = fs::temp_directory_path(code);
  fs::path made;
  if (code || !MakeFreshDir(parent, &made, &code)) {
    *error = parent.string() + ": " + code.message();
    return false;
  }
  // Recorded before the checkpoint is written, so the failure path below and the exit handler can
  // both remove the directory.
  g_dir = made.string();
  if (!checkpoint.empty()) {
    std::string path = (made / CHECKPOINT_FILE).string();
    std::ofstream out(path, std::ios::binary);
    out.write(checkpoint.data(), static_cast<std::streamsize>(checkpoint.size()));
    out.close();
    // Closing flushes the buffer, so a full disk may show only here; a failed open or write is
    // caught too.
    if (!out) {
      *error = path + ": cannot be written";
      RemoveWorkDir();
      return false;
    }
  }
  *dir = g_dir;
  return true;
}

void RemoveWorkDir() {
  if (g_dir.empty()) return;
  std::error_code ignored;
  // fs::remove deletes a directory only when it is empty, so the checkpoint goes first.
  fs::remove(fs::path(g_dir) / CHECKPOINT_FILE, ignored);
  fs::remove(g_dir, ignored);
  g_dir.clear();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return error || path.empty() ? path : absolute.string();
}

}  // namespace xfert2
