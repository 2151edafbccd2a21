// Review notes: what of the current client did not come across exactly (a field with
// text that nothing read, a number beyond 32 bits, a cut text, an impossible date, a line
// dropped after the block ended early), gathered only while a host asks for them.
#ifndef EXTRACT_NOTES_H
#define EXTRACT_NOTES_H

#include <cstddef>
#include <vector>

// Kinds of note; the host's header gives the same numbers.
constexpr int NOTE_UNREAD = 1;   // the field's line held data that no field access read
constexpr int NOTE_NUMBER = 2;   // a number read beyond the 32-bit range; value: the one kept
constexpr int NOTE_CUT = 3;      // a text cut to a field's or a buffer's size; value: its length
constexpr int NOTE_DATE = 4;     // a date whose day or month cannot be a calendar date
constexpr int NOTE_DROPPED = 5;  // a line dropped after the block ended early
constexpr int NOTE_KINDS = 5;

constexpr unsigned NOTE_TEXT_MAX = 255;  // characters of a note's text that are kept

struct Note {
  int kind;                       // NOTE_UNREAD .. NOTE_DROPPED
  int fieldNum;                   // internal field number; 0 when the line carries no field
  int line;                       // line of the extraction file (the header is 1); 0: none
  int value;                      // NOTE_NUMBER: the number kept; NOTE_CUT: the length it had
  char text[NOTE_TEXT_MAX + 1];   // the text concerned, cut to NOTE_TEXT_MAX
};

// Notes are gathered only while on; off, every hook returns at its first test.
void SetNotesOn(bool on);
bool NotesOn();

// The loader, before each block: forgets the previous client's notes and reads.
void BeginClientNotes();

// Field access: a read of fieldNum found its line's text.
void MarkFieldRead(unsigned fieldNum);
// Field access: the final text of a read with data (remembered to tell which field a
// number or a name came from; a date field's text is checked).
void NoteFieldText(int fieldNum, const char* text);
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

// The current client's notes in line order; with stepsRan, first adds a NOTE_UNREAD for
// every field whose line held data that nothing read. Valid until the next client.
const std::vector<Note>& FinishClientNotes(bool stepsRan);

// True when text, read as day-month-year (day from its first character, month from its
// fourth, year from its seventh), names a day of the calendar.
bool IsCalendarDate(const char* text);

#endif  // EXTRACT_NOTES_H
