// One Xfer_T2 run of xfert2 transfer: the progress callback that ends each client with its
// ledger row, writes its report row and shows it once its group is committed, and the
// message left when the library ends the process part way.
#ifndef XFERT2_TRANSFER_RUN_H
#define XFERT2_TRANSFER_RUN_H

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "client_blocks.h"
#include "client_report.h"
#include "progress.h"
#include "stored_clients.h"

namespace xfert2 {

struct TransferRun {
  // Set up by the caller before RunLibrary.
  std::string extraction;            // the file as the user named it (messages, ledger)
  std::string libraryPath;           // what the library opens: the file or a copy of it
  std::string fileSha256;            // the ledger's name of the file
  std::string headerLine;            // the file's first line, for messages
  std::string keywords;              // keyword file
  long firstAccount = 1;             // first new account number
  std::vector<ClientBlock> blocks;   // every client of the file
  std::vector<int> positions;        // file positions of the clients the library reads, in order
  ClientReport report;               // open report files
  bool quiet = false;                // no progress and no summary
  bool verbose = false;              // one line per client with its line and reason
  bool bar = false;                  // progress as a bar (standard error is a terminal)
  int alreadyDone = 0;               // clients handled by earlier runs (--resume)

  // Filled by the run.
  ProgressView view;
  std::chrono::steady_clock::time_point lastReport;  // end of the previous client
  int reported = 0;                  // code-11 and code-12 reports of the library
  std::optional<StoredClients> ended;  // the reported clients not yet known committed
  int read = 0;                      // clients reported and committed
  int transferred = 0;               // committed code-11 clients
  int notTransferred = 0;            // committed code-12 clients
  bool cancelled = false;            // Ctrl-C stopped the run after a client
  bool dbFailed = false;             // a client could not be stored; the run stopped
  int failedPosition = 0;            // file position of that client
  std::vector<std::string> transferredTexts;  // the code-11 texts, "%d %s", in order
};

// Runs Xfer_T2 over run->libraryPath with the callback, then commits what was ended;
// returns its result (0, or 4 for a version mismatch). While it runs, a process end inside
// the library leaves a message naming the file and the clients already stored.
int RunLibrary(TransferRun* run);

}  // namespace xfert2

#endif  // XFERT2_TRANSFER_RUN_H
