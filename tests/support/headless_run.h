// The run of the tests where the library ends the process before its first client: a file
// without a header handed to it (as a file changed under a run would be), a new database
// whose three files stand ready to be taken away, and the in-memory host database.
#ifndef TESTS_SUPPORT_HEADLESS_RUN_H
#define TESTS_SUPPORT_HEADLESS_RUN_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qvrflat/qvrflat.h"
#include "transfer_run.h"

struct HeadlessFiles {
  std::string file;  // the extraction file without a header
  std::string db;    // the new database the run must take away
  std::string log;   // the library's log
};

inline void WriteHeadlessBytes(const std::string& path, const char* bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return;
  std::fputs(bytes, out);
  std::fclose(out);
}

// The files in DIR: the extraction file written, the database and the log named.
inline HeadlessFiles MakeHeadlessFiles(const std::string& dir) {
  HeadlessFiles files{dir + "/headless.txt", dir + "/made.db", dir + "/run.log"};
  WriteHeadlessBytes(files.file, "Maple\n#####\n");
  return files;
}

// In the death test's child: RUN set up for the files, the database's three files made
// and the host's database opened in memory (status 97 if it cannot be).
inline void PrepareHeadlessRun(const HeadlessFiles& files, xfert2::TransferRun* run) {
  std::string xfert2 = QV_XFERT2_PATH;
  run->extraction = "clients.txt";
  run->libraryPath = files.file;
  run->keywords = xfert2.substr(0, xfert2.rfind('/')) + "/t2.kw";
  run->dbPath = files.db;
  run->dbIsNew = true;
  for (const char* suffix : {"", "-wal", "-shm"}) WriteHeadlessBytes(files.db + suffix, "x");
  if (QvHost_Open(":memory:") != 0) std::exit(97);
}

#endif  // TESTS_SUPPORT_HEADLESS_RUN_H
