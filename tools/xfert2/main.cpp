// xfert2: the command-line host of the transfer library. Parses the command line and
// hands each subcommand to its Run* function (commands.h).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_suggest.h"
#include "commands.h"
#include "keyword_path.h"
#include "platform/platform.h"
#include "process_setup.h"
#include "qvrxfrt2.h"

namespace {

// Each command's help ends with the statuses it returns; docs/cli.md has the same lists.
constexpr char kTransferStatuses[] =
    "Exit statuses:\n"
    "  0    every client was handled (transferred, or not transferred by the year or name rule)\n"
    "  1    the extraction, keyword or checkpoint file cannot be used (missing, unreadable,\n"
    "       not a regular file, no header, an unknown conversion type, a CHKPT line naming a\n"
    "       wrong account), or the library ended the process on a fatal condition\n"
    "  2    usage error: a bad command line, a report or log file that cannot be written or\n"
    "       that names an input, a file already transferred without --resume or --again,\n"
    "       or another transfer running into the same database\n"
    "  4    the extraction file was made for another version of the transfer\n"
    "  5    database error: the database cannot be made, opened or read, has no room for the\n"
    "       new account numbers, or a client could not be stored; the run stopped after the\n"
    "       last whole client and names the one that failed\n"
    "  130  cancelled with Ctrl-C (after a whole client; --resume transfers the rest)";
constexpr char kCountStatuses[] =
    "Exit statuses:\n"
    "  0    the count was printed\n"
    "  1    the file cannot be read, or the library would read no client from it (no header,\n"
    "       an unknown conversion type)\n"
    "  2    usage error: a bad command line\n"
    "  4    the file was made for another version of the transfer";
constexpr char kFieldsStatuses[] =
    "Exit statuses:\n"
    "  0    the list was printed\n"
    "  1    the extraction or keyword file cannot be used, or the library would read no\n"
    "       client from it (no header, an unknown conversion type)\n"
    "  2    usage error: a bad command line\n"
    "  4    the file was made for another version of the transfer";
// Shared by keywords and both of its subcommands, so a change here shows in three help texts.
constexpr char kKeywordsStatuses[] =
    "Exit statuses:\n"
    "  0    done\n"
    "  1    a file cannot be read or written, or a definition is wrong (FILE:LINE says which)\n"
    "  2    usage error: a bad command line";
constexpr char kDumpStatuses[] =
    "Exit statuses:\n"
    "  0    shown, also when nothing matches or a record's bytes break off\n"
    "  1    the database or its tables cannot be read\n"
    "  2    usage error: a bad command line";
constexpr char kTopStatuses[] =
    "Exit statuses (each command's --help lists its own):\n"
    "  0    success\n"
    "  1    an input file cannot be used\n"
    "  2    usage error, or a transfer refused as it stands\n"
    "  4    the extraction file was made for another version of the transfer\n"
    "  5    transfer: a database error\n"
    "  130  transfer: cancelled with Ctrl-C";

// Binds each option to a field of *transfer, which CLI11 fills only during app.parse, so the
// struct must outlive that call. capture_default_str copies the value a field holds now into the
// help, so defaults such as the keyword path must be set before this is called.
void AddTransferOptions(CLI::App* cmd, xfert2::TransferOptions* transfer) {
  // Only the presence of the argument is checked here, not that the file exists: a missing
  // argument is a usage error, while a missing file is left to the command, which has its own
  // status for it.
  cmd->add_option("EXTRACTION", transfer->extraction, "Extraction file")->required()->type_name("FILE");
  cmd->add_option("--db", transfer->db, "Client database (created when missing)")
      ->type_name("FILE")
      ->capture_default_str();
  cmd->add_option("--keywords", transfer->keywords, "Keyword file")->type_name("FILE")->capture_default_str();
  // Account numbers are signed 32-bit in the client records.
  cmd->add_option("--first-account", transfer->firstAccount, "Lowest account number to hand out")
      ->type_name("N")
      ->check(CLI::Range(1L, static_cast<long>(INT32_MAX)))
      ->capture_default_str();
  cmd->add_option("--report", transfer->reportCsv,
                  "Write one CSV row per client read: position,first_line,transferred,account,"
                  "name,reason,seconds and the notes per kind")
      ->type_name("FILE");
  cmd->add_option("--report-json", transfer->reportJson, "Write the same rows as JSON Lines")
      ->type_name("FILE");
  cmd->add_option("--notes", transfer->notesPath,
                  "Write one row per review note (what did not come across exactly): CSV, or "
                  "JSON Lines when FILE ends in .jsonl")
      ->type_name("FILE");
  cmd->add_flag("--dry-run", transfer->dryRun,
                "Make every check and the whole mapping of a real run into an in-memory "
                "database; write nothing to --db");
  // The option is kept so that --verbose can exclude it; CLI11 applies an exclusion in both
  // directions, so giving both is a usage error in either order.
  CLI::Option* quiet = cmd->add_flag("-q,--quiet", transfer->quiet, "Show only problems");
  cmd->add_flag("-v,--verbose", transfer->verbose,
                "One line per client with its first line, name, account or reason")
      ->excludes(quiet);
  cmd->add_option("--log", transfer->logPath,
                  "Write the library's log lines to FILE (- for standard output); default: a "
                  "file beside the database named after it and the run's start")
      ->type_name("FILE");
  // Static because CLI11 keeps a reference to the string and writes to it during app.parse, after
  // this function has returned; an ordinary local would be gone by then.
  static std::string sync = "normal";
  // The command line holds a word but the options hold a flag: the callback turns "full" into
  // syncFull true and "normal" into false. Without --sync the callback does not run and syncFull
  // keeps the value it had.
  cmd->add_option("--sync", sync,
                  "normal: a stored client survives the process being killed; full: also a "
                  "power loss (an fsync at every group commit)")
      ->type_name("normal|full")
      ->check(CLI::IsMember({"normal", "full"}))
      ->capture_default_str()
      ->each([transfer](const std::string& value) { transfer->syncFull = value == "full"; });
  // --resume leaves out clients already transferred and --again repeats them, so the two exclude
  // each other.
  CLI::Option* resume = cmd->add_flag(
      "--resume", transfer->resume, "Transfer only the clients of the file not transferred yet");
  cmd->add_flag("--again", transfer->again, "Transfer every client of the file once more")
      ->excludes(resume);
  // Excludes neither --resume nor --again, so it can be combined with either.
  cmd->add_flag("--skip-existing", transfer->skipExisting,
                "Leave out the clients whose business number and year the database already holds");
  cmd->footer(kTransferStatuses);
}

void AddDumpOptions(CLI::App* cmd, xfert2::DumpOptions* dump) {
  cmd->add_option("--db", dump->db, "Client database")->type_name("FILE")->capture_default_str();
  cmd->add_option("--account", dump->account, "Only this account")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  cmd->add_option("--year", dump->year, "Only this year")->type_name("N")->check(CLI::NonNegativeNumber);
  cmd->add_option("--record", dump->record, "Only this record: 0 permanent, 22 or 23")
      ->type_name("N")
      ->check(CLI::IsMember({0, 22, 23}));
  // An array and a stream of lines cannot both be printed, so --json and --jsonl exclude each
  // other. --raw and --list have no such rule here: RunDump can receive them together with either.
  CLI::Option* json = cmd->add_flag("--json", dump->json, "Print one JSON array (for small dumps)");
  cmd->add_flag("--jsonl", dump->jsonl,
                "Print one JSON object per line, streamed, with decoded values beside the "
                "stored texts")
      ->excludes(json);
  cmd->add_flag("--raw", dump->raw, "Show the bytes' tree with offsets instead of the readable form");
  cmd->add_flag("--list", dump->list, "One line per client: account, name, year, business number");
  // Must come before the option is added, or the help would show the field's earlier value as the
  // default.
  dump->keywords = xfert2::DefaultKeywordPath();
  cmd->add_option("--keywords", dump->keywords, "Keyword file giving each keyword's group")
      ->type_name("FILE")
      ->capture_default_str();
  cmd->footer(kDumpStatuses);
}

// Every message of xfert2 starts with its name; a slip of the keyboard gets a suggestion.
xfert2::Suggestion g_suggestion;
// CLI11 calls this from app.exit with only the app and the error, so the suggestion reaches it
// through g_suggestion, which main fills first. When the suggestion concerns a command, CLI11's
// own text is dropped and the suggestion stands alone; otherwise it follows that text.
std::string FailureMessage(const CLI::App*, const CLI::Error& error) {
  // A word where a command belongs makes CLI11 say only that a command is missing.
  std::string message = g_suggestion.command ? "" : "xfert2: " + std::string(error.what()) + "\n";
  if (!g_suggestion.text.empty()) message += "xfert2: " + g_suggestion.text + "\n";
  return message + "Run with --help for more information.\n";
}

}  // namespace

int main(int argc, char** argv) {
  xfert2::PrepareStandardStreams();
  // A console program has no one to press OK: the library's message box is a line on
  // standard error.
  QvSetMessageBoxHook([](const char* text, const char*) {
    std::fprintf(stderr, "%s\n", text);
    // Flushed at once so that the text is out even if the library ends the process right
    // afterwards.
    std::fflush(stderr);
  });
  // XFERT2_TIME32 pins the library's clock to that second, so that two runs store the
  // same stamps and times (the same bytes) wherever they run.
  if (const char* pinned = std::getenv("XFERT2_TIME32")) QvPinTime32(static_cast<int32_t>(std::atol(pinned)));
  CLI::App app{"Transfers corporate tax-return clients from an extraction file into a client database."};
  // Options are --name on every platform; a path such as /data/clients.txt is a path
  // (CLI11 otherwise reads it as a /name option on Windows). Subcommands inherit this.
  app.allow_windows_style_options(false);
  // Parsing fails unless exactly one subcommand is given, which the chain of tests at the end of
  // main relies on.
  app.require_subcommand(1);
  // The version is the library's own, the one the host's build sees.
  app.set_version_flag("--version", std::string("xfert2 ") + XferT2_GetVersion(),
                       "Print the transfer library's version and exit");
  app.footer(kTopStatuses);
  // Set on the top-level app because app.exit is called on it, also for errors that arise inside a
  // subcommand.
  app.failure_message(FailureMessage);

  // The option structs and strings here are locals of main, so the pointers and references CLI11
  // holds stay valid through the parse and the Run* call.
  xfert2::TransferOptions transfer;
  transfer.keywords = xfert2::DefaultKeywordPath();
  CLI::App* transferCmd = app.add_subcommand("transfer", "Transfer every client of an extraction file");
  AddTransferOptions(transferCmd, &transfer);

  std::string countPath;
  CLI::App* countCmd = app.add_subcommand("count", "Print the number of clients in an extraction file");
  countCmd->add_option("EXTRACTION", countPath, "Extraction file")->required()->type_name("FILE");
  countCmd->footer(kCountStatuses);

  xfert2::FieldsOptions fields;
  fields.keywords = xfert2::DefaultKeywordPath();
  CLI::App* fieldsCmd = app.add_subcommand(
      "fields", "List the fields that hold data in an extraction file and whether the transfer reads them");
  fieldsCmd->add_option("EXTRACTION", fields.extraction, "Extraction file")->required()->type_name("FILE");
  fieldsCmd->add_option("--keywords", fields.keywords, "Keyword file")->capture_default_str()->type_name("FILE");
  fieldsCmd->add_flag("--json", fields.json, "Print one JSON array");
  fieldsCmd->footer(kFieldsStatuses);

  std::string defsPath, kwOut, kwList;
  CLI::App* keywordsCmd = app.add_subcommand("keywords", "Build or list keyword files");
  // keywords alone is a usage error. After a successful parse of it either build or list is set,
  // so the dispatch below tests those two and never keywordsCmd itself.
  keywordsCmd->require_subcommand(1);
  keywordsCmd->footer(kKeywordsStatuses);
  CLI::App* buildCmd = keywordsCmd->add_subcommand("build", "Compile keyword definitions into a keyword file");
  buildCmd->add_option("DEFS", defsPath, "Tab-separated definitions")->required()->type_name("FILE");
  buildCmd->add_option("-o,--output", kwOut, "Keyword file to write")->required()->type_name("FILE");
  buildCmd->footer(kKeywordsStatuses);
  CLI::App* listCmd = keywordsCmd->add_subcommand("list", "Print a keyword file's definitions");
  listCmd->add_option("KWFILE", kwList, "Keyword file")->required()->type_name("FILE");
  listCmd->footer(kKeywordsStatuses);

  xfert2::DumpOptions dump;
  // No keyword default is set before the call, unlike for transfer and fields: AddDumpOptions does
  // that itself.
  CLI::App* dumpCmd = app.add_subcommand("dump", "Show the stored records of a client database");
  AddDumpOptions(dumpCmd, &dump);

  try {
    // CLI11 reports --help and --version by throwing as well, with exit code 0, so the handler
    // below also serves runs that did nothing wrong.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 prints the help asked for, or the error with its hint; every usage error
    // ends with the one documented status.
    if (error.get_exit_code() != 0)
      g_suggestion = xfert2::SuggestionFor(app, std::vector<std::string>(argv + 1, argv + argc));
    // app.exit prints through FailureMessage, so g_suggestion has to be filled before this. CLI11
    // has its own code for each kind of error, such as 106 for a missing required option; all but
    // 0 become kExitUsage.
    return app.exit(error) == 0 ? 0 : xfert2::kExitUsage;
  }
  // An App converts to true when it was given on the command line. The Run* function's result
  // becomes the exit status unchanged.
  if (*transferCmd) return xfert2::RunTransfer(transfer);
  if (*buildCmd) return xfert2::RunKeywordsBuild(defsPath, kwOut);
  if (*listCmd) return xfert2::RunKeywordsList(kwList);
  if (*dumpCmd) return xfert2::RunDump(dump);
  if (*fieldsCmd) return xfert2::RunFields(fields);
  // No test is needed: one subcommand is required and the others have been ruled out, so this is
  // count. A new subcommand needs its own test above, or it would run as count with an empty path.
  return xfert2::RunCount(countPath);
}
