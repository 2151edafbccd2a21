// Test support: the temporary client database and the queries that read its rows back.
#include "support/host_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "qvrflat/qvrflat.h"
#include "support/extraction_file.h"

// Opens a throwaway client database through the host calls, then reads or seeds it over separate
// SQLite connections. The query functions all go through ForEachRow and the seeding goes through
// Write. Both first call EndPendingWrites, so rows the code under test wrote are committed before
// the second connection looks. SQL errors become test failures and the caller gets an empty or
// fallback value, so a test carries on after one. The byte helpers build and take apart the
// little-endian records that such tests compare.
TempHostDb::TempHostDb(const std::string& name) : m_path(TestTempDir() + "/" + name), m_open(false) {
  std::filesystem::remove(m_path);
  std::filesystem::remove(m_path + "-wal");
  std::filesystem::remove(m_path + "-shm");
  int rc = QvHost_Open(m_path.c_str());
  EXPECT_EQ(rc, 0) << "QvHost_Open " << m_path;
  m_open = rc == 0;
}

TempHostDb::~TempHostDb() { Close(); }

void TempHostDb::Close() {
  // A test may call Close itself before the destructor does; m_open makes the second call do
  // nothing, and a database that failed to open is not closed.
  if (m_open) QvHost_Close();
  m_open = false;
}

namespace {

// A host ends each client's writes (QvHost_EndClient) and has them committed
// (QvHost_Flush) before anyone else reads the database; the readers here end and commit
// what the code under test wrote so far the same way.
void EndPendingWrites() {
  QvHost_EndClient();
  QvHost_Flush();
}

// Runs sql with args bound and calls row for each row; false (and a failure) on an error.
template <typename RowFn>
bool ForEachRow(const std::string& db, const std::string& sql, const std::vector<int64_t>& args,
                RowFn row) {
  EndPendingWrites();
  sqlite3* conn = nullptr;
  // SQLite can hand back a connection even when the open fails, so the error text is read from it
  // and it still has to be closed.
  if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db << ": " << sqlite3_errmsg(conn);
    sqlite3_close(conn);
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
  // SQLite numbers parameters from 1, so args[0] binds to ?1. The first bind that fails ends the
  // loop and skips the stepping below.
  for (size_t i = 0; ok && i < args.size(); ++i)
    ok = sqlite3_bind_int64(stmt, static_cast<int>(i + 1), args[i]) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  // Stepping must end in SQLITE_DONE. Another code, such as SQLITE_BUSY, fails the test even when
  // some rows were already handed to the callback.
  if (!ok || rc != SQLITE_DONE) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(conn);
    ok = false;
  }
  // The statement goes before the connection, because sqlite3_close refuses to close while a
  // statement is open. Finalizing a null statement, left by a failed prepare, does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(conn);
  return ok;
}

}  // namespace

int QueryRows(const std::string& db, const std::string& sql, const std::vector<int64_t>& args) {
  int rows = 0;
  ForEachRow(db, sql, args, [&](sqlite3_stmt*) { ++rows; });
  return rows;
}

std::vector<int64_t> QueryInts(const std::string& db, const std::string& sql,
                               const std::vector<int64_t>& args) {
  std::vector<int64_t> out;
  // SQLite converts a NULL column to 0 here, so the result does not tell NULL from a stored 0.
  ForEachRow(db, sql, args, [&](sqlite3_stmt* s) { out.push_back(sqlite3_column_int64(s, 0)); });
  return out;
}

int64_t QueryInt(const std::string& db, const std::string& sql, const std::vector<int64_t>& args) {
  std::vector<int64_t> all = QueryInts(db, sql, args);
  if (all.empty()) {
    ADD_FAILURE() << "no row: " << sql;
    return -1;
  }
  return all[0];
}

Bytes QueryBlob(const std::string& db, const std::string& sql, const std::vector<int64_t>& args) {
  std::vector<Bytes> all;
  ForEachRow(db, sql, args, [&](sqlite3_stmt* s) {
    // The pointer holds only until the next step, so the bytes are copied out at once. A NULL or
    // zero-length blob gives a null pointer, and the range is then empty.
    const unsigned char* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
    int n = sqlite3_column_bytes(s, 0);
    all.emplace_back(p, p + (p != nullptr ? n : 0));
  });
  if (all.empty()) {
    ADD_FAILURE() << "no row: " << sql;
    return {};
  }
  return all[0];
}

Bytes MemberRecord(const std::string& db, int64_t account, int year, int record) {
  // ?1 is used twice because the account number doubles as the member identifier: account 7, year
  // 2024, record 0 binds ?1=7, ?2=2024, ?3=0.
  return QueryBlob(db,
                   "SELECT data FROM member_record WHERE account = ?1 AND year = ?2 AND "
                   "member_id = ?1 AND record = ?3",
                   {account, year, record});
}

Bytes ClientRecord(const std::string& db, int64_t account) {
  return QueryBlob(db, "SELECT qvdbrec FROM client WHERE account = ?1", {account});
}

Bytes LE32(uint32_t v) {
  // Each cast keeps the lowest byte after the shift, so 0x01020304 becomes 04 03 02 01.
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

Bytes LE16(uint16_t v) { return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}; }

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Slice(const Bytes& b, size_t offset, size_t n) {
  // Comparing n with the bytes left avoids an offset + n that could wrap, and the first test keeps
  // the subtraction from going below zero. With 10 bytes, offset 8 and n 4, 4 > 2 fails the test.
  if (offset > b.size() || n > b.size() - offset) {
    ADD_FAILURE() << "slice " << offset << "+" << n << " of " << b.size() << " bytes";
    return {};
  }
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset),
               b.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

int32_t I32At(const Bytes& b, size_t offset) {
  Bytes v = Slice(b, offset, 4);
  if (v.size() != 4) return 0;
  // The top byte is widened to unsigned before its shift, since as an int a value of 0x80 or more
  // would run into the sign bit. FE FF FF FF gives -2.
  return static_cast<int32_t>(v[0] | v[1] << 8 | v[2] << 16 | static_cast<uint32_t>(v[3]) << 24);
}

// The current directory is saved in the initializer, before the body changes it. If the change
// fails, the test fails but goes on in the old directory.
CwdGuard::CwdGuard(const std::string& dir) : m_saved(std::filesystem::current_path().string()) {
  EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
}

CwdGuard::~CwdGuard() {
  if (chdir(m_saved.c_str()) != 0) ADD_FAILURE() << "cannot return to " << m_saved;
}

namespace {

// Runs sql on a read-write connection with integer args and an optional blob as the last
// parameter.
void Write(const std::string& db, const std::string& sql, const std::vector<int64_t>& args,
           const Bytes* blob) {
  EndPendingWrites();
  sqlite3* conn = nullptr;
  if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db << ": " << sqlite3_errmsg(conn);
    sqlite3_close(conn);
    return;
  }
  // Waits up to five seconds for a lock held by another connection instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(conn, 5000);
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
  // The index runs on past the integers, so the blob takes the next parameter: after three
  // integers it is ?4, as in SeedMemberRecord.
  int index = 1;
  for (size_t i = 0; ok && i < args.size(); ++i, ++index)
    ok = sqlite3_bind_int64(stmt, index, args[i]) == SQLITE_OK;
  // An empty vector may have a null data pointer, which SQLite would bind as NULL; the "" pointer
  // with size 0 stores an empty blob instead.
  if (ok && blob != nullptr)
    ok = sqlite3_bind_blob(stmt, index, blob->empty() ? "" : static_cast<const void*>(blob->data()),
                           static_cast<int>(blob->size()), SQLITE_TRANSIENT) == SQLITE_OK;
  // One step has to finish the statement, so SQL that returns a row is reported as a failure. Only
  // the first statement in the text is prepared; text after it is not run.
  if (!ok || sqlite3_step(stmt) != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(conn);
  sqlite3_finalize(stmt);
  sqlite3_close(conn);
}

}  // namespace

void ExecSqlOn(const std::string& db, const std::string& sql, const std::vector<int64_t>& args) {
  Write(db, sql, args, nullptr);
}

void SeedMemberRecord(const std::string& db, int64_t account, int year, int record, const Bytes& data) {
  // The family row is written before the record that belongs to it. Where its key already exists,
  // OR IGNORE keeps the old row, so several records can be seeded for one account and year.
  Write(db, "INSERT OR IGNORE INTO family_file(account, year) VALUES(?1, ?2)", {account, year}, nullptr);
  Write(db,
        "INSERT OR REPLACE INTO member_record(account, year, member_id, record, data) "
        "VALUES(?1, ?2, ?1, ?3, ?4)",
        {account, year, record}, &data);
}
