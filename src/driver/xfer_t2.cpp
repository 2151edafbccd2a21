// Xfer_T2: the transfer driver. Opens the extraction and keyword files, then walks the
// file client by client, transfers the clients that pass the name and year test and
// reports each one to the host.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/account_table.h"
#include "driver/client_selection.h"
#include "driver/client_steps.h"
#include "driver/notes_export.h"
#include "driver/progress.h"
#include "driver/step_bytes.h"
#include "extract/fields.h"
#include "extract/loader.h"
#include "mapping/mapping.h"
#include "platform/platform.h"
#include "qvrflat/qvrflat.h"
#include "qvrkw/qvrkw.h"
#include "qvrxfrt2.h"
#include "record/fixed_record.h"
#include "record/kw_def_table.h"
#include "util/log.h"

namespace {

constexpr unsigned NAME_BUFF_SIZE = 256;   // field 2241, the corporation's name
constexpr unsigned DATE_BUFF_SIZE = 128;   // field 2385, the year-end date DD-MM-YYYY
constexpr int FIELD_NAME = 2241;
constexpr int FIELD_YEAR_END = 2385;
constexpr int WITH_THIRD_ADDRESS = 1;
constexpr int RESULT_NO_DATABASE = 3;

const char kVersionMismatch[] = "ERROR! Conversion extraction utility version does not match Qvora.";

// Writes a client that passed the test; false when its identity step failed.
bool WriteClient(KwDefTable* defs, int year, const char* name, char* text) {
  int account = 0, memberId = 0, stamp = 0;
  if (!XferIdentity(defs, year, &account, &memberId, &stamp, FixedRecord(), WITH_THIRD_ADDRESS))
    return false;
  XferSchedules(defs, year, account, memberId, stamp);
  if (!CancelRequested()) ReportProgress(PROGRESS_STEP, "");
  XferStatements(defs, year, account, memberId, stamp);
  if (!CancelRequested()) ReportProgress(PROGRESS_STEP, "");
  CountMerged();
  std::snprintf(text, PROGRESS_TEXT_SIZE, "%d %s", account, name);
  return true;
}

// One client: decides whether it is transferred, writes it and reports it. A cancel
// raised by a step report lets the client finish and skips its final report.
void TransferOneClient(KwDefTable* defs) {
  InitFixedRec();
  char name[NAME_BUFF_SIZE];
  char date[DATE_BUFF_SIZE] = {};
  GetField(FIELD_NAME, name);
  GetField(FIELD_YEAR_END, date);
  int year = YearOfDate(date);
  char text[PROGRESS_TEXT_SIZE] = "";
  bool transferred = IsTransferred(name, date, year) && WriteClient(defs, year, name, text);
  if (transferred && CancelRequested()) return;
  DeliverClientNotes(transferred);
  ReportProgress(transferred ? PROGRESS_TRANSFERRED : PROGRESS_SKIPPED, transferred ? text : "");
}

// The transfer's context belongs to the run: what an earlier run or a caller outside a
// run left in it goes before the run starts, and what the run built goes when it ends.
void ResetTransferContext() {
  FreeAccountTable();
  ReleaseLoader();
  ReleaseStepStore();
  ReleaseGifiTable();
  ReleaseFamilyRows();
  ReleaseYearTables();
}

}  // namespace

extern "C" int Xfer_T2(int, const char* extractionPath, char* keywordFilePath, const char*,
                       const char*, char, int, int, int, char, long firstAccount) {
  // Without the host's database object no client could be stored: say so once rather
  // than load and skip every client of the file.
  if (g_pCQvDb == nullptr) {
    LogLine("No client database is open: nothing transferred\n");
    return RESULT_NO_DATABASE;
  }
  // A cancel ends the run it was given in; a new run starts again.
  ClearCancel();
  ResetTransferContext();
  int result = XferLdr(extractionPath);
  if (result != 0) {
    ResetTransferContext();
    if (result == XFERLDR_VERSION_MISMATCH) QvMessageBox(kVersionMismatch, "Transfer");
    return result;
  }
  SysFileIn* keywordFile = new SysFileIn;
  keywordFile->Init(keywordFilePath ? keywordFilePath : "", "T1KW", 0, 0, 0);
  KwDefTable* defs = new KwDefTable(*keywordFile);
  unsigned char* fixed = static_cast<unsigned char*>(std::calloc(FIXED_REC_SIZE, 1));
  ReadCheckpoint(fixed, firstAccount);

  while (!CancelRequested() && LoadClient() != 0) TransferOneClient(defs);

  FreeAccountTable();
  ResetTransferContext();
  delete defs;
  delete keywordFile;
  SetFixedRecord(nullptr);
  std::free(fixed);
  return 0;
}
