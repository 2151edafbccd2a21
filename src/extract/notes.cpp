// The review notes of the current client: the read marks, the last texts read (to tell
// which field a number or a name came from) and the notes themselves.
#include "extract/notes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "extract/loader.h"
#include "extract/text_bits.h"
#include "extract/xferprog.h"

namespace {

constexpr unsigned NOTE_FIELDS = 4608;              // field numbers the read marks cover
constexpr unsigned READ_WORDS = NOTE_FIELDS / 64;
constexpr unsigned RECENT_READS = 8;                // texts remembered for attribution
constexpr unsigned RECENT_TEXT = 24;                // bytes of each that are kept
constexpr size_t NAME_KEPT = 60;                    // characters of the fixed record's name
// The fields that carry dates, day-month-year after the converters' rules.
constexpr int kDateFields[] = {93, 1543, 2258, 2385};

struct RecentRead {
  int fieldNum;               // 0: unused
  size_t length;              // of the whole text
  char text[RECENT_TEXT];     // its first bytes, terminated when shorter
};

bool g_bOn = false;                        // a host asked for notes
uint64_t g_readBits[READ_WORDS];           // fields read during the current client
RecentRead g_recent[RECENT_READS];         // ring of the last texts read
unsigned g_nextRecent = 0;                 // next slot of the ring
std::vector<Note> g_notes;                 // the current client's notes

bool IsDateField(int fieldNum) {
  for (int f : kDateFields)
    if (f == fieldNum) return true;
  return false;
}

// File line of the line that carries fieldNum; 0 for a field without a line.
int LineOfField(int fieldNum) {
  const XferProg* conv = CurrentConverter();
  if (conv == nullptr || fieldNum <= 0) return 0;
  unsigned position = conv->FieldPosition(static_cast<unsigned>(fieldNum));
  if (position == 0 || position > ClientLineCount()) return 0;
  return static_cast<int>(ClientFileLine(position));
}

bool HasNote(int kind, int fieldNum) {
  for (const Note& n : g_notes)
    if (n.kind == kind && n.fieldNum == fieldNum) return true;
  return false;
}

void AddNote(int kind, int fieldNum, int line, int value, const char* text, size_t len) {
  Note note;
  note.kind = kind;
  note.fieldNum = fieldNum;
  note.line = line;
  note.value = value;
  len = std::min<size_t>(len, NOTE_TEXT_MAX);
  std::memcpy(note.text, text, len);
  note.text[len] = 0;
  g_notes.push_back(note);
}

// A field's note, once per kind and field for a client.
void AddFieldNote(int kind, int fieldNum, int value, const char* text) {
  if (HasNote(kind, fieldNum)) return;
  AddNote(kind, fieldNum, LineOfField(fieldNum), value, text, strnlen(text, NOTE_TEXT_MAX));
}

// The digits of the number a text reads as (blanks, a sign or bracket and commas passed
// over), at most `room` - 1 of them, into out.
void NumberDigits(const char* text, char* out, size_t room) {
  const char* p = text;
  while (*p == ' ' || *p == ',' || *p == '-' || *p == '+' || *p == '(' || (*p >= '\t' && *p <= '\r'))
    ++p;
  size_t n = 0;
  for (; n + 1 < room && ((*p >= '0' && *p <= '9') || *p == ','); ++p)
    if (*p != ',') out[n++] = *p;
  out[n] = 0;
}

// The field of the most recent read whose text matches: the same digits for a number,
// the same text for a name. 0 when nothing was read.
template <typename Match>
int RecentField(Match matches) {
  int newest = 0;
  for (unsigned i = 0; i < RECENT_READS; ++i) {
    const RecentRead& r = g_recent[(g_nextRecent + RECENT_READS - 1 - i) % RECENT_READS];
    if (r.fieldNum == 0) continue;
    if (newest == 0) newest = r.fieldNum;
    if (matches(r)) return r.fieldNum;
  }
  return newest;
}

int DaysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Without a year, 29 February may still be a day.
  bool leap = year == 0 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
  return month == 2 && !leap ? 28 : kDays[month - 1];
}

}  // namespace

void SetNotesOn(bool on) {
  g_bOn = on;
  if (!on) {
    g_notes.clear();
    g_notes.shrink_to_fit();
  }
}

bool NotesOn() { return g_bOn; }

void BeginClientNotes() {
  if (!g_bOn) return;
  std::memset(g_readBits, 0, sizeof g_readBits);
  std::memset(g_recent, 0, sizeof g_recent);
  g_nextRecent = 0;
  g_notes.clear();
}

void MarkFieldRead(unsigned fieldNum) {
  if (fieldNum < NOTE_FIELDS) g_readBits[fieldNum / 64] |= uint64_t{1} << (fieldNum % 64);
}

void NoteFieldText(int fieldNum, const char* text) {
  RecentRead& r = g_recent[g_nextRecent];
  g_nextRecent = (g_nextRecent + 1) % RECENT_READS;
  r.fieldNum = fieldNum;
  r.length = strnlen(text, FIELD_BUF_SIZE);
  size_t kept = std::min<size_t>(r.length, RECENT_TEXT - 1);
  std::memcpy(r.text, text, kept);
  r.text[kept] = 0;
  if (IsDateField(fieldNum) && !IsCalendarDate(text)) AddFieldNote(NOTE_DATE, fieldNum, 0, text);
}

void NoteFieldCut(int fieldNum, const char* text, size_t length) {
  if (!g_bOn) return;
  AddFieldNote(NOTE_CUT, fieldNum, static_cast<int>(length), text);
}

void NoteClampedNumber(const char* text, long kept) {
  if (!g_bOn) return;
  char digits[RECENT_TEXT];
  NumberDigits(text, digits, sizeof digits);
  int fieldNum = RecentField([&digits](const RecentRead& r) {
    char seen[RECENT_TEXT];
    NumberDigits(r.text, seen, sizeof seen);
    return std::strcmp(seen, digits) == 0;
  });
  AddFieldNote(NOTE_NUMBER, fieldNum, static_cast<int>(kept), text);
}

void NoteNameCut(const char* name, size_t length) {
  if (!g_bOn) return;
  int fieldNum = RecentField([name, length](const RecentRead& r) {
    return r.length == length && std::strncmp(r.text, name, RECENT_TEXT - 1) == 0;
  });
  AddFieldNote(NOTE_CUT, fieldNum, static_cast<int>(length), name);
}

void NoteBlockLine(int kind, unsigned position, unsigned line, const char* text, size_t len, int value) {
  if (!g_bOn) return;
  int fieldNum = static_cast<int>(FieldAtPosition(position));
  if (kind == NOTE_CUT && HasNote(kind, fieldNum) && fieldNum != 0) return;
  AddNote(kind, fieldNum, static_cast<int>(line), value, text, len);
}

const std::vector<Note>& FinishClientNotes(bool stepsRan) {
  const XferProg* conv = CurrentConverter();
  if (g_bOn && stepsRan && conv != nullptr) {
    // The fields that can read as text, a word of bits at a time; of them, those with a
    // line of their own that nothing read and that read as data.
    unsigned end = std::min(conv->MaxFieldNum() + 1, NOTE_FIELDS);
    static unsigned candidates[NOTE_FIELDS];
    unsigned n = ListFieldsMayHaveText(1, end, candidates);
    for (unsigned i = 0; i < n; ++i) {
      unsigned f = candidates[i];
      if ((g_readBits[f / 64] >> (f % 64)) & 1) continue;
      uint8_t* length;
      const char* stored = FieldLineAndLength(f, &length);
      if (stored == nullptr || *length == 0) continue;
      char text[LINE_BUFF_SIZE];
      std::memcpy(text, stored, *length + 1u);
      if (CleanFieldTextOfLength(text, *length) == 0) continue;
      AddNote(NOTE_UNREAD, static_cast<int>(f), LineOfField(static_cast<int>(f)), 0, text, std::strlen(text));
    }
  }
  std::stable_sort(g_notes.begin(), g_notes.end(),
                   [](const Note& a, const Note& b) { return a.line < b.line; });
  return g_notes;
}

bool IsCalendarDate(const char* text) {
  // Read with strtol, not TextToLong: a date's digits are no amount to be noted.
  size_t len = strnlen(text, FIELD_BUF_SIZE);
  long day = std::strtol(text, nullptr, 10);
  long month = len > 3 ? std::strtol(text + 3, nullptr, 10) : 0;
  long year = len > 6 ? std::strtol(text + 6, nullptr, 10) : 0;
  if (year < 0 || year > 9999) year = 1;  // no leap year: only the day and month matter
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= DaysInMonth(static_cast<int>(month), static_cast<int>(year));
}
