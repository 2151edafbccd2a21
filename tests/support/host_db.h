// Test support: a temporary client database opened through the host stand-in, read back
// over a second SQLite connection, and the helpers an end-to-end transfer test needs.
#ifndef TESTS_SUPPORT_HOST_DB_H
#define TESTS_SUPPORT_HOST_DB_H

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Opens a fresh database file under the test's temporary directory with QvHost_Open and
// closes it (QvHost_Close) when destroyed. The test fails when it cannot be opened.
class TempHostDb {
 public:
  explicit TempHostDb(const std::string& name = "clients.db");
  ~TempHostDb();
  TempHostDb(const TempHostDb&) = delete;
  TempHostDb& operator=(const TempHostDb&) = delete;

  const std::string& Path() const { return m_path; }
  bool Open() const { return m_open; }
  void Close();  // QvHost_Close now (the file stays for queries)

 private:
  std::string m_path;  // the database file
  bool m_open;         // QvHost_Open succeeded and Close was not called yet
};

// Queries over a database file through its own connection, with the integer parameters
// bound in order (?1, ?2, ...). The test fails on an SQL error.
// Number of rows the query gives.
int QueryRows(const std::string& db, const std::string& sql, const std::vector<int64_t>& args = {});
// First column of the first row as an integer; -1 (and a failure) without a row.
int64_t QueryInt(const std::string& db, const std::string& sql, const std::vector<int64_t>& args = {});
// First column of the first row as bytes; empty (and a failure) without a row.
Bytes QueryBlob(const std::string& db, const std::string& sql, const std::vector<int64_t>& args = {});
// First column of every row as integers.
std::vector<int64_t> QueryInts(const std::string& db, const std::string& sql,
                               const std::vector<int64_t>& args = {});

// The stored bytes of one member record (record 0 is the permanent record).
Bytes MemberRecord(const std::string& db, int64_t account, int year, int record);
// The committed QvDbRec_t bytes of an account's client row.
Bytes ClientRecord(const std::string& db, int64_t account);

// Hand-written little-endian pieces for expected bytes.
Bytes LE32(uint32_t v);
Bytes LE16(uint16_t v);
Bytes Concat(const std::vector<Bytes>& parts);
Bytes Slice(const Bytes& b, size_t offset, size_t n);  // fails the test when out of range
Bytes Text(const std::string& s);
// The little-endian 32-bit value at offset (0, and a failure, when out of range).
int32_t I32At(const Bytes& b, size_t offset);

// Changes the current directory for the life of the object and restores it after.
class CwdGuard {
 public:
  explicit CwdGuard(const std::string& dir);
  ~CwdGuard();
  CwdGuard(const CwdGuard&) = delete;
  CwdGuard& operator=(const CwdGuard&) = delete;

 private:
  std::string m_saved;  // the directory to return to
};

// Writes a family file row and one member record (member identifier = account) straight
// into the database file, as an earlier run of the host would have left them.
void SeedMemberRecord(const std::string& db, int64_t account, int year, int record, const Bytes& data);
// Runs one statement over the database file through its own connection; the test fails
// on an error.
void ExecSqlOn(const std::string& db, const std::string& sql, const std::vector<int64_t>& args = {});

#endif  // TESTS_SUPPORT_HOST_DB_H
