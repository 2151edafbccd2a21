// The callback side of a transfer. The library reports each client it read with code 11
// (transferred) or 12 (not); the n-th report is the n-th client of the file it was
// handed, whose position in the user's file run->handed gives.
#include "transfer_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "driver/client_selection.h"
#include "extract/fields.h"
#include "ledger.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "cancel.h"
#include "cp1252_text.h"
#include "db_files.h"
#include "freed_memory.h"
#include "run_summary.h"
#include "work_dir.h"

namespace xfert2 {

namespace {

constexpr int kCodeStepWritten = 10;
constexpr int kCodeTransferred = 11;
constexpr int kCodeNotTransferred = 12;
constexpr int kCancel = -1;
constexpr int kFieldName = 2241;     // the corporation's name
constexpr int kFieldYearEnd = 2385;  // the year-end date, DD-MM-YYYY
constexpr unsigned kFieldBuffer = 256;

constexpr size_t kLogFormsShown = 10;

TransferRun* g_pActiveRun = nullptr;  // the run inside Xfer_T2, for the exit handler

// Files the rest of the library's lines under the client it was reading and says on
// standard error where and why the library stopped.
void ReportLibraryExit(TransferRun* run) {
  int index = run->reported;
  bool inClient = index < run->handed.Count();
  int position = inClient ? run->handed.Nth(index) : 0;
  long firstLine = inClient ? run->blocks[position - 1].firstLine : 0;
  TakeLibraryLog(&run->log, inClient ? "xfert2: client " + std::to_string(position) + ", line " +
                                           std::to_string(firstLine)
                                     : "");
  CloseLibraryLog(&run->log);
  // The log's summary first, so the line saying what to do comes last.
  std::fputs(LogSummary(*run).c_str(), stderr);
  std::string why = run->log.lastLine.empty() ? "it logged no reason"
                                              : "its last log line: \"" + DisplayText(run->log.lastLine) + "\"";
  if (run->read == 0)
    std::fprintf(stderr,
                 "xfert2: the transfer library stopped reading %s before its first client (%s). "
                 "Correct the file or make it again. Nothing was transferred.\n",
                 run->extraction.c_str(), why.c_str());
  else
    std::fprintf(stderr,
                 "xfert2: the transfer library stopped reading %s at client %d (line %ld) (%s). "
                 "The %d clients before are handled and stored. Correct the file or make it "
                 "again, then run xfert2 transfer with --resume.\n",
                 run->extraction.c_str(), position, firstLine, why.c_str(), run->read);
  RemoveDatabaseIfUnused(*run);
  std::fflush(stderr);
}

// The library ends the process with exit() on a fatal condition in the file; the
// clients before it are committed here, with their ledger rows, so --resume can go on
// from there.
void StopAfterFailure(TransferRun* run, long failed);

// The run's start, when it waits for the library's first client (TransferRun::begin);
// false when the run is refused there, before anything of that client is stored.
bool BeginRun(TransferRun* run) {
  if (!run->begin) return run->refused < 0;
  std::function<int()> begin = std::move(run->begin);
  run->begin = nullptr;
  // The run's paths are the user's, relative to where the run was started.
  std::error_code error;
  if (!run->workDir.empty()) std::filesystem::current_path(run->homeDir, error);
  run->refused = begin();
  if (!run->workDir.empty()) std::filesystem::current_path(run->workDir, error);
  if (run->refused >= 0) return false;
  ProgressBegin(&run->view, static_cast<int>(run->blocks.size()), run->alreadyDone, run->progress);
  run->view.start = run->lastReport;  // the clock runs from the library's start
  return true;
}

// A run refused at its first client while the library ends the process: it ends with the
// refusal's status, as it would have before the library started, and the client in
// progress is dropped.
[[noreturn]] void EndRefusedRun(TransferRun* run) {
  QvHost_Close();
  RemoveWorkDir();
  CloseLibraryLog(&run->log);
  RemoveDatabaseIfUnused(*run);
  std::fflush(nullptr);
  std::_Exit(run->refused);
}

void OnLibraryExit() {
  TransferRun* run = g_pActiveRun;
  if (run == nullptr) return;
  g_pActiveRun = nullptr;
  if (!BeginRun(run)) EndRefusedRun(run);
  // The clients ended before are committed first, then shown.
  if (QvHost_Flush() != 0) StopAfterFailure(run, QvHost_FailedClient());
  run->ended->Update();
  ProgressEnd(&run->view);
  ReportLibraryExit(run);
}

// Why the library did not transfer the loaded client, by its own test.
std::string NotTransferredReason(const char* name, const char* date) {
  int year = YearOfDate(date);
  if (name[0] == 0) return "no name";
  if (date[0] == 0) return "no year-end date";
  if (!IsTransferred(name, date, year))
    return "year-end date " + DisplayText(date) + ": year " + std::to_string(year) +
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

// A note of the client the library is on; its report follows. Without a notes file only
// the counts are kept, so the texts are not copied (a client may have a hundred notes).
void OnNote(void* context, const XferT2Note* note) {
  TransferRun* run = static_cast<TransferRun*>(context);
  NoteRow& row = run->pendingNotes.emplace_back();
  row.kind = note->kind;
  row.fieldNum = note->fieldNum;
  row.line = note->lineNumber;
  row.value = note->value;
  if (run->notes.file != nullptr && note->text != nullptr) row.text = note->text;
}

// Gives the pending notes their client and the line numbers of the user's file (the copy
// the library reads may leave clients out), counts them into the row and writes them.
void TakeNotes(TransferRun* run, int index, ClientRow* row) {
  long shift = 0;
  if (index < static_cast<int>(run->libraryBlocks.size()) && row->position >= 1)
    shift = row->firstLine - run->libraryBlocks[index].firstLine;
  for (NoteRow& note : run->pendingNotes) {
    note.position = row->position;
    note.firstLine = row->firstLine;
    note.account = row->transferred ? row->account : -1;
    if (run->notes.file != nullptr) note.name = row->name;
    if (note.line > 0) note.line += shift;
    if (note.kind >= 1 && note.kind <= kNoteKinds) ++row->notes[note.kind - 1];
  }
  WriteNoteRows(&run->notes, run->pendingNotes);
  AddClientNotes(&run->notesSummary, run->pendingNotes);
  run->pendingNotes.clear();
}

void ShowVerbose(const TransferRun* run, const ClientRow& row) {
  std::string line = ClientLine(row, static_cast<int>(run->blocks.size()));
  std::fprintf(stderr, "xfert2: %s\n", line.c_str());
}

// A client whose group is committed: counted, in the report and shown; the log file has
// the lines of every client shown.
void ShowStored(TransferRun* run, const EndedClient& client) {
  WriteLibraryLog(&run->log);
  ++run->read;
  if (client.row.transferred) {
    ++run->transferred;
  } else {
    ++run->notTransferred;
    if (run->notStored.size() < kNotTransferredShown) run->notStored.push_back(client.row);
  }
  WriteClientRow(&run->report, client.row);
  ProgressClient(&run->view);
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
  if (!BeginRun(run)) return kCancel;
  if (code == kCodeStepWritten) {
    // A cancel raised here would make the library skip this client's code-11 report,
    // so a pending cancel waits for the client's own report below.
    ProgressTick(&run->view);
    return 0;
  }
  if (code != kCodeTransferred && code != kCodeNotTransferred) return 0;
  int index = run->reported++;
  int position = run->handed.Nth(index);
  EndedClient client;
  client.row = MakeRow(run, code, text != nullptr ? text : "", position);
  ClientRow& row = client.row;
  TakeLibraryLog(&run->log, ClientLogLine(position, row.firstLine, row.name));
  // The ledger row goes into the client's own writes, so both are stored or neither. The
  // client is shown once its group is committed; when a client cannot be stored the run
  // stops, so no later client is reported over a gap.
  bool recorded = position == 0 || RecordClient(run->fileSha256, run->extraction, position,
                                                row.transferred ? row.account : -1);
  int ended = QvHost_EndClient();
  client.seq = QvHost_EndedClients();
  if (ended != 0 || !recorded) {
    run->pendingNotes.clear();  // nothing of the client is kept
    run->ended->Ended(std::move(client));
    // A client that failed before the writer saw it is this one; the clients before it
    // are committed by then.
    if (QvHost_FailedClient() == 0) QvHost_Flush();
    StopAfterFailure(run, QvHost_FailedClient() != 0 ? QvHost_FailedClient() : QvHost_EndedClients());
    return kCancel;
  }
  TakeNotes(run, index, &row);
  if (row.transferred)
    NoteClient(&run->identity, run->known, LoadedClientIdentity(position, row.firstLine), row.account);
  run->ended->Ended(std::move(client));
  run->ended->Update();
  if ((index + 1) % kClientsBetweenReleases == 0) ReleaseFreedMemory();
  if (!CancelRequested()) return 0;
  run->cancelled = true;
  return kCancel;
}

}  // namespace

std::string LogSummary(const TransferRun& run) { return FormatLogSummary(run.log, kLogFormsShown); }

void RemoveDatabaseIfUnused(const TransferRun& run) {
  if (run.dbIsNew && run.read == 0) RemoveDatabaseFiles(run.dbPath);
}

int RunLibrary(TransferRun* run) {
  static bool exitHandlerInstalled = false;
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(OnLibraryExit) == 0;

  // The library reads its checkpoint file from the current directory.
  std::error_code error;
  std::filesystem::path home = std::filesystem::current_path(error);
  run->homeDir = home.string();
  if (!run->workDir.empty() && !error) std::filesystem::current_path(run->workDir, error);
  if (error) {
    std::fprintf(stderr, "xfert2: cannot enter the working directory %s: %s. Nothing was transferred.\n",
                 run->workDir.c_str(), error.message().c_str());
    return kWorkDirFailed;
  }

  if (!run->begin)
    ProgressBegin(&run->view, static_cast<int>(run->blocks.size()), run->alreadyDone, run->progress);
  run->lastReport = std::chrono::steady_clock::now();
  run->ended.emplace([run](const EndedClient& client) { ShowStored(run, client); });
  XferT2_SetCallBack(1, run, OnProgress);
  // Without a callback the library keeps no record of the fields a client's steps read.
  XferT2_SetNoteCallBack(run, run->wantNotes ? OnNote : nullptr);
  // Xfer_T2 takes the keyword path as a writable text.
  std::vector<char> keywords(run->keywords.begin(), run->keywords.end());
  keywords.push_back('\0');
  g_pActiveRun = run;
  int result = Xfer_T2(0, run->libraryPath.c_str(), keywords.data(), "", "", 0, 0, 0, 0, 0,
                       run->firstAccount);
  BeginRun(run);  // when the library reported no client
  // The open group is committed at the end, on cancel and after a failure alike.
  if (QvHost_Flush() != 0 && !run->dbFailed) StopAfterFailure(run, QvHost_FailedClient());
  run->ended->Update();
  g_pActiveRun = nullptr;
  if (!run->workDir.empty()) std::filesystem::current_path(home, error);
  if (error)
    std::fprintf(stderr, "xfert2: cannot return to the directory %s: %s\n", home.string().c_str(),
                 error.message().c_str());
  XferT2_SetCallBack(1, nullptr, nullptr);
  XferT2_SetNoteCallBack(nullptr, nullptr);
  ProgressEnd(&run->view);
  return result;
}

}  // namespace xfert2
