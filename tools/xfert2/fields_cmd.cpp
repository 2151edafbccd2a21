// xfert2 fields: runs the mapping over every client of a file into an in-memory
// database, with the library's log on standard error, and lists every field that holds data in
// some client, in how many, and whether the mapping read it there.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "header_check.h"
#include "extract/field_text.h"
#include "extract/loader.h"
#include "extract/text_bits.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "transfer_inputs.h"

namespace xfert2 {

namespace {

constexpr int kCodeTransferred = 11;
constexpr int kCodeNotTransferred = 12;

struct FieldUse {
  int clients = 0;      // clients whose line of the field holds data
  int transferred = 0;  // of them, those the mapping ran for
  int unread = 0;       // of those, the ones whose mapping did not read it
};

struct FieldsRun {
  std::map<int, FieldUse> fields;
  std::vector<int> unreadNow;  // fields the current client left unread
  int clients = 0;
  int transferred = 0;
};

void OnFieldsNote(void* context, const XferT2Note* note) {
  if (note->kind == XFERT2_NOTE_UNREAD) static_cast<FieldsRun*>(context)->unreadNow.push_back(note->fieldNum);
}

// At the client's report it is still loaded: its lines are read here as the field access
// cleans them.
int OnFieldsProgress(void* context, int code, char*) {
  if (code != kCodeTransferred && code != kCodeNotTransferred) return 0;
  FieldsRun* run = static_cast<FieldsRun*>(context);
  bool transferred = code == kCodeTransferred;
  ++run->clients;
  if (transferred) ++run->transferred;
  for (unsigned position = 1; position <= ClientLineCount(); ++position) {
    unsigned field = FieldAtPosition(position);
    const char* line = ClientLineText(position);
    if (field == 0 || line == nullptr || line[0] == 0) continue;
    char text[LINE_BUFF_SIZE];
    size_t len = strnlen(line, MAX_LINE_CHARS);
    std::memcpy(text, line, len);
    text[len] = 0;
    if (CleanFieldTextOfLength(text, len) == 0) continue;
    FieldUse& use = run->fields[static_cast<int>(field)];
    ++use.clients;
    if (transferred) ++use.transferred;
  }
  for (int field : run->unreadNow) ++run->fields[field].unread;
  run->unreadNow.clear();
  QvHost_EndClient();
  return 0;
}

// "yes", "no", "some" (read in some of the transferred clients that held it) or
// "unknown" (it held data only in clients that were not transferred).
const char* ReadState(const FieldUse& use) {
  if (use.transferred == 0) return "unknown";
  if (use.unread == 0) return "yes";
  return use.unread == use.transferred ? "no" : "some";
}

// Xfer_T2 over the file with the library's log (standard output) sent to standard error,
// so that standard output carries the list alone and a fatal log line is still seen.
int RunWithLogOnStderr(const FieldsOptions& options, FieldsRun* run) {
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  if (saved >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  XferT2_SetCallBack(1, run, OnFieldsProgress);
  XferT2_SetNoteCallBack(run, OnFieldsNote);
  std::vector<char> keywords(options.keywords.begin(), options.keywords.end());
  keywords.push_back('\0');
  int result = Xfer_T2(0, options.extraction.c_str(), keywords.data(), "", "", 0, 0, 0, 0, 0, 1);
  XferT2_SetNoteCallBack(nullptr, nullptr);
  XferT2_SetCallBack(1, nullptr, nullptr);
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  return result;
}

void PrintText(const FieldsRun& run) {
  std::printf("%6s %8s  %s\n", "field", "clients", "read");
  for (const auto& [field, use] : run.fields) {
    std::string read = ReadState(use);
    if (read == "some")
      read += " (unread in " + std::to_string(use.unread) + " of " + std::to_string(use.transferred) + ")";
    std::printf("%6d %8d  %s\n", field, use.clients, read.c_str());
  }
}

void PrintJson(const FieldsRun& run) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const auto& [field, use] : run.fields) {
    nlohmann::ordered_json j;
    j["field"] = field;
    j["clients"] = use.clients;
    j["transferred_clients"] = use.transferred;
    j["unread_clients"] = use.unread;
    j["read"] = ReadState(use);
    all.push_back(j);
  }
  std::printf("%s\n", all.dump(2).c_str());
}

}  // namespace

int RunFields(const FieldsOptions& options) {
  std::string bytes;
  if (!ReadExtractionFile(options.extraction, &bytes)) return kExitFile;
  if (int status = CheckExtractionHeader(options.extraction, bytes, "Nothing was read."); status != 0)
    return status;
  bytes.clear();
  if (!CheckKeywordFile(options.keywords)) return kExitFile;
  if (QvHost_Open(":memory:") != 0) {
    std::fprintf(stderr, "xfert2: cannot open an in-memory client database (see the qvrflat message above)\n");
    return kExitDatabase;
  }
  FieldsRun run;
  int result = RunWithLogOnStderr(options, &run);
  QvHost_Close();
  if (result == kExitVersionMismatch) {
    std::fprintf(stderr,
                 "xfert2: %s was made for another version of the transfer; make the extraction "
                 "again with the extraction utility of this version.\n",
                 options.extraction.c_str());
    return kExitVersionMismatch;
  }
  if (options.json)
    PrintJson(run);
  else
    PrintText(run);
  std::fflush(stdout);  // the list before the line about it
  int unread = 0;
  for (const auto& entry : run.fields)
    if (entry.second.unread > 0) ++unread;
  std::fprintf(stderr,
               "xfert2: %zu fields hold data in %d clients (%d transferred); %d of them were left "
               "unread in some transferred client\n",
               run.fields.size(), run.clients, run.transferred, unread);
  return kExitOk;
}

}  // namespace xfert2
