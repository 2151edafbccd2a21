// A whole transfer of one client: member record 23 of the year in the host database holds
// the schedules after its 20-byte header, as written by hand here.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "mapping/schedule_fixture.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/extraction_file.h"

namespace {

// One item of a keyword record: 2 little-endian bytes, the text and a NUL.
std::string Item(int number, const std::string& text) {
  std::string bytes;
  bytes += static_cast<char>(number & 0xFF);
  bytes += static_cast<char>((number >> 8) & 0xFF);
  return bytes + text + '\0';
}

// The data of member record `record` of the year, or "" when there is none.
std::string MemberRecord(const std::string& dbPath, int year, int record) {
  sqlite3* db = nullptr;
  std::string data;
  if (sqlite3_open(dbPath.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT data FROM member_record WHERE year = ? AND record = ?", -1,
                           &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_int(stmt, 1, year);
      sqlite3_bind_int(stmt, 2, record);
      if (sqlite3_step(stmt) == SQLITE_ROW)
        data.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
      sqlite3_finalize(stmt);
    }
  }
  sqlite3_close(db);
  return data;
}

TEST(TransferRecord23, HoldsTheSchedulesOfTheClient) {
  const std::string dir = TestTempDir();
  const std::string dbPath = dir + "/schedules.db";
  std::remove(dbPath.c_str());
  std::unique_ptr<TestDefs> bundled = BundledDefs();  // also writes the keyword file
  std::string kwPath = bundled->path;
  std::string path = WriteTempFile(
      "schedules.txt",
      ExtractionByField(CONV_TP2, {{{2241, "Test Corp"}, {2385, "31-12-2023"}, {1282, "250"},
                                    {1342, "8"}}}));
  ASSERT_EQ(QvHost_Open(dbPath.c_str()), 0);
  EXPECT_EQ(Xfer_T2(0, path.c_str(), kwPath.data(), "", "", 0, 0, 0, 0, 0, 1), 0);
  // A host ends each client's writes; closing without it keeps nothing of the client.
  EXPECT_EQ(QvHost_EndClient(), 0);
  QvHost_Close();

  // The balance instance 20710 holds only its code and is left out of the record. The
  // return information 21805 is always written: the year end, the type answer 20675 (an
  // empty type reads as 1) and no 21810 entry, its amount being 0.
  const std::string schedules = Item(20010, "31-12-2024") + Item(9998, "21490") +
                                Item(21490, "50") + Item(21510, "8^ 2") + Item(9999, "") +
                                Item(9998, "21805") + Item(21805, "2") +
                                Item(20670, "31-12-2023") + Item(20675, "1") + Item(9999, "") +
                                Item(27741, "250^");
  std::string record = MemberRecord(dbPath, 2023, 23);
  ASSERT_GT(record.size(), 20u);
  EXPECT_EQ(record.substr(20), schedules);
}

}  // namespace
