// `xfert2 dump --jsonl`: one JSON object per stored record, written as each is read,
// with the stored texts as --json has them and the decoded values beside them.
#include <sqlite3.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "record/kw_def.h"
#include "record_values.h"
#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/field_file.h"

namespace {

using namespace std::string_literals;
using nlohmann::json;

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int kTp2 = 1;

// Value initialisation zeroes the remaining members, so the tests using Def depend on type1 alone.
KwDef Def(int type1) {
  KwDef d{};
  d.type1 = static_cast<int16_t>(type1);
  return d;
}

TEST(DecodedValue, ByTheKeywordsValueType) {
  const KwDef text = Def(1), code = Def(2), amount = Def(4), rate = Def(5), numbers = Def(7);
  const struct {
    std::string text;
    const KwDef* def;
    const char* expected;  // the members added, as JSON
  } cases[] = {
      {"Montr\xE9" "al"s, &text, R"({"value":"Montréal"})"},
      {"123456", &text, R"({"value":"123456"})"},  // a text of digits stays a text
      {"9", &code, R"({"value":9})"},
      {"5\xF1  Tr\xE9sorier"s, &code, R"({"value":5,"label":"Trésorier"})"},
      {"2 01-05-2020", &code, R"({"value":2,"label":"01-05-2020"})"},
      {"A", &code, R"({"value":"A"})"},
      {"48250^ 1000", &amount, R"({"value":48250,"line":1000})"},
      {"-7^", &amount, R"({"value":-7})"},
      {"12^x", &amount, R"({"value":"12^x"})"},
      {"60.5 Retail", &rate, R"({"value":60.5,"second":"Retail"})"},
      {"3 4", &numbers, R"({"value":3,"second":4})"},
      {"\x93" "9^\x94"s, nullptr, R"({"value":"“9^”"})"},
  };
  for (const auto& c : cases) {
    // ordered_json keeps members in the order they were added, so comparing the dumped text checks
    // their order as well as their values. A new object per case keeps members of the previous
    // case out.
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    xfert2::AddDecodedValue(c.text, c.def, &item);
    EXPECT_EQ(item.dump(), c.expected) << c.text;
  }
}

long long CountRecords(const std::string& db) {
  sqlite3* conn = nullptr;
  // -1 is returned when the open, the prepare or the step fails. It can never equal a number of
  // dumped records, so such a failure shows up in the comparison.
  long long n = -1;
  sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(conn, "SELECT COUNT(*) FROM member_record", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW)
    n = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(conn);
  return n;
}

std::string Trimmed(const json& text) {
  std::string s = text.get<std::string>();
  // For a text of blanks alone, find_last_not_of returns npos; adding 1 wraps to 0 and the result
  // is empty.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The first item of `kind` with `keyword` anywhere in the tree, or null.
const json* FindItem(const json& items, const std::string& kind, int keyword) {
  // Depth first: an item is tested before its nested items, and those before its next sibling.
  // Items without a keyword count as -1. The pointer returned leads into the caller's tree and is
  // valid only while that tree lives.
  for (const json& item : items) {
    if (item["kind"] == kind && item.value("keyword", -1) == keyword) return &item;
    if (item.contains("items"))
      if (const json* inner = FindItem(item["items"], kind, keyword)) return inner;
  }
  return nullptr;
}

TEST(Xfert2DumpJsonl, OneObjectPerRecordWithStoredTextsAndDecodedValues) {
  // Literals are split after \xE9 where a hex digit follows: in one literal, "\xE9e" would be read
  // as a single longer escape.
  FieldTexts fields = {{2241, "Coop\xE9rative \x93Nord\x94 Lt\xE9" "e"s}, {2385, "31-12-2023"},
                       {1996, "123456789RC0001"}, {2242, "1"}, {2262, "Ontario"},
                       {365, "48,250"}, {373, "12,400"}};
  std::string file = WriteTempFile("jsonl.txt", ExtractionByField(kTp2, {fields, fields}));
  std::string db = TestTempDir() + "/jsonl.db";
  ChildOutput run = RunChild({kXfert2, "transfer", file, "--db", db});
  ASSERT_EQ(run.status, 0) << run.err;

  ChildOutput dump = RunChild({kXfert2, "dump", "--db", db, "--jsonl"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::istringstream in(dump.out);
  std::vector<json> records;
  // Parsing line by line is itself the format check: json::parse throws on a blank line or on an
  // object spread over several lines.
  for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
  EXPECT_EQ(static_cast<long long>(records.size()), CountRecords(db));

  ChildOutput whole = RunChild({kXfert2, "dump", "--db", db, "--json"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  json array = json::parse(whole.out);
  // Must stop the test when it fails, since the loop below indexes both arrays with the same i.
  // Pairing by index also requires both dumps to give the records in the same order.
  ASSERT_EQ(array.size(), records.size());
  bool sawAmount = false, sawName = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const json& record = records[i];
    // Everything --json has is there as it is; the record's items only gain members.
    for (const char* key : {"account", "year", "member_id", "record", "kind", "size", "header", "error"})
      EXPECT_EQ(record[key], array[i][key]) << key;
    // Byte 0x93 appears in two forms: header keeps it as the character U+0093 (C2 93), while
    // header_text decodes it from Windows-1252 to the left curly quote U+201C (E2 80 9C).
    if (record["record"] == 0) {
      // The header's name field is padded with blanks to its width.
      EXPECT_EQ(Trimmed(record["header"]["name"]),
                "Coop\xC3\xA9rative \xC2\x93Nord\xC2\x94 Lt\xC3\xA9" "e");  // the bytes, one character each
      EXPECT_EQ(Trimmed(record["header_text"]["name"]),
                "Coop\xC3\xA9rative \xE2\x80\x9CNord\xE2\x80\x9D Lt\xC3\xA9" "e");
      sawName = true;
    }
    if (const json* amount = FindItem(record["keywords"], "entry", 26904)) {
      EXPECT_EQ((*amount)["text"], "48250^ 1000");
      EXPECT_EQ((*amount)["value"], 48250);
      EXPECT_EQ((*amount)["line"], 1000);
      sawAmount = true;
    }
  }
  // The checks on the name and the amount sit inside conditions; without these flags the test
  // would pass even if no record had met them.
  EXPECT_TRUE(sawName);
  EXPECT_TRUE(sawAmount);

  ChildOutput list = RunChild({kXfert2, "dump", "--db", db, "--list", "--jsonl"});
  ASSERT_EQ(list.status, 0) << list.err;
  // Only the first line is parsed, because the whole output is one object per client and not a
  // single JSON document.
  json first = json::parse(list.out.substr(0, list.out.find('\n')));
  EXPECT_EQ(first["name_value"], "Coop\xC3\xA9rative \xE2\x80\x9CNord\xE2\x80\x9D Lt\xC3\xA9" "e");
  EXPECT_EQ(first["account"], 1);
}

}  // namespace
