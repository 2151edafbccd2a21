// XferSchedules and XferStatements: the schedule and statement stores serialized into
// member records 23 and 22 of the client's family files.
#include <span>
#include <vector>

#include "driver/client_steps.h"
#include "driver/member_record.h"
#include "driver/step_bytes.h"
#include "mapping/mapping.h"
#include "qvrflat/qvrflat.h"

namespace {

constexpr int RECORD_SCHEDULES = 23;
constexpr int RECORD_STATEMENTS = 22;

void FillSchedules(TableMgr* store) { MapReturn(store); }

void FillStatements(TableMgr* store) {
  Map26901(store);
  MapFinalPass(store);
}

// Writes one record into the account's family file of a year; a year without a family
// file is skipped.
void WriteYear(int account, int year, int memberId, int record,
               std::span<const unsigned char> bytes, int stamp, bool extend) {
  if (g_pCFamFileMgr == nullptr) return;
  int status = 0;
  CFamFileDB* file = g_pCFamFileMgr->OpenFamFile(account, year, 0, 0, 0, &status);
  if (file == nullptr) return;
  file->InitializeFromFile(false);
  WriteMemberRecord(file, memberId, record, bytes, stamp, extend);
  file->CloseFile(&status);
  file->ReleaseFile();
}

}  // namespace

void XferSchedules(KwDefTable* defs, int year, int account, int memberId, int stamp) {
  std::span<const unsigned char> bytes = StepBytes(defs, FillSchedules);
  WriteYear(account, year, memberId, RECORD_SCHEDULES, bytes, stamp, false);
  WriteYear(account, year + 1, memberId, RECORD_STATEMENTS, bytes, stamp, true);
}

void XferStatements(KwDefTable* defs, int year, int account, int memberId, int stamp) {
  std::span<const unsigned char> bytes = StepBytes(defs, FillStatements);
  WriteYear(account, year, memberId, RECORD_STATEMENTS, bytes, stamp, true);
}
