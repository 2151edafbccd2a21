// xfert2: the command-line host of the transfer library. Parses the command line and
// hands each subcommand to its Run* function (commands.h).
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "commands.h"
#include "keyword_path.h"

int main(int argc, char** argv) {
  CLI::App app{"Transfers corporate tax-return clients from an extraction file into a client database."};
  app.require_subcommand(1);

  xfert2::TransferOptions transfer;
  transfer.keywords = xfert2::DefaultKeywordPath();
  CLI::App* transferCmd = app.add_subcommand("transfer", "Transfer every client of an extraction file");
  transferCmd->add_option("EXTRACTION", transfer.extraction, "Extraction file")
      ->required()
      ->check(CLI::ExistingFile);
  transferCmd->add_option("--db", transfer.db, "Client database (created when missing)")
      ->capture_default_str();
  transferCmd->add_option("--keywords", transfer.keywords, "Keyword file")->capture_default_str();
  // Account numbers are signed 32-bit in the client records.
  transferCmd->add_option("--first-account", transfer.firstAccount, "Lowest account number to hand out")
      ->check(CLI::Range(1L, static_cast<long>(INT32_MAX)))
      ->capture_default_str();

  std::string countPath;
  CLI::App* countCmd = app.add_subcommand("count", "Print the number of clients in an extraction file");
  countCmd->add_option("EXTRACTION", countPath, "Extraction file")->required()->check(CLI::ExistingFile);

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

  CLI11_PARSE(app, argc, argv);
  if (*transferCmd) return xfert2::RunTransfer(transfer);
  if (*buildCmd) return xfert2::RunKeywordsBuild(defsPath, kwOut);
  if (*listCmd) return xfert2::RunKeywordsList(kwList);
  if (*dumpCmd) return xfert2::RunDump(dump);
  return xfert2::RunCount(countPath);
}
