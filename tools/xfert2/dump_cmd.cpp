// xfert2 dump: reads stored records from the member_record table through its own
// read-only connection and shows each one decoded: readable text (the default), the
// byte-level tree (--raw), one JSON array (--json) or one JSON object a line, each
// written as its record is read (--jsonl). --list is in dump_list.cpp.
#include <cstdio>
#include <string>

#include "commands.h"
#include "dump_db.h"
#include "dump_keywords.h"
#include "dump_list.h"
#include "record_decode.h"
#include "record_readable.h"
#include "record_render.h"
#include "record_values.h"

namespace xfert2 {

namespace {

// A null parameter matches every row, so one statement serves every filter.
constexpr char kSelectRecords[] =
    "SELECT account, year, member_id, record, data FROM member_record"
    " WHERE (?1 IS NULL OR account = ?1) AND (?2 IS NULL OR year = ?2) AND (?3 IS NULL OR record = ?3)"
    " ORDER BY account, year, record, member_id";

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

// The definitions for the readable form; without them every keyword shows as undefined.
KeywordDefs ReadableDefs(const DumpOptions& options) {
  KeywordDefs defs;
  if (options.raw || options.json) return defs;  // --jsonl reads the value types too
  if (!LoadKeywordDefs(options.keywords, &defs))
    std::fprintf(stderr,
                 "xfert2: %s holds no keyword definitions, so keyword groups and value types are "
                 "not shown; give the keyword file with --keywords\n",
                 options.keywords.c_str());
  return defs;
}

}  // namespace

int RunDump(const DumpOptions& options) {
  if (options.list) return RunDumpList(options);
  DbHandle db;
  StatementHandle statement;
  if (!OpenAndPrepare(options.db, kSelectRecords, &db, &statement)) return kExitFile;
  BindFilter(statement.get(), 1, options.account >= 0, options.account);
  BindFilter(statement.get(), 2, options.year >= 0, options.year);
  BindFilter(statement.get(), 3, options.record >= 0, options.record);
  KeywordDefs defs = ReadableDefs(options);

  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  int shown = 0;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    StoredRecord stored = ReadRow(statement.get());
    DecodedRecord decoded = DecodeStoredRecord(stored.record, stored.bytes.data(), stored.bytes.size());
    if (options.jsonl) {
      std::string line = RecordJsonLine(stored, decoded, defs).dump() + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
    } else if (options.json) {
      all.push_back(RecordJson(stored, decoded));
    } else {
      std::string text = options.raw ? RenderRecordText(stored, decoded) : RenderReadableText(stored, decoded, defs);
      if (shown > 0) text = "\n" + text;
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    ++shown;
  }
  if (rc != SQLITE_DONE) return ReportDumpError(options.db, db.get());
  if (options.json) std::printf("%s\n", all.dump(2).c_str());
  if (shown == 0) std::fprintf(stderr,
                              "xfert2: no stored record matches in %s; drop or change --account, "
                              "--year or --record to see more.\n",
                              options.db.c_str());
  return 0;
}

}  // namespace xfert2
