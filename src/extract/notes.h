// Review notes: what of the current client did not come across exactly (a field with
// text that nothing read, a number beyond 32 bits, a cut text, an impossible date, a line
// dropped after the block ended early), gathered only while a host asks for them.
#ifndef EXTRACT_NOTES_H
#define EXTRACT_NOTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Kinds of note; the host's header gives the same numbers.
constexpr int NOTE_UNREAD = 1;   // the field's line held data that no field access read
constexpr int NOTE_NUMBER = 2;   // a number read beyond the 32-bit range; value: the one kept
constexpr int NOTE_CUT = 3;      // a text cut to a field's or a buffer's size; value: its length
constexpr int NOTE_DATE = 4;     // a date whose day or month cannot be a calendar date
constexpr int NOTE_DROPPED = 5;  // a line dropped after the block ended early
constexpr int NOTE_KINDS = 5;

constexpr unsigned NOTE_TEXT_MAX = 255;  // characters of a note's text that are kept
constexpr unsigned NOTE_FIELDS = 4608;   // field numbers the read marks cover

struct Note {
  int kind;          // NOTE_UNREAD .. NOTE_DROPPED
  int fieldNum;      // internal field number; 0 when the line carries no field
  int line;          // line of the extraction file (the header is 1); 0: none
  int value;         // NOTE_NUMBER: the number kept; NOTE_CUT: the length it had
  const char* text;  // the text concerned, at most NOTE_TEXT_MAX characters; owned by the
                     // notes, valid until the next client
  size_t textAt;     // while notes are gathered: where their copy of the text is, or
                     // SIZE_MAX for a text in place already
};

// Notes are gathered only while on; off, every hook returns at its first test.
void SetNotesOn(bool on);
bool NotesOn();

// The loader, before each block: forgets the previous client's notes and reads.
void BeginClientNotes();

// The read marks of the current client, a bit per field read: the one piece of the
// notes that the field access reaches inline, since every read with text passes here.
// Null while notes are off.
extern uint64_t* g_pNoteReadBits;

// Field access: fieldNum is read (a field without text may be marked too).
inline void NoteFieldRead(unsigned fieldNum) {
  if (g_pNoteReadBits == nullptr || fieldNum >= NOTE_FIELDS) [[likely]] return;
  g_pNoteReadBits[fieldNum / 64] |= uint64_t{1} << (fieldNum % 64);
}
// Field access: the text of fieldNum, length characters long, was cut to a field's size.
void NoteFieldCut(int fieldNum, const char* text, size_t length);
// Number reading: text read beyond the 32-bit range, stored as `kept`. The field is the
// one most recently read whose text holds the same digits.
void NoteClampedNumber(const char* text, long kept);
// Fixed record: a name of length characters cut to its `kept`.
void NoteNameCut(const char* name, size_t length);
// The loader: data line `position` of the block (file line `line`) was cut (NOTE_CUT,
// value its length) or dropped (NOTE_DROPPED); text, len bytes, is what was read of it.
void NoteBlockLine(int kind, unsigned position, unsigned line, const char* text, size_t len,
                   int value);

// Hands the current client's notes to visit, one at a time in line order (a note and
// its text are valid during the call). Checks the dates that were read, and with
// stepsRan gives a NOTE_UNREAD for every field whose line held data that nothing read.
using NoteVisitor = void (*)(void* context, const Note& note);
void VisitClientNotes(bool stepsRan, NoteVisitor visit, void* context);

// True when text, read as day-month-year (day from its first character, month from its
// fourth, year from its seventh), names a day of the calendar.
bool IsCalendarDate(const char* text);

#endif  // EXTRACT_NOTES_H
