// Fuzz target: the whole transfer of arbitrary client blocks. The first input byte picks
// the format; a valid header of it comes first (a missing or unknown header ends the
// process by design), then the rest of the input, transferred into a fresh database.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"

#ifndef QV_FUZZ_KWFILE
#define QV_FUZZ_KWFILE ""  // no keyword file: the definitions are empty
#endif

namespace {

// Header lines of the three formats, each with the version tag the converters expect.
const char* const kHeaders[] = {"#{TP2 V2024\n", "#{CT2 V2024\n", "#{PF2 V2024\n"};
constexpr unsigned kHeaderCount = sizeof kHeaders / sizeof kHeaders[0];

// Each client's writes are ended as a host ends them, so commits are exercised too.
int EndEachClient(void*, int code, char*) {
  if (code == 11 || code == 12) QvHost_EndClient();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = FuzzScratchDir("transfer");
  // The checkpoint file is looked for in the current directory: none is there.
  if (chdir(dir.c_str()) != 0) std::abort();
  std::string extraction = dir + "/extraction.txt";
  std::string db = dir + "/clients.db";
  if (!WriteFuzzFile(extraction, kHeaders[data[0] % kHeaderCount], data + 1, size - 1))
    std::abort();
  RemoveDatabaseFiles(db);
  if (QvHost_Open(db.c_str()) != 0) std::abort();
  XferT2_SetCallBack(1, nullptr, EndEachClient);
  char keywords[] = QV_FUZZ_KWFILE;
  int result = Xfer_T2(0, extraction.c_str(), keywords, "", "", 0, 0, 0, 0, 0, 1);
  XferT2_SetCallBack(1, nullptr, nullptr);
  QvHost_Close();
  RemoveDatabaseFiles(db);
  // A valid header always gives a run that ends; anything else is a finding.
  if (result != 0) std::abort();
  return 0;
}
