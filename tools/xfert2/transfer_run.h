// One Xfer_T2 run of xfert2 transfer: the progress callback that makes each client
// durable with its ledger row, writes its report row and shows it, and the message left
// when the library ends the process part way.
#ifndef XFERT2_TRANSFER_RUN_H
#define XFERT2_TRANSFER_RUN_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client_blocks.h"
#include "client_identity.h"
#include "database_lock.h"
#include "known_clients.h"
#include "client_notes.h"
#include "client_report.h"
#include "library_log.h"
#include "progress.h"
#include "scan_ahead.h"
#include "stored_clients.h"

namespace xfert2 {

// Clients not transferred that the summary lists; the rest it only counts.
constexpr size_t kNotTransferredShown = 50;

struct TransferRun {
  // Set up by the caller before RunLibrary.
  std::string extraction;            // the file as the user named it (messages, ledger)
  std::string libraryPath;           // what the library opens: the file or a copy of it
  std::string fileSha256;            // the ledger's name of the file
  std::string keywords;              // keyword file
  std::string dbPath;                // the database, made absolute (it may be removed while the
                                     // library runs in its own directory)
  bool dbIsNew = false;              // this run made the database (none of its files existed)
  std::string reportPath;            // --report, for the summary ("" for none)
  long firstAccount = 1;             // first new account number
  BlockList blocks;                  // every client of the file
  ClientPositions handed;            // file positions of the clients the library reads
  ClientReport report;               // open report files
  NotesFile notes;                   // the open --notes file, if any
  BlockList libraryBlocks;           // the blocks of the copy the library reads, when
                                           // it leaves clients out (its line numbers)
  bool verbose = false;              // one line per client with its line and reason
  bool wantNotes = true;             // the summary, a report or a notes file shows the
                                     // library's review notes (else it gathers none)
  ProgressMode progress = ProgressMode::kNone;
  LibraryLog log;                    // the library's log lines, caught client by client
  int alreadyDone = 0;               // clients handled by earlier runs (--resume)
  std::string workDir;               // the library's current directory while it runs ("" to stay)
  std::string homeDir;               // the current directory before it
  KnownClients known;                // the database's clients before the run
  DatabaseLock lock;                 // held from the ledger check to the last commit
  std::unique_ptr<ScanAhead> ahead;  // the pass over the file while it runs ahead (a plain run)
  std::function<int()> begin;        // set when the run's start waits for the library's first
                                     // client: the ledger check, the files the run writes and
                                     // its first lines; -1 to go on, else the exit status

  // Filled by the run.
  ProgressView view;
  std::chrono::steady_clock::time_point lastReport;  // end of the previous client
  int reported = 0;                  // code-11 and code-12 reports of the library
  std::optional<StoredClients> ended;  // the reported clients not yet known committed
  int read = 0;                      // clients reported and committed
  int transferred = 0;               // committed code-11 clients
  int notTransferred = 0;            // committed code-12 clients
  bool cancelled = false;            // Ctrl-C stopped the run after a client
  int refused = -1;                  // exit status of a run refused at its first client
  bool dbFailed = false;             // a client could not be stored; the run stopped
  int failedPosition = 0;            // file position of that client
  std::vector<ClientRow> notStored;  // the first kNotTransferredShown clients read and not
                                     // transferred, in order (the report lists them all)
  IdentityNotes identity;            // clients already stored, names clashing under one key
  std::vector<NoteRow> pendingNotes;  // the notes of the client the library is on
  NotesSummary notesSummary;         // the notes of every client reported
};

// Runs Xfer_T2 over run->libraryPath with the callback, then commits what was ended; a
// run->begin is called at the library's first report, at its process end or after it,
// whichever comes first, and a run it refuses (run->refused) stores nothing of the client
// (inside a process end, the process ends with the refusal's status); returns its result (0, or 4 for a version mismatch). While it runs, a process end inside the library leaves a
// message naming the file, the client and the library's last log line, and takes away
// a database this run made when no client was handled.
// With run->workDir set, the library runs with it as the current directory (keyword
// and extraction paths must then be absolute); kWorkDirFailed, after a message, when it
// cannot be entered.
constexpr int kWorkDirFailed = -1;
int RunLibrary(TransferRun* run);

// The summary's lines about the library's log (FormatLogSummary with the forms shown).
std::string LogSummary(const TransferRun& run);

// Takes the database's files away when this run made them and handled no client.
void RemoveDatabaseIfUnused(const TransferRun& run);

}  // namespace xfert2

#endif  // XFERT2_TRANSFER_RUN_H
