// xfert2's subcommands: what main() hands each one and the exit statuses they return.
// Each Run* function writes its own messages to standard error.
#ifndef XFERT2_COMMANDS_H
#define XFERT2_COMMANDS_H

#include <string>

namespace xfert2 {

// Exit statuses besides 0 and CLI11's own usage errors.
constexpr int kExitFailure = 1;          // the database or the run could not be used
constexpr int kExitVersionMismatch = 4;  // the extraction file's version tag does not match
constexpr int kExitDatabase = 5;         // a client could not be stored; the run stopped

struct TransferOptions {
  std::string extraction;         // extraction file to read
  std::string db = "clients.db";  // client database, created when missing
  std::string keywords;           // keyword file (a missing one loads empty definitions)
  long firstAccount = 1;          // lowest account number the user allows
};

// Runs one transfer into the database: 0 when the run ended (also after a cancel),
// kExitVersionMismatch, or kExitFailure when the database cannot be opened or read.
int RunTransfer(const TransferOptions& options);

// Prints the number of clients the library counts in the file; returns 0.
int RunCount(const std::string& extraction);

}  // namespace xfert2

#endif  // XFERT2_COMMANDS_H
