// The transfer library's log during a run: its lines (written to standard output) are
// caught client by client, written to the log file with a line naming the client before
// them, and counted by message form for the summary.
#ifndef XFERT2_LIBRARY_LOG_H
#define XFERT2_LIBRARY_LOG_H

#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace xfert2 {

struct CaughtOutput;

struct LibraryLog {
  CaughtOutput* caught = nullptr;  // standard output while the library runs
  std::string taken;     // the bytes of the last take (their room kept from client to client)
  std::string unwritten;  // lines taken and not yet written to outFd
  int outFd = -1;        // where the lines go: the log file, the saved standard output, or none
  bool clientLines = false;  // write a line naming the client before its lines (log files)
  bool toStdout = false;     // --log -: the lines go to standard output as they are
  bool defaultFile = false;  // the file was named by DefaultLogPath (removed when left empty)
  std::string path;      // the log file as shown to the user; "" for standard output or none
  long lines = 0;        // log lines seen
  std::map<std::string, long, std::less<>> forms;  // line text (without blanks and CR at its
                                                   // ends) -> count
  std::string lastLine;  // the last line (as its form), for a run the library ended
  std::string pending;   // the start of a line not yet ended
  bool writeFailed = false;
};

// The default log file of a run: beside the database, named after it and the run's
// start in local time ("clients.db" -> "clients.db.20260131-142502.log"). A run whose
// library logs nothing leaves no file.
std::string DefaultLogPath(const std::string& dbPath, std::time_t start);

// Starts catching the library's standard output. option is --log: "" for the default
// file (none for a dry run), "-" for standard output, or a file to create or empty. A
// default file never replaces an existing one (a suffix -2, -3 ... is added). False,
// after a message, when the file cannot be created; nothing is redirected then.
bool OpenLibraryLog(const std::string& option, const std::string& dbPath, bool dryRun,
                    std::time_t start, LibraryLog* log);

// The two halves of OpenLibraryLog, for a run that catches the library's output before it
// knows it may write the log file: where the lines go (false after a message, nothing
// opened), and the catching (false after a message).
bool OpenLogOutput(const std::string& option, const std::string& dbPath, bool dryRun, std::time_t start,
                   LibraryLog* log);
bool CatchLibraryLog(LibraryLog* log);

// Takes what the library wrote since the last call. When there is some and clientLine
// is not empty, the log file first gets clientLine (with its line end).
void TakeLibraryLog(LibraryLog* log, const std::string& clientLine);

// Writes the lines taken so far to the log file (TakeLibraryLog writes them a piece at a
// time).
void WriteLibraryLog(LibraryLog* log);

// Takes the rest, puts standard output back and closes the file; a default file the
// library wrote nothing into is removed again. False when a write to the log file failed.
bool CloseLibraryLog(LibraryLog* log);

// The line before a client's log lines: "xfert2: client 3, line 57, \"name\"".
std::string ClientLogLine(int position, long firstLine, const std::string& name);

// The summary's lines about the log: the count of each message form, most frequent
// first (at most `shown` forms, then how many more), and where the lines are. "" when the
// library logged nothing.
std::string FormatLogSummary(const LibraryLog& log, size_t shown);

// n with a comma between thousands: 9043 -> "9,043".
std::string GroupedNumber(long n);

}  // namespace xfert2

#endif  // XFERT2_LIBRARY_LOG_H
