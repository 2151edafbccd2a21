// xfert2's subcommands: what main() hands each one and the exit statuses they return.
// Each Run* function writes its own messages to standard error.
#ifndef XFERT2_COMMANDS_H
#define XFERT2_COMMANDS_H

#include <string>

namespace xfert2 {

// Exit statuses (xfert2 --help and docs/cli.md list them for the users).
constexpr int kExitOk = 0;               // every client handled
constexpr int kExitFile = 1;             // an input file cannot be used (the extraction or
                                         // keyword file, the database dump reads, the
                                         // definitions) or the keyword file cannot be written;
                                         // also the library's status for a fatal condition
constexpr int kExitUsage = 2;            // a bad command line, or a run refused as it stands
constexpr int kExitVersionMismatch = 4;  // the extraction file's version tag does not match
constexpr int kExitDatabase = 5;         // the database cannot be used or a client could not
                                         // be stored; the run stopped after the last whole client
constexpr int kExitCancelled = 130;      // cancelled with Ctrl-C after a whole client

struct TransferOptions {
  std::string extraction;         // extraction file to read
  std::string db = "clients.db";  // client database, created when missing
  std::string keywords;           // keyword file; a missing or unreadable one stops the run
  long firstAccount = 1;          // lowest account number the user allows
  std::string reportCsv;          // --report: one CSV row per client read ("" for none)
  std::string reportJson;         // --report-json: one JSON line per client read
  std::string logPath;            // --log: the library's log lines go here, not to stdout
  std::string notesPath;          // --notes: one row per review note (JSON Lines for .jsonl)
  bool dryRun = false;            // map everything into an in-memory database
  bool quiet = false;             // only messages about problems
  bool verbose = false;           // one line per client with its first line and reason
  bool syncFull = false;          // --sync full: every client's commit survives power loss
  bool resume = false;            // transfer only the clients not yet handled
  bool again = false;             // transfer every client once more
  bool skipExisting = false;      // leave out clients whose business number and year are stored
};

// Runs one transfer into the database and returns its exit status: kExitOk,
// kExitFile, kExitUsage (a report or log file that cannot be made, a file already
// transferred without --resume or --again), kExitVersionMismatch, kExitDatabase or
// kExitCancelled.
int RunTransfer(const TransferOptions& options);

struct FieldsOptions {
  std::string extraction;  // extraction file to read
  std::string keywords;    // keyword file the mapping runs with
  bool json = false;       // one JSON array instead of text
};

// Runs the mapping over every client of the file without writing anything and prints
// every field number that holds data in some client: in how many, and whether the
// mapping read it. 0; kExitFile when the file cannot be used, kExitVersionMismatch.
int RunFields(const FieldsOptions& options);

// Prints the number of clients a transfer of the file reads (the same header check and
// client blocks); 0, or kExitFailure / kExitVersionMismatch after a message.
int RunCount(const std::string& extraction);

// Compiles the tab-separated definitions into a keyword file. 0 when written;
// kExitFile after "file:line: reason" for a bad line (outPath is then left as it
// was) or when the file cannot be read or written.
int RunKeywordsBuild(const std::string& defsPath, const std::string& outPath);

// Prints the definitions of a keyword file as tab-separated text, the form
// RunKeywordsBuild reads. 0, or kExitFile when the file holds no readable definitions.
int RunKeywordsList(const std::string& kwPath);

struct DumpOptions {
  std::string db = "clients.db";  // client database, opened read-only
  long long account = -1;         // only this account; -1 for all
  long long year = -1;            // only this year; -1 for all
  int record = -1;                // only this record number (0, 22, 23); -1 for all
  bool json = false;              // one JSON array instead of text
  bool jsonl = false;             // one JSON object per line, streamed, decoded values too
  bool raw = false;               // byte-level tree with offsets instead of the readable form
  bool list = false;              // one line per client instead of the records
  std::string keywords;           // keyword file giving each keyword's group and value types
};

// Shows the stored records that match, decoded (or, with list, one line per client).
// 0, also when none matches (a line on standard error says so) and when a record's
// bytes are malformed (shown up to the error); kExitFile when the database cannot
// be read.
int RunDump(const DumpOptions& options);

}  // namespace xfert2

#endif  // XFERT2_COMMANDS_H
