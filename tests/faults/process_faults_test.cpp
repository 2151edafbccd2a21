// Faults met by xfert2 as a separate process: killed at random moments, a database that
// fills up part way, a database locked by another process. Each leaves a database that
// opens, passes the integrity check and holds every client whole or not at all, and
// every client reported as transferred is stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>
#include <fcntl.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "support/fault_run.h"
#include "support/child_process.h"
#include "support/db_check.h"
#include "support/extraction_file.h"

namespace {

using Clock = std::chrono::steady_clock;

void ExpectConsistent(const DbCheck& check, const std::set<long>& reported, const std::string& what) {
  ASSERT_TRUE(check.opened) << what;
  EXPECT_EQ(check.integrity, "ok") << what;
  EXPECT_EQ(check.incomplete, "") << what;
  for (long account : reported) EXPECT_TRUE(check.clients.count(account)) << what << ": " << account;
}

int PageCount(const std::string& db) {
  sqlite3* conn = nullptr;
  int pages = 0;
  if (sqlite3_open(db.c_str(), &conn) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(conn, "PRAGMA page_count", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
      pages = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
  }
  sqlite3_close(conn);
  return pages;
}

// Lines xfert2 has written to its standard error file so far.
size_t LinesIn(const std::string& path) {
  std::string text = ReadWholeFile(path);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs xfert2 with args into a fresh db, its standard error into errPath, and kills it
// once that holds `lines` lines and `jitterUs` microseconds more have passed. True when
// the kill landed while the run was going.
bool RunAndKill(const std::vector<std::string>& args, const std::string& db,
                const std::string& errPath, size_t lines, int jitterUs) {
  RemoveDatabase(db);
  int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int outFd = open("/dev/null", O_WRONLY);
  pid_t pid = StartChild(args, outFd, errFd);
  close(errFd);
  close(outFd);
  EXPECT_GT(pid, 0);
  if (pid <= 0) return false;
  int status = 0;
  while (LinesIn(errPath) < lines && waitpid(pid, &status, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  std::this_thread::sleep_for(std::chrono::microseconds(jitterUs));
  kill(pid, SIGKILL);
  return WaitChild(pid) == 128 + SIGKILL;
}

TEST(ProcessFaults, KilledAtRandomMomentsLeavesOnlyWholeClients) {
  std::string file = GeneratedFile(300);
  std::string db = TestTempDir() + "/kill.db";
  ChildOutput whole = RunChild(TransferArgs(file, db));
  ASSERT_EQ(whole.status, 0) << whole.err;
  size_t clients = ReportedAccounts(whole.err).size();
  ASSERT_GT(clients, 200u);

  // Each run is killed after a random number of its clients were reported, plus a random
  // moment within the next client, so the kills spread over the whole run however fast
  // this machine is at the time.
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<size_t> after(0, clients - 1);
  std::uniform_int_distribution<int> jitter(0, 2000);
  std::string errPath = TestTempDir() + "/kill.err";
  int killedDuringRun = 0;
  for (int run = 0; run < 50; ++run) {
    size_t target = after(rng) + 1;  // the first line is the run's opening line
    if (RunAndKill(TransferArgs(file, db), db, errPath, target, jitter(rng))) ++killedDuringRun;
    std::set<long> reported = ReportedAccounts(ReadWholeFile(errPath));
    ExpectConsistent(CheckDatabase(db), reported, "run " + std::to_string(run));
  }
  EXPECT_GT(killedDuringRun, 40);  // the kills landed while the runs were going
}

// Everything a transfer stored, as text, with the creation stamps left out: a stamp is the
// time of day or one above the last stamp of the same process, so a run resumed in a new
// process hands out other stamps than one run would. The time of day itself is pinned.
std::string StoredContent(const std::string& path) {
  static const char* const kQueries[] = {
      // qvdbrec bytes 52 to 55 hold the stamp.
      "SELECT account, year, hex(substr(qvdbrec, 1, 52)), hex(substr(qvdbrec, 57)) FROM client "
      "ORDER BY account",
      "SELECT account, year FROM family_file ORDER BY account, year",
      // The permanent record holds the stamp at 76, a member record's header at 6.
      "SELECT account, year, member_id, record, CASE record WHEN 0 THEN "
      "hex(substr(data, 1, 76)) || '/' || hex(substr(data, 81)) ELSE "
      "hex(substr(data, 1, 6)) || '/' || hex(substr(data, 11)) END FROM member_record "
      "ORDER BY account, year, member_id, record",
      "SELECT file_sha256, position, transferred, account, file_name FROM xfert2_transferred "
      "ORDER BY file_sha256, position",
  };
  std::string text;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + path;
  }
  for (const char* sql : kQueries) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) {
      text += std::string("cannot run ") + sql + ": " + sqlite3_errmsg(db) + "\n";
      continue;
    }
    while (sqlite3_step(q) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(q); ++c) {
        const unsigned char* v = sqlite3_column_text(q, c);
        text += (v != nullptr ? reinterpret_cast<const char*>(v) : "NULL");
        text += c + 1 < sqlite3_column_count(q) ? " " : "\n";
      }
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return text;
}

TEST(ProcessFaults, ResumeAfterAKillGivesTheDatabaseOfOneWholeRun) {
  std::string file = GeneratedFile(300);
  std::string db = TestTempDir() + "/resume.db";
  setenv("QVPLATFORM_TIME32", "1700000000", 1);
  RemoveDatabase(db);
  ChildOutput whole = RunChild(TransferArgs(file, db));
  ASSERT_EQ(whole.status, 0) << whole.err;
  size_t clients = ReportedAccounts(whole.err).size();
  std::string expected = StoredContent(db);
  ASSERT_GT(expected.size(), 1000u);

  std::mt19937 rng(20261225);
  std::uniform_int_distribution<size_t> after(0, clients - 1);
  std::uniform_int_distribution<int> jitter(0, 2000);
  std::string errPath = TestTempDir() + "/resume.err";
  std::vector<std::string> resume = TransferArgs(file, db);
  resume.push_back("--resume");
  int killedDuringRun = 0;
  for (int run = 0; run < 8; ++run) {
    size_t target = after(rng) + 1;
    if (RunAndKill(TransferArgs(file, db), db, errPath, target, jitter(rng))) ++killedDuringRun;
    ChildOutput rest = RunChild(resume);
    EXPECT_EQ(rest.status, 0) << "run " << run << ": " << rest.err;
    EXPECT_EQ(StoredContent(db), expected) << "run " << run;
  }
  unsetenv("QVPLATFORM_TIME32");
  EXPECT_GT(killedDuringRun, 5);  // the kills landed while the runs were going
}

TEST(ProcessFaults, FullDatabaseStopsWithAMessageAfterTheLastWholeClient) {
  std::string file = GeneratedFile(300);
  std::string db = TestTempDir() + "/full.db";
  // Half the room the whole run needs.
  ChildOutput whole = RunChild(TransferArgs(file, db));
  ASSERT_EQ(whole.status, 0) << whole.err;
  int pages = PageCount(db);
  ASSERT_GT(pages, 8);
  RemoveDatabase(db);
  setenv("QVRFLAT_MAX_PAGE_COUNT", std::to_string(pages / 2).c_str(), 1);
  ChildOutput run = RunChild(TransferArgs(file, db));
  unsetenv("QVRFLAT_MAX_PAGE_COUNT");
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("could not store client"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(db), std::string::npos) << run.err;
  std::set<long> reported = ReportedAccounts(run.err);
  EXPECT_GT(reported.size(), 0u);
  DbCheck check = CheckDatabase(db);
  ExpectConsistent(check, reported, "full");
  EXPECT_EQ(check.clients, reported);  // the client that did not fit left nothing
}

TEST(ProcessFaults, LockedDatabaseWaitsThenStopsWithNothingHalfWritten) {
  std::string file = GeneratedFile(5);
  std::string db = TestTempDir() + "/locked.db";
  ChildOutput first = RunChild(TransferArgs(file, db));
  ASSERT_EQ(first.status, 0) << first.err;
  std::set<long> before = CheckDatabase(db).clients;

  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Clock::time_point start = Clock::now();
  // --again: the file is already in the database, and a plain run would be refused
  // before it ever reached the lock.
  std::vector<std::string> again = TransferArgs(file, db);
  again.push_back("--again");
  ChildOutput locked = RunChild(again);
  double waited = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  EXPECT_NE(locked.status, 0);
  EXPECT_GE(waited, 2.0);  // it waited for the lock before giving up
  EXPECT_NE(locked.err.find(db), std::string::npos) << locked.err;
  EXPECT_NE(locked.err.find("locked"), std::string::npos) << locked.err;
  DbCheck check = CheckDatabase(db);
  ExpectConsistent(check, {}, "locked");
  EXPECT_EQ(check.clients, before);
}

}  // namespace
