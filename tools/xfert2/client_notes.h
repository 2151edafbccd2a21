// The review notes of a transfer as xfert2 shows them: one row per note in the --notes
// file (CSV with a header, or JSON Lines), counts per kind for the report rows and the
// summary lines that end a run.
#ifndef XFERT2_CLIENT_NOTES_H
#define XFERT2_CLIENT_NOTES_H

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace xfert2 {

constexpr int kNoteKinds = 5;  // the library's kinds 1 to 5
using NoteCounts = std::array<int, kNoteKinds>;  // notes per kind, kind 1 first

// The name of a kind in the notes file: unread, number, cut, date, dropped ("" outside).
const char* NoteKindName(int kind);

struct NoteRow {
  int position = 0;    // the client's position in the extraction file, from 1
  long firstLine = 0;  // line number of the client's first line
  long account = -1;   // its account when transferred, else -1
  std::string name;    // the corporation's name (single-byte text)
  int kind = 0;        // 1 to 5
  int fieldNum = 0;    // internal field number, 0 for none
  long line = 0;       // line number in the extraction file, 0 for none
  int value = 0;       // number stored instead, or the length a cut text had
  std::string text;    // the text of the note (single-byte)
};

// The CSV header line of the notes file, with its line end.
std::string NotesCsvHeader();
// position,first_line,account,name,kind,field,line,value,text: the name and the text as
// in the report rows (UTF-8, control bytes escaped, formula marks made text).
std::string NoteCsvRow(const NoteRow& row);
// The same as one JSON object on one line; account is null for a client not transferred.
std::string NoteJsonRow(const NoteRow& row);

// The notes file of a run: JSON Lines when its name ends in ".jsonl", else CSV.
struct NotesFile {
  FILE* file = nullptr;
  bool json = false;
};
// Opens (creates or empties) the file and writes the CSV header; an empty path is no
// file. False, after a message naming it, when it cannot be created.
bool OpenNotesFile(const std::string& path, NotesFile* notes);
// Writes the rows and flushes them, so a run that ends early keeps its clients' notes.
void WriteNoteRows(NotesFile* notes, const std::vector<NoteRow>& rows);
// Closes the file; false, after a message, when a write failed.
bool CloseNotesFile(NotesFile* notes, const std::string& path);

// What the summary tells of the notes: per kind, the clients with one and the notes;
// for unread fields, how many clients left each field unread.
struct NotesSummary {
  NoteCounts clients{};
  NoteCounts notes{};
  std::vector<int> unreadFields;  // by field number: the clients that left it unread
};
// Adds one client's notes.
void AddClientNotes(NotesSummary* summary, const std::vector<NoteRow>& rows);
// The summary's lines of the notes, one per kind that has notes, each with its line end
// ("" without notes); the unread line names the (at most five) fields left unread in the
// most clients.
std::string FormatNotesSummary(const NotesSummary& summary);

}  // namespace xfert2

#endif  // XFERT2_CLIENT_NOTES_H
