// xfert2: the command-line host of the transfer library. Parses the command line and
// hands each subcommand to its Run* function (commands.h).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "commands.h"
#include "keyword_path.h"

namespace {

// Shown at the end of xfert2 --help and xfert2 transfer --help; docs/cli.md has the
// same list.
constexpr char kExitStatuses[] =
    "Exit statuses:\n"
    "  0    every client was handled (transferred, or not transferred by the year or name rule)\n"
    "  1    the extraction or keyword file cannot be used, or the library found a fatal\n"
    "       condition in the file and ended the process (its log line says which)\n"
    "  2    usage error: a bad command line, a report or log file that cannot be written,\n"
    "       or a file already transferred without --resume or --again\n"
    "  4    the extraction file was made for another version of the transfer\n"
    "  5    database error: the database cannot be opened or read, or a client could not\n"
    "       be stored; the run stopped after the last whole client and names the one that failed\n"
    "  130  cancelled with Ctrl-C (after a whole client; --resume transfers the rest)";

void AddTransferOptions(CLI::App* cmd, xfert2::TransferOptions* transfer) {
  cmd->add_option("EXTRACTION", transfer->extraction, "Extraction file")
      ->required()
      ->check(CLI::ExistingFile);
  cmd->add_option("--db", transfer->db, "Client database (created when missing)")
      ->capture_default_str();
  cmd->add_option("--keywords", transfer->keywords, "Keyword file")->capture_default_str();
  // Account numbers are signed 32-bit in the client records.
  cmd->add_option("--first-account", transfer->firstAccount, "Lowest account number to hand out")
      ->check(CLI::Range(1L, static_cast<long>(INT32_MAX)))
      ->capture_default_str();
  cmd->add_option("--report", transfer->reportCsv,
                  "Write one CSV row per client read: position,first_line,transferred,account,"
                  "name,reason,seconds and the notes per kind");
  cmd->add_option("--report-json", transfer->reportJson, "Write the same rows as JSON Lines");
  cmd->add_option("--notes", transfer->notesPath,
                  "Write one row per review note (what did not come across exactly): CSV, or "
                  "JSON Lines when the name ends in .jsonl");
  cmd->add_flag("--dry-run", transfer->dryRun,
                "Run the whole mapping into an in-memory database; write nothing to --db");
  CLI::Option* quiet = cmd->add_flag("-q,--quiet", transfer->quiet, "Show only problems");
  cmd->add_flag("-v,--verbose", transfer->verbose,
                "One line per client with its first line, account or reason")
      ->excludes(quiet);
  cmd->add_option("--log", transfer->logPath,
                  "Write the library's log lines to this file instead of standard output");
  static std::string sync = "normal";
  cmd->add_option("--sync", sync,
                  "normal: a stored client survives the process being killed; full: also a "
                  "power loss (an fsync per client)")
      ->check(CLI::IsMember({"normal", "full"}))
      ->capture_default_str()
      ->each([transfer](const std::string& value) { transfer->syncFull = value == "full"; });
  CLI::Option* resume = cmd->add_flag(
      "--resume", transfer->resume, "Transfer only the clients of the file not transferred yet");
  cmd->add_flag("--again", transfer->again, "Transfer every client of the file once more")
      ->excludes(resume);
  cmd->footer(kExitStatuses);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Transfers corporate tax-return clients from an extraction file into a client database."};
  app.require_subcommand(1);
  app.footer(kExitStatuses);

  xfert2::TransferOptions transfer;
  transfer.keywords = xfert2::DefaultKeywordPath();
  CLI::App* transferCmd = app.add_subcommand("transfer", "Transfer every client of an extraction file");
  AddTransferOptions(transferCmd, &transfer);

  std::string countPath;
  CLI::App* countCmd = app.add_subcommand("count", "Print the number of clients in an extraction file");
  countCmd->add_option("EXTRACTION", countPath, "Extraction file")->required()->check(CLI::ExistingFile);

  xfert2::FieldsOptions fields;
  fields.keywords = xfert2::DefaultKeywordPath();
  CLI::App* fieldsCmd = app.add_subcommand(
      "fields", "List the fields that hold data in an extraction file and whether the transfer reads them");
  fieldsCmd->add_option("EXTRACTION", fields.extraction, "Extraction file")->required()->check(CLI::ExistingFile);
  fieldsCmd->add_option("--keywords", fields.keywords, "Keyword file")->capture_default_str();
  fieldsCmd->add_flag("--json", fields.json, "Print one JSON array");

  std::string defsPath, kwOut, kwList;
  CLI::App* keywordsCmd = app.add_subcommand("keywords", "Build or list keyword files");
  keywordsCmd->require_subcommand(1);
  CLI::App* buildCmd = keywordsCmd->add_subcommand("build", "Compile keyword definitions into a keyword file");
  buildCmd->add_option("DEFS", defsPath, "Tab-separated definitions")->required()->check(CLI::ExistingFile);
  buildCmd->add_option("-o,--output", kwOut, "Keyword file to write")->required();
  CLI::App* listCmd = keywordsCmd->add_subcommand("list", "Print a keyword file's definitions");
  listCmd->add_option("KWFILE", kwList, "Keyword file")->required()->check(CLI::ExistingFile);

  xfert2::DumpOptions dump;
  CLI::App* dumpCmd = app.add_subcommand("dump", "Show the stored records of a client database");
  dumpCmd->add_option("--db", dump.db, "Client database")->capture_default_str();
  dumpCmd->add_option("--account", dump.account, "Only this account")->check(CLI::NonNegativeNumber);
  dumpCmd->add_option("--year", dump.year, "Only this year")->check(CLI::NonNegativeNumber);
  dumpCmd->add_option("--record", dump.record, "Only this record: 0 permanent, 22 or 23")
      ->check(CLI::IsMember({0, 22, 23}));
  dumpCmd->add_flag("--json", dump.json, "Print one JSON array");
  dumpCmd->add_flag("--raw", dump.raw, "Show the bytes' tree with offsets instead of the readable form");
  dumpCmd->add_flag("--list", dump.list, "One line per client: account, name, year, business number");
  dump.keywords = xfert2::DefaultKeywordPath();
  dumpCmd->add_option("--keywords", dump.keywords, "Keyword file giving each keyword's group")
      ->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 prints the help asked for, or the error with its hint; every usage error
    // ends with the one documented status.
    return app.exit(error) == 0 ? 0 : xfert2::kExitUsage;
  }
  if (*transferCmd) return xfert2::RunTransfer(transfer);
  if (*buildCmd) return xfert2::RunKeywordsBuild(defsPath, kwOut);
  if (*listCmd) return xfert2::RunKeywordsList(kwList);
  if (*dumpCmd) return xfert2::RunDump(dump);
  if (*fieldsCmd) return xfert2::RunFields(fields);
  return xfert2::RunCount(countPath);
}
