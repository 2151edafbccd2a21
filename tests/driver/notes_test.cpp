// Review notes through the exports: small clients that each lose exactly one thing give
// exactly its note (kind, field, line, value, text) before their progress report; a
// client whose fields are all read gives none; the calendar test of dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extract/notes.h"
#include "platform/platform.h"
#include "qvrxfrt2.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/host_db.h"
#include "support/stdio_redirect.h"

namespace {

constexpr int TP2 = 1;
constexpr int FIELD_NAME = 2241;
constexpr int FIELD_YEAR_END = 2385;
constexpr int FIELD_KEY = 1996;
constexpr int FIELD_UNREAD = 82;    // carried by TP2, read by no mapping
constexpr int FIELD_GIFI = 365;     // the first GIFI amount, read as a whole number

struct Seen {
  int kind;
  int fieldNum;
  int line;
  int value;
  std::string text;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{kind " << s.kind << ", field " << s.fieldNum << ", line " << s.line << ", value "
            << s.value << ", \"" << s.text << "\"}";
}

// What the host saw, in order: notes and the progress codes 11 and 12 (as kind -11, -12).
struct Host {
  std::vector<Seen> events;
};

void OnNote(void* context, const XferT2Note* note) {
  static_cast<Host*>(context)->events.push_back(
      {note->kind, note->fieldNum, note->lineNumber, note->value, note->text});
}

int OnProgress(void* context, int code, char*) {
  if (code == 11 || code == 12) static_cast<Host*>(context)->events.push_back({-code, 0, 0, 0, ""});
  return 0;
}

FieldTexts Base() {
  return {{FIELD_NAME, "Maple Leaf Ltd"}, {FIELD_YEAR_END, "31-12-2024"}, {FIELD_KEY, "111111111"}};
}

FieldTexts With(FieldTexts fields, const FieldTexts& more) {
  for (const auto& [f, text] : more) fields[f] = text;
  return fields;
}

// File line of a field's line in the first client of a file (the header is line 1).
int Line(int fieldNum) { return 1 + LineOfField(TP2, fieldNum); }

class Notes : public testing::Test {
 protected:
  void SetUp() override { QvPinTime32(1700000000); }
  void TearDown() override {
    XferT2_SetNoteCallBack(nullptr, nullptr);
    QvUnpinTime32();
  }

  // One transfer of the file's bytes with the note callback set (or not).
  Host Run(const std::string& bytes, bool notes = true) {
    std::string path = WriteTempFile("clients.txt", bytes);
    Host host;
    XferT2_SetCallBack(1, &host, OnProgress);
    XferT2_SetNoteCallBack(notes ? &host : nullptr, notes ? OnNote : nullptr);
    StdoutCapture log;
    char kw[] = "/nonexistent/keywords.kw";
    EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1), 0);
    m_log = log.End();
    XferT2_SetCallBack(1, nullptr, nullptr);
    XferT2_SetNoteCallBack(nullptr, nullptr);
    return host;
  }

  std::string m_dir = TestTempDir();
  CwdGuard m_cwd{m_dir};  // no checkpoint file here
  TempHostDb m_db;
  std::string m_log;
};

TEST_F(Notes, EachLossGivesExactlyItsNoteBeforeTheClientsReport) {
  const std::string name70(70, 'N');
  const std::string line300 = std::string(300, 'L');
  struct Case {
    const char* what;
    FieldTexts more;
    Seen note;
  } cases[] = {
      {"a field with data that nothing reads", {{FIELD_UNREAD, "kept aside"}},
       {NOTE_UNREAD, FIELD_UNREAD, Line(FIELD_UNREAD), 0, "kept aside"}},
      {"an amount beyond 32 bits", {{FIELD_GIFI, "3000000000"}},
       {NOTE_NUMBER, FIELD_GIFI, Line(FIELD_GIFI), 2147483647, "3000000000"}},
      {"a negative amount with commas beyond 32 bits", {{FIELD_GIFI, "-3,000,000,000"}},
       {NOTE_NUMBER, FIELD_GIFI, Line(FIELD_GIFI), -2147483647 - 1, "-3000000000"}},
      {"a name over the fixed record's 60 characters", {{FIELD_NAME, name70}},
       {NOTE_CUT, FIELD_NAME, Line(FIELD_NAME), 70, name70}},
      {"a field text over 80 characters", {{FIELD_NAME, std::string(90, 'M')}},
       {NOTE_CUT, FIELD_NAME, Line(FIELD_NAME), 90, std::string(90, 'M')}},
      {"a line over 255 characters", {{FIELD_NAME, line300}},
       {NOTE_CUT, FIELD_NAME, Line(FIELD_NAME), 300, line300.substr(0, 255)}},
      {"a year-end on 31 February", {{FIELD_YEAR_END, "31-02-2023"}},
       {NOTE_DATE, FIELD_YEAR_END, Line(FIELD_YEAR_END), 0, "31-02-2023"}},
  };
  for (const Case& c : cases) {
    Host host = Run(ExtractionByField(TP2, {With(Base(), c.more)}));
    EXPECT_EQ(host.events, (std::vector<Seen>{c.note, {-11, 0, 0, 0, ""}})) << c.what;
  }
}

TEST_F(Notes, AClientWhoseFieldsAreAllReadGivesNone) {
  Host host = Run(ExtractionByField(TP2, {Base(), Base()}));
  EXPECT_EQ(host.events, (std::vector<Seen>{{-11, 0, 0, 0, ""}, {-11, 0, 0, 0, ""}}));
}

TEST_F(Notes, LinesPastTheFormatsFieldsAreDroppedWithTheirLines) {
  ClientLines client = ClientByField(TP2, Base());
  const int fields = client.lines;
  client.text[fields + 1] = "one too many";
  client.text[fields + 3] = "   three past";  // empty line between; leading blanks dropped
  client.lines = fields + 3;
  // Then a second client, whose lines shift by the first block's length.
  ClientLines second = ClientByField(TP2, With(Base(), {{FIELD_UNREAD, "x"}}));
  Host host = Run(BuildExtraction(ExtractionHeader(TP2), {client, second}));
  const int secondFirstLine = 1 + fields + 3 + 1 + 1;  // header, lines, separator
  EXPECT_EQ(host.events,
            (std::vector<Seen>{{NOTE_DROPPED, 0, 1 + fields + 1, 0, "one too many"},
                               {NOTE_DROPPED, 0, 1 + fields + 3, 0, "three past"},
                               {-11, 0, 0, 0, ""},
                               {NOTE_UNREAD, FIELD_UNREAD, secondFirstLine + LineOfField(TP2, FIELD_UNREAD) - 1, 0, "x"},
                               {-11, 0, 0, 0, ""}}));
  EXPECT_NE(m_log.find("Client 1: 2 lines dropped after the block ended early"), std::string::npos) << m_log;
}

TEST_F(Notes, MarkerLinesCountInTheLineNumbers) {
  // Two markers before the field's line: its file line moves by two, its place does not.
  std::string bytes = ExtractionByField(TP2, {With(Base(), {{FIELD_UNREAD, "kept aside"}})});
  size_t firstData = bytes.find('\n') + 1;
  bytes.insert(firstData, "#{marker one\n#[marker two\n");
  Host host = Run(bytes);
  EXPECT_EQ(host.events, (std::vector<Seen>{{NOTE_UNREAD, FIELD_UNREAD, Line(FIELD_UNREAD) + 2, 0, "kept aside"},
                                            {-11, 0, 0, 0, ""}}));
}

TEST_F(Notes, AFullClientBufferDropsTheRestOfTheBlockByField) {
  // Lines of 250 characters fill the 60000-byte buffer at the 240th.
  ClientLines client;
  for (int position = 1; position <= 250; ++position)
    client.text[position] = std::string(249, 'a') + static_cast<char>('0' + position % 10);
  Host host = Run(BuildExtraction(ExtractionHeader(TP2), {client}));
  std::vector<int> sequence(251, 0);
  for (int f = 1; f <= 2385; ++f) {
    int position = LineOfField(TP2, f);
    if (position >= 1 && position <= 250) sequence[position] = f;
  }
  ASSERT_FALSE(host.events.empty());
  EXPECT_EQ(host.events.back().kind, -12);  // the name's line was lost
  const int lost = 240;                      // 1 + 239 * 251 + 251 reaches 60000
  ASSERT_EQ(host.events.size(), static_cast<size_t>(250 - lost + 1 + 1));
  for (int position = lost; position <= 250; ++position) {
    const Seen& n = host.events[position - lost];
    EXPECT_EQ(n, (Seen{NOTE_DROPPED, sequence[position], 1 + position, 0, client.text[position]}))
        << "position " << position;
  }
  EXPECT_NE(m_log.find("CltBuff too small"), std::string::npos);
}

TEST_F(Notes, ALibraryWithoutTheCallbackGathersNothing) {
  FieldTexts lossy = With(Base(), {{FIELD_UNREAD, "x"}, {FIELD_GIFI, "3000000000"}});
  Host on = Run(ExtractionByField(TP2, {lossy}), true);
  std::string logOn = m_log;
  Host off = Run(ExtractionByField(TP2, {lossy}), false);
  EXPECT_EQ(on.events.size(), 3u);
  EXPECT_EQ(off.events, (std::vector<Seen>{{-11, 0, 0, 0, ""}}));
  EXPECT_EQ(m_log, logOn);
  EXPECT_FALSE(NotesOn());
}

TEST(NoteDates, DayAndMonthOfTheCalendar) {
  struct {
    const char* text;
    bool calendar;
  } cases[] = {
      {"31-12-2023", true},  {"29-02-2024", true},  {"29-02-2000", true},  {"30-04-2023", true},
      {"31-02-2023", false}, {"29-02-2023", false}, {"29-02-1900", false}, {"31-04-2023", false},
      {"99-99-9999", false}, {"00-01-2023", false}, {"15-13-2023", false}, {"15-00-2023", false},
      {"2023-12-31", false}, {"Dec 31", false},     {"", false},           {"29-02", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCalendarDate(c.text), c.calendar) << c.text;
}

}  // namespace
