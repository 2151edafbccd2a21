// xfert2 dump: reads stored records from the member_record table through its own
// read-only connection and shows each one decoded, as text or as one JSON array.
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "record_decode.h"
#include "record_render.h"

namespace xfert2 {

namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A null parameter matches every row, so one statement serves every filter.
constexpr char kSelectRecords[] =
    "SELECT account, year, member_id, record, data FROM member_record"
    " WHERE (?1 IS NULL OR account = ?1) AND (?2 IS NULL OR year = ?2) AND (?3 IS NULL OR record = ?3)"
    " ORDER BY account, year, record, member_id";

int ReportError(const std::string& dbPath, sqlite3* db) {
  std::fprintf(stderr,
               "xfert2: cannot read the records of %s: %s; check the path given with --db and "
               "that the file is a client database written by xfert2 transfer.\n",
               dbPath.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
  return kExitFailure;
}

void BindFilter(sqlite3_stmt* statement, int index, bool given, long long value) {
  if (given)
    sqlite3_bind_int64(statement, index, value);
  else
    sqlite3_bind_null(statement, index);
}

StoredRecord ReadRow(sqlite3_stmt* statement) {
  StoredRecord stored;
  stored.account = sqlite3_column_int64(statement, 0);
  stored.year = sqlite3_column_int64(statement, 1);
  stored.memberId = sqlite3_column_int64(statement, 2);
  stored.record = sqlite3_column_int(statement, 3);
  const unsigned char* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 4));
  int size = sqlite3_column_bytes(statement, 4);
  if (data != nullptr && size > 0) stored.bytes.assign(data, data + size);
  return stored;
}

}  // namespace

int RunDump(const DumpOptions& options) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(options.db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (rc != SQLITE_OK) return ReportError(options.db, db.get());

  sqlite3_stmt* rawStatement = nullptr;
  rc = sqlite3_prepare_v2(db.get(), kSelectRecords, -1, &rawStatement, nullptr);
  std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(rawStatement);
  if (rc != SQLITE_OK) return ReportError(options.db, db.get());
  BindFilter(statement.get(), 1, options.account >= 0, options.account);
  BindFilter(statement.get(), 2, options.year >= 0, options.year);
  BindFilter(statement.get(), 3, options.record >= 0, options.record);

  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  int shown = 0;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    StoredRecord stored = ReadRow(statement.get());
    DecodedRecord decoded = DecodeStoredRecord(stored.record, stored.bytes.data(), stored.bytes.size());
    if (options.json) {
      all.push_back(RecordJson(stored, decoded));
    } else {
      std::string text = (shown > 0 ? "\n" : "") + RenderRecordText(stored, decoded);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    ++shown;
  }
  if (rc != SQLITE_DONE) return ReportError(options.db, db.get());
  if (options.json) std::printf("%s\n", all.dump(2).c_str());
  if (shown == 0) std::fprintf(stderr,
                              "xfert2: no stored record matches in %s; drop or change --account, "
                              "--year or --record to see more.\n",
                              options.db.c_str());
  return 0;
}

}  // namespace xfert2
