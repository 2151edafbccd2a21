// The callback side of a transfer. The library reports each client it read with code 11
// (transferred) or 12 (not); the n-th report is the n-th client of the file it was
// handed, whose position in the user's file run->positions gives.
#include "transfer_run.h"

#include <cstdio>
#include <cstdlib>

#include "driver/client_selection.h"
#include "extract/fields.h"
#include "ledger.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "cancel.h"

namespace xfert2 {

namespace {

constexpr int kCodeStepWritten = 10;
constexpr int kCodeTransferred = 11;
constexpr int kCodeNotTransferred = 12;
constexpr int kCancel = -1;
constexpr int kFieldName = 2241;     // the corporation's name
constexpr int kFieldYearEnd = 2385;  // the year-end date, DD-MM-YYYY
constexpr unsigned kFieldBuffer = 256;

TransferRun* g_pActiveRun = nullptr;  // the run inside Xfer_T2, for the exit handler

// The library ends the process with exit() on a fatal condition in the file; the
// clients before it are committed and in the ledger, so --resume can go on from there.
void StopAfterFailure(TransferRun* run, long failed);

void OnLibraryExit() {
  TransferRun* run = g_pActiveRun;
  if (run == nullptr) return;
  g_pActiveRun = nullptr;
  // The clients ended before are committed first, then shown.
  if (QvHost_Flush() != 0) StopAfterFailure(run, QvHost_FailedClient());
  run->ended->Update();
  std::fflush(stdout);
  ProgressEnd(&run->view);
  std::fprintf(stderr,
               "xfert2: the transfer library stopped reading %s after %d clients of this run: "
               "its log line (on standard output, or in the --log file) says why. The clients "
               "reported before are stored. Correct the file or make it again, then run "
               "xfert2 transfer with --resume.\n",
               run->extraction.c_str(), run->read);
  std::fflush(stderr);
}

// Why the library did not transfer the loaded client, by its own test.
std::string NotTransferredReason(const char* name, const char* date) {
  int year = YearOfDate(date);
  if (name[0] == 0) return "no name";
  if (date[0] == 0) return "no year-end date";
  if (!IsTransferred(name, date, year))
    return "year-end date " + std::string(date) + ": year " + std::to_string(year) +
           " is not transferred";
  return "the library did not store it (see its log)";
}

// The row of the client just reported; the current client is still loaded, so its
// fields can be read.
ClientRow MakeRow(TransferRun* run, int code, const char* text, int position) {
  ClientRow row;
  row.position = position;
  if (position >= 1 && position <= static_cast<int>(run->blocks.size()))
    row.firstLine = run->blocks[position - 1].firstLine;
  row.transferred = code == kCodeTransferred;
  auto now = std::chrono::steady_clock::now();
  row.seconds = std::chrono::duration<double>(now - run->lastReport).count();
  run->lastReport = now;
  if (row.transferred) {
    char* end = nullptr;
    row.account = std::strtol(text, &end, 10);
    row.name = *end == ' ' ? end + 1 : end;
    return row;
  }
  char name[kFieldBuffer] = "";
  char date[kFieldBuffer] = "";
  GetField(kFieldName, name);
  GetField(kFieldYearEnd, date);
  row.name = name;
  row.reason = NotTransferredReason(name, date);
  return row;
}

void ShowVerbose(const TransferRun* run, const ClientRow& row) {
  std::fflush(stdout);
  if (row.transferred)
    std::fprintf(stderr, "xfert2: client %d (line %ld) of %s: account %ld, %.3f seconds\n",
                 row.position, row.firstLine, run->extraction.c_str(), row.account, row.seconds);
  else
    std::fprintf(stderr, "xfert2: client %d (line %ld) of %s not transferred: %s\n", row.position,
                 row.firstLine, run->extraction.c_str(), row.reason.c_str());
}

// A client whose group is committed: counted, in the report and shown.
void ShowStored(TransferRun* run, const EndedClient& client) {
  ++run->read;
  if (client.row.transferred) {
    ++run->transferred;
    run->transferredTexts.push_back(client.text);
  } else {
    ++run->notTransferred;
  }
  WriteClientRow(&run->report, client.row);
  if (!run->quiet) ProgressClient(&run->view, client.row.transferred, client.text.c_str());
  if (run->verbose) ShowVerbose(run, client.row);
}

// A client could not be stored: the clients before it are shown, it is reported as not
// stored, and the clients after it, never stored, are left out.
void StopAfterFailure(TransferRun* run, long failed) {
  EndedClient client;
  run->dbFailed = true;
  if (!run->ended->TakeFailed(failed, &client)) return;
  run->failedPosition = client.row.position;
  client.row.transferred = false;
  client.row.account = -1;
  client.row.reason = "the client database could not store it";
  WriteClientRow(&run->report, client.row);
}

int OnProgress(void* context, int code, char* text) {
  TransferRun* run = static_cast<TransferRun*>(context);
  if (code == kCodeStepWritten) {
    // A cancel raised here would make the library skip this client's code-11 report,
    // so a pending cancel waits for the client's own report below.
    if (!run->quiet) ProgressTick(&run->view);
    return 0;
  }
  if (code != kCodeTransferred && code != kCodeNotTransferred) return 0;
  int index = run->reported++;
  int position = index < static_cast<int>(run->positions.size()) ? run->positions[index] : 0;
  EndedClient client;
  client.row = MakeRow(run, code, text != nullptr ? text : "", position);
  if (client.row.transferred) client.text = text != nullptr ? text : "";
  // The ledger row goes into the client's own writes, so both are stored or neither. The
  // client is shown once its group is committed; when a client cannot be stored the run
  // stops, so no later client is reported over a gap.
  bool recorded = position == 0 || RecordClient(run->fileSha256, run->extraction, position,
                                                client.row.transferred ? client.row.account : -1);
  int ended = QvHost_EndClient();
  client.seq = QvHost_EndedClients();
  run->ended->Ended(std::move(client));
  if (ended != 0 || !recorded) {
    // A client that failed before the writer saw it is this one; the clients before it
    // are committed by then.
    if (QvHost_FailedClient() == 0) QvHost_Flush();
    StopAfterFailure(run, QvHost_FailedClient() != 0 ? QvHost_FailedClient() : QvHost_EndedClients());
    return kCancel;
  }
  run->ended->Update();
  if (!CancelRequested()) return 0;
  run->cancelled = true;
  return kCancel;
}

}  // namespace

int RunLibrary(TransferRun* run) {
  static bool exitHandlerInstalled = false;
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(OnLibraryExit) == 0;

  if (run->quiet) {
    run->view.start = std::chrono::steady_clock::now();
  } else {
    ProgressBegin(&run->view, static_cast<int>(run->blocks.size()), run->bar);
    run->view.done = run->alreadyDone;
  }
  run->lastReport = std::chrono::steady_clock::now();
  run->ended.emplace([run](const EndedClient& client) { ShowStored(run, client); });
  XferT2_SetCallBack(1, run, OnProgress);
  // Xfer_T2 takes the keyword path as a writable text.
  std::vector<char> keywords(run->keywords.begin(), run->keywords.end());
  keywords.push_back('\0');
  g_pActiveRun = run;
  int result = Xfer_T2(0, run->libraryPath.c_str(), keywords.data(), "", "", 0, 0, 0, 0, 0,
                       run->firstAccount);
  // The open group is committed at the end, on cancel and after a failure alike.
  if (QvHost_Flush() != 0 && !run->dbFailed) StopAfterFailure(run, QvHost_FailedClient());
  run->ended->Update();
  g_pActiveRun = nullptr;
  XferT2_SetCallBack(1, nullptr, nullptr);
  std::fflush(stdout);
  if (!run->quiet) ProgressEnd(&run->view);
  return result;
}

}  // namespace xfert2
