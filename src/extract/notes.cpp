// The review notes of the current client: the read marks, the fields last read (to tell
// which field a number or a name came from) and the notes with their texts.
#include "extract/notes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/text_bits.h"
#include "extract/xferprog.h"

namespace {

constexpr unsigned READ_WORDS = NOTE_FIELDS / 64;
constexpr size_t DIGITS_SIZE = 24;                  // digits of a number compared, + 1
// The fields that carry dates, day-month-year after the converters' rules.
constexpr int kDateFields[] = {93, 1543, 2258, 2385};

// The texts of the current client's notes that are copies, each terminated, one after
// the other: the notes keep offsets into it until FinishClientNotes, as it may move
// while it grows. The text of an unread field is its stored line itself.
struct TextArena {
  char* bytes = nullptr;
  size_t used = 0;
  size_t capacity = 0;
};

bool g_bOn = false;                   // a host asked for notes
uint64_t g_readBits[READ_WORDS];      // fields read during the current client
std::vector<Note> g_notes;            // the current client's notes
TextArena g_texts;

bool IsRead(unsigned fieldNum) {
  return fieldNum < NOTE_FIELDS && ((g_readBits[fieldNum / 64] >> (fieldNum % 64)) & 1) != 0;
}

// Room for n more bytes; false when the memory cannot be had (the note is then left out).
bool ReserveText(size_t n) {
  if (g_texts.used + n <= g_texts.capacity) return true;
  size_t capacity = std::max<size_t>(2 * g_texts.capacity, g_texts.used + n + 4096);
  char* bytes = static_cast<char*>(std::realloc(g_texts.bytes, capacity));
  if (bytes == nullptr) return false;
  g_texts.bytes = bytes;
  g_texts.capacity = capacity;
  return true;
}

// File line of the line that carries fieldNum; 0 for a field without a line.
int LineOfField(int fieldNum) {
  const XferProg* conv = CurrentConverter();
  if (conv == nullptr || fieldNum <= 0) return 0;
  unsigned position = conv->FieldPosition(static_cast<unsigned>(fieldNum));
  if (position == 0 || position > ClientLineCount()) return 0;
  return static_cast<int>(ClientFileLine(position));
}

// The stored (cleaned once read) text of the field's line; "" without one.
const char* StoredText(int fieldNum) {
  const XferProg* conv = CurrentConverter();
  unsigned position = conv != nullptr && fieldNum > 0 ? conv->FieldPosition(static_cast<unsigned>(fieldNum)) : 0;
  const char* stored = position != 0 && position <= ClientLineCount() ? ClientLineText(position) : nullptr;
  return stored != nullptr ? stored : "";
}

bool HasNote(int kind, int fieldNum) {
  for (const Note& e : g_notes)
    if (e.kind == kind && e.fieldNum == fieldNum) return true;
  return false;
}

void AddNote(int kind, int fieldNum, int line, int value, const char* text, size_t len) {
  len = std::min<size_t>(len, NOTE_TEXT_MAX);
  if (!ReserveText(len + 1)) return;
  char* at = g_texts.bytes + g_texts.used;
  std::memcpy(at, text, len);
  at[len] = 0;
  g_notes.push_back({kind, fieldNum, line, value, nullptr, g_texts.used});
  g_texts.used += len + 1;
}


// A field's note, once per kind and field for a client.
void AddFieldNote(int kind, int fieldNum, int value, const char* text) {
  if (HasNote(kind, fieldNum)) return;
  AddNote(kind, fieldNum, LineOfField(fieldNum), value, text, strnlen(text, NOTE_TEXT_MAX));
}

// The digits of the number a text reads as (blanks, a sign or bracket and commas passed
// over), at most DIGITS_SIZE - 1 of them, into out.
void NumberDigits(const char* text, char* out) {
  const char* p = text;
  while (*p == ' ' || *p == ',' || *p == '-' || *p == '+' || *p == '(' || (*p >= '\t' && *p <= '\r'))
    ++p;
  size_t n = 0;
  for (; n + 1 < DIGITS_SIZE && ((*p >= '0' && *p <= '9') || *p == ','); ++p)
    if (*p != ',') out[n++] = *p;
  out[n] = 0;
}

// The field a text came from: the first read field whose stored text matches; 0 when
// none does (a converter's own value).
template <typename Match>
int FieldOfText(Match matches) {
  for (unsigned w = 0; w < READ_WORDS; ++w)
    for (uint64_t bits = g_readBits[w]; bits != 0; bits &= bits - 1) {
      int f = static_cast<int>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits)));
      if (matches(StoredText(f))) return f;
    }
  return 0;
}

int DaysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Without a year, 29 February may still be a day.
  bool leap = year == 0 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
  return month == 2 && !leap ? 28 : kDays[month - 1];
}

// A date field read during the client is read again as the mapping read it (the only
// notes of dates, so each once).
void NoteImpossibleDates() {
  for (int f : kDateFields) {
    if (!IsRead(static_cast<unsigned>(f))) continue;
    char text[FIELD_BUF_SIZE];
    if (GetField(f, text) && !IsCalendarDate(text))
      AddNote(NOTE_DATE, f, LineOfField(f), 0, text, strnlen(text, NOTE_TEXT_MAX));
  }
}

// Hands over the gathered notes (in line order) up to those on `line`, from *next on.
void VisitGathered(int line, size_t* next, NoteVisitor visit, void* context) {
  for (; *next < g_notes.size() && g_notes[*next].line <= line; ++*next) visit(context, g_notes[*next]);
}

// Every field whose line holds data that nothing read: of the fields that can read as
// text, a word of bits at a time, those not read with a line of their own, in line order.
// Each is handed over as it is found, after the gathered notes of earlier lines; the
// note gives the text as the line holds it, without its trailing blanks.
void VisitUnreadFields(const XferProg& conv, size_t* next, NoteVisitor visit, void* context) {
  unsigned words;
  const uint64_t* bits = FieldTextBits(&words);
  if (bits == nullptr) return;
  words = std::min(words, READ_WORDS);
  unsigned lines = ClientLineCount();
  for (unsigned w = 0; w < words; ++w) {
    uint64_t unread = bits[w] & ~g_readBits[w];
    while (unread != 0) {
      unsigned f = w * 64 + static_cast<unsigned>(__builtin_ctzll(unread));
      unread &= unread - 1;
      unsigned position = conv.FieldPosition(f);
      if (position == 0 || position > lines) continue;
      size_t len = ClientLineLength(position);
      if (len == 0) continue;
      const char* text = ClientLineText(position);
      if (CleansToEmpty(text, len)) continue;
      Note note{NOTE_UNREAD, static_cast<int>(f), static_cast<int>(ClientFileLine(position)), 0, text, SIZE_MAX};
      VisitGathered(note.line, next, visit, context);
      char trimmed[LINE_BUFF_SIZE];
      if (text[len - 1] == ' ') {
        while (text[len - 1] == ' ') --len;
        std::memcpy(trimmed, text, len);
        trimmed[len] = 0;
        note.text = trimmed;
      }
      visit(context, note);
    }
  }
}

}  // namespace

uint64_t* g_pNoteReadBits = nullptr;

void SetNotesOn(bool on) {
  g_bOn = on;
  SetHeldNumberHook(on ? NoteClampedNumber : nullptr);
  g_pNoteReadBits = on ? g_readBits : nullptr;
  BeginClientNotes();
}

bool NotesOn() { return g_bOn; }

void BeginClientNotes() {
  if (!g_bOn && g_notes.empty()) return;
  std::memset(g_readBits, 0, sizeof g_readBits);
  g_notes.clear();
  g_texts.used = 0;
}

void NoteFieldCut(int fieldNum, const char* text, size_t length) {
  if (!g_bOn) return;
  AddFieldNote(NOTE_CUT, fieldNum, static_cast<int>(length), text);
}

void NoteClampedNumber(const char* text, long kept) {
  if (!g_bOn) return;
  char digits[DIGITS_SIZE];
  NumberDigits(text, digits);
  int fieldNum = FieldOfText([&digits](const char* stored) {
    char seen[DIGITS_SIZE];
    NumberDigits(stored, seen);
    return std::strcmp(seen, digits) == 0;
  });
  AddFieldNote(NOTE_NUMBER, fieldNum, static_cast<int>(kept), text);
}

void NoteNameCut(const char* name, size_t length) {
  if (!g_bOn) return;
  int fieldNum = FieldOfText([name](const char* stored) { return std::strcmp(stored, name) == 0; });
  AddFieldNote(NOTE_CUT, fieldNum, static_cast<int>(length), name);
}

void NoteBlockLine(int kind, unsigned position, unsigned line, const char* text, size_t len, int value) {
  if (!g_bOn) return;
  int fieldNum = static_cast<int>(FieldAtPosition(position));
  if (kind == NOTE_CUT && fieldNum != 0 && HasNote(kind, fieldNum)) return;
  AddNote(kind, fieldNum, static_cast<int>(line), value, text, len);
}

void VisitClientNotes(bool stepsRan, NoteVisitor visit, void* context) {
  if (!g_bOn) return;
  NoteImpossibleDates();
  // Each source of notes gives them in line order, so a few are out of place: a stable
  // insertion moves only those.
  for (size_t i = 1; i < g_notes.size(); ++i)
    for (size_t j = i; j > 0 && g_notes[j - 1].line > g_notes[j].line; --j) std::swap(g_notes[j - 1], g_notes[j]);
  for (Note& n : g_notes)
    if (n.textAt != SIZE_MAX) n.text = g_texts.bytes + n.textAt;
  size_t next = 0;
  if (stepsRan && CurrentConverter() != nullptr) VisitUnreadFields(*CurrentConverter(), &next, visit, context);
  VisitGathered(INT32_MAX, &next, visit, context);
}

bool IsCalendarDate(const char* text) {
  // A date's digits are no amount to be noted, so they are read here and not by
  // TextToLong: atol's reading of the day, of the month from the fourth character and of
  // the year from the seventh.
  auto number = [](const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long value = 0;
    for (; *p >= '0' && *p <= '9' && value < 100000; ++p) value = value * 10 + (*p - '0');
    return negative ? -value : value;
  };
  size_t len = strnlen(text, 7);
  long day = number(text);
  long month = len > 3 ? number(text + 3) : 0;
  long year = len > 6 ? number(text + 6) : 0;
  if (year < 0 || year > 9999) year = 1;  // no leap year: only the day and month matter
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= DaysInMonth(static_cast<int>(month), static_cast<int>(year));
}
