// The name check's temporary database: one row per client noted, in the order noted.
// Keys and names are stored as blobs (they are Windows-1252 bytes, not UTF-8) beside
// their forms folded to lower case, which decide what is the same.
#include "name_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

#include "client_identity.h"

namespace xfert2 {

namespace {

// A small page cache (64 KiB): rows are only appended while the run goes on, and the query's sort
// spills to the database's temporary files past it. The sort keeps at least 250 pages of rows
// in memory before it spills, whatever the cache's size: with pages of 1 KiB that is 250 KiB
// rather than 1 MiB at the end of a long run.
constexpr char kSetUp[] =
    "PRAGMA page_size = 1024; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
    " PRAGMA cache_size = -64; PRAGMA temp_store = FILE;"
    "CREATE TABLE names(seq INTEGER PRIMARY KEY, fkey BLOB, fname BLOB, key BLOB, name BLOB,"
    " position INTEGER, line INTEGER);"
    "BEGIN";

constexpr char kInsert[] =
    "INSERT INTO names(fkey, fname, key, name, position, line) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";

// The rows by key, then name, then order noted: each key's rows come together, and the
// first row of each of its names first among that name's.
constexpr char kByKey[] = "SELECT fkey, fname, seq FROM names ORDER BY fkey, fname, seq";
constexpr char kRow[] = "SELECT key, name, position, line FROM names WHERE seq = ?1";

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& ch : folded) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return folded;
}

// Binds bytes that stay unchanged until the statement has run.
void BindBytes(sqlite3_stmt* statement, int index, const std::string& bytes) {
  // A zero-length blob binds as an empty blob, not NULL, with any non-null pointer.
  sqlite3_bind_blob(statement, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                    SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
  const void* data = sqlite3_column_blob(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

NameCheck::~NameCheck() {
  sqlite3_finalize(m_pInsert);
  sqlite3_close(m_pDb);
}

void NameCheck::Fail() {
  if (m_error.empty()) m_error = m_pDb != nullptr ? sqlite3_errmsg(m_pDb) : "out of memory";
}

bool NameCheck::Open() {
  if (m_pDb != nullptr) return m_pInsert != nullptr;
  if (!m_error.empty()) return false;
  // An empty name makes a private database in a temporary file, removed when it closes.
  if (sqlite3_open_v2("", &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(m_pDb, kSetUp, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(m_pDb, kInsert, -1, &m_pInsert, nullptr) != SQLITE_OK) {
    Fail();
    return false;
  }
  return true;
}

void NameCheck::Note(const ClientIdentity& client) {
  if (!Open()) return;
  std::string key = Folded(client.key), name = Folded(client.name);
  BindBytes(m_pInsert, 1, key);
  BindBytes(m_pInsert, 2, name);
  BindBytes(m_pInsert, 3, client.key);
  BindBytes(m_pInsert, 4, client.name);
  sqlite3_bind_int64(m_pInsert, 5, client.position);
  sqlite3_bind_int64(m_pInsert, 6, client.firstLine);
  if (sqlite3_step(m_pInsert) != SQLITE_DONE) Fail();
  sqlite3_reset(m_pInsert);
}

namespace {

bool SameBytes(sqlite3_stmt* statement, int column, const std::string& bytes) {
  const void* data = sqlite3_column_blob(statement, column);
  size_t size = static_cast<size_t>(sqlite3_column_bytes(statement, column));
  return size == bytes.size() && (size == 0 || std::memcmp(data, bytes.data(), size) == 0);
}

// The clashes of one key's names, given the first row (seq) of each: every name's first
// row after the key's first row is a clash with it.
void KeyClashes(const std::vector<int64_t>& firstOfName, std::vector<std::pair<int64_t, int64_t>>* pairs) {
  if (firstOfName.size() < 2) return;
  int64_t first = *std::min_element(firstOfName.begin(), firstOfName.end());
  for (int64_t seq : firstOfName)
    if (seq != first) pairs->push_back({seq, first});
}

}  // namespace

std::vector<NameClash> NameCheck::Clashes() {
  std::vector<NameClash> clashes;
  if (m_pDb == nullptr || !m_error.empty()) return clashes;
  sqlite3_stmt* byKey = nullptr;
  sqlite3_stmt* row = nullptr;
  if (sqlite3_prepare_v2(m_pDb, kByKey, -1, &byKey, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(m_pDb, kRow, -1, &row, nullptr) != SQLITE_OK) {
    Fail();
    sqlite3_finalize(byKey);
    return clashes;
  }
  // One pass in key order; only the key and name at hand and the clashes found are held.
  std::vector<std::pair<int64_t, int64_t>> pairs;  // (clashing row, the key's first row)
  std::vector<int64_t> firstOfName;                // of the key at hand
  std::string key, name;
  int rc;
  while ((rc = sqlite3_step(byKey)) == SQLITE_ROW) {
    bool sameKey = !firstOfName.empty() && SameBytes(byKey, 0, key);
    if (sameKey && SameBytes(byKey, 1, name)) continue;  // a later row of a name seen
    if (!sameKey) {
      KeyClashes(firstOfName, &pairs);
      firstOfName.clear();
      key = ColumnBytes(byKey, 0);
    }
    name = ColumnBytes(byKey, 1);
    firstOfName.push_back(sqlite3_column_int64(byKey, 2));
  }
  if (rc != SQLITE_DONE) Fail();
  KeyClashes(firstOfName, &pairs);
  sqlite3_finalize(byKey);
  // In the order the clashing clients were noted.
  std::sort(pairs.begin(), pairs.end());
  auto read = [this, row](int64_t seq, ClientIdentity* client) {
    sqlite3_bind_int64(row, 1, seq);
    if (sqlite3_step(row) != SQLITE_ROW) {
      Fail();
    } else {
      client->key = ColumnBytes(row, 0);
      client->name = ColumnBytes(row, 1);
      client->position = sqlite3_column_int(row, 2);
      client->firstLine = static_cast<long>(sqlite3_column_int64(row, 3));
    }
    sqlite3_reset(row);
  };
  for (const auto& [other, first] : pairs) {
    NameClash clash;
    read(first, &clash.first);
    read(other, &clash.other);
    clash.key = clash.other.key;
    clashes.push_back(std::move(clash));
  }
  sqlite3_finalize(row);
  return clashes;
}

}  // namespace xfert2
