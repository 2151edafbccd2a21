// The bundled sample files transferred with the note callback set and without it: every
// stored record and the library's log are the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/host_db.h"

namespace {

// Every client row and member record of a database, each with its keys, in key order.
std::vector<std::string> AllRecords(const std::string& path) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const char* queries[] = {
      "SELECT account, 0, 0, 0, qvdbrec FROM client ORDER BY account",
      "SELECT account, year, member_id, record, data FROM member_record "
      "ORDER BY account, year, member_id, record"};
  for (const char* sql : queries) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < 4; ++c) row += std::to_string(sqlite3_column_int64(stmt, c)) + ",";
      const char* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 4));
      row.append(blob != nullptr ? blob : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 4)));
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

void CountNote(void* context, const XferT2Note*) { ++*static_cast<int*>(context); }

int EndClient(void*, int code, char*) {
  if (code == 11 || code == 12) QvHost_EndClient();
  return 0;
}

// Transfers the sample into a fresh database in a child process, so that each run starts
// from the library's first account number and stamp; returns the library's log. The
// child's exit status tells whether the run ended (and, with notes, gave any).
std::string TransferSample(const std::string& sample, const std::string& db, bool notes) {
  std::string logPath = db + ".log";
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || QvHost_Open(db.c_str()) != 0) _exit(2);
    int count = 0;
    XferT2_SetCallBack(1, nullptr, EndClient);
    XferT2_SetNoteCallBack(&count, notes ? CountNote : nullptr);
    std::string kw = std::string(QV_XFERT2_PATH).substr(0, std::string(QV_XFERT2_PATH).rfind('/')) + "/t2.kw";
    int result = Xfer_T2(0, sample.c_str(), kw.data(), "", "", 0, 0, 0, 0, 0, 1);
    std::fflush(stdout);
    QvHost_Close();
    _exit(result != 0 ? 3 : 0);
  }
  int status = -1;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sample << ": status " << status;
  return ReadWholeFile(logPath);
}

TEST(NotesSamples, RecordsAndLogAreTheSameWithNotesOnAndOff) {
  std::string dir = TestTempDir();
  CwdGuard cwd(dir);  // no checkpoint file
  QvPinTime32(1700000000);
  for (const char* name : {"sample_tp2.txt", "sample_ct2.txt", "sample_pf2.txt"}) {
    std::string sample = std::string(QV_SOURCE_DIR) + "/data/samples/" + name;
    std::string on = std::string(name) + ".on.db", off = std::string(name) + ".off.db";
    std::string logOn = TransferSample(sample, dir + "/" + on, true);
    std::string logOff = TransferSample(sample, dir + "/" + off, false);
    std::vector<std::string> recordsOn = AllRecords(dir + "/" + on);
    EXPECT_GT(recordsOn.size(), 3u) << name;
    EXPECT_EQ(recordsOn, AllRecords(dir + "/" + off)) << name;
    EXPECT_EQ(logOn, logOff) << name;
  }
  QvUnpinTime32();
}

}  // namespace
