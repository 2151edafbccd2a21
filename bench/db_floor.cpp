// The database's own pace, for bench/run: each client's rows written through the host
// stand-in as a transfer writes them, with no extraction file and no mapping at all.
//
//   db_floor DB CLIENTS [GROUP]
//
// GROUP sets the clients of a group commit (the stand-in's default without it).
// Per client, ended by QvHost_EndClient and stored in group commits: the three family-file
// checks, the two family_file rows, the five member records at the average sizes of the
// generated TP2 file's records (two permanent records, two statement records, one
// schedule record) and the client row. Prints one line on standard error: stage,
// clients, seconds, clients per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qvrflat/fam_store.h"
#include "qvrflat/qvrflat.h"
#include "qvrflat/write_scope.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int YEAR = 2024;
constexpr long FIRST_ACCOUNT = 1000;

struct MemberWrite {
  int yearOffset;  // the return's year or the following one
  int record;
  unsigned bytes;  // average size in the generated TP2 file
};
constexpr MemberWrite kWrites[] = {
    {0, 0, 622}, {0, 23, 3802}, {0, 22, 3611}, {1, 0, 622}, {1, 22, 3611},
};

// Bytes that do not compress into fewer pages than a real record would.
std::vector<unsigned char> RecordBytes(unsigned n, unsigned seed) {
  std::vector<unsigned char> bytes(n);
  for (unsigned i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<unsigned char>(seed >> 16);
  }
  return bytes;
}

bool WriteClient(long account, const std::vector<unsigned char>& data) {
  bool exists = false;
  for (int check = 0; check < 3; ++check)
    if (!FamilyFileExists(account, YEAR + check % 2, &exists)) return false;
  {
    WriteScope scope;
    if (!scope.Ok()) return false;
    for (int y = 0; y < 2; ++y)
      if (!StoreFamilyFile(account, YEAR + y)) scope.Fail();
    for (const MemberWrite& w : kWrites)
      if (scope.Ok() &&
          !StoreMemberRecord(account, YEAR + w.yearOffset, static_cast<int32_t>(account), w.record,
                             data.data(), w.bytes))
        scope.Fail();
    if (!scope.Commit()) return false;
  }
  int status = 0;
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(account, account, 1, 1, YEAR, "", &status);
  if (rec == nullptr || g_pCQvDb->Commit(rec, false, &status) != QVDB_OK) return false;
  return QvHost_EndClient() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DB CLIENTS\n", argv[0]);
    return 2;
  }
  const char* db = argv[1];
  long clients = std::atol(argv[2]);
  if (argc > 3) QvHost_SetGroup(std::atoi(argv[3]), 0);
  std::remove(db);
  std::vector<unsigned char> data = RecordBytes(4096, 1);
  Clock::time_point start = Clock::now();
  if (QvHost_Open(db) != 0) {
    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], db);
    return 1;
  }
  for (long i = 0; i < clients; ++i) {
    if (!WriteClient(FIRST_ACCOUNT + i, data)) {
      std::fprintf(stderr, "%s: client %ld not stored\n", argv[0], i + 1);
      QvHost_Close();
      return 1;
    }
  }
  QvHost_Close();  // the last checkpoint belongs to the run
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::fprintf(stderr, "db %ld %.4f %.0f\n", clients, seconds, seconds > 0 ? clients / seconds : 0.0);
  return 0;
}
