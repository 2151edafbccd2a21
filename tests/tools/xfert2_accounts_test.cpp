// Tests of xfert2 transfer as a separate process: which account each client lands in.
// A client's next year goes to the account of its earlier year, in one file or in a
// later run; the user's checkpoint file is checked before it is used; clients whose
// year is already stored are listed, or left out with --skip-existing; two names under
// one business number are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/host_db.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int kTp2 = 1;

FieldTexts Client(const std::string& name, const std::string& yearEnd, const std::string& key) {
  return {{2241, name}, {2385, yearEnd}, {1996, key}};
}

std::vector<std::string> Transfer(const std::string& file, const std::string& db,
                                  std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {kXfert2, "transfer", file, "--db", db};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

std::string File(const std::string& name, const std::vector<FieldTexts>& clients) {
  return WriteTempFile(name, ExtractionByField(kTp2, clients));
}

// Line numbers of the lines after the header and after each "#####" separator.
std::vector<long> BlockFirstLines(const std::string& bytes) {
  std::vector<long> first;
  long number = 1;
  bool next = true;
  for (size_t at = bytes.find('\n') + 1; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    ++number;
    if (next) first.push_back(number);
    next = bytes.compare(at, end - at, "#####") == 0;
    at = end + 1;
  }
  return first;
}

// The accounts, ascending, whose permanent record of year carries the name (the header
// holds it at offset 8, padded with blanks).
std::vector<int64_t> AccountsNamed(const std::string& db, const std::string& name, int year) {
  return QueryInts(db,
                   "SELECT account FROM member_record WHERE record = 0 AND year = ?1 AND "
                   "rtrim(CAST(substr(data, 9, 60) AS TEXT), ' ') = '" + name + "' ORDER BY account",
                   {year});
}

const FieldTexts kAlpha2023 = Client("Alpha Ltd", "31-12-2023", "111111111RC0001");
const FieldTexts kAlpha2024 = Client("Alpha Ltd", "31-12-2024", "111111111RC0001");
const FieldTexts kBeta2023 = Client("Beta Inc", "30-06-2023", "222222222RC0001");
const FieldTexts kBeta2024 = Client("Beta Inc", "30-06-2024", "222222222RC0001");
const FieldTexts kGamma2024 = Client("Gamma Corp", "31-03-2024", "333333333RC0001");

// The second year of each client lands in its first year's account, whether both years
// come in one file or the second comes in a later run; record 22 of the second year then
// holds the schedules carried forward by the first year followed by the second year's
// statements.
TEST(Xfert2Years, SecondYearLandsInTheFirstYearsAccount) {
  std::string dir = TestTempDir();
  // The statements of Alpha's 2024 return as a run of that year alone stores them.
  std::string aloneDb = dir + "/alone.db";
  ASSERT_EQ(RunChild(Transfer(File("alone.txt", {kAlpha2024}), aloneDb)).status, 0);
  Bytes alone22 = MemberRecord(aloneDb, 1, 2024, 22);
  ASSERT_GT(alone22.size(), 20u);
  Bytes statements(alone22.begin() + 20, alone22.end());

  // Two files, one run after the other.
  std::string db = dir + "/two.db";
  ChildOutput first = RunChild(Transfer(File("y2023.txt", {kAlpha2023, kBeta2023}), db));
  ASSERT_EQ(first.status, 0) << first.err;
  Bytes carried = MemberRecord(db, 1, 2024, 22);
  EXPECT_EQ(carried, MemberRecord(db, 1, 2023, 23));
  ChildOutput second = RunChild(Transfer(File("y2024.txt", {kAlpha2024, kBeta2024, kGamma2024}), db));
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(AccountsNamed(db, "Alpha Ltd", 2024), (std::vector<int64_t>{1}));
  EXPECT_EQ(AccountsNamed(db, "Beta Inc", 2024), (std::vector<int64_t>{2}));
  EXPECT_EQ(AccountsNamed(db, "Gamma Corp", 2024), (std::vector<int64_t>{3}));
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), 3);
  EXPECT_EQ(QueryInts(db, "SELECT year FROM member_record WHERE account = 1 AND record = 23 ORDER BY year"),
            (std::vector<int64_t>{2023, 2024}));
  EXPECT_EQ(QueryInts(db, "SELECT year FROM member_record WHERE account = 2 AND record = 23 ORDER BY year"),
            (std::vector<int64_t>{2023, 2024}));
  Bytes expected = carried;
  expected.insert(expected.end(), statements.begin(), statements.end());
  EXPECT_EQ(MemberRecord(db, 1, 2024, 22), expected);
  // Nothing of the second file was stored already, so the summary notes nothing.
  EXPECT_EQ(second.err.find("already stored"), std::string::npos) << second.err;
  // Nothing was written into the current directory.
  EXPECT_FALSE(std::filesystem::exists(dir + "/CHKPT"));

  // One file holding both years.
  std::string oneDb = dir + "/one.db";
  ChildOutput one = RunChild(Transfer(File("both.txt", {kAlpha2023, kAlpha2024}), oneDb));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(QueryInts(oneDb, "SELECT account FROM client"), (std::vector<int64_t>{1}));
  // Its own run's header (the stamp is the run's): the 2023 schedules, then the statements.
  Bytes oneExpected = MemberRecord(oneDb, 1, 2023, 23);
  oneExpected.insert(oneExpected.end(), statements.begin(), statements.end());
  EXPECT_EQ(MemberRecord(oneDb, 1, 2024, 22), oneExpected);
}

// A client whose business number and year the database holds already: listed before a
// dry run, named with both accounts after a run, and left out with --skip-existing.
TEST(Xfert2Years, ClientsWhoseYearIsStoredAreListedOrLeftOut) {
  std::string dir = TestTempDir();
  std::string db = dir + "/c.db";
  ASSERT_EQ(RunChild(Transfer(File("y2023.txt", {kAlpha2023, kBeta2023}), db)).status, 0);
  std::string again = File("again.txt", {kGamma2024, kAlpha2023, kBeta2024});
  // Client 2 of again.txt (line 2 + the first block's lines) is Alpha's 2023 return.
  std::string stored = "client 2 (line " + std::to_string(BlockFirstLines(ReadWholeFile(again))[1]) + ") ";
  std::string what = "of " + again + ", business number 111111111RC0001, year 2023, is already stored in account 1";

  ChildOutput dry = RunChild(Transfer(again, db, {"--dry-run"}));
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.err.find("xfert2: dry run: " + stored), std::string::npos) << dry.err;
  EXPECT_NE(dry.err.find(what + "; the transfer stores it again as a new client (--skip-existing leaves it out)"),
            std::string::npos)
      << dry.err;
  EXPECT_EQ(dry.err.find("222222222RC0001, year"), std::string::npos) << "Beta's 2024 is new:\n" << dry.err;

  std::string skipDb = dir + "/skip.db";
  std::filesystem::copy_file(db, skipDb);
  ChildOutput skip = RunChild(Transfer(again, skipDb, {"--skip-existing"}));
  ASSERT_EQ(skip.status, 0) << skip.err;
  EXPECT_NE(skip.err.find("xfert2: leaving out " + stored), std::string::npos) << skip.err;
  EXPECT_NE(skip.err.find("2 clients read, 2 transferred"), std::string::npos) << skip.err;
  EXPECT_EQ(QueryRows(skipDb, "SELECT 1 FROM client"), 3);  // Gamma new, Beta into account 2
  EXPECT_EQ(QueryRows(skipDb, "SELECT 1 FROM member_record WHERE account = 1 AND record = 23"), 1);

  ChildOutput run = RunChild(Transfer(again, db));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("xfert2: " + stored), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(what + " of " + db + "; it was stored again as a new client in account 4"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), 4);
}

TEST(Xfert2Years, TwoNamesUnderOneBusinessNumberAreReported) {
  std::string file = File("names.txt", {Client("Alpha Ltd", "31-12-2023", "444444444RC0001"),
                                        Client("ALPHA LTD", "31-12-2024", "444444444rc0001"),
                                        Client("Omega Holdings", "31-12-2025", "444444444RC0001")});
  ChildOutput run = RunChild(Transfer(file, TestTempDir() + "/n.db"));
  ASSERT_EQ(run.status, 0) << run.err;
  // The case of a name does not make it another; the line of each block is given.
  std::vector<long> first = BlockFirstLines(ReadWholeFile(file));
  ASSERT_EQ(first.size(), 3u);
  long omegaLine = first[2];
  EXPECT_NE(run.err.find("xfert2: business number 444444444RC0001 has two names in " + file +
                         ": \"Alpha Ltd\" (client 1 (line 2)) and \"Omega Holdings\" (client 3 (line " +
                         std::to_string(omegaLine) + "))"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("ALPHA LTD\" ("), std::string::npos) << run.err;
}

// Clients far apart in the file clash as neighbours do: each name new for its key after
// the key's first client is reported once, paired with that first client, in file order;
// a name seen before under the key, in any case, is none.
TEST(Xfert2Years, NameClashesAcrossTheWholeFileAreReportedInOrder) {
  const struct {
    const char* name;
    const char* key;
  } named[] = {
      {"Alpha Ltd", "555555555RC0001"},      {"ALPHA LTD", "555555555rc0001"},
      {"Beta Inc", "666666666RC0001"},       {"Omega Holdings", "555555555RC0001"},
      {"Beta Two Inc", "666666666RC0001"},   {"omega holdings", "555555555RC0001"},
      {"Zeta Corp", "555555555RC0001"},      {"Beta Inc", "666666666rc0001"},
  };
  std::vector<FieldTexts> clients;
  std::vector<int> positions;  // of each named client
  for (size_t i = 0; i < std::size(named); ++i) {
    for (int filler = 0; filler < 150; ++filler)
      clients.push_back(Client("Filler " + std::to_string(clients.size()), "31-12-2023",
                               std::to_string(700000000 + clients.size()) + "RC0001"));
    clients.push_back(Client(named[i].name, "31-12-2023", named[i].key));
    positions.push_back(static_cast<int>(clients.size()));
  }
  std::string file = File("far_names.txt", clients);
  ChildOutput run = RunChild(Transfer(file, TestTempDir() + "/far_names.db"));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<long> first = BlockFirstLines(ReadWholeFile(file));
  ASSERT_EQ(first.size(), clients.size());
  auto where = [&](size_t i) {
    return "client " + std::to_string(positions[i]) + " (line " + std::to_string(first[positions[i] - 1]) + ")";
  };
  // (first client, other client) of each clash, by index into named.
  const std::pair<size_t, size_t> clashes[] = {{0, 3}, {2, 4}, {0, 6}};
  std::string expected;
  for (auto [a, b] : clashes)
    expected += std::string("xfert2: business number ") + named[b].key + " has two names in " + file +
                ": \"" + named[a].name + "\" (" + where(a) + ") and \"" + named[b].name + "\" (" +
                where(b) + "); check that they are the same corporation\n";
  size_t at = run.err.find("xfert2: business number ");
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.substr(at, expected.size()), expected) << run.err;
  EXPECT_EQ(run.err.find("xfert2: business number ", at + expected.size()), std::string::npos) << run.err;
}

// CHKPT in the current directory is checked against the database before anything is
// written: each bad one stops the run with status 1, naming the file, the line and why.
TEST(Xfert2Checkpoint, BadCheckpointsAreRefusedBeforeAnythingIsWritten) {
  std::string dir = TestTempDir();
  std::string db = dir + "/c.db";
  ASSERT_EQ(RunChild(Transfer(File("first.txt", {kAlpha2023}), db)).status, 0);
  std::string file = File("next.txt", {kBeta2024});
  struct Case {
    const char* what;
    std::string checkpoint;
    std::string message;
  } cases[] = {
      {"account 0", "7 1 555555555\n0 1 666666666\n", "CHKPT:2: account 0 is not an account number"},
      {"account -5", "-5 1 666666666\n", "CHKPT:1: account -5 is not an account number"},
      {"account twice", "8 1 666666666\n\n8 2 777777777\n", "CHKPT:3: account 8 is listed twice (first on line 1)"},
      {"another client's account", "2 1 123456789RC0001\n1 1 222222222RC0001\n",
       "CHKPT:2: account 1 is held in the client database by business number 111111111RC0001, not by "
       "222222222RC0001"},
  };
  int64_t rows = QueryRows(db, "SELECT 1 FROM member_record");
  for (const Case& c : cases) {
    std::string cwd = dir + "/case" + std::to_string(&c - cases);
    std::filesystem::create_directories(cwd);
    std::ofstream(cwd + "/CHKPT") << c.checkpoint;
    ChildOutput run = RunChild(Transfer(file, db), cwd);
    EXPECT_EQ(run.status, 1) << c.what << ":\n" << run.err;
    EXPECT_NE(run.err.find("xfert2: the checkpoint file in the current directory cannot be used: " + c.message),
              std::string::npos)
        << c.what << ":\n" << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(QueryRows(db, "SELECT 1 FROM member_record"), rows) << c.what;
    EXPECT_EQ(QueryRows(db, "SELECT 1 FROM xfert2_transferred"), 1) << c.what;
  }
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), 1);

  // A good line of the user's own is used, and new accounts start above it.
  std::string cwd = dir + "/good";
  std::filesystem::create_directories(cwd);
  std::ofstream(cwd + "/CHKPT") << "40 1234 222222222RC0001\n";
  ChildOutput run = RunChild(Transfer(File("good.txt", {kBeta2024, kGamma2024}), db, {"--log", "-"}), cwd);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(AccountsNamed(db, "Beta Inc", 2024), (std::vector<int64_t>{40}));
  EXPECT_EQ(AccountsNamed(db, "Gamma Corp", 2024), (std::vector<int64_t>{41}));
  EXPECT_EQ(QueryInt(db, "SELECT stamp FROM client WHERE account = 40"), 1234);
  EXPECT_NE(run.out.find("Read 2 account numbers from old check point file"), std::string::npos) << run.out;
}

}  // namespace
