// xfert2 as a separate process: transfer --notes (CSV and JSON Lines, lines of the user's
// file also under --resume), the note counts of --report, the summary lines per kind, and
// fields on a small hand-made file, and a quiet run that shows no notes asking for none.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "client_notes.h"
#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/text_lines.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int kTp2 = 1;
constexpr int kName = 2241;
constexpr int kYearEnd = 2385;
constexpr int kUnread = 82;    // carried by TP2, read by no mapping
constexpr int kGifi = 365;     // a GIFI amount

// Client 1 leaves field 82 unread and holds an amount beyond 32 bits; client 2 is
// skipped by its year; client 3 leaves field 82 unread too.
std::string NotedFile() {
  return ExtractionByField(kTp2, {{{kName, "Caf\xe9 Nord Ltd."}, {kYearEnd, "31-12-2023"}, {kUnread, "aside, \"one\""},
                                   {kGifi, "3000000000"}},
                                  {{kName, "Old Harbour Ltd."}, {kYearEnd, "31-12-1985"}},
                                  {{kName, "Third Ltd."}, {kYearEnd, "30-06-2024"}, {kUnread, "aside"}}});
}

long FileLine(int client, int fieldNum) {
  // Header, then blocks of the format's lines and a separator each.
  long block = ClientByField(kTp2, {}).lines + 1;
  return 1 + (client - 1) * block + LineOfField(kTp2, fieldNum);
}

TEST(Xfert2Notes, CsvRowsCountsAndSummary) {
  std::string dir = TestTempDir();
  std::string file = WriteTempFile("noted.txt", NotedFile());
  ChildOutput run = RunChild({kXfert2, "transfer", file, "--db", dir + "/n.db", "--notes", dir + "/n.csv",
                              "--report", dir + "/r.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> rows = TextLines(ReadWholeFile(dir + "/n.csv"));
  ASSERT_EQ(rows.size(), 4u) << ReadWholeFile(dir + "/n.csv");
  EXPECT_EQ(rows[0], "position,first_line,account,name,kind,field,line,value,text");
  EXPECT_EQ(rows[1], "1,2,1,Caf\xc3\xa9 Nord Ltd.,unread,82," + std::to_string(FileLine(1, kUnread)) +
                         ",0,\"aside, \"\"one\"\"\"");
  EXPECT_EQ(rows[2], "1,2,1,Caf\xc3\xa9 Nord Ltd.,number,365," + std::to_string(FileLine(1, kGifi)) +
                         ",2147483647,3000000000");
  long third = FileLine(3, 0) - LineOfField(kTp2, 0) + 1;  // the third block's first line
  EXPECT_EQ(rows[3], "3," + std::to_string(third) + ",2,Third Ltd.,unread,82," +
                         std::to_string(FileLine(3, kUnread)) + ",0,aside");

  std::vector<std::string> report = TextLines(ReadWholeFile(dir + "/r.csv"));
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[1].substr(report[1].size() - 10), ",1,1,0,0,0");
  EXPECT_EQ(report[2].substr(report[2].size() - 10), ",0,0,0,0,0");
  EXPECT_EQ(report[3].substr(report[3].size() - 10), ",1,0,0,0,0");

  std::string summary =
      "xfert2: notes, unread fields: 2 notes in 2 clients; most often field 82 (2)\n"
      "xfert2: notes, numbers beyond 32 bits: 1 note in 1 client\n";
  ASSERT_GE(run.err.size(), summary.size());
  EXPECT_EQ(run.err.substr(run.err.size() - summary.size()), summary) << run.err;
}

TEST(Xfert2Notes, JsonLinesAndTheLinesOfTheUsersFileUnderResume) {
  std::string dir = TestTempDir();
  std::string file = WriteTempFile("noted.txt", NotedFile());
  ChildOutput first = RunChild({kXfert2, "transfer", file, "--db", dir + "/j.db", "--notes", dir + "/all.jsonl"});
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<std::string> all = TextLines(ReadWholeFile(dir + "/all.jsonl"));
  ASSERT_EQ(all.size(), 3u);
  nlohmann::json number = nlohmann::json::parse(all[1]);
  EXPECT_EQ(number["kind"], "number");
  EXPECT_EQ(number["field"], kGifi);
  EXPECT_EQ(number["line"], FileLine(1, kGifi));
  EXPECT_EQ(number["value"], 2147483647);
  EXPECT_EQ(number["text"], "3000000000");
  EXPECT_EQ(number["account"], 1);
  EXPECT_EQ(number["name"], "Caf\xc3\xa9 Nord Ltd.");

  // As if the run had stopped before client 3: --resume hands the library a copy without
  // clients 1 and 2, and the note still gives the line of the user's file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/j.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM xfert2_transferred WHERE position = 3", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ChildOutput resumed = RunChild({kXfert2, "transfer", file, "--db", dir + "/j.db", "--resume", "--notes", dir + "/rest.jsonl"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  std::vector<std::string> rest = TextLines(ReadWholeFile(dir + "/rest.jsonl"));
  ASSERT_EQ(rest.size(), 1u);
  nlohmann::json last = nlohmann::json::parse(rest[0]);
  EXPECT_EQ(last["position"], 3);
  EXPECT_EQ(last["kind"], "unread");
  EXPECT_EQ(last["line"], FileLine(3, kUnread));
  EXPECT_EQ(last["line"], nlohmann::json::parse(all[2])["line"]);
}

// A quiet run with neither a report nor a notes file shows no notes, so the library is
// asked for none: it stores and logs what a run that gathers them does. A quiet run with
// a report still counts them into it.
TEST(Xfert2Notes, AQuietRunGathersNotesOnlyForAReportOrANotesFile) {
  std::string dir = TestTempDir() + "/quiet_notes";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string file = WriteTempFile("noted.txt", NotedFile());
  const std::vector<std::string> cases[] = {
      {"--quiet"}, {"--quiet", "--notes", dir + "/n.csv"}, {"--quiet", "--report", dir + "/r.csv"}, {}};
  std::string rows[4], logs[4];
  for (int i = 0; i < 4; ++i) {
    std::string db = dir + "/q" + std::to_string(i) + ".db", log = dir + "/q" + std::to_string(i) + ".log";
    std::vector<std::string> args = {"env", "XFERT2_TIME32=1700000000", kXfert2, "transfer", file, "--db", db,
                                     "--log", log};
    args.insert(args.end(), cases[i].begin(), cases[i].end());
    ChildOutput run = RunChild(args);
    ASSERT_EQ(run.status, 0) << run.err;
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn,
                                 "SELECT account, year, member_id, record, hex(data) FROM member_record "
                                 "UNION ALL SELECT account, stamp, year, 0, hex(qvdbrec) FROM client ORDER BY 1, 2, 3, 4",
                                 -1, &q, nullptr),
              SQLITE_OK);
    while (sqlite3_step(q) == SQLITE_ROW)
      for (int column = 0; column < 5; ++column)
        rows[i] += reinterpret_cast<const char*>(sqlite3_column_text(q, column)) + std::string("|");
    sqlite3_finalize(q);
    sqlite3_close(conn);
    logs[i] = ReadWholeFile(log);
  }
  ASSERT_FALSE(rows[0].empty());
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(rows[i], rows[0]) << i;
    EXPECT_EQ(logs[i], logs[0]) << i;
  }
  EXPECT_EQ(TextLines(ReadWholeFile(dir + "/n.csv")).size(), 4u);
  std::vector<std::string> report = TextLines(ReadWholeFile(dir + "/r.csv"));
  ASSERT_EQ(report.size(), 4u);
  EXPECT_EQ(report[1].substr(report[1].size() - 10), ",1,1,0,0,0");
  EXPECT_EQ(report[3].substr(report[3].size() - 10), ",1,0,0,0,0");
}

TEST(Xfert2Notes, ANotesFileThatCannotBeMadeIsAUsageError) {
  std::string dir = TestTempDir();
  std::string file = WriteTempFile("noted.txt", NotedFile());
  ChildOutput run = RunChild({kXfert2, "transfer", file, "--db", dir + "/u.db", "--notes", dir + "/no/such/n.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot create the notes file"), std::string::npos) << run.err;
}

TEST(Xfert2Fields, CountsClientsAndWhetherTheMappingReads) {
  std::string dir = TestTempDir();
  // Field 82 holds data in two clients (one of them not transferred), field 2241 in all
  // three; "0" is no data.
  std::string file = WriteTempFile(
      "fields.txt", ExtractionByField(kTp2, {{{kName, "A Ltd."}, {kYearEnd, "31-12-2023"}, {kUnread, "x"}},
                                             {{kName, "B Ltd."}, {kYearEnd, "31-12-1985"}, {kUnread, "y"}},
                                             {{kName, "C Ltd."}, {kYearEnd, "30-06-2024"}, {kGifi, "0"}}}));
  ChildOutput text = RunChild({kXfert2, "fields", file});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            " field  clients  read\n"
            "    82        2  no\n"
            "  2241        3  yes\n"
            "  2385        3  yes\n");
  EXPECT_NE(text.err.find("3 fields hold data in 3 clients (2 transferred); 1 of them"), std::string::npos)
      << text.err;

  ChildOutput json = RunChild({kXfert2, "fields", file, "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  nlohmann::json rows = nlohmann::json::parse(json.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (nlohmann::json{{"field", 82}, {"clients", 2}, {"transferred_clients", 1},
                                     {"unread_clients", 1}, {"read", "no"}}));
  EXPECT_EQ(rows[1]["read"], "yes");
}

TEST(NotesSummaryLines, NameTheFieldsLeftUnreadMostOften) {
  xfert2::NotesSummary summary;
  auto note = [](int kind, int field) {
    xfert2::NoteRow row;
    row.kind = kind;
    row.fieldNum = field;
    return row;
  };
  xfert2::AddClientNotes(&summary, {note(1, 82), note(1, 90), note(3, 2241), note(3, 10)});
  xfert2::AddClientNotes(&summary, {note(1, 90), note(5, 0)});
  xfert2::AddClientNotes(&summary, {note(1, 7), note(1, 90), note(1, 82)});
  EXPECT_EQ(xfert2::FormatNotesSummary(summary),
            "xfert2: notes, unread fields: 6 notes in 3 clients; most often field 90 (3), 82 (2), 7 (1)\n"
            "xfert2: notes, cut texts: 2 notes in 1 client\n"
            "xfert2: notes, dropped lines: 1 note in 1 client\n");
  EXPECT_EQ(xfert2::FormatNotesSummary(xfert2::NotesSummary{}), "");
}

}  // namespace
