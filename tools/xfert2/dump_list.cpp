// The client list: the client table joined with each client's permanent record of its
// own year, whose header gives the name and whose identification keywords give the
// business number.
#include "dump_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cp1252_text.h"
#include "dump_db.h"
#include "record_render.h"

namespace xfert2 {

namespace {

// Lists the clients of a database by decoding the permanent record joined to each one. RunDumpList
// steps through the query, takes name and business number from the decoded record with NameOf and
// BusinessNumberOf, and puts them in a ClientLine. With --jsonl each line is written as soon as it
// is read; otherwise the lines are collected first, because the text columns need the widest name
// and the JSON form is one array. Texts stay in their stored bytes until they are printed.
constexpr int kAccountsGroup = 20120;       // account numbers, one instance per jurisdiction
constexpr char kFederalInstance[] = "1";    // the header of the federal instance
constexpr int kBusinessNumberKeyword = 20030;

// Every client, with its permanent record of the client's year when there is one.
constexpr char kSelectClients[] =
    "SELECT c.account, c.year, m.data FROM client AS c"
    " LEFT JOIN member_record AS m ON m.account = c.account AND m.year = c.year"
    " AND m.member_id = c.account AND m.record = 0"
    " WHERE (?1 IS NULL OR c.account = ?1) AND (?2 IS NULL OR c.year = ?2)"
    " ORDER BY c.account";

struct ClientLine {
  long long account;
  long long year;
  bool hasRecord;              // a permanent record of that year is stored
  std::string name;            // stored bytes, Windows-1252
  std::string businessNumber;  // stored bytes, "" when none
};

// Pads by characters, not bytes: a quoted "Zoé" is 5 characters in 6 bytes, so width 8 adds 3
// blanks. Longer text is kept whole.
std::string Column(const std::string& text, size_t width) {
  size_t have = Utf8Width(text);
  return text + std::string(have < width ? width - have : 0, ' ');
}

// Counts bytes, which is enough for the digits passed here: account 42 at width 7 gets 5 leading
// blanks.
std::string RightColumn(const std::string& text, size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

void PrintText(const std::vector<ClientLine>& lines) {
  std::vector<std::string> names;
  // Starts at the length of the heading "name", so the heading fits even when the list is empty.
  size_t nameWidth = 4;
  for (const ClientLine& line : lines) {
    names.push_back(line.hasRecord ? QuotedText(line.name) : "(no permanent record)");
    nameWidth = std::max(nameWidth, Utf8Width(names.back()));
  }
  std::string out = "account  " + Column("name", nameWidth) + "  year  business number\n";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string number = lines[i].businessNumber.empty() ? "-" : QuotedText(lines[i].businessNumber);
    out += RightColumn(std::to_string(lines[i].account), 7) + "  " + Column(names[i], nameWidth) + "  " +
           RightColumn(std::to_string(lines[i].year), 4) + "  " + number + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

nlohmann::ordered_json LineJson(const ClientLine& line) {
  nlohmann::ordered_json j;
  j["account"] = line.account;
  // Null means that no permanent record is stored; a record with a blank name gives an empty
  // string instead.
  j["name"] = line.hasRecord ? nlohmann::ordered_json(Latin1ToUtf8(line.name)) : nullptr;
  // The same bytes read as Windows-1252, so byte 0x80 becomes the euro sign U+20AC here.
  j["name_value"] = line.hasRecord ? nlohmann::ordered_json(Cp1252ToUtf8(line.name)) : nullptr;
  j["year"] = line.year;
  j["business_number"] =
      line.businessNumber.empty() ? nullptr : nlohmann::ordered_json(Latin1ToUtf8(line.businessNumber));
  return j;
}

void PrintJson(const std::vector<ClientLine>& lines) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const ClientLine& line : lines) all.push_back(LineJson(line));
  std::printf("%s\n", all.dump(2).c_str());
}

}  // namespace

// Searches the groups in stored order and returns the first matching entry. A group counts only
// when its first item is a header with the text "1"; a federal group without the keyword does not
// end the search.
std::string BusinessNumberOf(const DecodedRecord& permanent) {
  for (const KwItem& group : permanent.items) {
    if (group.kind != KwItemKind::kGroup || group.keyword != kAccountsGroup || group.items.empty()) continue;
    const KwItem& header = group.items[0];
    if (header.kind != KwItemKind::kHeader || header.text != kFederalInstance) continue;
    for (const KwItem& entry : group.items)
      if (entry.kind == KwItemKind::kEntry && entry.keyword == kBusinessNumberKeyword) return entry.text;
  }
  return "";
}

std::string NameOf(const DecodedRecord& permanent) {
  for (const HeaderValue& value : permanent.header) {
    if (std::string(value.field->name) != "name") continue;
    // Only blanks at the end go: "ACME LTD  " becomes "ACME LTD", and a name of blanks alone
    // becomes "".
    size_t end = value.text.find_last_not_of(' ');
    return end == std::string::npos ? "" : value.text.substr(0, end + 1);
  }
  return "";
}

int RunDumpList(const DumpOptions& options) {
  DbHandle db;
  StatementHandle statement;
  if (!OpenAndPrepare(options.db, kSelectClients, &db, &statement)) return kExitFile;
  BindFilter(statement.get(), 1, options.account >= 0, options.account);
  BindFilter(statement.get(), 2, options.year >= 0, options.year);

  std::vector<ClientLine> lines;
  long streamed = 0;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    // The left join gives NULL data for a client without a permanent record of its year; such a
    // client is still listed.
    ClientLine line{sqlite3_column_int64(statement.get(), 0), sqlite3_column_int64(statement.get(), 1),
                    sqlite3_column_type(statement.get(), 2) != SQLITE_NULL, "", ""};
    if (line.hasRecord) {
      // The pointer belongs to the statement and holds only until the next step, so the record is
      // decoded within this pass.
      const unsigned char* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement.get(), 2));
      size_t size = static_cast<size_t>(sqlite3_column_bytes(statement.get(), 2));
      // SQLite returns a null pointer for an empty blob, so the size is forced to 0 with it.
      DecodedRecord decoded = DecodeStoredRecord(0, data, data == nullptr ? 0 : size);
      line.name = NameOf(decoded);
      line.businessNumber = BusinessNumberOf(decoded);
    }
    if (options.jsonl) {
      // Streamed: a line a client as it is read.
      std::string text = LineJson(line).dump() + "\n";
      std::fwrite(text.data(), 1, text.size(), stdout);
      ++streamed;
      continue;
    }
    lines.push_back(std::move(line));
  }
  // The loop also ends on a read error. Lines streamed by then stay written, while the collected
  // forms print nothing.
  if (rc != SQLITE_DONE) return ReportDumpError(options.db, db.get());
  if (options.jsonl) {
    if (streamed == 0) std::fprintf(stderr, "xfert2: no client matches in %s\n", options.db.c_str());
    return 0;
  }
  if (options.json)
    PrintJson(lines);
  else
    PrintText(lines);
  // Goes to standard error, so standard output still holds just the column headings or a valid
  // empty array. An empty list is not a failure and returns 0.
  if (lines.empty()) std::fprintf(stderr, "xfert2: no client matches in %s\n", options.db.c_str());
  return 0;
}

}  // namespace xfert2
