// The per-client report of a transfer: one row per client read, as CSV with a header
// line (--report) or as JSON Lines (--report-json), written as each client ends.
#ifndef XFERT2_CLIENT_REPORT_H
#define XFERT2_CLIENT_REPORT_H

#include <cstdio>
#include <string>

#include "client_notes.h"

namespace xfert2 {

struct ClientRow {
  int position = 0;      // in the extraction file, from 1
  long firstLine = 0;    // line number of the client's first line
  bool transferred = false;
  long account = -1;     // its account when transferred, else -1
  std::string name;      // the corporation's name as the file has it (single-byte text)
  std::string reason;    // why it was not transferred, in UTF-8; "" when it was
  double seconds = 0;    // time the library spent on it
  NoteCounts notes{};    // the library's review notes of the client, per kind
};

// A CSV cell: quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);

// The CSV header line, with its line end.
std::string CsvHeader();
// One CSV line: position,first_line,transferred(yes/no),account,name,reason,seconds, then
// the notes per kind: unread,number,cut,date,dropped.
// Names are decoded from Windows-1252 with control bytes escaped (DisplayText), cells a
// spreadsheet would take for a formula are made text, and cells holding a comma, a
// quote or a line end are quoted.
std::string CsvRow(const ClientRow& row);
// One JSON object on one line, the name as in the CSV form but for the formula mark;
// account is null for a client not transferred.
std::string JsonRow(const ClientRow& row);

// The open report files of a run (either may be absent).
struct ClientReport {
  FILE* csv = nullptr;
  FILE* json = nullptr;
};

// Opens the files named (an empty path is no file) and writes the CSV header. False,
// after a message naming the file, when one cannot be created; nothing stays open then.
bool OpenClientReport(const std::string& csvPath, const std::string& jsonPath, ClientReport* report);
// Writes the row to each open file and flushes it, so a run that ends early keeps the
// rows of the clients before.
void WriteClientRow(ClientReport* report, const ClientRow& row);
// Closes the files; false, after a message, when a write failed.
bool CloseClientReport(ClientReport* report, const std::string& csvPath, const std::string& jsonPath);

}  // namespace xfert2

#endif  // XFERT2_CLIENT_REPORT_H
