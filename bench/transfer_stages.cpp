// Measures one stage of a transfer over a whole extraction file, for bench/run: a plain
// read, loading only, mapping and serializing without a database, or a full transfer.
//
//   transfer_stages read FILE | load FILE | map FILE KWFILE [OUT] | full FILE KWFILE DB
//                   | full-sync FILE KWFILE DB
//   transfer_stages map-notes FILE KWFILE   (map with a note callback set, each client's
//                                            notes handed over)
//
// full-sync is full with the database's full sync (an fsync at every group commit).
// map with OUT also writes every step's record bytes there, so that two builds can be
// compared byte for byte.
//
// Prints one line on standard error: stage, clients, seconds, clients per second, MB per
// second, peak RSS (KB), heap allocations per client. Standard output carries the
// library's log, which the run discards.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <span>
#include <vector>

#include "alloc_count.h"
#include "driver/notes_export.h"
#include "driver/step_bytes.h"
#include "extract/loader.h"
#include "mapping/mapping.h"
#include "qvrflat/qvrflat.h"
#include "qvrkw/qvrkw.h"
#include "qvrxfrt2.h"
#include "record/fixed_record.h"
#include "record/kw_def_table.h"

namespace {

using Clock = std::chrono::steady_clock;

long FileBytes(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// A plain buffered read of every byte: the ceiling the loader is compared with.
long ReadAll(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  std::vector<char> buf(1 << 20);
  long sum = 0;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) sum += buf[n - 1];
  std::fclose(f);
  return sum;
}

long LoadAll(const char* path) {
  if (XferLdr(path) != 0) return -1;
  long clients = 0;
  while (LoadClient() != 0) ++clients;
  ReleaseLoader();
  return clients;
}

void FillIdentification(TableMgr* store) { MapIdentification(store, 1); }
void FillSchedules(TableMgr* store) { MapReturn(store); }
void FillStatements(TableMgr* store) {
  Map26901(store);
  MapFinalPass(store);
}

long g_notes = 0;
void CountNote(void*, const XferT2Note*) { ++g_notes; }

// The three client steps' stores, filled and serialized, with nothing written anywhere;
// with notes, each client's review notes are handed to a callback after its steps.
long MapAll(const char* path, const char* kwPath, long* bytes, FILE* out, bool notes = false) {
  XferT2_SetNoteCallBack(nullptr, notes ? CountNote : nullptr);
  if (XferLdr(path) != 0) return -1;
  SysFileIn file;
  file.Init(kwPath, "T1KW", 0, 0, 0);
  KwDefTable defs(file);
  std::vector<unsigned char> fixed(FIXED_REC_SIZE);
  SetFixedRecord(fixed.data());
  long clients = 0;
  while (LoadClient() != 0) {
    InitFixedRec();
    for (void (*fill)(TableMgr*) : {FillIdentification, FillSchedules, FillStatements}) {
      std::span<const unsigned char> record = StepBytes(&defs, fill);
      *bytes += static_cast<long>(record.size());
      if (out != nullptr) std::fwrite(record.data(), 1, record.size(), out);
    }
    if (notes) DeliverClientNotes(true);
    ++clients;
  }
  SetFixedRecord(nullptr);
  ReleaseLoader();
  XferT2_SetNoteCallBack(nullptr, nullptr);
  return clients;
}

long g_reported = 0;
int CountReports(void*, int code, char*) {
  if (code == 11 || code == 12) {
    ++g_reported;
    QvHost_EndClient();
  }
  return 0;
}

long TransferAll(const char* path, const char* kwPath, const char* dbPath, bool syncFull) {
  std::remove(dbPath);
  QvHost_SetSyncFull(syncFull ? 1 : 0);
  if (QvHost_Open(dbPath) != 0) return -1;
  XferT2_SetCallBack(1, nullptr, CountReports);
  std::string kw = kwPath;
  int result = Xfer_T2(0, path, kw.data(), "", "", 0, 0, 0, 0, 0, 1);
  QvHost_Close();
  return result == 0 ? g_reported : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s read|load|map|map-notes|full|full-sync FILE [KWFILE [DB]]\n", argv[0]);
    return 2;
  }
  std::string stage = argv[1];
  const char* path = argv[2];
  long fileBytes = FileBytes(path);
  if (fileBytes < 0) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path);
    return 1;
  }
  Clock::time_point start = Clock::now();
  unsigned long allocsBefore = g_allocs.load();
  long clients = 0, recordBytes = 0;
  if (stage == "read") {
    ReadAll(path);
  } else if (stage == "load") {
    clients = LoadAll(path);
  } else if (stage == "map" && argc >= 4) {
    FILE* out = argc >= 5 ? std::fopen(argv[4], "wb") : nullptr;
    clients = MapAll(path, argv[3], &recordBytes, out);
    if (out != nullptr) std::fclose(out);
  } else if (stage == "map-notes" && argc >= 4) {
    clients = MapAll(path, argv[3], &recordBytes, nullptr, true);
  } else if ((stage == "full" || stage == "full-sync") && argc >= 5) {
    clients = TransferAll(path, argv[3], argv[4], stage == "full-sync");
  } else {
    std::fprintf(stderr, "%s: unknown stage or missing arguments\n", argv[0]);
    return 2;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  unsigned long allocs = g_allocs.load() - allocsBefore;
  if (clients < 0) {
    std::fprintf(stderr, "%s: %s failed on %s\n", argv[0], stage.c_str(), path);
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fflush(stdout);
  std::fprintf(stderr, "%s %ld %.4f %.0f %.1f %ld %.0f\n", stage.c_str(), clients, seconds,
              seconds > 0 ? clients / seconds : 0.0, seconds > 0 ? fileBytes / 1e6 / seconds : 0.0,
              usage.ru_maxrss, clients > 0 ? static_cast<double>(allocs) / clients : 0.0);
  return 0;
}
