// The name check's temporary database: one row per client noted, in the order noted.
// Keys and names are stored as blobs (they are Windows-1252 bytes, not UTF-8) beside
// their forms folded to lower case, which decide what is the same.
#include "name_check.h"

#include <sqlite3.h>

#include <cctype>

#include "client_identity.h"

namespace xfert2 {

namespace {

// A small page cache (64 KiB): rows are only appended while the run goes on, and the query's sort
// spills to the database's temporary files past it.
constexpr char kSetUp[] =
    "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -64;"
    "PRAGMA temp_store = FILE;"
    "CREATE TABLE names(seq INTEGER PRIMARY KEY, fkey BLOB, fname BLOB, key BLOB, name BLOB,"
    " position INTEGER, line INTEGER);"
    "BEGIN";

constexpr char kInsert[] =
    "INSERT INTO names(fkey, fname, key, name, position, line) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";

// A row is a clash when it is the first of its key and name but not the first of its key;
// the index makes both firsts a lookup.
constexpr char kIndex[] = "CREATE INDEX names_first ON names(fkey, fname, seq)";
constexpr char kClashes[] =
    "SELECT o.key, f.key, f.name, f.position, f.line, o.name, o.position, o.line"
    " FROM names AS o JOIN names AS f"
    "  ON f.seq = (SELECT MIN(seq) FROM names WHERE fkey = o.fkey)"
    " WHERE f.seq <> o.seq"
    "  AND o.seq = (SELECT MIN(seq) FROM names WHERE fkey = o.fkey AND fname = o.fname)"
    " ORDER BY o.seq";

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& ch : folded) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return folded;
}

void BindBytes(sqlite3_stmt* statement, int index, const std::string& bytes) {
  // A zero-length blob binds as an empty blob, not NULL, with any non-null pointer.
  sqlite3_bind_blob(statement, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                    SQLITE_TRANSIENT);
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
  BindBytes(m_pInsert, 1, Folded(client.key));
  BindBytes(m_pInsert, 2, Folded(client.name));
  BindBytes(m_pInsert, 3, client.key);
  BindBytes(m_pInsert, 4, client.name);
  sqlite3_bind_int64(m_pInsert, 5, client.position);
  sqlite3_bind_int64(m_pInsert, 6, client.firstLine);
  if (sqlite3_step(m_pInsert) != SQLITE_DONE) Fail();
  sqlite3_reset(m_pInsert);
}

std::vector<NameClash> NameCheck::Clashes() {
  std::vector<NameClash> clashes;
  if (m_pDb == nullptr || !m_error.empty()) return clashes;
  if (sqlite3_exec(m_pDb, kIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail();
    return clashes;
  }
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(m_pDb, kClashes, -1, &query, nullptr) != SQLITE_OK) {
    Fail();
    return clashes;
  }
  int rc;
  while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
    NameClash clash;
    clash.key = ColumnBytes(query, 0);
    clash.other.key = clash.key;
    clash.first.key = ColumnBytes(query, 1);
    clash.first.name = ColumnBytes(query, 2);
    clash.first.position = sqlite3_column_int(query, 3);
    clash.first.firstLine = static_cast<long>(sqlite3_column_int64(query, 4));
    clash.other.name = ColumnBytes(query, 5);
    clash.other.position = sqlite3_column_int(query, 6);
    clash.other.firstLine = static_cast<long>(sqlite3_column_int64(query, 7));
    clashes.push_back(std::move(clash));
  }
  if (rc != SQLITE_DONE) Fail();
  sqlite3_finalize(query);
  // The index serves this query alone; a later call makes it again.
  sqlite3_exec(m_pDb, "DROP INDEX names_first", nullptr, nullptr, nullptr);
  return clashes;
}

}  // namespace xfert2
