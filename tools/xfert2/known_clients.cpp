// Reads the database's clients straight from its tables: the client rows, the business
// number from the federal instance of each permanent record's accounts group, and the
// accounts' records 23.
#include "known_clients.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>

#include "dump_db.h"
#include "read_connection.h"
#include "record_decode.h"

namespace xfert2 {

namespace {

constexpr int kAccountsGroup = 20120;   // account numbers, one instance per jurisdiction
constexpr char kFederalInstance[] = "1";
constexpr int kBusinessNumber = 20030;  // the key when it looks like a business number
constexpr int kAccountNumber = 20020;   // the key otherwise

// Each client row with its permanent record of the row's year.
constexpr char kSelectClients[] =
    "SELECT c.account, c.stamp, c.year, m.data FROM client AS c"
    " LEFT JOIN member_record AS m ON m.account = c.account AND m.year = c.year"
    " AND m.member_id = c.account AND m.record = 0 ORDER BY c.account";
constexpr char kSelectReturns[] =
    "SELECT account, year FROM member_record WHERE record = 23 AND length(data) > 0";

// The federal instance's key entry: the identification mapping stores the key field
// there, under one keyword or the other.
std::string KeyOf(const DecodedRecord& permanent) {
  for (const KwItem& group : permanent.items) {
    if (group.kind != KwItemKind::kGroup || group.keyword != kAccountsGroup || group.items.empty()) continue;
    const KwItem& header = group.items[0];
    if (header.kind != KwItemKind::kHeader || header.text != kFederalInstance) continue;
    for (const KwItem& entry : group.items)
      if (entry.kind == KwItemKind::kEntry &&
          (entry.keyword == kBusinessNumber || entry.keyword == kAccountNumber))
        return entry.text;
  }
  return "";
}

bool Fail(sqlite3* db, std::string* error) {
  *error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  return false;
}

}  // namespace

bool ReadKnownClients(const std::string& dbPath, KnownClients* known, std::string* error) {
  *known = KnownClients{};
  struct stat info;
  if (stat(dbPath.c_str(), &info) != 0 || info.st_size == 0) return true;  // nothing stored yet
  sqlite3* raw = nullptr;
  int rc = OpenForReading(dbPath, &raw);
  DbHandle db(raw);
  if (rc != SQLITE_OK) return Fail(db.get(), error);
  sqlite3_busy_timeout(db.get(), 5000);
  sqlite3_stmt* rawStatement = nullptr;
  if (sqlite3_prepare_v2(db.get(), kSelectClients, -1, &rawStatement, nullptr) != SQLITE_OK) {
    // A database without our tables holds no clients of ours.
    return std::string(sqlite3_errmsg(db.get())).rfind("no such table", 0) == 0 || Fail(db.get(), error);
  }
  StatementHandle clients(rawStatement);
  while ((rc = sqlite3_step(clients.get())) == SQLITE_ROW) {
    KnownClient client;
    client.account = static_cast<long>(sqlite3_column_int64(clients.get(), 0));
    client.stamp = static_cast<long>(sqlite3_column_int64(clients.get(), 1));
    client.year = sqlite3_column_int(clients.get(), 2);
    const unsigned char* data = static_cast<const unsigned char*>(sqlite3_column_blob(clients.get(), 3));
    size_t size = static_cast<size_t>(sqlite3_column_bytes(clients.get(), 3));
    if (data != nullptr) client.key = KeyOf(DecodeStoredRecord(0, data, size));
    known->byAccount[client.account] = known->clients.size();
    known->clients.push_back(std::move(client));
  }
  if (rc != SQLITE_DONE) return Fail(db.get(), error);
  if (sqlite3_prepare_v2(db.get(), kSelectReturns, -1, &rawStatement, nullptr) != SQLITE_OK)
    return Fail(db.get(), error);
  StatementHandle returns(rawStatement);
  while ((rc = sqlite3_step(returns.get())) == SQLITE_ROW) {
    auto found = known->byAccount.find(static_cast<long>(sqlite3_column_int64(returns.get(), 0)));
    if (found != known->byAccount.end())
      known->clients[found->second].returnYears.insert(sqlite3_column_int(returns.get(), 1));
  }
  return rc == SQLITE_DONE || Fail(db.get(), error);
}

bool SameKey(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::vector<long> AccountsWithReturn(const KnownClients& known, const std::string& key, int year) {
  std::vector<long> accounts;
  if (key.empty()) return accounts;
  for (const KnownClient& client : known.clients)
    if (SameKey(client.key, key) && client.returnYears.count(year) != 0) accounts.push_back(client.account);
  return accounts;
}

std::string CheckpointLinesOf(const KnownClients& known) {
  std::string lines;
  for (const KnownClient& client : known.clients) {
    if (client.key.empty() || client.key.find_first_of(" \t\r\n") != std::string::npos) continue;
    lines += std::to_string(client.account) + " " + std::to_string(client.stamp) + " " + client.key + "\n";
  }
  return lines;
}

}  // namespace xfert2
