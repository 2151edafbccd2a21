// xfert2 transfer: makes every check of the run (the same for --dry-run), decides from
// the ledger which clients are left to transfer, opens the client database (or an
// in-memory one for --dry-run), runs the library with its log caught, and sums the run
// up with an exit status that says how it ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cancel.h"
#include "client_blocks.h"
#include "client_identity.h"
#include "commands.h"
#include "database_lock.h"
#include "db_files.h"
#include "first_account.h"
#include "handed_file.h"
#include "header_check.h"
#include "io_checks.h"
#include "ledger.h"
#include "library_log.h"
#include "output_files.h"
#include "qvrflat/qvrflat.h"
#include "run_summary.h"
#include "scan_ahead.h"
#include "transfer_accounts.h"
#include "transfer_inputs.h"
#include "transfer_run.h"
#include "work_dir.h"

namespace xfert2 {

namespace {

constexpr char kMemoryDatabase[] = ":memory:";

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The first account number to hand out, or -1 after a message.
int64_t FirstNewAccount(const TransferOptions& options) {
  int64_t highest = 0;
  // Read before the database is opened, so a run refused here makes no file; a dry run
  // reads the real database, so it hands out the numbers the real run would.
  if (FileExists(options.db) && !ReadHighestAccount(options.db, &highest)) return -1;
  return LowestNewAccount(options.firstAccount, highest);
}

// True when `clients` new accounts fit from first; false after a message.
bool RoomForAccounts(const TransferOptions& options, int64_t first, int clients) {
  if (AccountsFit(first, clients)) return true;
  // Numbers past the 32-bit range would wrap onto other clients' accounts.
  std::fprintf(stderr,
               "xfert2: no room for %d new account numbers from %lld in %s (the largest is %d); "
               "transfer into a new database with --db. Nothing was transferred.\n",
               clients, static_cast<long long>(first), options.db.c_str(), INT32_MAX);
  return false;
}

// A plain run (no --resume, --again, --dry-run or --skip-existing) needs the file's digest
// and blocks before its first client is stored only for the check that it was not
// transferred before: its pass over the file runs beside its other checks and the
// library's first client.
bool PlainRun(const TransferOptions& options) {
  return !options.resume && !options.again && !options.dryRun && !options.skipExisting;
}

// The clients a file of fd's size can hold at most: each takes a byte at least.
int MostClients(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return INT32_MAX;
  return info.st_size < INT32_MAX ? static_cast<int>(info.st_size) : INT32_MAX;
}

// Bytes a read of the extraction file takes, and the bytes of its start the header
// check reads (the header line the loader reads is at most 256).
constexpr size_t kReadChunk = 1 << 16;
constexpr size_t kHeaderBytes = 4096;

// True when the library will read the copy's clients as the same blocks: joining two
// kept ranges could pair a lone CR with a following LF (or the reverse) into one line
// end and so drop a line of the next client.
bool CopyKeepsClients(const BlockList& seen, const BlockList& blocks, const ClientPositions& handed) {
  if (static_cast<int>(seen.size()) != handed.Count()) return false;
  for (size_t i = 0; i < seen.size(); ++i)
    if (seen[i].dataLines != blocks[handed.Nth(static_cast<int>(i)) - 1].dataLines) return false;
  return true;
}

// Decides from the ledger which clients this run hands the library. Returns -1 to go
// on, or the exit status to end with (after a message).
int PlanClients(const TransferOptions& options, TransferRun* run) {
  std::map<int, bool> handled;
  std::string error;
  // A dry run reads the ledger too, so it is refused exactly where the real run is.
  if (!options.again && !ReadLedger(options.db, run->fileSha256, &handled, &error)) {
    std::fprintf(stderr,
                 "xfert2: cannot read which clients of %s are already in the client database "
                 "%s: %s. Check that it is a client database and that no other program holds "
                 "it, then run the transfer again.\n",
                 options.extraction.c_str(), options.db.c_str(), error.c_str());
    return kExitDatabase;
  }
  int total = static_cast<int>(run->blocks.size());
  if (!handled.empty() && !options.resume) {
    std::fprintf(stderr,
                 "xfert2: %s was already transferred into %s (%zu of its %d clients are "
                 "recorded there, the file known by its SHA-256 %s). Run again with --resume "
                 "to transfer only the clients not transferred yet, or with --again to "
                 "transfer every client once more.\n",
                 options.extraction.c_str(), options.db.c_str(), handled.size(), total,
                 run->fileSha256.c_str());
    return kExitUsage;
  }
  // A block's position is its index + 1, so the ledger's positions are the blocks'.
  run->handed.Reset(total);
  for (const auto& [position, transferred] : handled) run->handed.Drop(position);
  int skipped = total - run->handed.Count();
  run->alreadyDone = skipped;
  if (options.resume && run->handed.Count() == 0 && total > 0) {
    std::fprintf(stderr,
                 "xfert2: every one of the %d clients of %s is already handled in %s; nothing "
                 "is left to transfer (run with --again to transfer every client once more).\n",
                 total, options.extraction.c_str(), options.db.c_str());
    return kExitOk;
  }
  if (options.resume && !options.quiet)
    std::fprintf(stderr, "xfert2: resuming %s: %d of its %d clients are already handled, %d left\n",
                 options.extraction.c_str(), skipped, total, run->handed.Count());
  return -1;
}

// Ends the pass over the file that ran ahead and makes the ledger check in its place. The
// messages held meanwhile come out where a run that made the pass first shows them, and
// those of checks such a run would not have reached are dropped. failed: the exit status
// of a check that failed while the pass ran, its message held (-1 for none). Returns -1 to
// go on, or the exit status to end with.
int Settle(const TransferOptions& options, TransferRun* run, int failed) {
  if (!run->ahead) return failed;
  std::unique_ptr<ScanAhead> ahead = std::move(run->ahead);
  std::string held = FinishScanAhead(ahead.get());
  if (!ahead->scanned) {
    errno = ahead->error;
    if (ahead->scan.listFailed)
      BlockListFailed(options.extraction);
    else
      ExtractionReadFailed(options.extraction);
    return kExitFile;
  }
  run->fileSha256 = std::move(ahead->scan.sha256);
  run->blocks = std::move(ahead->scan.blocks);
  std::fputs(ahead->pastPlan ? ahead->heldBeforePlan.c_str() : held.c_str(), stderr);
  if (!ahead->pastPlan && failed >= 0) return failed;
  if (int planned = PlanClients(options, run); planned >= 0) return planned;
  if (ahead->pastPlan) std::fputs(held.c_str(), stderr);
  return failed;
}

// The lines a run shows as it starts, once its clients are known.
void ShowStart(const TransferOptions& options, const TransferRun& run) {
  if (!options.quiet)
    std::fprintf(stderr, "xfert2: %zu clients in %s, database %s%s, first new account %ld\n", run.blocks.size(),
                 options.extraction.c_str(), options.db.c_str(),
                 options.dryRun ? " (dry run: in memory, nothing written)" : "", run.firstAccount);
  if (options.verbose)
    std::fprintf(stderr, "xfert2: %s has SHA-256 %s; keyword file %s\n", options.extraction.c_str(),
                 run.fileSha256.c_str(), options.keywords.c_str());
}

// The start of a run whose pass over the file ran ahead, made at the library's first
// client (nothing of it is stored yet): the ledger check, the files the run writes, its
// first lines. Returns -1 to go on, or the exit status to end with.
int BeginAtFirstClient(const TransferOptions& options, TransferRun* run, std::time_t start) {
  if (int settled = Settle(options, run, -1); settled >= 0) return settled;
  if (!OpenClientReport(options.reportCsv, options.reportJson, &run->report)) return kExitUsage;
  if (!OpenNotesFile(options.notesPath, &run->notes)) return kExitUsage;
  if (!OpenLogOutput(options.logPath, options.db, options.dryRun, start, &run->log)) return kExitUsage;
  ShowStart(options, *run);
  return -1;
}

// Ends the run with the summary and the exit status of how it went: the counts, the
// clients not transferred, the library's log, and the hints to act on last.
int Conclude(const TransferOptions& options, TransferRun* run, int total) {
  if (!options.quiet) {
    std::fprintf(stderr, "xfert2: %d clients read, %d transferred, %d not transferred, %.2f seconds\n",
                 run->read, run->transferred, run->notTransferred, ProgressSeconds(&run->view));
    std::fputs(FormatNotTransferred(run->notStored, run->notTransferred, options.reportCsv).c_str(),
               stderr);
  }
  // A dry run listed the stored clients before it ran; its in-memory accounts say nothing
  // of the ones a real run gives them.
  if (options.dryRun) run->identity.stored.clear();
  FindNameClashes(&run->identity);
  std::fputs(FormatIdentityNotes(run->identity, options.extraction, options.db).c_str(), stderr);
  std::fputs(LogSummary(*run).c_str(), stderr);
  if (options.dryRun && !options.quiet)
    std::fprintf(stderr, "xfert2: dry run: nothing was written to %s\n", options.db.c_str());
  if (!options.quiet) std::fputs(FormatNotesSummary(run->notesSummary).c_str(), stderr);
  if (run->dbFailed) {
    std::fprintf(stderr,
                 "xfert2: the client database %s could not store client %d of %s (see the "
                 "qvrflat message above); every client reported before it is stored whole and "
                 "nothing of client %d is kept. Free disk space (or raise the file-size limit, "
                 "ulimit -f) or close the program holding the database, then run the transfer "
                 "again with --resume.\n",
                 options.db.c_str(), run->failedPosition, options.extraction.c_str(),
                 run->failedPosition);
    return kExitDatabase;
  }
  if (run->cancelled)
    std::fprintf(stderr,
                 "xfert2: cancelled after %d of %d clients of %s; run the transfer again with "
                 "--resume to transfer the rest\n",
                 run->alreadyDone + run->read, total, options.extraction.c_str());
  return run->cancelled ? kExitCancelled : kExitOk;
}

int RunWithDatabase(const TransferOptions& options, TransferRun* run, std::time_t start) {
  // A plain run clears no rows, so this needs no digest yet.
  if (!PrepareLedger(run->fileSha256, options.again && !options.dryRun)) {
    if (!options.dryRun && ReportLockedByAnother(options.db)) return Settle(options, run, kExitDatabase);
    std::fprintf(stderr,
                 "xfert2: cannot record the transfer in the client database %s (see the qvrflat "
                 "message above). Free disk space or close the program holding it, then run "
                 "the transfer again. Nothing was transferred.\n",
                 options.db.c_str());
    return Settle(options, run, kExitDatabase);
  }
  if (run->ahead)
    run->begin = [&options, run, start] { return BeginAtFirstClient(options, run, start); };
  else
    ShowStart(options, *run);

  int result = RunLibrary(run);
  if (run->refused >= 0) return run->refused;
  if (result == kWorkDirFailed) return Settle(options, run, kExitFile);
  int total = static_cast<int>(run->blocks.size());
  if (!CloseLibraryLog(&run->log))
    std::fprintf(stderr,
                 "xfert2: the log file %s could not be written completely; check the free space "
                 "of its disk\n",
                 run->log.path.c_str());
  if (result != 0) {
    // The header was checked before the run, so this is a file changed under it.
    std::fprintf(stderr, "xfert2: the transfer of %s ended with result %d; see the library's log\n",
                 options.extraction.c_str(), result);
    return result == kExitVersionMismatch ? kExitVersionMismatch : kExitFile;
  }
  return Conclude(options, run, total);
}

// Every check the run makes before it writes anything, in the order it makes them; a
// dry run makes the same ones and so ends with the status the real run would. Returns
// -1 to go on, or the exit status to end with (after a message).
int CheckRun(const TransferOptions& options, TransferRun* run, int* fileFd) {
  if (options.db == kMemoryDatabase) {
    // SQLite would take it for a private in-memory database: a run that stores nothing.
    std::fprintf(stderr,
                 "xfert2: --db %s names no database file; use --dry-run to run without storing "
                 "anything, or name a database file. Nothing was transferred.\n",
                 kMemoryDatabase);
    return kExitUsage;
  }
  std::string clash;
  if (OutputsClash(options, &clash)) {
    std::fprintf(stderr, "xfert2: %s. Nothing was transferred.\n", clash.c_str());
    return kExitUsage;
  }
  // One pass over the file gives its digest and its blocks; the library then reads the
  // same open file, or a copy of it made from the same open file.
  *fileFd = OpenExtractionFile(options.extraction);
  if (*fileFd < 0) return kExitFile;
  ExtractionScan scan;
  auto ahead = std::make_unique<ScanAhead>();
  if (PlainRun(options) && StartScanAhead(*fileFd, kReadChunk, ahead.get())) {
    run->ahead = std::move(ahead);
  } else if (!ScanExtraction(*fileFd, kReadChunk, &scan)) {
    if (scan.listFailed)
      BlockListFailed(options.extraction);
    else
      ExtractionReadFailed(options.extraction);
    return kExitFile;
  }
  // Pread leaves the offset the pass reads from alone.
  std::string head;  // the bytes the header check reads: a header line and more
  if (!ReadFileStart(*fileFd, kHeaderBytes, &head)) {
    ExtractionReadFailed(options.extraction);
    return Settle(options, run, kExitFile);
  }
  if (int status = CheckExtractionHeader(options.extraction, head, "Nothing was transferred."); status != 0)
    return Settle(options, run, status);
  if (!CheckKeywordFile(options.keywords)) return Settle(options, run, kExitFile);
  if (CheckDatabasePlace(options.db) != 0) return Settle(options, run, kExitDatabase);
  run->dbIsNew = !options.dryRun && NoDatabaseFiles(options.db);
  // From the check for an earlier run of the file to the last commit, the database has
  // one writer; a dry run writes nothing and takes no hold.
  if (!options.dryRun)
    if (int locked = LockDatabase(options.db, &run->lock); locked >= 0) return Settle(options, run, locked);
  if (run->ahead) {
    MarkPlanPoint(run->ahead.get());
  } else {
    run->fileSha256 = std::move(scan.sha256);
    run->blocks = std::move(scan.blocks);
    if (int planned = PlanClients(options, run); planned >= 0) return planned;
  }
  TransferOptions raised = options;
  if (int checked = PrepareAccounts(options, &run->known, run, &raised.firstAccount); checked >= 0)
    return Settle(options, run, checked);
  int64_t first = FirstNewAccount(raised);
  if (first < 0) return Settle(options, run, kExitDatabase);
  // Ahead of the count, the file's size bounds it; where that does not fit, the count
  // decides, and the pass is waited for.
  if (run->ahead && !AccountsFit(first, MostClients(*fileFd)))
    if (int settled = Settle(options, run, -1); settled >= 0) return settled;
  if (!run->ahead && !RoomForAccounts(options, first, static_cast<int>(run->blocks.size()))) return kExitDatabase;
  run->firstAccount = static_cast<long>(first);
  if (!CanWriteOutput(options.reportCsv, "report") || !CanWriteOutput(options.reportJson, "report") ||
      !CanWriteOutput(options.notesPath, "notes file") ||
      !CanWriteOutput(options.logPath == "-" ? "" : options.logPath, "log file"))
    return Settle(options, run, kExitUsage);
  return -1;
}

// The file the library reads: the extraction file itself when every client is left to
// transfer, otherwise a copy beside the database without the clients already handled.
// Takes fileFd; returns the descriptor to close after the run (run->libraryPath names
// it), or -1 after a message.
int HandOver(const TransferOptions& options, TransferRun* run, int fileFd) {
  if ((options.skipExisting || options.dryRun) && !run->known.clients.empty() &&
      ListStoredClients(options, LibraryPathOf(fileFd, AbsolutePath(options.extraction)), run->known, run) >= 0) {
    close(fileFd);
    return -1;
  }
  if (run->handed.Count() == run->handed.Total()) {
    run->libraryPath = LibraryPathOf(fileFd, AbsolutePath(options.extraction));
    return fileFd;
  }
  std::string copyPath;
  int copyFd = TemporaryCopyFile(run->dbPath, options.extraction, &copyPath);
  bool copied = copyFd >= 0 && CopyWithoutClients(fileFd, copyFd, run->blocks, run->handed);
  if (copyFd >= 0 && !copied)
    std::fprintf(stderr,
                 "xfert2: cannot make the working copy of %s beside %s: %s. Free space there, "
                 "then run the transfer again. Nothing was transferred.\n",
                 options.extraction.c_str(), options.db.c_str(), std::strerror(errno));
  close(fileFd);
  ExtractionScan seen;
  if (copied && (lseek(copyFd, 0, SEEK_SET) != 0 || !ScanExtraction(copyFd, kReadChunk, &seen))) {
    if (seen.listFailed)
      BlockListFailed(options.extraction);
    else
      ExtractionReadFailed(options.extraction);
    copied = false;
  }
  if (copied && !CopyKeepsClients(seen.blocks, run->blocks, run->handed)) {
    std::fprintf(stderr,
                 "xfert2: cannot leave the clients already transferred out of %s: its mixed "
                 "line ends would join lines of the remaining clients. Run with --again to "
                 "transfer every client once more, or convert its line ends first. Nothing was "
                 "transferred.\n",
                 options.extraction.c_str());
    copied = false;
  }
  if (!copied) {
    if (copyFd >= 0) close(copyFd);
    return -1;
  }
  run->libraryBlocks = std::move(seen.blocks);
  run->libraryPath = copyPath;
  return copyFd;
}

}  // namespace

int RunTransfer(const TransferOptions& options) {
  // Before any output, so an interrupt is never lost between the first line and the run.
  InstallCancelHandler();
  // Past a file-size limit a write then fails with EFBIG, which is handled as a full disk
  // is, instead of the signal ending the process between two clients' writes.
#ifdef SIGXFSZ
  signal(SIGXFSZ, SIG_IGN);
#endif
  std::time_t start = std::time(nullptr);
  TransferRun run;
  run.extraction = options.extraction;
  // The library runs in a working directory of its own: no path it is given, and none
  // used while it runs, may depend on the current one.
  run.keywords = AbsolutePath(options.keywords);
  run.dbPath = AbsolutePath(options.db);
  run.reportPath = options.reportCsv;
  run.verbose = options.verbose && !options.quiet;
  run.wantNotes = !options.quiet || !options.reportCsv.empty() || !options.reportJson.empty() ||
                  !options.notesPath.empty();
  run.progress = ChooseProgressMode(options.quiet, options.verbose, isatty(STDERR_FILENO) == 1,
                                    std::getenv("TERM"));
  int fileFd = -1;
  if (int checked = CheckRun(options, &run, &fileFd); checked >= 0) {
    if (fileFd >= 0) close(fileFd);
    return checked;
  }
  int copyFd = fileFd;
  if (run.ahead) {
    // A plain run hands the library the whole file.
    run.libraryPath = LibraryPathOf(fileFd, AbsolutePath(options.extraction));
    // Only the library's output is caught now; the files are written once the run is
    // known not to be refused, at its first client.
    if (!CatchLibraryLog(&run.log)) {
      int settled = Settle(options, &run, kExitUsage);  // the pass reads the file until then
      close(copyFd);
      return settled;
    }
  } else {
    copyFd = HandOver(options, &run, fileFd);
    if (copyFd < 0) return kExitFile;

    // Only now are files written: a refused run leaves an earlier log or report as it was.
    if (!OpenClientReport(options.reportCsv, options.reportJson, &run.report)) {
      close(copyFd);
      return kExitUsage;
    }
    if (!OpenNotesFile(options.notesPath, &run.notes)) {
      CloseClientReport(&run.report, options.reportCsv, options.reportJson);
      close(copyFd);
      return kExitUsage;
    }
    if (!OpenLibraryLog(options.logPath, options.db, options.dryRun, start, &run.log)) {
      CloseClientReport(&run.report, options.reportCsv, options.reportJson);
      CloseNotesFile(&run.notes, options.notesPath);
      close(copyFd);
      return kExitUsage;
    }
  }
  QvHost_SetSyncFull(options.syncFull ? 1 : 0);
  const char* dbPath = options.dryRun ? kMemoryDatabase : run.dbPath.c_str();
  int status = kExitDatabase;
  if (QvHost_Open(dbPath) != 0) {
    ReportOpenFailure(options.db);
    status = Settle(options, &run, kExitDatabase);
  } else {
    status = RunWithDatabase(options, &run, start);
    QvHost_Close();
  }
  RemoveWorkDir();
  CloseLibraryLog(&run.log);
  if (status != kExitOk && status != kExitCancelled) RemoveDatabaseIfUnused(run);
  close(copyFd);
  if (!CloseClientReport(&run.report, options.reportCsv, options.reportJson) && status == kExitOk)
    status = kExitUsage;
  if (!CloseNotesFile(&run.notes, options.notesPath) && status == kExitOk) status = kExitUsage;
  return status;
}

}  // namespace xfert2
