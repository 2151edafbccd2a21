// Formatting and writing of the per-client report rows.
#include "client_report.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "cp1252_text.h"

namespace xfert2 {

// Inside a quoted cell each quote is doubled, so 5" pipe becomes "5"" pipe". Text with none of the
// four special characters is returned unchanged.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char ch : text) {
    quoted += ch;
    if (ch == '"') quoted += '"';
  }
  return quoted + "\"";
}

namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// ",unread,number,cut,date,dropped" of a row.
std::string NoteColumns(const NoteCounts& notes) {
  std::string out;
  // Each count brings its own leading comma, so the result can follow the seconds cell directly.
  // The order is that of the last five names in CsvHeader.
  for (int count : notes) out += "," + std::to_string(count);
  return out;
}

// Closes one report file; an absent one counts as success. WriteClientRow does not test its
// writes, so an earlier failure shows up here through the stream's error flag, which has to be
// read before fclose.
bool Finish(FILE* file, const std::string& path) {
  if (file == nullptr) return true;
  bool ok = std::ferror(file) == 0;
  if (std::fclose(file) != 0) ok = false;
  if (!ok)
    std::fprintf(stderr,
                 "xfert2: the report %s could not be written completely; check the free space "
                 "of its disk, then run the transfer again with --dry-run --report to make it\n",
                 path.c_str());
  return ok;
}

}  // namespace

std::string CsvHeader() {
  return "position,first_line,transferred,account,name,reason,seconds,unread,number,cut,date,"
         "dropped\n";
}

// The name is single-byte text and needs DisplayText, while the reason is UTF-8 already and skips
// it. Both pass SpreadsheetSafe before CsvField, so the quoting covers any mark added. The cells
// must stay in the order of CsvHeader.
std::string CsvRow(const ClientRow& row) {
  return std::to_string(row.position) + "," + std::to_string(row.firstLine) + "," +
         (row.transferred ? "yes" : "no") + "," +
         (row.account >= 0 ? std::to_string(row.account) : std::string()) + "," +
         CsvField(SpreadsheetSafe(DisplayText(row.name))) + "," + CsvField(SpreadsheetSafe(row.reason)) +
         "," + Seconds(row.seconds) + NoteColumns(row.notes) + "\n";
}

std::string JsonRow(const ClientRow& row) {
  nlohmann::ordered_json j;
  j["position"] = row.position;
  j["first_line"] = row.firstLine;
  j["transferred"] = row.transferred;
  if (row.account >= 0)
    j["account"] = row.account;
  else
    j["account"] = nullptr;
  j["name"] = DisplayText(row.name);
  j["reason"] = row.reason;
  // Three decimals, as in the CSV form.
  j["seconds"] = static_cast<double>(static_cast<long long>(row.seconds * 1000 + 0.5)) / 1000;
  nlohmann::ordered_json notes;
  for (int kind = 1; kind <= kNoteKinds; ++kind) notes[NoteKindName(kind)] = row.notes[kind - 1];
  j["notes"] = notes;
  return j.dump() + "\n";
}

bool OpenClientReport(const std::string& csvPath, const std::string& jsonPath, ClientReport* report) {
  *report = ClientReport{};
  // Pairs each path with the report member that receives its file, so both are opened by the same
  // loop, the CSV file first.
  const struct {
    const std::string& path;
    FILE** file;
  } targets[] = {{csvPath, &report->csv}, {jsonPath, &report->json}};
  for (const auto& target : targets) {
    if (target.path.empty()) continue;
    *target.file = std::fopen(target.path.c_str(), "w");
    if (*target.file != nullptr) continue;
    // errno is used before the fclose below, which could change it.
    std::fprintf(stderr,
                 "xfert2: cannot create the report %s: %s; name a file in a directory you can "
                 "write to. Nothing was transferred.\n",
                 target.path.c_str(), std::strerror(errno));
    // The CSV file is the one that can be open at this point: it comes first, and a failure on the
    // JSON file, the last, leaves that pointer null.
    if (report->csv != nullptr) std::fclose(report->csv);
    *report = ClientReport{};
    return false;
  }
  // Written once both files are open, so a failed start leaves no header behind. JSON Lines has no
  // header.
  if (report->csv != nullptr) std::fputs(CsvHeader().c_str(), report->csv);
  return true;
}

void WriteClientRow(ClientReport* report, const ClientRow& row) {
  if (report->csv != nullptr) {
    std::fputs(CsvRow(row).c_str(), report->csv);
    // Flushing per row hands the line to the system at once instead of leaving it in the stream's
    // buffer, where an abrupt end of the process would lose it.
    std::fflush(report->csv);
  }
  if (report->json != nullptr) {
    std::fputs(JsonRow(row).c_str(), report->json);
    std::fflush(report->json);
  }
}

bool CloseClientReport(ClientReport* report, const std::string& csvPath, const std::string& jsonPath) {
  bool ok = Finish(report->csv, csvPath);
  // Finish stands before && so that the JSON file is closed even when the CSV file failed; with
  // the operands swapped it would be skipped and stay open.
  ok = Finish(report->json, jsonPath) && ok;
  *report = ClientReport{};
  return ok;
}

}  // namespace xfert2
