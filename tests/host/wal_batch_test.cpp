// The database stand-in's log-batching VFS: whatever it holds back reaches the log before
// a commit returns, a failed write fails the commit, and a transaction too large for the
// page cache, one rolled back and a log that starts over all keep their content.
#include "qvrflat/wal_batch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Db {
 public:
  // vfs null: SQLite's default VFS, as another tool reading the database would open it.
  Db(const std::string& path, const char* vfs) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) !=
        SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
    }
  }
  ~Db() { sqlite3_close(m_db); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  bool Ok() const { return m_db != nullptr; }
  int Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
  // The first column of the first row as an integer, -1 without a row or on an error.
  long long Int(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
  }
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
  }
  sqlite3* Handle() { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

std::string FreshPath(const std::string& name) {
  std::string path = testing::TempDir() + "wal_batch_" + name + ".db";
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  return path;
}

// A connection through the batching VFS in the stand-in's modes, with a table t(n, data).
bool OpenWriter(Db& db) {
  return db.Ok() && db.Exec("PRAGMA journal_mode=WAL") == SQLITE_OK &&
         db.Exec("PRAGMA synchronous=NORMAL") == SQLITE_OK &&
         db.Exec("CREATE TABLE IF NOT EXISTS t(n INTEGER PRIMARY KEY, data BLOB)") == SQLITE_OK;
}

char Fill(int n) { return static_cast<char>('a' + n % 26); }

// Row n holds `bytes` bytes of Fill(n), so a page from another row or a stale one shows in
// the checksum below, which reads each row's last byte (in its last overflow page).
int InsertRow(Db& db, int n, int bytes) {
  sqlite3_stmt* stmt = nullptr;
  std::string data(static_cast<size_t>(bytes), Fill(n));
  int rc = sqlite3_prepare_v2(db.Handle(), "INSERT INTO t VALUES(?1, ?2)", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_int(stmt, 1, n);
    sqlite3_bind_blob(stmt, 2, data.data(), bytes, SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db.Handle());
  }
  sqlite3_finalize(stmt);
  return rc;
}
constexpr char kChecksum[] =
    "SELECT total(n * length(data) + unicode(substr(CAST(data AS TEXT), length(data)))) FROM t";
long long RowSum(int n, int bytes) { return static_cast<long long>(n) * bytes + Fill(n); }
long long Expected(int first, int last, int bytes) {
  long long sum = 0;
  for (int n = first; n <= last; ++n) sum += RowSum(n, bytes);
  return sum;
}

TEST(WalBatchVfs, IsRegistered) {
  const char* name = WalBatchVfs();
  ASSERT_NE(name, nullptr);
  EXPECT_NE(sqlite3_vfs_find(name), nullptr);
  EXPECT_EQ(WalBatchVfs(), name);  // registered once
}

TEST(WalBatchVfs, EveryCommitIsInTheLogWhenItReturnsAlsoAfterTheLogStartsOver) {
  std::string path = FreshPath("commits");
  Db writer(path, WalBatchVfs());
  ASSERT_TRUE(OpenWriter(writer));
  Db reader(path, nullptr);
  ASSERT_TRUE(reader.Ok());
  constexpr int kBytes = 3000;
  for (int n = 1; n <= 60; ++n) {
    ASSERT_EQ(InsertRow(writer, n, kBytes + n), SQLITE_OK) << n;
    ASSERT_EQ(reader.Int("SELECT count(*) FROM t"), n);
    ASSERT_EQ(reader.Int("SELECT length(data) FROM t WHERE n = " + std::to_string(n)), kBytes + n);
    if (n % 20 == 0) {
      // Copied and emptied: the writer's next commit writes a new log header at offset 0.
      int log = -1, done = -1;
      ASSERT_EQ(sqlite3_wal_checkpoint_v2(reader.Handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                          &log, &done),
                SQLITE_OK);
      EXPECT_EQ(log, 0);
    }
  }
  long long sum = 0;
  for (int n = 1; n <= 60; ++n) sum += RowSum(n, kBytes + n);
  EXPECT_EQ(reader.Int(kChecksum), sum);
  EXPECT_EQ(reader.Text("PRAGMA integrity_check"), "ok");
}

TEST(WalBatchVfs, TransactionLargerThanThePageCacheAndARollbackKeepTheirContent) {
  std::string path = FreshPath("spill");
  Db writer(path, WalBatchVfs());
  ASSERT_TRUE(OpenWriter(writer));
  // A cache of 10 pages spills pages into the log mid-transaction; the updates then write
  // some of them again in place.
  ASSERT_EQ(writer.Exec("PRAGMA cache_size=10"), SQLITE_OK);
  ASSERT_EQ(writer.Exec("BEGIN"), SQLITE_OK);
  for (int n = 1; n <= 300; ++n) ASSERT_EQ(InsertRow(writer, n, 1000), SQLITE_OK);
  ASSERT_EQ(writer.Exec("UPDATE t SET data = CAST(substr(data, 1, 900) AS BLOB) WHERE n % 3 = 0"), SQLITE_OK);
  ASSERT_EQ(writer.Exec("COMMIT"), SQLITE_OK);

  ASSERT_EQ(writer.Exec("BEGIN"), SQLITE_OK);
  for (int n = 301; n <= 600; ++n) ASSERT_EQ(InsertRow(writer, n, 1000), SQLITE_OK);
  ASSERT_EQ(writer.Exec("ROLLBACK"), SQLITE_OK);
  ASSERT_EQ(InsertRow(writer, 301, 1000), SQLITE_OK);

  long long sum = Expected(1, 301, 1000);
  for (int n = 3; n <= 300; n += 3) sum -= static_cast<long long>(n) * 100;
  Db reader(path, nullptr);
  ASSERT_TRUE(reader.Ok());
  EXPECT_EQ(reader.Int("SELECT count(*) FROM t"), 301);
  EXPECT_EQ(reader.Int(kChecksum), sum);
  EXPECT_EQ(reader.Text("PRAGMA integrity_check"), "ok");
}

// A process killed after its commits (no close, nothing flushed at exit) keeps them all;
// the transaction it had open is gone.
TEST(WalBatchVfs, CommitsSurviveTheProcessEndingWithoutClose) {
  std::string path = FreshPath("killed");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Db writer(path, WalBatchVfs());
    if (!OpenWriter(writer)) _exit(3);
    for (int n = 1; n <= 25; ++n)
      if (InsertRow(writer, n, 2500) != SQLITE_OK) _exit(4);
    if (writer.Exec("BEGIN") != SQLITE_OK || InsertRow(writer, 26, 2500) != SQLITE_OK) _exit(5);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  Db reader(path, nullptr);
  ASSERT_TRUE(reader.Ok());
  EXPECT_EQ(reader.Int("SELECT count(*) FROM t"), 25);
  EXPECT_EQ(reader.Int(kChecksum), Expected(1, 25, 2500));
  EXPECT_EQ(reader.Text("PRAGMA integrity_check"), "ok");
}

// The frames of a transaction are written at its commit frame, so a write that fails
// there must fail the commit: a file-size limit makes the log's write fail. Run in a child
// process (the limit is the process's); its exit status says what it found.
[[noreturn]] void CommitBeyondFileSizeLimit(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  int rc = SQLITE_OK;
  {
    Db writer(path, WalBatchVfs());
    if (!OpenWriter(writer) || InsertRow(writer, 1, 500) != SQLITE_OK) _exit(3);
    struct stat st;
    if (stat((path + "-wal").c_str(), &st) != 0) _exit(4);
    struct rlimit limit = {static_cast<rlim_t>(st.st_size) + 8192, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(5);
    rc = InsertRow(writer, 2, 40000);
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (rc == SQLITE_OK) _exit(6);  // reported as done
  Db reader(path, nullptr);
  if (!reader.Ok() || reader.Int("SELECT count(*) FROM t") != 1) _exit(7);
  if (reader.Int(kChecksum) != Expected(1, 1, 500) || reader.Text("PRAGMA integrity_check") != "ok")
    _exit(8);
  _exit(0);
}

TEST(WalBatchVfs, FailedLogWriteFailsTheCommitAndKeepsTheEarlierOnes) {
  std::string path = FreshPath("full");
  EXPECT_EXIT(CommitBeyondFileSizeLimit(path), testing::ExitedWithCode(0), "");
}

}  // namespace
