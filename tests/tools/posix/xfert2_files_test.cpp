// Tests of xfert2 as a separate process and its files (POSIX: pipes, devices, file-size
// limits and users): one transfer at a time per
// database while dump goes on reading, pipes and devices refused without hanging, outputs
// that would overwrite an input refused, a file-size limit handled as a full disk, and
// the messages for a read-only or locked database.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "qvrflat/qvrflat.h"
#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/host_db.h"

namespace {

// Some cases start the tool from another working directory, so this path has to hold from there
// too.
const std::string kXfert2 = QV_XFERT2_PATH;
const std::string kKeywords = std::string(QV_BINARY_DIR) + "/tools/xfert2/t2.kw";
constexpr int kTp2 = 1;

// Builds the argument list only; the caller runs it, as it stands or through Unprivileged. The
// extra options come last. The timeout command ends a hung run after 60 seconds with status 124,
// which none of the callers expects, so a hang shows as a failed status check and does not stall
// the tests.
std::vector<std::string> Transfer(const std::string& file, const std::string& db,
                                  std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"timeout", "60", kXfert2, "transfer", file, "--db", db};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// n clients, each with a business number of its own.
std::string ManyClients(int n) {
  std::vector<FieldTexts> clients;
  // Client 0 gets 500000000 and client 399 gets 500000399. Equal n gives equal bytes, so writing
  // the file again yields the same extraction file with the same digest.
  for (int i = 0; i < n; ++i)
    clients.push_back({{2241, "Client " + std::to_string(i)}, {2385, "31-12-2024"}, {1996, std::to_string(500000000 + i)}});
  return ExtractionByField(kTp2, clients);
}

// Every account holds one client: one permanent record name per account and year.
void ExpectOneClientPerAccount(const std::string& db, int clients) {
  // QueryRows gives the number of rows a query returns, so selecting a constant counts the table.
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), clients);
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM xfert2_transferred WHERE transferred = 1"), clients);
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client WHERE account NOT IN (SELECT account FROM xfert2_transferred)"), 0);
  // SQLite's substr counts from 1, so positions 9 to 68 are compared. Two runs writing into one
  // account would leave two different names for the same account and year; such a group has a
  // distinct count of 2 and comes back as a row.
  EXPECT_EQ(QueryRows(db, "SELECT account FROM member_record WHERE record = 0 GROUP BY account, year "
                          "HAVING count(DISTINCT substr(data, 9, 60)) > 1"),
            0);
}

TEST(Xfert2OneWriter, ASecondTransferWaitsThenStopsWhileDumpReads) {
  std::string db = TestTempDir() + "/c.db";
  ASSERT_EQ(RunChild(Transfer(SamplePath("sample_tp2.txt"), db)).status, 0);
  // Taken as the base for the later counts, so they do not depend on how many clients the sample
  // holds.
  int64_t stored = QueryRows(db, "SELECT 1 FROM client");
  // This process holds the database for writing, as a running transfer does.
  ASSERT_EQ(QvHost_LockWriter(db.c_str(), 0), 0);
  auto start = std::chrono::steady_clock::now();
  ChildOutput second = RunChild(Transfer(WriteTempFile("other.txt", ManyClients(3)), db));
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Dump has to run before the writer lock is given back; afterwards it would prove nothing about
  // reading during a transfer.
  ChildOutput dump = RunChild({kXfert2, "dump", "--db", db, "--list"});
  QvHost_UnlockWriter(db.c_str());
  EXPECT_EQ(second.status, 2) << second.err;
  EXPECT_NE(second.err.find("xfert2: another transfer is running into the client database " + db),
            std::string::npos)
      << second.err;
  // The second transfer must have kept trying for a while: a refusal at the first failed attempt
  // would return well below 2.5 seconds.
  EXPECT_GE(waited, 2.5);
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), stored);
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("Maple Leaf Consulting Inc."), std::string::npos) << dump.out;
  // Given back, the database takes the transfer.
  EXPECT_EQ(RunChild(Transfer(WriteTempFile("other.txt", ManyClients(3)), db)).status, 0);
  // The refused run and this one were given the same three clients. They count once, so the
  // refusal left none of them behind.
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), stored + 3);
}

TEST(Xfert2OneWriter, TwoTransfersStartedTogetherLeaveOneRunsClients) {
  // With 400 clients the first run may well still be busy when the second starts, which is the
  // overlap wanted here.
  std::string file = WriteTempFile("many.txt", ManyClients(400));
  for (const char* second : {"--resume", "--again"}) {
    SCOPED_TRACE(second);
    // Each round gets a database of its own, such as two--resume.db, so the first round's clients
    // do not disturb the second's counts.
    std::string db = TestTempDir() + "/two" + second + ".db";
    int errA[2], errB[2];
    ASSERT_EQ(pipe(errA), 0);
    ASSERT_EQ(pipe(errB), 0);
    std::vector<std::string> a = {kXfert2, "transfer", file, "--db", db, "-q"};
    std::vector<std::string> b = {kXfert2, "transfer", file, "--db", db, "-q", second};
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t first = StartChild(a, devNull, errA[1]);
    // The head start lets the first run take the database, and the check that it ends with status
    // 0 relies on that.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pid_t later = StartChild(b, devNull, errB[1]);
    close(devNull);
    // The parent must give up its own write ends. A pipe reports its end only when the last writer
    // has closed it, so an end left open here would keep ReadUntilClosed waiting forever.
    close(errA[1]);
    close(errB[1]);
    // Each child holds the other's pipe too: both are read at once.
    std::string textB;
    // Either pipe ends only when both children are gone. If the first were read to its end before
    // the second, a later run that filled its own pipe would block on writing, never exit, and so
    // keep the first pipe open as well.
    std::thread readB([&] { textB = ReadUntilClosed(errB[0]); });
    std::string textA = ReadUntilClosed(errA[0]);
    readB.join();
    close(errA[0]);
    close(errB[0]);
    int statusA = WaitChild(first), statusB = WaitChild(later);
    EXPECT_EQ(statusA, 0) << textA;
    // The later one waited for the first and then found the file handled (--resume), or
    // found it still running; with --again it may have run after it.
    if (std::string(second) == "--resume") {
      EXPECT_TRUE(statusB == 0 || statusB == 2) << textB;
      ExpectOneClientPerAccount(db, 400);
    } else if (statusB == 2) {
      EXPECT_NE(textB.find("another transfer is running"), std::string::npos) << textB;
      ExpectOneClientPerAccount(db, 400);
    } else {
      EXPECT_EQ(statusB, 0) << textB;
      // Clearing for --again removes the file's ledger rows but not the clients already stored, so
      // two full runs leave 400 + 400 clients. The ledger then holds one run's rows only, which is
      // why the per-account check is not used here.
      EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), 800);
    }
  }
}

// Pipes and devices are refused before anything reads them, so nothing hangs (each run
// is given 20 seconds).
TEST(Xfert2SpecialFiles, PipesAndDevicesAreRefusedWithoutHanging) {
  std::string dir = TestTempDir();
  std::string fifo = dir + "/fifo";
  // Opening a pipe without a writer blocks, and /dev/zero never reaches an end, so a tool that
  // opened or read either one would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string sample = SamplePath("sample_tp2.txt");
  std::string chkptDir = dir + "/zero";
  std::filesystem::create_directories(chkptDir);
  // The checkpoint is looked up as CHKPT in the working directory, so these two cases differ from
  // a normal transfer only in where they run. The link also shows that the check looks at what a
  // link leads to.
  std::filesystem::create_symlink("/dev/zero", chkptDir + "/CHKPT");
  std::string fifoDir = dir + "/fifo-chkpt";
  std::filesystem::create_directories(fifoDir);
  ASSERT_EQ(mkfifo((fifoDir + "/CHKPT").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string cwd;
    int status;
    // Searched for as a part of the error output, so the checkpoint cases need only the end of the
    // message.
    std::string message;
  } cases[] = {
      {"count of a device", {kXfert2, "count", "/dev/zero"}, "", 1,
       "xfert2: cannot read the extraction file /dev/zero: it is a device, not a regular file"},
      {"count of a pipe", {kXfert2, "count", fifo}, "", 1,
       "xfert2: cannot read the extraction file " + fifo + ": it is a pipe, not a regular file"},
      {"extraction file a device", {kXfert2, "transfer", "/dev/zero", "--db", dir + "/a.db"}, "", 1,
       "xfert2: cannot read the extraction file /dev/zero: it is not a regular file"},
      {"keyword file a pipe", {kXfert2, "transfer", sample, "--db", dir + "/b.db", "--keywords", fifo}, "", 1,
       "xfert2: cannot read the keyword file " + fifo + ": it is a pipe, not a regular file"},
      {"keyword file a device", {kXfert2, "transfer", sample, "--db", dir + "/c.db", "--keywords", "/dev/zero"},
       "", 1, "xfert2: cannot read the keyword file /dev/zero: it is a device, not a regular file"},
      {"checkpoint a device", {kXfert2, "transfer", sample, "--db", dir + "/d.db"}, chkptDir, 1,
       "CHKPT: it is not a regular file"},
      {"checkpoint a pipe", {kXfert2, "transfer", sample, "--db", dir + "/e.db"}, fifoDir, 1,
       "CHKPT: it is not a regular file"},
  };
  for (const Case& c : cases) {
    // The cases name the tool directly and not through Transfer, so this shorter limit is the only
    // one in force.
    std::vector<std::string> args = {"timeout", "20"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ChildOutput run = RunChild(args, c.cwd);
    EXPECT_EQ(run.status, c.status) << c.what << ":\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ":\n" << run.err;
  }
  // The refusal must come before the database is created. Each transfer case has its own database
  // name, so a file left behind points to its case.
  for (const char* db : {"/a.db", "/b.db", "/c.db", "/d.db", "/e.db"})
    EXPECT_FALSE(std::filesystem::exists(dir + db)) << db;
}

// An output option naming an input, the database or another output is refused with
// status 2 and every file stays as it was.
TEST(Xfert2Outputs, AnOutputNamingAnInputIsRefused) {
  std::string dir = TestTempDir();
  // Copies of the sample and the keyword file are used, because a run that failed to refuse would
  // overwrite them.
  std::string file = WriteTempFile("f.txt", ReadWholeFile(SamplePath("sample_tp2.txt")));
  std::string kw = WriteTempFile("t2.kw", ReadWholeFile(kKeywords));
  std::string db = dir + "/c.db";
  // This gives the database real content, so that a log written over it would change its bytes.
  ASSERT_EQ(RunChild(Transfer(file, db, {"--keywords", kw})).status, 0);
  std::string cwd = dir + "/cwd";
  std::filesystem::create_directories(cwd);
  // The stream is a temporary, closed at the end of this statement, so the line is on disk before
  // a run starts. The tool knows this file by its relative name while --report gives the full
  // path, so comparing the two texts would not find the clash.
  std::ofstream(cwd + "/CHKPT") << "1 1 123456789RC0001\n";
  std::string dbBytes = ReadWholeFile(db), fileBytes = ReadWholeFile(file), kwBytes = ReadWholeFile(kw);
  // Going up and back down, as in x/../x/f.txt, reaches the same file by a different text.
  std::string other = dir + "/../" + std::filesystem::path(dir).filename().string() + "/f.txt";  // another spelling
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::string message;
  } cases[] = {
      {"report over the extraction file", {"--report", file},
       "xfert2: --report " + file + " names the extraction file " + file},
      {"report under another spelling", {"--report", other},
       "xfert2: --report " + other + " names the extraction file " + file},
      {"JSON report over the keyword file", {"--report-json", kw},
       "xfert2: --report-json " + kw + " names the keyword file"},
      {"log over the database", {"--log", db}, "xfert2: --log " + db + " names the client database " + db},
      {"report over the checkpoint", {"--report", cwd + "/CHKPT"},
       "xfert2: --report " + cwd + "/CHKPT names the checkpoint file CHKPT"},
      {"two outputs in one file", {"--report", dir + "/r.csv", "--log", dir + "/r.csv"},
       "xfert2: --log and --report both name " + dir + "/r.csv"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> extra = c.extra;
    // The keyword copy has to be the one in use for the JSON case to clash. Since --again clears
    // the file's ledger rows, the unchanged database bytes also show that the refusal comes before
    // that clearing.
    extra.insert(extra.end(), {"--keywords", kw, "--again"});
    ChildOutput run = RunChild(Transfer(file, db, extra), cwd);
    EXPECT_EQ(run.status, 2) << c.what << ":\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ":\n" << run.err;
  }
  EXPECT_EQ(ReadWholeFile(db), dbBytes);
  EXPECT_EQ(ReadWholeFile(file), fileBytes);
  EXPECT_EQ(ReadWholeFile(kw), kwBytes);
  EXPECT_EQ(ReadWholeFile(cwd + "/CHKPT"), "1 1 123456789RC0001\n");
  // This file did not exist beforehand, so the clash of two outputs must be found from names alone
  // and without creating it.
  EXPECT_FALSE(std::filesystem::exists(dir + "/r.csv"));
}

// A file-size limit makes the database's writes fail as a full disk does: status 5, the
// client that could not be stored named, every client before it whole.
TEST(Xfert2Outputs, AFileSizeLimitEndsTheRunLikeAFullDisk) {
  // 120 clients in 300 kB, which fit the limit; the database grows past it.
  std::string sample = ReadWholeFile(SamplePath("sample_tp2.txt"));
  // The header runs up to and including the first LF; it may stand only once, so the copies below
  // start after it.
  std::string header = sample.substr(0, sample.find('\n') + 1);
  std::string bytes = header;
  // Thirty copies of the sample's four clients make the 120.
  for (int i = 0; i < 30; ++i) bytes += sample.substr(header.size());
  std::string file = WriteTempFile("many.txt", bytes);
  std::string db = TestTempDir() + "/limited.db";
  // Bash counts this limit in blocks of 1024 bytes, so 400 allows 409,600 bytes per file. The
  // limit is set in the child shell and leaves the test process alone. The first argument after
  // the script becomes $0, here the tool, and exec replaces the shell with it, so the status
  // returned is the tool's own.
  ChildOutput run = RunChild({"bash", "-c", "ulimit -f 400; exec \"$0\" transfer \"$1\" --db \"$2\" -q",
                              kXfert2, file, db});
  // By default the signal sent for passing the limit kills a process. Status 5 shows that the tool
  // outlives it and handles the failed write.
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("xfert2: the client database " + db + " could not store client "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("raise the file-size limit"), std::string::npos) << run.err;
  int stored = static_cast<int>(QueryRows(db, "SELECT 1 FROM client"));
  // The ledger also has rows for clients that were not transferred, so this count can be higher
  // than that of stored clients.
  int handled = static_cast<int>(QueryRows(db, "SELECT 1 FROM xfert2_transferred"));
  EXPECT_GT(stored, 0);
  EXPECT_LT(handled, 120);
  // A ledger row is stored in its client's own transaction, so the failed client has none. With 57
  // rows, the message must name client 58.
  EXPECT_NE(run.err.find("could not store client " + std::to_string(handled + 1) + " of"), std::string::npos)
      << handled << "\n" << run.err;
  ExpectOneClientPerAccount(db, stored);
  // One such record is expected per stored client, so a client cut off in the middle of its writes
  // would upset the count.
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM member_record WHERE record = 23"), stored);
  // Without the limit the rest goes in.
  ChildOutput rest = RunChild(Transfer(file, db, {"--resume", "-q"}));
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM xfert2_transferred"), 120);
  // The expected number comes from the ledger and not from 120, because handled clients include
  // those not transferred.
  ExpectOneClientPerAccount(db, static_cast<int>(QueryRows(db, "SELECT 1 FROM xfert2_transferred WHERE transferred = 1")));
}

// Runs argv as an unprivileged user when the tests run as root, whom permissions do not
// stop.
std::vector<std::string> Unprivileged(const std::vector<std::string>& argv) {
  // A user other than root is already bound by permissions and could not switch users, so the
  // command stays as it is.
  if (geteuid() != 0) return argv;
  // Clearing the supplementary groups matters too, as root's groups could still grant access. The
  // wrapper goes in front, so timeout and the tool both run as the other user.
  std::vector<std::string> args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  args.insert(args.end(), argv.begin(), argv.end());
  return args;
}

TEST(Xfert2Messages, ReadOnlyDatabaseOrDirectorySaysSoAndDumpStillReads) {
  // A directory of its own, since its mode is changed below while other files are still written to
  // the test's directory.
  std::string dir = TestTempDir() + "/ro";
  std::filesystem::create_directories(dir);
  std::string db = dir + "/c.db";
  std::string sample = SamplePath("sample_tp2.txt");
  ASSERT_EQ(RunChild(Transfer(sample, db)).status, 0);
  std::string other = WriteTempFile("other.txt", ManyClients(2));
  // Compared at the end, after both refused transfers and both dumps.
  std::string before = ReadWholeFile(db);

  // The file read-only in a writable directory.
  chmod(dir.c_str(), 0777);
  // With the directory open to everyone, the file's own mode is the only obstacle left.
  chmod(db.c_str(), 0444);
  ChildOutput file = RunChild(Unprivileged(Transfer(other, db)));
  EXPECT_EQ(file.status, 5) << file.err;
  EXPECT_NE(file.err.find("xfert2: cannot use the client database " + db + ": the file is read-only"),
            std::string::npos)
      << file.err;
  EXPECT_NE(file.err.find("check the permissions"), std::string::npos) << file.err;

  // The file writable in a read-only directory.
  chmod(db.c_str(), 0666);
  // The file can be written now, but SQLite cannot create its journal files beside it, so a
  // transfer still has to fail.
  chmod(dir.c_str(), 0555);
  ChildOutput directory = RunChild(Unprivileged(Transfer(other, db)));
  ChildOutput dump = RunChild(Unprivileged({kXfert2, "dump", "--db", db, "--list"}));
  ChildOutput records = RunChild(Unprivileged({kXfert2, "dump", "--db", db, "--account", "1", "--record", "0"}));
  // Write access comes back before the checks, so the directory's entries can be removed even when
  // a check fails.
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(directory.status, 5) << directory.err;
  EXPECT_NE(directory.err.find("xfert2: cannot use the client database " + db + ": its directory " + dir +
                               " is read-only"),
            std::string::npos)
      << directory.err;
  EXPECT_NE(directory.err.find("check the permissions"), std::string::npos) << directory.err;
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("Maple Leaf Consulting Inc."), std::string::npos) << dump.out << dump.err;
  EXPECT_EQ(records.status, 0) << records.err;
  EXPECT_FALSE(records.out.empty());
  EXPECT_EQ(ReadWholeFile(db), before);
  // SQLite keeps its shared memory for write-ahead logging under this name; reading must not leave
  // one beside the database.
  EXPECT_FALSE(std::filesystem::exists(db + "-shm"));
}

TEST(Xfert2Messages, ADatabaseLockedByAnotherProgramSaysSo) {
  std::string db = TestTempDir() + "/locked.db";
  ASSERT_EQ(RunChild(Transfer(SamplePath("sample_tp2.txt"), db)).status, 0);
  int64_t stored = QueryRows(db, "SELECT 1 FROM client");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the first
  // write. It is not the lock QvHost_LockWriter takes, so the run must end with status 5 and the
  // message about another program, not with status 2 for a second transfer.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ChildOutput run = RunChild(Transfer(WriteTempFile("other.txt", ManyClients(2)), db));
  // Nothing was written, so this only releases the lock, and the count below sees what the refused
  // run left.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("xfert2: the client database " + db + " is locked: another program holds it open for "
                         "writing"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(QueryRows(db, "SELECT 1 FROM client"), stored);
}

}  // namespace
