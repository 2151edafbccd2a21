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

// Compiles the tab-separated definitions into a keyword file. 0 when written;
// kExitFailure after "file:line: reason" for a bad line (outPath is then left as it
// was) or when the file cannot be read or written.
int RunKeywordsBuild(const std::string& defsPath, const std::string& outPath);

// Prints the definitions of a keyword file as tab-separated text, the form
// RunKeywordsBuild reads. 0, or kExitFailure when the file holds no readable definitions.
int RunKeywordsList(const std::string& kwPath);

struct DumpOptions {
  std::string db = "clients.db";  // client database, opened read-only
  long long account = -1;         // only this account; -1 for all
  long long year = -1;            // only this year; -1 for all
  int record = -1;                // only this record number (0, 22, 23); -1 for all
  bool json = false;              // one JSON array instead of text
  bool raw = false;               // byte-level tree with offsets instead of the readable form
  bool list = false;              // one line per client instead of the records
  std::string keywords;           // keyword file giving each keyword's group and value types
};

// Shows the stored records that match, decoded (or, with list, one line per client).
// 0, also when none matches (a line on standard error says so) and when a record's
// bytes are malformed (shown up to the error); kExitFailure when the database cannot
// be read.
int RunDump(const DumpOptions& options);

}  // namespace xfert2

#endif  // XFERT2_COMMANDS_H
