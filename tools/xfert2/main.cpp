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

  CLI11_PARSE(app, argc, argv);
  if (*transferCmd) return xfert2::RunTransfer(transfer);
  return xfert2::RunCount(countPath);
}
