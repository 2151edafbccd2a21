// xfert2 transfer: opens the client database, works out the first new account number,
// runs Xfer_T2 with a progress callback and Ctrl-C cancelling, and sums the run up with
// the list of the clients transferred.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cancel.h"
#include "commands.h"
#include "first_account.h"
#include "progress.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "transferred_list.h"

namespace xfert2 {

namespace {

// Progress codes of the library's callback.
constexpr int kCodeStepWritten = 10;
constexpr int kCodeTransferred = 11;
constexpr int kCodeNotTransferred = 12;
constexpr int kCancel = -1;

struct TransferRun {
  ProgressView view;        // what standard error shows
  int transferred = 0;      // code-11 reports
  int notTransferred = 0;   // code-12 reports
  bool cancelled = false;   // the callback asked the library to stop
  bool dbFailed = false;    // a client's writes could not be stored; the run stopped
  int failedClient = 0;     // position in the file of that client (from 1)
  std::vector<std::string> transferredTexts;  // the code-11 texts, "%d %s", in order
};

int OnProgress(void* context, int code, char* text) {
  TransferRun* run = static_cast<TransferRun*>(context);
  if (code == kCodeStepWritten) {
    // A cancel raised here would make the library skip this client's code-11 report,
    // so a pending cancel waits for the client's own report below.
    ProgressTick(&run->view);
    return 0;
  }
  if (code != kCodeTransferred && code != kCodeNotTransferred) return 0;
  // The client's writes become durable here, before it is counted as transferred. When
  // they cannot be stored the run stops, so no later client is reported over a gap.
  if (QvHost_EndClient() != 0) {
    run->dbFailed = true;
    run->failedClient = run->transferred + run->notTransferred + 1;
    return kCancel;
  }
  if (code == kCodeTransferred) {
    ++run->transferred;
    run->transferredTexts.push_back(text ? text : "");
  } else {
    ++run->notTransferred;
  }
  ProgressClient(&run->view, code == kCodeTransferred, text);
  if (!CancelRequested()) return 0;
  run->cancelled = true;
  return kCancel;
}

// The first account number to hand out to `clients` new clients, or -1 after a message.
long FirstNewAccount(const TransferOptions& options, int clients) {
  int64_t highest = 0;
  if (!ReadHighestAccount(options.db, &highest)) return -1;
  int64_t first = LowestNewAccount(options.firstAccount, highest);
  if (AccountsFit(first, clients)) return static_cast<long>(first);
  // Numbers past the 32-bit range would wrap onto other clients' accounts.
  std::fprintf(stderr, "xfert2: no room for %d new account numbers from %lld in %s (the largest is %d)\n",
               clients, static_cast<long long>(first), options.db.c_str(), INT32_MAX);
  return -1;
}

int RunWithDatabase(const TransferOptions& options) {
  int total = XferT2_GetClientCount(options.extraction.c_str());
  long first = FirstNewAccount(options, total);
  if (first < 0) return kExitFailure;
  if (access(options.keywords.c_str(), R_OK) != 0)
    std::fprintf(stderr, "xfert2: keyword file %s not found; keyword definitions are empty\n",
                 options.keywords.c_str());
  std::fprintf(stderr, "xfert2: %d clients in %s, database %s, first new account %ld\n", total,
               options.extraction.c_str(), options.db.c_str(), first);

  TransferRun run;
  ProgressBegin(&run.view, total, isatty(STDERR_FILENO) == 1);
  XferT2_SetCallBack(1, &run, OnProgress);
  // Xfer_T2 takes the keyword path as a writable text.
  std::vector<char> keywords(options.keywords.begin(), options.keywords.end());
  keywords.push_back('\0');
  int result = Xfer_T2(0, options.extraction.c_str(), keywords.data(), "", "", 0, 0, 0, 0, 0, first);
  XferT2_SetCallBack(1, nullptr, nullptr);
  ProgressEnd(&run.view);
  std::fflush(stdout);

  if (result == kExitVersionMismatch) return kExitVersionMismatch;  // the message box said why
  if (result != 0) {
    std::fprintf(stderr, "xfert2: the transfer ended with result %d\n", result);
    return kExitFailure;
  }
  int read = run.transferred + run.notTransferred;
  std::fputs(FormatTransferredList(run.transferredTexts).c_str(), stderr);
  if (run.dbFailed) {
    std::fprintf(stderr,
                 "xfert2: the client database %s could not store client %d of %s (see the "
                 "qvrflat message above); every client reported before it is stored whole and "
                 "nothing of client %d is kept. Free disk space or close the program holding "
                 "the database, then run the transfer again.\n",
                 options.db.c_str(), run.failedClient, options.extraction.c_str(),
                 run.failedClient);
    return kExitDatabase;
  }
  if (run.cancelled) std::fprintf(stderr, "xfert2: cancelled after %d of %d clients\n", read, total);
  std::fprintf(stderr, "xfert2: %d clients read, %d transferred, %d not transferred, %.2f seconds\n",
               read, run.transferred, run.notTransferred, ProgressSeconds(&run.view));
  return 0;
}

}  // namespace

int RunTransfer(const TransferOptions& options) {
  // Before any output, so an interrupt is never lost between the first line and the run.
  InstallCancelHandler();
  if (QvHost_Open(options.db.c_str()) != 0) {
    std::fprintf(stderr, "xfert2: cannot open the client database %s\n", options.db.c_str());
    return kExitFailure;
  }
  int status = RunWithDatabase(options);
  QvHost_Close();
  return status;
}

}  // namespace xfert2
