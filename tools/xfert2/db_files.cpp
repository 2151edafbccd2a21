// Checks and clean-up of a client database's files.
#include "db_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace xfert2 {

namespace {

// Decides whether a run can use a database path, and finds or removes the files that belong to it.
// The empty suffix stands for the database itself, so the existence test and the removal walk the
// same list. CheckDatabasePlace looks at the directory before the file and stops at the first
// problem, which Refuse prints and turns into the exit status.
constexpr const char* kJournalSuffixes[] = {"", "-wal", "-shm", "-journal"};

// Works on the text alone: "clients.db" gives ".", "/clients.db" gives "/" and "data/clients.db"
// gives "data".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr char kNameAnother[] = "name another with --db";
constexpr char kCheckPermissions[] =
    "check the permissions of the file and of its directory (a transfer writes both), or "
    "name another with --db";

int Refuse(const std::string& dbPath, const std::string& problem, const char* fix = kNameAnother) {
  std::fprintf(stderr, "xfert2: cannot use the client database %s: %s; %s. Nothing was transferred.\n",
               dbPath.c_str(), problem.c_str(), fix);
  return kExitDatabase;
}

}  // namespace

bool NoDatabaseFiles(const std::string& dbPath) {
  struct stat info;
  for (const char* suffix : kJournalSuffixes)
    if (stat((dbPath + suffix).c_str(), &info) == 0) return false;
  return true;
}

void RemoveDatabaseFiles(const std::string& dbPath) {
  // The result of unlink is ignored, so a file that does not exist does not stop the removal of
  // the others.
  for (const char* suffix : kJournalSuffixes) unlink((dbPath + suffix).c_str());
}

int CheckDatabasePlace(const std::string& dbPath) {
  std::string dir = DirectoryOf(dbPath);
  struct stat info;
  if (stat(dir.c_str(), &info) != 0)
    return Refuse(dbPath, "its directory " + dir + " does not exist (" + std::strerror(errno) + ")");
  if (!S_ISDIR(info.st_mode)) return Refuse(dbPath, dir + " is not a directory");
  // SQLite keeps its -wal and -shm files beside the database.
  if (access(dir.c_str(), W_OK) != 0)
    return Refuse(dbPath, "its directory " + dir + " is read-only (" + std::strerror(errno) + ")",
                  kCheckPermissions);
  // A missing file is accepted, since the run can make it in the directory just checked; another
  // stat error is refused.
  if (stat(dbPath.c_str(), &info) != 0) return errno == ENOENT ? 0 : Refuse(dbPath, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Refuse(dbPath, "it is not a regular file");
  if (access(dbPath.c_str(), R_OK | W_OK) != 0)
    return Refuse(dbPath, std::string("the file is read-only or unreadable (") + std::strerror(errno) + ")",
                  kCheckPermissions);
  return 0;
}

}  // namespace xfert2
