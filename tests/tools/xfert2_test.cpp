// Tests of the xfert2 command-line host, run as a separate process: counting,
// transferring the bundled samples and listing the clients transferred, the first new
// account, exit statuses, usage errors, both progress forms and cancelling with Ctrl-C.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

// The path of the program under test comes from the build as a string macro. The tests start it as
// a child process, so they see what a user sees: the exit status, the two output streams and the
// files left behind.
const std::string kXfert2 = QV_XFERT2_PATH;
// Kept without its line end, so a search finds it anywhere in standard error, while a test that
// compares the whole of standard error must add the "\n" itself.
constexpr const char kUsageHint[] = "Run with --help for more information.";

struct SampleCase {
  const char* file;
  int clients;
};
const SampleCase kSamples[] = {{"sample_tp2.txt", 4}, {"sample_ct2.txt", 3}, {"sample_pf2.txt", 4}};

// The counts start at -1, which no run can print, so a comparison made without a parsed line fails
// instead of matching a true zero. Look at found before using them.
struct Summary {
  bool found = false;
  int read = -1, transferred = -1, notTransferred = -1;
};

// The "N clients read, T transferred, U not transferred, S seconds" line.
Summary ParseSummary(const std::string& err) {
  // Static, so the expression is compiled once for all calls. The seconds are matched but not
  // captured, because they change from run to run.
  static const std::regex kLine(
      R"(xfert2: (\d+) clients read, (\d+) transferred, (\d+) not transferred, [0-9.]+ seconds)");
  Summary summary;
  std::smatch m;
  // A missing line is an ordinary result, not an error: tests of refused runs expect found to be
  // false as the sign that no client was gone through. The search accepts the line anywhere, so
  // the text of a whole terminal screen can be passed too.
  if (!std::regex_search(err, m, kLine)) return summary;
  summary.found = true;
  // The groups are digits by the pattern, so stoi has a number to read. "4 clients read, 3
  // transferred, 1 not transferred" gives 4, 3 and 1, and the last two should add up to the first.
  summary.read = std::stoi(m[1]);
  summary.transferred = std::stoi(m[2]);
  summary.notTransferred = std::stoi(m[3]);
  return summary;
}

// A client database whose client table already holds one account (the table as the
// host library defines it).
void MakeDatabaseWithAccount(const std::string& path, long long account) {
  sqlite3* db = nullptr;
  // ASSERT_EQ needs a function returning void and on failure leaves just this helper, not the test
  // that called it. The failure is still recorded against that test.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The number is joined into the statement as text and SQLite keeps it as a 64-bit integer, so
  // accounts far above the 32-bit limit, such as 9000000000000000000, can be planted. The tests
  // depend on the account column; the other values are filler.
  std::string sql =
      "CREATE TABLE IF NOT EXISTS client(account INTEGER PRIMARY KEY, stamp INTEGER, year INTEGER,"
      " qvdbrec BLOB); INSERT INTO client(account, stamp, year, qvdbrec) VALUES (" +
      std::to_string(account) + ", 0, 2023, x'');";
  // EXPECT rather than ASSERT, so the connection is closed below even when the statement fails.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// An extraction file of `clients` one-line blocks, none of them transferable.
std::string TinyClients(int clients) {
  // Each block holds the single text "x" and no name, so a transfer reads it, reports "no name"
  // and stores nothing. That makes long files cheap to build and their outcome known beforehand.
  std::vector<ClientLines> blocks(clients);
  for (ClientLines& block : blocks) block.text[1] = "x";
  return BuildExtraction("#{TP2 V2024", blocks);
}

}  // namespace

TEST(Xfert2Count, PrintsTheLibrarysClientCount) {
  // Standard output is compared whole: the number and one line end, with nothing around it.
  for (const SampleCase& sample : kSamples) {
    ChildOutput run = RunChild({kXfert2, "count", SamplePath(sample.file)});
    EXPECT_EQ(run.status, 0) << sample.file << ": " << run.err;
    EXPECT_EQ(run.out, std::to_string(sample.clients) + "\n") << sample.file;
  }
}

TEST(Xfert2Count, AgreesWithWhatTheTransferReads) {
  // For every case the same bytes go through count and through a dry run, and both must give the
  // number in clients. In the first case separators of five, four and ten # close the blocks a, b
  // and c, which makes 3.
  const struct {
    const char* what;
    std::string bytes;
    int clients;
  } cases[] = {
      // The loader ends a block at a line starting with four #.
      {"four # end a block", "#{TP2 V2024\na\n#####\nb\n####\nc\n##########\n", 3},
      {"empty blocks are no client", "#{TP2 V2024\n#####\n#####\na\n#####\n", 1},
      {"no separator after the last", "#{TP2 V2024\na\n#####\nb\n", 2},
      {"carriage returns", "#{TP2 V2024\ra\r#####\rb\r#####\r", 2},
      {"only a header", "#{TP2 V2024\n", 0},
  };
  // The counter gives each case a file name of its own, agree1.txt onwards. The name matters
  // because the dry run's opening message repeats the path and is checked with it.
  int n = 0;
  for (const auto& c : cases) {
    std::string path = WriteTempFile("agree" + std::to_string(++n) + ".txt", c.bytes);
    ChildOutput count = RunChild({kXfert2, "count", path});
    EXPECT_EQ(count.status, 0) << c.what << ": " << count.err;
    EXPECT_EQ(count.out, std::to_string(c.clients) + "\n") << c.what;
    // A dry run writes nothing to the database, so the cases can share agree.db without one being
    // refused because of an earlier one.
    ChildOutput dry = RunChild({kXfert2, "transfer", path, "--dry-run", "--db", TestTempDir() + "/agree.db"});
    EXPECT_EQ(dry.status, 0) << c.what << ": " << dry.err;
    // The first message is written before the clients are gone through and the second one after.
    // Checking both shows that the number announced is also the number handled.
    EXPECT_NE(dry.err.find("xfert2: " + std::to_string(c.clients) + " clients in " + path), std::string::npos)
        << c.what << ": " << dry.err;
    EXPECT_NE(dry.err.find("xfert2: " + std::to_string(c.clients) + " clients read"), std::string::npos)
        << c.what << ": " << dry.err;
  }
  // A file the transfer reads no client from is refused by both alike.
  for (const std::string& bytes : {std::string("no header\n#####\n"), std::string("\xEF\xBB\xBF#{TP2 V2024\na\n")}) {
    // The first text has no header line at all. The second has a UTF-8 byte order mark before the
    // header, so its first line does not begin with #{ and it is refused as well.
    std::string path = WriteTempFile("refused.txt", bytes);
    ChildOutput count = RunChild({kXfert2, "count", path});
    ChildOutput dry = RunChild({kXfert2, "transfer", path, "--dry-run", "--db", TestTempDir() + "/agree.db"});
    EXPECT_EQ(count.status, 1) << count.err;
    EXPECT_EQ(dry.status, 1) << dry.err;
    // A refused count leaves standard output empty, so a script reading it cannot take the failure
    // for a count of 0.
    EXPECT_EQ(count.out, "");
  }
}

TEST(Xfert2Transfer, ReadsEverySampleClientAndListsTheOnesNotTransferred) {
  for (const SampleCase& sample : kSamples) {
    // Each sample gets a directory of its own, because the log check further down lists the whole
    // directory and must find no log but this run's.
    std::string dir = TestTempDir() + "/" + sample.file + ".d";
    std::filesystem::create_directories(dir);
    std::string db = dir + "/clients.db";
    ChildOutput run = RunChild({kXfert2, "transfer", SamplePath(sample.file), "--db", db});
    ASSERT_EQ(run.status, 0) << sample.file << ": " << run.err;
    EXPECT_TRUE(std::filesystem::exists(db)) << sample.file;

    Summary summary = ParseSummary(run.err);
    // ASSERT here, because the counts below mean nothing without a parsed line. The two parts must
    // add up to the clients read, and at least one client must have been transferred.
    ASSERT_TRUE(summary.found) << sample.file << ": " << run.err;
    EXPECT_EQ(summary.read, sample.clients) << sample.file;
    EXPECT_EQ(summary.transferred + summary.notTransferred, sample.clients) << sample.file;
    ASSERT_GT(summary.transferred, 0) << sample.file;

    // Standard error is a file here: no redrawn line, no line per client, and each client
    // not transferred is named once with its reason.
    EXPECT_EQ(run.err.find("\r"), std::string::npos) << sample.file << ": a bar was drawn";
    EXPECT_EQ(run.err.find("\033"), std::string::npos) << sample.file;
    EXPECT_EQ(run.err.find("client 1/"), std::string::npos) << sample.file << ":\n" << run.err;
    // The pattern starts with a line end and stops before the next one, leaving that one for the
    // following match, so entries on neighbouring lines are all counted. The name may itself hold
    // quotes, since just line ends are excluded from it.
    static const std::regex kNotTransferred("\n  client \\d+, line \\d+, \"[^\n]*\": [^\n]+");
    long listed = std::distance(std::sregex_iterator(run.err.begin(), run.err.end(), kNotTransferred),
                                std::sregex_iterator());
    EXPECT_EQ(listed, summary.notTransferred) << sample.file << ":\n" << run.err;
    EXPECT_EQ(run.out, "") << "the library's log went to the terminal";

    // The library's log is in a file of its own beside the database, named by the summary.
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".log") logs.push_back(dir + "/" + entry.path().filename().string());
    // A run whose library logged nothing leaves no empty log file.
    bool logged = run.err.find("xfert2: the library logged ") != std::string::npos;
    // The size is asserted before logs[0] is used below. The summary's own words decide whether
    // one log file or none is expected.
    ASSERT_EQ(logs.size(), logged ? 1u : 0u) << sample.file << ":\n" << run.err;
    if (logged) {
      // The default log name is the database's name, eight digits, a dash, six digits and .log. It
      // stands beside the database even though --log was not given.
      EXPECT_TRUE(std::regex_match(logs[0], std::regex(".*/clients\\.db\\.\\d{8}-\\d{6}\\.log")))
          << logs[0];
      EXPECT_NE(ReadWholeFile(logs[0]), "");
      EXPECT_NE(run.err.find(" into " + logs[0] + ":\n"), std::string::npos) << run.err;
    }
  }
}

TEST(Xfert2Transfer, SummaryListsTheFirstFiftyClientsNotTransferredAndTheReportThemAll) {
  std::string path = WriteTempFile("sixty.txt", TinyClients(60));
  std::string report = TestTempDir() + "/sixty.csv";
  ChildOutput run =
      RunChild({kXfert2, "transfer", path, "--db", TestTempDir() + "/sixty.db", "--report", report});
  // A run that transfers none of its clients still ends with 0: being left out is a result for a
  // client, not a failure of the run.
  ASSERT_EQ(run.status, 0) << run.err;
  // Each one-line block is two lines (data, separator) after the header.
  EXPECT_NE(run.err.find("xfert2: not transferred (60 clients):\n  client 1, line 2, \"\": no name\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("  client 50, line 100, \"\": no name\n  and 10 more, listed with their reasons in " +
                         report + "\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("client 51,"), std::string::npos) << run.err;
  std::string rows = ReadWholeFile(report);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 61) << rows;  // the header and every client
  // The two empty cells are the account, which was never given, and the name, which the block does
  // not have.
  EXPECT_NE(rows.find("\n60,120,no,,,no name,"), std::string::npos) << rows;
}

TEST(Xfert2Transfer, DefaultDatabaseIsClientsDbInTheCurrentDirectory) {
  std::string dir = TestTempDir() + "/cwd";
  std::filesystem::create_directories(dir);
  // The second argument of RunChild is the child's working directory. With no --db option the
  // database must appear there, and the message names it by its relative path.
  ChildOutput run = RunChild({kXfert2, "transfer", SamplePath("sample_ct2.txt")}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "/clients.db"));
  EXPECT_NE(run.err.find("database clients.db"), std::string::npos) << run.err;
}

// The first new account is the larger of two numbers: the highest account present plus one, and
// --first-account, or 1 when that is absent. With 41 present, "5" still gives 42, while "100"
// gives 100.
TEST(Xfert2Transfer, FirstNewAccountIsAboveEveryAccountInTheDatabase) {
  struct Case {
    long long highest;  // account already in the database, 0 for none
    const char* firstAccount;  // --first-account, null for the default
    long expected;
  };
  const Case cases[] = {
      {0, nullptr, 1}, {0, "500", 500}, {41, nullptr, 42}, {41, "5", 42}, {41, "42", 42},
      {41, "100", 100},
      // Four clients numbered from 2147483644 end exactly at the largest account.
      {2147483643, nullptr, 2147483644},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string db = TestTempDir() + "/accounts" + std::to_string(++n) + ".db";
    // For 0 no file is made, so the run starts without a database and creates it.
    if (c.highest > 0) MakeDatabaseWithAccount(db, c.highest);
    std::vector<std::string> args = {kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", db};
    if (c.firstAccount) args.insert(args.end(), {"--first-account", c.firstAccount});
    ChildOutput run = RunChild(args);
    // The line end belongs to the expected text: without it, an expected 42 would also be found in
    // 420.
    std::string expected = "first new account " + std::to_string(c.expected) + "\n";
    EXPECT_EQ(run.status, 0) << "highest " << c.highest << ": " << run.err;
    EXPECT_NE(run.err.find(expected), std::string::npos)
        << "highest " << c.highest << ", --first-account " << (c.firstAccount ? c.firstAccount : "-")
        << ":\n" << run.err;
  }
}

// Room is needed for all 4 clients read, although one of them is not transferred in the end. From
// 2147483645 they would reach 2147483648, one above the largest account. Highest accounts beyond
// the limit are reported with 2147483648 as the start, as the last case shows.
TEST(Xfert2Transfer, RefusesWhenTheClientsDoNotFitBelowTheLargestAccount) {
  struct Case {
    long long highest;  // account already in the database
    const char* first;  // the first new account it implies
  };
  const Case cases[] = {{2147483644, "2147483645"}, {2147483647, "2147483648"},
                        {9000000000000000000LL, "2147483648"}};
  int n = 0;
  for (const Case& c : cases) {
    std::string db = TestTempDir() + "/full" + std::to_string(++n) + ".db";
    MakeDatabaseWithAccount(db, c.highest);
    ChildOutput run = RunChild({kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", db});
    EXPECT_EQ(run.status, 5) << "highest " << c.highest;
    EXPECT_NE(run.err.find("xfert2: no room for 4 new account numbers from " + std::string(c.first) +
                           " in " + db + " (the largest is 2147483647); transfer into a new database"),
              std::string::npos) << run.err;
    // No summary and no library output together show that the refusal came before the first
    // client, not part of the way through the file.
    EXPECT_FALSE(ParseSummary(run.err).found) << run.err;
    EXPECT_EQ(run.out, "") << "the transfer ran";
  }
}

TEST(Xfert2Transfer, DatabaseInAMissingDirectoryFails) {
  // The missing directories are not created on the user's behalf; the run ends with 5 and names
  // the directory that is absent.
  std::string db = TestTempDir() + "/no/such/dir/clients.db";
  ChildOutput run = RunChild({kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", db});
  EXPECT_EQ(run.status, 5);
  EXPECT_NE(run.err.find("xfert2: cannot use the client database " + db + ": its directory " +
                         TestTempDir() + "/no/such/dir does not exist"),
            std::string::npos)
      << run.err;
}

TEST(Xfert2Transfer, VersionMismatchExitsWithFour) {
  std::string path = WriteTempFile("old.txt", BuildExtraction("#{TP2 V2023", {{{{1, "x"}}}}));
  ChildOutput run = RunChild({kXfert2, "transfer", path, "--db", TestTempDir() + "/v.db"});
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("xfert2: " + path + " was made for another version of the transfer (its "
                         "header reads \"#{TP2 V2023\", this transfer reads V2024)"),
            std::string::npos) << run.err;
  EXPECT_FALSE(ParseSummary(run.err).found) << run.err;
  // The header has to be checked before the database is opened, or a file of the wrong version
  // would leave an empty database behind.
  EXPECT_FALSE(std::filesystem::exists(TestTempDir() + "/v.db")) << "checked after the database was made";
}

TEST(Xfert2Transfer, LogDashKeepsTheLibrarysBytesOnStandardOutput) {
  // The same run with its log in a file: the file holds the same bytes, each client's
  // lines after a line naming it.
  std::string dir = TestTempDir() + "/dash";
  std::filesystem::create_directories(dir);
  // The two runs use separate databases, because a second plain run of the same file into the same
  // database is refused.
  ChildOutput dash = RunChild({kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", dir + "/a.db",
                               "--log", "-"});
  ASSERT_EQ(dash.status, 0) << dash.err;
  ASSERT_NE(dash.out, "");
  // The library ends its lines with a line feed followed by a carriage return. The expected text
  // keeps that order, so a change that tidies line ends on the way out would fail here.
  EXPECT_NE(dash.out.find("\nERROR Cf kw 28806 does not belong in group 28806 \n\r"), std::string::npos)
      << dash.out;
  EXPECT_EQ(dash.out.find("xfert2"), std::string::npos) << dash.out;
  EXPECT_NE(dash.err.find("xfert2: the library logged "), std::string::npos) << dash.err;
  EXPECT_NE(dash.err.find(" onto standard output:\n"), std::string::npos) << dash.err;

  std::string log = dir + "/b.log";
  ChildOutput filed = RunChild({kXfert2, "transfer", SamplePath("sample_tp2.txt"), "--db", dir + "/b.db",
                                "--log", log});
  ASSERT_EQ(filed.status, 0) << filed.err;
  EXPECT_EQ(filed.out, "");
  std::string bytes = ReadWholeFile(log);
  // Taking out the lines that name a client must leave the very bytes the first run put on
  // standard output. Those naming lines are the one thing a log file has in addition.
  std::string named = std::regex_replace(bytes, std::regex("xfert2: client \\d+, line \\d+, \"[^\n]*\"\n"), "");
  EXPECT_EQ(named, dash.out);
  // rfind with start 0 looks at the beginning only, so this asks whether the log starts with the
  // line for client 1.
  EXPECT_EQ(bytes.rfind("xfert2: client 1, line 2, \"Maple Leaf Consulting Inc.\"\n", 0), 0u) << bytes;
}

TEST(Xfert2Args, BadArgumentsGiveAUsageError) {
  const std::string sample = SamplePath("sample_tp2.txt");
  // The accounts 0 and 2147483648 lie just outside the accepted range at either end. The empty
  // list is a call with no arguments at all.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"transfer"},
      {"transfer", sample, "--first-account", "abc"},
      {"transfer", sample, "--first-account", "0"},
      {"transfer", sample, "--first-account", "2147483648"},
      {"transfer", sample, "--db"},
      {"transfer", sample, "--bogus"},
      {"count"},
      {"count", sample, sample},
  };
  std::string dir = TestTempDir();
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += " " + arg;
    std::vector<std::string> argv = {kXfert2};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child runs in dir, where the default database clients.db would appear if a bad command
    // line got as far as opening it. The check after the loop looks for that file.
    ChildOutput run = RunChild(argv, dir);
    EXPECT_NE(run.status, 0) << "xfert2" << shown;
    EXPECT_NE(run.err.find(kUsageHint), std::string::npos) << "xfert2" << shown << ":\n" << run.err;
    EXPECT_EQ(run.out, "") << "xfert2" << shown;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/clients.db")) << "a bad command line opened a database";
}

TEST(Xfert2Args, MisspeltWordsGetASuggestionAndEveryLineItsPrefix) {
  const std::string sample = SamplePath("sample_tp2.txt");
  // A near miss gets one suggestion, and a command with nothing close gets the list of commands.
  // An option with nothing close, such as --zzzzzz, gets no second line. For --reprot=x.csv the
  // suggestion names the option without its value.
  const struct {
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
  } cases[] = {
      {{"trasnfer", sample}, "xfert2: 'trasnfer' is not a command; did you mean 'transfer'?\n"},
      {{"dupm"}, "xfert2: 'dupm' is not a command; did you mean 'dump'?\n"},
      {{"frobnicate"}, "xfert2: 'frobnicate' is not a command; the commands are transfer, count, fields, keywords, dump\n"},
      {{"keywords", "buidl"}, "xfert2: 'buidl' is not a command; did you mean 'build'?\n"},
      {{"transfer", sample, "--dryrun"},
       "xfert2: The following argument was not expected: --dryrun\nxfert2: did you mean '--dry-run'?\n"},
      {{"transfer", sample, "--reprot=x.csv"},
       "xfert2: The following argument was not expected: --reprot=x.csv\nxfert2: did you mean '--report'?\n"},
      {{"dump", "--jsno"}, "xfert2: The following argument was not expected: --jsno\nxfert2: did you mean '--json'?\n"},
      {{"dump", "--acc", "1"},
       "xfert2: The following arguments were not expected: 1 --acc\nxfert2: did you mean '--account'?\n"},
      {{"transfer", sample, "--zzzzzz"}, "xfert2: The following argument was not expected: --zzzzzz\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kXfert2};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildOutput run = RunChild(argv, TestTempDir());
    EXPECT_EQ(run.status, 2) << c.args[0];
    // The whole of standard error is compared, so an additional line or one without the xfert2
    // prefix fails too. Changing the wording of a message means changing it here as well.
    EXPECT_EQ(run.err, c.message + kUsageHint + "\n") << c.args[0];
    EXPECT_EQ(run.out, "");
  }
}

TEST(Xfert2Args, EachCommandsHelpListsTheStatusesItReturns) {
  // The statuses each command's help lists; each is one the command can return, and one
  // that it does return is checked for every command.
  const struct {
    // A command may be two words, such as keywords build, so it is kept as a list and put in front
    // of both --help and the failing arguments.
    std::vector<std::string> command;
    std::set<int> statuses;
    std::vector<std::string> failing;  // arguments that fail
    int failure;
  } cases[] = {
      {{"transfer"}, {0, 1, 2, 4, 5, 130}, {TestTempDir() + "/nothere.txt"}, 1},
      {{"count"}, {0, 1, 2, 4}, {TestTempDir() + "/nothere.txt"}, 1},
      {{"keywords", "build"}, {0, 1, 2}, {TestTempDir() + "/nothere.tsv", "-o", TestTempDir() + "/x.kw"}, 1},
      {{"keywords", "list"}, {0, 1, 2}, {TestTempDir() + "/nothere.kw"}, 1},
      {{"dump"}, {0, 1, 2}, {"--db", TestTempDir() + "/nothere.db"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kXfert2};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    std::vector<std::string> help = argv;
    help.push_back("--help");
    ChildOutput shown = RunChild(help);
    ASSERT_EQ(shown.status, 0) << c.command[0];
    // The search for statuses starts at this heading, so numbers in the option texts above it
    // cannot be taken for statuses.
    size_t at = shown.out.find("Exit statuses:\n");
    ASSERT_NE(at, std::string::npos) << shown.out;
    std::set<int> listed;
    static const std::regex kStatus("\n  (\\d+) +[a-z]");
    std::string tail = shown.out.substr(at);
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), kStatus); it != std::sregex_iterator(); ++it)
      listed.insert(std::stoi((*it)[1]));
    // The sets must be equal: a status missing from the help fails just as one too many does. For
    // example, 130 is expected for transfer and not for count.
    EXPECT_EQ(listed, c.statuses) << c.command.back() << ":\n" << tail;
    std::vector<std::string> failing = argv;
    failing.insert(failing.end(), c.failing.begin(), c.failing.end());
    ChildOutput run = RunChild(failing, TestTempDir());
    EXPECT_EQ(run.status, c.failure) << c.command.back() << ": " << run.err;
    EXPECT_EQ(run.err.rfind("xfert2: ", 0), 0u) << run.err;
    EXPECT_EQ(c.statuses.count(run.status), 1u);
  }
}

// Runs xfert2 with standard error on a terminal (standard output to a file) and
// returns what the terminal showed; the status goes to *status.
std::string OnTerminal(const std::vector<std::string>& args, int* status) {
  // This opens a pseudo-terminal: the test reads the master end, and the child gets the slave end
  // as its standard error. O_NOCTTY keeps the terminal from becoming the test process's own
  // controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  // The slave can be opened only after grantpt and unlockpt. On failure *status is left alone, so
  // callers set it to -1 first; their status check then fails and prints "no terminal".
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  int out = open((TestTempDir() + "/terminal.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = StartChild(args, out, slave);
  // The parent's copy must be closed before reading. While it is open the terminal still has a
  // user, and the read below would not come to an end when the child exits.
  close(slave);
  close(out);
  // Read to the end before waiting for the child: a child that fills the terminal's buffer stops
  // in its write, and waiting for it first would then never finish.
  std::string screen = ReadUntilClosed(master);
  close(master);
  *status = WaitChild(pid);
  return screen;
}

std::vector<std::string> WithTerm(const char* term, std::vector<std::string> args) {
  // Going through env sets TERM for this one child and leaves the environment of the test process
  // as it is.
  std::vector<std::string> all = {"env", std::string("TERM=") + term, kXfert2};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

TEST(Xfert2Progress, OneLineRedrawnOnATerminal) {
  int status = -1;
  std::string screen = OnTerminal(
      WithTerm("xterm", {"transfer", SamplePath("sample_tp2.txt"), "--db", TestTempDir() + "/bar.db"}),
      &status);
  EXPECT_EQ(status, 0) << screen;
  // The first frame is drawn before a client is done and the last one after the fourth, so a short
  // run still shows both an empty and a full bar. The elapsed time is fixed in the first frame and
  // left open in the last.
  EXPECT_NE(screen.find("\r[------------------------------] 0/4 clients, 00:00"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\r[##############################] 4/4 clients, "), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("\033"), std::string::npos) << "an escape sequence was written";
  EXPECT_EQ(screen.find("client 1/4"), std::string::npos) << "line form on a terminal";
  // The terminal turns each line end into CR LF; the client not transferred is named.
  EXPECT_NE(screen.find("xfert2: not transferred (1 client):\r\n  client 3, line 4210, \"Old Harbour"),
            std::string::npos)
      << screen;
  Summary summary = ParseSummary(screen);
  EXPECT_TRUE(summary.found) << screen;
  EXPECT_EQ(summary.read, 4);
}

TEST(Xfert2Progress, AtMostTenFramesASecondOverTenThousandClients) {
  const int kClients = 10000;
  std::string path = WriteTempFile("tenthousand.txt", TinyClients(kClients));
  int status = -1;
  std::string screen =
      OnTerminal(WithTerm("xterm", {"transfer", path, "--db", TestTempDir() + "/frames.db"}), &status);
  // On failure the last 2000 characters are shown; the condition keeps the subtraction from
  // wrapping below zero on a shorter screen.
  ASSERT_EQ(status, 0) << screen.substr(screen.size() > 2000 ? screen.size() - 2000 : 0);
  static const std::regex kSeconds(R"(not transferred, ([0-9.]+) seconds)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(screen, m, kSeconds)) << screen.substr(0, 2000);
  // The time the program itself reports sets the limit below, so a slow machine is allowed more
  // frames in total but not more a second. A run of 1.5 seconds may draw 15 + 2 = 17.
  double seconds = std::stod(m[1]);
  // A frame starts with a lone carriage return; the terminal's CR LF line ends are not frames.
  long frames = 0;
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] == '\r' && (i + 1 == screen.size() || screen[i + 1] != '\n')) ++frames;
  EXPECT_GE(frames, 2);  // the first and the last
  EXPECT_LE(frames, static_cast<long>(seconds * 10) + 2) << seconds << " seconds";
  EXPECT_NE(screen.find("10000/10000 clients, "), std::string::npos);
  // Ten thousand clients at just two bytes each would already reach this limit, so output written
  // for every client cannot slip through.
  EXPECT_LT(screen.size(), 20000u) << "the screen got " << screen.size() << " bytes";
}

TEST(Xfert2Progress, PlainLinesWithoutATerminalOrOnADumbOne) {
  const std::string sample = SamplePath("sample_tp2.txt");
  int status = -1;
  // Two different reasons for plain output are tried: a real terminal that calls itself dumb, and
  // a capable TERM whose standard error is no terminal.
  std::string dumb = OnTerminal(WithTerm("dumb", {"transfer", sample, "--db", TestTempDir() + "/dumb.db"}),
                                &status);
  EXPECT_EQ(status, 0) << dumb;
  ChildOutput piped = RunChild({"env", "TERM=xterm", kXfert2, "transfer", sample, "--db",
                                TestTempDir() + "/piped.db"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  // The terminal's own CR LF line ends are turned into LF first, so a carriage return still
  // present would come from a redrawn line. The other output needs no such change.
  for (const std::string& err : {std::regex_replace(dumb, std::regex("\r\n"), "\n"), piped.err}) {
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    EXPECT_EQ(err.find("\033"), std::string::npos) << err;
    EXPECT_EQ(err.find("] "), std::string::npos) << "a bar was drawn:\n" << err;
    EXPECT_TRUE(ParseSummary(err).found) << err;
  }
}

TEST(Xfert2Cancel, InterruptStopsTheRunAfterTheCurrentClient) {
  const int kClients = 2000;
  std::string path = WriteTempFile("many.txt", TinyClients(kClients));
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // A one-page pipe that nobody drains blocks xfert2 after a few dozen --verbose client
  // lines, so the interrupt surely arrives long before the last client.
  ASSERT_GT(fcntl(pipeFds[1], F_SETPIPE_SZ, 4096), 0);
  std::string outPath = TestTempDir() + "/cancel.out";
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);

  pid_t pid = StartChild({kXfert2, "transfer", path, "--db", TestTempDir() + "/cancel.db", "--verbose"}, out,
                         pipeFds[1]);
  ASSERT_GT(pid, 0);
  // The child holds its own copy of the write end. If this one stayed open, reading to the end
  // would wait for ever on the test's own pipe.
  close(pipeFds[1]);
  close(out);

  // The line announcing the run is written after the handler is in place.
  std::string err;
  // Reading one byte at a time takes no more than the announcement needs. A larger read would make
  // room in the pipe and let the child run further ahead.
  char ch;
  while (err.find("2000 clients in") == std::string::npos && read(pipeFds[0], &ch, 1) == 1) err += ch;
  ASSERT_NE(err.find("2000 clients in"), std::string::npos) << err;
  ASSERT_EQ(kill(pid, SIGINT), 0);
  // Reading on frees the child from the write it is blocked in, so it can finish its current
  // client, see the interrupt and write the closing messages.
  err += ReadUntilClosed(pipeFds[0]);
  close(pipeFds[0]);

  // 130 is 128 plus 2, the number of SIGINT, as shells report an interrupted command.
  EXPECT_EQ(WaitChild(pid), 130) << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
  EXPECT_NE(err.find("xfert2: cancelling after the current client"), std::string::npos);
  Summary summary = ParseSummary(err);
  ASSERT_TRUE(summary.found);
  EXPECT_GE(summary.read, 1);
  // Fewer than all clients must have been read, or the run would have ended by itself and shown
  // nothing about cancelling. The closing message has to give the same number as the summary.
  EXPECT_LT(summary.read, kClients);
  EXPECT_NE(err.find("xfert2: cancelled after " + std::to_string(summary.read) + " of 2000 clients"),
            std::string::npos);
}
