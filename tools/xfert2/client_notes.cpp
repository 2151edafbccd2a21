// Formatting and writing of the review notes of a transfer, and their summary lines.
#include "client_notes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "client_report.h"
#include "cp1252_text.h"

namespace xfert2 {

namespace {

// Indexed by kind - 1, so the order must follow the library's kinds. JsonRow takes its note keys
// from here, while CsvHeader in client_report.cpp spells out the same words in the same order;
// change them together.
constexpr const char* kKindNames[kNoteKinds] = {"unread", "number", "cut", "date", "dropped"};
// What each summary line calls its kind.
constexpr const char* kKindTitles[kNoteKinds] = {
    "unread fields", "numbers beyond 32 bits", "cut texts", "impossible dates",
    "dropped lines"};
constexpr size_t kRecurringShown = 5;  // fields named on the unread line

// The size test must come first: for a text shorter than the ending the subtraction would wrap
// round and compare would throw. Case counts, so "notes.JSONL" does not end in ".jsonl".
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

const char* NoteKindName(int kind) { return kind >= 1 && kind <= kNoteKinds ? kKindNames[kind - 1] : ""; }

std::string NotesCsvHeader() { return "position,first_line,account,name,kind,field,line,value,text\n"; }

// The order of the calls on name and text matters: DisplayText decodes the bytes, SpreadsheetSafe
// then looks at the decoded text, and CsvField quotes last so that it covers whatever the other
// two added. A negative account leaves its cell empty, which keeps the columns in place.
std::string NoteCsvRow(const NoteRow& row) {
  return std::to_string(row.position) + "," + std::to_string(row.firstLine) + "," +
         (row.account >= 0 ? std::to_string(row.account) : std::string()) + "," +
         CsvField(SpreadsheetSafe(DisplayText(row.name))) + "," + NoteKindName(row.kind) + "," +
         std::to_string(row.fieldNum) + "," + std::to_string(row.line) + "," +
         std::to_string(row.value) + "," + CsvField(SpreadsheetSafe(DisplayText(row.text))) + "\n";
}

std::string NoteJsonRow(const NoteRow& row) {
  // The ordered type keeps the keys in the order they are set; the plain json type would sort them
  // by name.
  nlohmann::ordered_json j;
  j["position"] = row.position;
  j["first_line"] = row.firstLine;
  if (row.account >= 0)
    j["account"] = row.account;
  else
    j["account"] = nullptr;
  j["name"] = DisplayText(row.name);
  j["kind"] = NoteKindName(row.kind);
  j["field"] = row.fieldNum;
  j["line"] = row.line;
  j["value"] = row.value;
  j["text"] = DisplayText(row.text);
  // dump() without an indent writes no line breaks and escapes those inside strings, so one row
  // stays one line. It throws on text that is not valid UTF-8, which is why the single-byte name
  // and text go through DisplayText first.
  return j.dump() + "\n";
}

bool OpenNotesFile(const std::string& path, NotesFile* notes) {
  *notes = NotesFile{};
  // The file pointer stays null, which WriteNoteRows and CloseNotesFile take as nothing to do.
  if (path.empty()) return true;
  notes->file = std::fopen(path.c_str(), "w");
  if (notes->file == nullptr) {
    std::fprintf(stderr,
                 "xfert2: cannot create the notes file %s: %s; name a file in a directory you "
                 "can write to. Nothing was transferred.\n",
                 path.c_str(), std::strerror(errno));
    return false;
  }
  notes->json = EndsWith(path, ".jsonl");
  if (!notes->json) std::fputs(NotesCsvHeader().c_str(), notes->file);
  return true;
}

// Write failures are not reported here; the stream keeps its error flag, and CloseNotesFile reads
// it at the end.
void WriteNoteRows(NotesFile* notes, const std::vector<NoteRow>& rows) {
  if (notes->file == nullptr || rows.empty()) return;
  for (const NoteRow& row : rows)
    std::fputs((notes->json ? NoteJsonRow(row) : NoteCsvRow(row)).c_str(), notes->file);
  std::fflush(notes->file);
}

bool CloseNotesFile(NotesFile* notes, const std::string& path) {
  if (notes->file == nullptr) return true;
  // The flag must be read before fclose, after which the stream is gone. fclose can fail by itself
  // when it writes out the last buffered bytes, so both results count.
  bool ok = std::ferror(notes->file) == 0;
  if (std::fclose(notes->file) != 0) ok = false;
  *notes = NotesFile{};
  if (!ok)
    std::fprintf(stderr,
                 "xfert2: the notes file %s could not be written completely; check the free "
                 "space of its disk, then run the transfer again with --dry-run --notes to make it\n",
                 path.c_str());
  return ok;
}

// Expects all rows of one client in one call, since `seen` lives for one call and decides the
// client count. Three rows of kind 3 add 3 to notes[2] but 1 to clients[2]; the same rows split
// over two calls would count two clients.
void AddClientNotes(NotesSummary* summary, const std::vector<NoteRow>& rows) {
  NoteCounts seen{};
  for (const NoteRow& row : rows) {
    // kind - 1 indexes fixed arrays below, so a kind outside 1 to 5 is passed over.
    if (row.kind < 1 || row.kind > kNoteKinds) continue;
    ++summary->notes[row.kind - 1];
    ++seen[row.kind - 1];
    // A field is unread at most once per client.
    if (row.kind == 1 && row.fieldNum >= 0) {
      auto field = static_cast<size_t>(row.fieldNum);
      // The table grows to the highest field number met, with zeros in the gaps: field 1996 in an
      // empty table makes 1997 entries.
      if (field >= summary->unreadFields.size()) summary->unreadFields.resize(field + 1);
      ++summary->unreadFields[field];
    }
  }
  for (int k = 0; k < kNoteKinds; ++k)
    if (seen[k] > 0) ++summary->clients[k];
}

std::string FormatNotesSummary(const NotesSummary& summary) {
  std::string out;
  for (int k = 0; k < kNoteKinds; ++k) {
    if (summary.notes[k] == 0) continue;
    out += std::string("xfert2: notes, ") + kKindTitles[k] + ": ";
    out += std::to_string(summary.notes[k]) + (summary.notes[k] == 1 ? " note in " : " notes in ") +
           std::to_string(summary.clients[k]) + (summary.clients[k] == 1 ? " client" : " clients");
    if (k == 0) {
      std::vector<std::pair<int, int>> fields;
      // Collects the pairs in rising field order, which the stable sort keeps for equal counts.
      // Fields 10, 20 and 30, unread in 2, 5 and 2 clients, are shown as "20 (5), 10 (2), 30 (2)".
      for (size_t field = 0; field < summary.unreadFields.size(); ++field)
        if (summary.unreadFields[field] > 0)
          fields.emplace_back(static_cast<int>(field), summary.unreadFields[field]);
      // Most clients first; equal counts by field number.
      std::stable_sort(fields.begin(), fields.end(),
                       [](const auto& a, const auto& b) { return a.second > b.second; });
      out += "; most often field";
      for (size_t i = 0; i < fields.size() && i < kRecurringShown; ++i)
        out += (i == 0 ? " " : ", ") + std::to_string(fields[i].first) + " (" +
               std::to_string(fields[i].second) + ")";
    }
    out += "\n";
  }
  return out;
}

}  // namespace xfert2
