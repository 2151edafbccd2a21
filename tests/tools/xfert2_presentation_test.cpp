// The texts xfert2 shows: the progress line, the summary's lists, the log's counts by
// message form, and the suggestions for misspelt words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_suggest.h"
#include "library_log.h"
#include "progress.h"
#include "run_summary.h"

namespace {

// The bar fills in proportion to done over total (5 of 10 at width 10 gives five marks), and a
// width of 0 leaves it out. Time left is the remaining clients divided by the rate: 1200 in 3.43 s
// is about 350/s, so the other 8800 need about 25 s.
TEST(ProgressText, DoneOfAllRateAndTimeLeft) {
  const struct {
    // On a resumed run done includes clients of earlier runs, so the rate comes from doneNow. With
    // 600 done but 100 of them now in 10 s, the rate is 10.0/s and the 400 left take 40 s;
    // dividing 600 by 10 would promise about 7 s.
    int done, total, doneNow;
    double seconds;
    int width;
    const char* shown;
  } cases[] = {
      {0, 4, 0, 0, 30, "[------------------------------] 0/4 clients, 00:00"},
      {1200, 10000, 1200, 3.43, 0, "1200/10000 clients, 350/s, 00:03, 00:25 left"},
      {5, 10, 5, 2, 10, "[#####-----] 5/10 clients, 2.5/s, 00:02, 00:02 left"},
      // A resumed run: the rate counts only this run's clients.
      {600, 1000, 100, 10, 0, "600/1000 clients, 10.0/s, 00:10, 00:40 left"},
      // Done: no time left; more done than announced counts as all.
      {4, 4, 4, 0.5, 4, "[####] 4/4 clients, 8.0/s, 00:00"},
      {7, 4, 7, 1, 0, "7/7 clients, 7.0/s, 00:01"},
      // Less than a tenth of a second gives no rate.
      {3, 9, 3, 0.05, 0, "3/9 clients, 00:00"},
      {1, 3600, 1, 1, 0, "1/3600 clients, 1.0/s, 00:01, 59:59 left"},
      {1, 7201, 1, 1, 0, "1/7201 clients, 1.0/s, 00:01, 2:00:00 left"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xfert2::FormatProgress(c.done, c.total, c.doneNow, c.seconds, c.width), c.shown) << c.shown;
}

// The bar needs a terminal whose TERM is neither unset, empty nor "dumb"; otherwise progress comes
// as lines. Either quiet or verbose turns progress off, even on a terminal that could show the
// bar.
TEST(ProgressText, TheFormFollowsTheTerminal) {
  using xfert2::ProgressMode;
  const struct {
    bool quiet, verbose, terminal;
    const char* term;
    ProgressMode mode;
  } cases[] = {
      {false, false, true, "xterm-256color", ProgressMode::kBar},
      {false, false, true, "dumb", ProgressMode::kLines},
      {false, false, true, nullptr, ProgressMode::kLines},
      {false, false, true, "", ProgressMode::kLines},
      {false, false, false, "xterm", ProgressMode::kLines},
      {true, false, true, "xterm", ProgressMode::kNone},
      {false, true, true, "xterm", ProgressMode::kNone},
  };
  // A null term is printed as (unset), so a failure there can be told from the case with an empty
  // string.
  for (const auto& c : cases)
    EXPECT_EQ(xfert2::ChooseProgressMode(c.quiet, c.verbose, c.terminal, c.term), c.mode)
        << c.quiet << c.verbose << c.terminal << (c.term ? c.term : "(unset)");
}

// An empty reason makes a transferred client with account 41; any other text makes one not
// transferred, with account -1. The name is given as stored Windows-1252 bytes, not UTF-8.
xfert2::ClientRow Row(int position, long line, const std::string& name, const std::string& reason) {
  xfert2::ClientRow row;
  row.position = position;
  row.firstLine = line;
  row.name = name;
  row.reason = reason;
  row.transferred = reason.empty();
  row.account = reason.empty() ? 41 : -1;
  return row;
}

TEST(SummaryText, ClientLinesAndTheListOfClientsNotTransferred) {
  // The literal is split after \xE9 because a hex escape would otherwise take the following "e" as
  // another digit. Quotes inside the name come out with a backslash, since the name itself is
  // shown in quotes.
  EXPECT_EQ(xfert2::ClientLine(Row(3, 57, "Lt\xE9" "e \"A\"", ""), 4), "client 3/4, line 57, \"Lt\xC3\xA9" "e \\\"A\\\"\": account 41");
  EXPECT_EQ(xfert2::ClientLine(Row(2, 21, "", "no name"), 4), "client 2/4, line 21, \"\": not transferred: no name");

  // With nobody left out the text is empty, without even a heading.
  EXPECT_EQ(xfert2::FormatNotTransferred({}, 0, ""), "");
  std::vector<xfert2::ClientRow> rows = {Row(2, 21, "", "no name"), Row(5, 99, "Bell\x07", "no year-end date"),
                                         Row(9, 180, "Old", "year-end date 31-12-1985: year 1985 is not transferred")};
  EXPECT_EQ(xfert2::FormatNotTransferred(rows, 3, ""),
            "xfert2: not transferred (3 clients):\n"
            "  client 2, line 21, \"\": no name\n"
            "  client 5, line 99, \"Bell\\x07\": no year-end date\n"
            "  client 9, line 180, \"Old\": year-end date 31-12-1985: year 1985 is not transferred\n");
  // The remainder is the count less the rows given, 3 - 1 = 2, and the closing line names the
  // report when there is one. With an empty report path it points to the --report option instead.
  EXPECT_EQ(xfert2::FormatNotTransferred({rows[0]}, 3, "run.csv"),
            "xfert2: not transferred (3 clients):\n"
            "  client 2, line 21, \"\": no name\n"
            "  and 2 more, listed with their reasons in run.csv\n");
  EXPECT_EQ(xfert2::FormatNotTransferred({rows[0], rows[1]}, 3, ""),
            "xfert2: not transferred (3 clients):\n"
            "  client 2, line 21, \"\": no name\n"
            "  client 5, line 99, \"Bell\\x07\": no year-end date\n"
            "  and 1 more, listed with their reasons by --report FILE\n");
  // The count is the run's, not the rows': the run keeps only the ones it lists.
  EXPECT_EQ(xfert2::FormatNotTransferred({rows[0]}, 1234, ""),
            "xfert2: not transferred (1,234 clients):\n"
            "  client 2, line 21, \"\": no name\n"
            "  and 1,233 more, listed with their reasons by --report FILE\n");
}

TEST(LogText, CountsByMessageFormMostFrequentFirst) {
  xfert2::LibraryLog log;
  log.path = "clients.db.20260101-120000.log";
  // The total equals the sum of the counts per form below, 10,047.
  log.lines = 9043 + 1001 + 2 + 1;
  log.forms = {{"ERROR Cf kw 28806 does not belong in group 28806", 9043},
               {"ACCOUNTTABLESIZE exceeded! Remove old file CHKPT ?", 1001},
               {"Read 2 account numbers from old check point file", 2},
               {"Failed BSearch 7-\x1B", 1}};
  // The limit of 3 applies to message forms, not lines: the fourth form is folded into the closing
  // line.
  EXPECT_EQ(xfert2::FormatLogSummary(log, 3),
            "xfert2: the library logged 10,047 lines into clients.db.20260101-120000.log:\n"
            "  9,043 \xC3\x97 ERROR Cf kw 28806 does not belong in group 28806\n"
            "  1,001 \xC3\x97 ACCOUNTTABLESIZE exceeded! Remove old file CHKPT ?\n"
            "  2 \xC3\x97 Read 2 account numbers from old check point file\n"
            "  and 1 other message form\n");
  // Leaves the form with the raw escape byte, which must be shown as \x1B, and exercises the
  // singular "1 line".
  log.forms.erase("ERROR Cf kw 28806 does not belong in group 28806");
  log.forms.erase("ACCOUNTTABLESIZE exceeded! Remove old file CHKPT ?");
  log.forms.erase("Read 2 account numbers from old check point file");
  log.lines = 1;
  log.path.clear();
  log.toStdout = true;
  EXPECT_EQ(xfert2::FormatLogSummary(log, 10),
            "xfert2: the library logged 1 line onto standard output:\n  1 \xC3\x97 Failed BSearch 7-\\x1B\n");
  // A log without lines gives no summary at all.
  EXPECT_EQ(xfert2::FormatLogSummary(xfert2::LibraryLog{}, 10), "");

  const struct {
    long n;
    const char* grouped;
  } numbers[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {9043, "9,043"}, {1234567, "1,234,567"}, {-4500, "-4,500"}};
  for (const auto& c : numbers) EXPECT_EQ(xfert2::GroupedNumber(c.n), c.grouped);
  // Compares the 15 characters up to the dot after the database path; what follows is left
  // unchecked.
  EXPECT_EQ(xfert2::DefaultLogPath("dir/clients.db", 0).substr(0, 15), "dir/clients.db.");
}

// An empty result means no suggestion. Distance alone doesn't decide: "trans" is three edits from
// "transfer" and "dx" three from "dump", yet just the first gets a suggestion.
TEST(Suggestions, CloseWordsOnly) {
  const std::vector<std::string> commands = {"transfer", "count", "keywords", "dump"};
  const struct {
    const char* word;
    const char* meant;
  } cases[] = {{"trasnfer", "transfer"}, {"tranfser", "transfer"}, {"cuont", "count"}, {"dupm", "dump"},
               {"keyword", "keywords"}, {"trans", "transfer"}, {"frobnicate", ""}, {"x", ""}, {"dx", ""}};
  for (const auto& c : cases) EXPECT_EQ(xfert2::ClosestWord(c.word, commands), c.meant) << c.word;
  EXPECT_EQ(xfert2::EditDistance("kitten", "sitting"), 3u);
  // Swapping two neighbouring letters costs one edit, not two, which keeps slips such as "cuont"
  // close to "count".
  EXPECT_EQ(xfert2::EditDistance("ab", "ba"), 1u);
  EXPECT_EQ(xfert2::EditDistance("", "abc"), 3u);
}

}  // namespace
