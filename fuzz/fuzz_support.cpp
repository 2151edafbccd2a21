// Scratch directories of the fuzz targets: one per target, emptied and removed at exit so
// a long run or a replay leaves nothing behind.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Built on first use. FuzzScratchDir looks here before it registers the exit handler, and exit
// undoes things in reverse order, so the map still exists when RemoveScratchDirs walks it.
std::map<std::string, std::string>& Dirs() {
  static std::map<std::string, std::string> dirs;  // target name to its directory
  return dirs;
}

// Empties and removes every scratch directory.
void RemoveScratchDirs() {
  std::error_code ignored;
  for (const auto& entry : Dirs()) fs::remove_all(entry.second, ignored);
}

// An empty path, a missing one or a plain file gives false without throwing, so ScratchParent
// moves on to its next choice.
bool Writable(const fs::path& dir) {
  std::error_code error;
  return !dir.empty() && fs::is_directory(dir, error) &&
         (fs::status(dir, error).permissions() & fs::perms::owner_write) != fs::perms::none;
}

fs::path ScratchParent() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && Writable(tmp)) return tmp;
  if (Writable("/dev/shm")) return "/dev/shm";
  std::error_code error;
  fs::path system = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : system;
}

}  // namespace

const std::string& FuzzScratchDir(const char* name) {
  auto found = Dirs().find(name);
  if (found != Dirs().end()) return found->second;
  // A directory of this process alone: a fresh random name that did not exist.
  fs::path parent = ScratchParent();
  std::random_device seed;
  std::mt19937 random(seed());
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path dir = parent / ("qvfuzz-" + std::string(name) + "-" + std::to_string(random()));
    // True only when this call made the directory; a name already taken counts as a failed attempt
    // and another number is drawn.
    if (!fs::create_directory(dir, error)) continue;
    // The map is empty only before the first success, so the handler is registered once however
    // many targets follow.
    if (Dirs().empty()) std::atexit(RemoveScratchDirs);
    // Map nodes do not move, so the returned reference outlives later insertions.
    return Dirs().emplace(name, dir.string()).first->second;
  }
  std::fprintf(stderr, "fuzz: cannot make a scratch directory in %s: %s\n",
               parent.string().c_str(), error.message().c_str());
  // Unlike abort, exit runs the handler, so directories made earlier for other names are still
  // removed.
  std::exit(2);
}

bool WriteFuzzFile(const std::string& path, const std::string& prefix, const uint8_t* data,
                   size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // With no input bytes, data may be null and is not passed to fwrite.
  bool ok = std::fwrite(prefix.data(), 1, prefix.size(), f) == prefix.size() &&
            (size == 0 || std::fwrite(data, 1, size, f) == size);
  // Closing comes first so the file is closed even after a short write; buffered bytes that fail
  // to reach the disk show up here.
  return std::fclose(f) == 0 && ok;
}

void RemoveDatabaseFiles(const std::string& path) {
  // The empty suffix is the database itself; a missing file is ignored.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

fs::path EnterDir(const std::string& dir) {
  std::error_code error;
  // Read before the change, since the current directory belongs to the whole process.
  fs::path previous = fs::current_path(error);
  if (!error) fs::current_path(dir, error);
  if (error) {
    std::fprintf(stderr, "fuzz: cannot enter the scratch directory: %s\n", error.message().c_str());
    std::abort();
  }
  return previous;
}

void LeaveDir(const fs::path& previous) {
  std::error_code error;
  fs::current_path(previous, error);
  if (error) {
    std::fprintf(stderr, "fuzz: cannot go back to the working directory: %s\n",
                 error.message().c_str());
    std::abort();
  }
}
