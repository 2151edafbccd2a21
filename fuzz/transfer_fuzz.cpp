// Fuzz target: the whole transfer of arbitrary client blocks. The first input byte picks
// the format; a valid header of it comes first (a missing or unknown header ends the
// process by design), then the rest of the input, transferred into a fresh database,
// which must then be consistent and hold every client reported as transferred whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/db_check.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"

#ifndef QV_FUZZ_KWFILE
#define QV_FUZZ_KWFILE ""  // no keyword file: the definitions are empty
#endif

namespace {

// Header lines of the three formats, each with the version tag the converters expect.
const char* const kHeaders[] = {"#{TP2 V2024\n", "#{CT2 V2024\n", "#{PF2 V2024\n"};
constexpr unsigned kHeaderCount = sizeof kHeaders / sizeof kHeaders[0];

// Each client's writes are ended as a host ends them, so commits are exercised too; the
// accounts of the clients reported as transferred are kept (a text "%d %s").
int EndEachClient(void* context, int code, char* text) {
  if (code != 11 && code != 12) return 0;
  if (QvHost_EndClient() != 0) std::abort();
  if (code == 11) static_cast<std::vector<long>*>(context)->push_back(std::atol(text));
  return 0;
}

// Aborts, saying why, unless the database is consistent and holds every reported client.
void CheckStored(const std::string& db, const std::vector<long>& reported) {
  DbCheck check = CheckDatabase(db);
  if (!check.opened || check.integrity != "ok" || !check.incomplete.empty()) {
    std::fprintf(stderr, "fuzz transfer: inconsistent database: integrity %s\n%s",
                 check.integrity.c_str(), check.incomplete.c_str());
    std::abort();
  }
  for (long account : reported) {
    if (check.clients.count(account) != 0) continue;
    std::fprintf(stderr, "fuzz transfer: account %ld was reported and is not stored\n", account);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = FuzzScratchDir("transfer");
  // The checkpoint file is looked for in the current directory: none is there.
  std::filesystem::path previousDir = EnterDir(dir);
  std::string extraction = dir + "/extraction.txt";
  std::string db = dir + "/clients.db";
  if (!WriteFuzzFile(extraction, kHeaders[data[0] % kHeaderCount], data + 1, size - 1))
    std::abort();
  RemoveDatabaseFiles(db);
  if (QvHost_Open(db.c_str()) != 0) std::abort();
  std::vector<long> reported;
  XferT2_SetCallBack(1, &reported, EndEachClient);
  char keywords[] = QV_FUZZ_KWFILE;
  int result = Xfer_T2(0, extraction.c_str(), keywords, "", "", 0, 0, 0, 0, 0, 1);
  XferT2_SetCallBack(1, nullptr, nullptr);
  QvHost_Close();
  // A valid header always gives a run that ends; anything else is a finding.
  if (result != 0) std::abort();
  CheckStored(db, reported);
  RemoveDatabaseFiles(db);
  LeaveDir(previousDir);
  return 0;
}
