// Tests of the readable `xfert2 dump`: Windows-1252 texts in UTF-8, values by keyword
// type, a client built by field number transferred and dumped against the expected
// text, the sample's member records, every year of an account, and --list.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"
#include "extract/loader.h"
#include "support/field_file.h"
#include "tools/xfert2/cp1252_text.h"
#include "tools/xfert2/record_readable.h"

namespace {

using namespace std::string_literals;

const std::string kXfert2 = QV_XFERT2_PATH;
constexpr int TP2 = 1;

// The stamps and the transfer time change with every run.
std::string WithoutClock(const std::string& text) {
  // Group 1 keeps the label and its blanks, so the column layout is still compared; the number,
  // and a bracketed text after it if there is one, become <clock>. For example "    stamp
  // 1234" turns into "    stamp          <clock>". The regex is static so that it is built once.
  static const std::regex clock("(    (stamp|transfer_time) +)[0-9]+( \\([^)]*\\))?");
  return std::regex_replace(text, clock, "$1<clock>");
}

// name becomes the database's file name in the temporary directory. The status is checked with
// EXPECT because ASSERT cannot be used in a function that returns a value; after a failed transfer
// the caller still receives the path.
std::string TransferInto(const std::string& extraction, const std::string& name) {
  std::string db = TestTempDir() + "/" + name + ".db";
  ChildOutput run = RunChild({kXfert2, "transfer", extraction, "--db", db});
  EXPECT_EQ(run.status, 0) << run.err;
  return db;
}

// The status is left unchecked so that callers can test it together with the error text.
ChildOutput Dump(const std::string& db, std::vector<std::string> args) {
  std::vector<std::string> argv = {kXfert2, "dump", "--db", db};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunChild(argv);
}

TEST(Cp1252Text, HighBytesFollowTheCodePage) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  // In the second case e is written as \x65, since "\x92e" would be read as one longer escape.
  // Byte 0x81 has no character in the code page and becomes the replacement character U+FFFD.
  const Case cases[] = {
      {"plain", "plain"},
      {"\x80"s, "\xE2\x82\xAC"s},                 // euro sign U+20AC
      {"l\x92\x65t\xE9"s, "l\xE2\x80\x99" "et\xC3\xA9"s},  // right single quote, e acute
      {"\x93Nord\x94"s, "\xE2\x80\x9CNord\xE2\x80\x9D"s},
      {"\x9F\xA0\xFF"s, "\xC5\xB8\xC2\xA0\xC3\xBF"s},   // Y diaeresis, no-break space, y diaeresis
      {"\x81"s, "\xEF\xBF\xBD"s},                 // undefined in the code page
  };
  for (const Case& c : cases) EXPECT_EQ(xfert2::Cp1252ToUtf8(c.bytes), c.utf8) << c.bytes;
  // Unlike Cp1252ToUtf8, QuotedText shows a line feed and the undefined byte 0x8D as visible
  // escapes, \x0A and \x8D, and puts a backslash before quotes and backslashes. The value
  // therefore stays on one line and its end can be told from its content.
  EXPECT_EQ(xfert2::QuotedText("Caf\xE9 \"A\\B\"\n\x8D"s), "\"Caf\xC3\xA9 \\\"A\\\\B\\\"\\x0A\\x8D\""s);
  // The text has 9 bytes but 6 characters, as é takes two bytes and the euro sign three. Padding
  // by bytes would shift the columns after accented names.
  EXPECT_EQ(xfert2::Utf8Width("Caf\xC3\xA9 \xE2\x82\xAC"s), 6u);
}

TEST(ReadableValue, ByTheKeywordsValueType) {
  // The parameters give the types of the first and the second part of a value; the other members
  // stay zero.
  auto def = [](int type1, int type2) {
    KwDef d{};
    d.type1 = static_cast<int16_t>(type1);
    d.type2 = static_cast<int16_t>(type2);
    return d;
  };
  const KwDef text = def(1, 0), code = def(2, 1), amount = def(4, 7), rate = def(5, 1), numbers = def(7, 7);
  struct Case {
    std::string text;
    const KwDef* def;
    std::string shown;
  };
  // Numbers of types 4, 5 and 7 are right-aligned in 12 columns: 48250 has seven blanks before it
  // and -7 has ten. A second part follows after two blanks. Codes start at the left edge, and a
  // name marked by \xF1 follows its code after one blank. A text that does not fit its type, such
  // as "12^x" or "A", is quoted whole. The rate keeps its stored digits, 60.0 and not 60.
  const Case cases[] = {
      {"Montr\xE9" "al"s, &text, "\"Montr\xC3\xA9" "al\""s},
      {"", &text, "\"\""},
      {"9", &code, "9"},
      {"5\xF1  Tr\xE9sorier"s, &code, "5 \"Tr\xC3\xA9sorier\""s},
      {"2 01-05-2020", &code, "2  \"01-05-2020\""},
      {"A", &code, "\"A\""},
      {"48250^ 1000", &amount, "       48250  1000"},
      {"-7^", &amount, "          -7"},
      {"12^x", &amount, "\"12^x\""},
      {"60.0 Retail", &rate, "        60.0  \"Retail\""},
      {"3 4", &numbers, "           3  4"},
      {"9^", nullptr, "\"9^\""},
  };
  for (const Case& c : cases) EXPECT_EQ(xfert2::ReadableValue(c.text, c.def), c.shown) << c.text;
}

TEST(RenderReadableText, VariantsNestedTablesAndUndefinedKeywords) {
  // Member header: member id 42, format 3525, stamp 1234, 1, flags 8, 0.
  const std::string header =
      "\x2A\x00\x00\x00" "\xC5\x0D" "\xD2\x04\x00\x00" "\x01\x00\x00\x00" "\x08\x00\x00\x00" "\x00\x00"s;
  // Each item is a two-byte keyword, low byte first, then its text up to a NUL: 84 4E is 0x4E84,
  // or 20100. Keyword and text are separate literals because \x00 followed by "ACME" would take A
  // and C as more hex digits. The last item starts at offset 20+77 = 97, so its text starts at 99,
  // the offset named in the expected error, and the record ends at 101 bytes without a NUL.
  const std::string body =
      "\x74\x00" "ACME\0"s +                       // entry 116
      "\x0E\x27" "20100\0"s + "\x84\x4E" "1\0"s +  // group 20100, header "1"
      "\x85\x4E" "5\xF1  Tr\xE9sori\xE8re\0"s +     // 20101, code 5 with its name
      "\x86\x4E" "0^\0"s + "\xE6\x26" "7^\0"s +     // 20102 amount 0, Ontario (9) 7
      "\x04\x27" "20100\0"s + "\x89\x4E" "x\0"s +  // nested table: 20105, not defined
      "\x05\x27" "\0"s + "\x0F\x27" "\0"s +
      "\x0E\x27" "300\0"s + "\x2D\x01" "a\0"s +    // group 300 without a header
      "\x0F\x27" "\0"s + "\x74\x00" "AC"s;          // 116 without its NUL
  // Group 0 means that the keyword belongs to no group, and a keyword whose group is its own
  // number heads that group.
  auto def = [](int keyword, int group, int type1) {
    KwDef d{};
    d.keyword = static_cast<int16_t>(keyword);
    d.group = static_cast<int16_t>(group);
    d.type1 = static_cast<int16_t>(type1);
    return d;
  };
  xfert2::KeywordDefs defs;
  // 20105 is left out on purpose, so its line must read "undefined" with the text in quotes. 300
  // is defined, yet the body gives the group no header item, and the output must say so.
  for (const KwDef& d : {def(116, 0, 1), def(300, 300, 2), def(301, 300, 1), def(20100, 20100, 2),
                         def(20101, 20100, 2), def(20102, 20100, 4)})
    defs[d.keyword] = d;
  std::string bytes = header + body;
  // Account, year, member id and record number come from here and fill the heading line; the
  // header lines below it are decoded from the bytes.
  xfert2::StoredRecord stored{42, 2024, 42, 22, {bytes.begin(), bytes.end()}};
  std::string text = xfert2::RenderReadableText(
      stored, xfert2::DecodeStoredRecord(22, stored.bytes.data(), stored.bytes.size()), defs);
  // The error comes last and does not suppress what was read before it: the items up to the
  // unfinished 116 are still shown, while that one appears only in the error line.
  EXPECT_EQ(text,
            "account 42, year 2024, member 42, record 22 (member record), 101 bytes\n"
            "  header (20 bytes)\n"
            "    member_id      42\n"
            "    format         3525\n"
            "    stamp          1234\n"
            "    one            1\n"
            "    flags          8\n"
            "    zero           0\n"
            "  keyword record (81 bytes)\n"
            "    116  no group                 \"ACME\"\n"
            "    group 20100                   1\n"
            "      20101  group 20100          5 \"Trésorière\"\n"
            "      20102  group 20100                     0\n"
            "      jurisdiction 9 (9958)                  7\n"
            "      nested table of group 20100\n"
            "        20105  undefined          \"x\"\n"
            "    group 300                     (no header)\n"
            "      301  group 300              \"a\"\n"
            "  error at offset 99: the text of keyword 116 runs to the end without its NUL\n");
}

// A French client with every identification group: accounts of two jurisdictions, the
// head office, the dated jurisdiction entry, type 12 with its description, the activity
// and an officer who is the contact; its texts carry Windows-1252 letters.
const FieldTexts kFrenchClient = {
    {2241, "Soci\xE9t\xE9 \x93Lac-\xC9t\xE9\x94 Lt\xE9" "e"s},
    {2385, "31-12-2024"},
    {2246, "F"},
    {288, "123456"},
    {1996, "123456789RC0001"},
    {2262, "2"},
    {2000, "1abcd12341"},
    {2258, "01-05-2020"},
    {2259, "Quebec"},
    {2248, "100 rue Saint-Andr\xE9"s},
    {2249, "Bureau 200"},
    {2250, "Montr\xE9" "al"s},
    {2255, "2"},
    {2254, "h3z2y7"},
    {2253, "514-555-0100"},
    {2242, "12"},
    {2284, "Coop\xE9rative"s},
    {2002, "Logiciels"},
    {2355, "C\xD4T\xC9, REN\xC9" "E"s},
    {2235, "Ren\xE9" "e"s},
    {2234, "C\xF4t\xE9"s},
    {2237, "Pr\xE9sidente"s},
};

// Several fields arrive rearranged: "1abcd12341" becomes "1-ABCD-1234-1", "h3z2y7" becomes "h3z
// 2y7", "Bureau 200" leaves "200", and language "F" is stored as "2". "CÔTÉ, RENÉE" is split at
// the comma into 20540 and 20541 of the first group 20530; the second holds the separate name
// fields and the title. The sizes add up: 150 + 330 = 480. Being a raw string, it holds the
// accented letters as UTF-8, the encoding of the dump.
const char kFrenchPermanentRecord[] = R"(account 1, year 2024, member 1, record 0 (permanent record), 480 bytes
  header (150 bytes)
    account        1
    blanks_4       (4 blanks)
    name           "Société “Lac-Été” Ltée"
    year_end       1231 (month 12, day 31)
    zero_72        0
    stamp          <clock>
    format         3525
    blanks_82      (11 blanks)
    byte_93        3
    blanks_94      (13 blanks)
    language       "2" (French)
    char_108       "1"
    blanks_109     (3 blanks)
    zero_112       0
    transfer_time  <clock>
    one_120        1
    blanks_124     (8 blanks)
    zero_132       0
    blanks_133     (17 blanks)
  keyword record (330 bytes)
    116  no group                 "123456"
    group 20080                   12 "Coopérative"
    group 20120                   1
      20030  group 20120          "123456789RC0001"
    group 20120                   2
      20020  group 20120          "1-ABCD-1234-1"
    group 20170                   1
      20180  group 20170          "100 rue Saint-André"
      20190  group 20170          "Montréal"
      20200  group 20170          2
      20220  group 20170          "h3z 2y7"
      20250  group 20170          "514-555-0100"
      27168  group 20170          "200"
    group 20290                   2  "01-05-2020"
    group 20500                   1 "Logiciels"
    group 20530                   1
      20540  group 20530          "CÔTÉ"
      20541  group 20530          "RENÉE"
    group 20530                   5
      20540  group 20530          "Côté"
      20541  group 20530          "Renée"
      20610  group 20530          5 "Présidente"
      20620  group 20530          ""
      nested table of group 20530
)";

TEST(Xfert2DumpReadable, PermanentRecordOfAFrenchClient) {
  std::string extraction = WriteTempFile("french.txt", ExtractionByField(TP2, {kFrenchClient}));
  std::string db = TransferInto(extraction, "french");
  // The three filters together leave a single record, so the whole output can be compared with one
  // expected text.
  ChildOutput dump = Dump(db, {"--account", "1", "--year", "2024", "--record", "0"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.err, "");
  // The expected text holds <clock> in place of the run's times, so the output has to go through
  // WithoutClock before it is compared.
  EXPECT_EQ(WithoutClock(dump.out), kFrenchPermanentRecord) << dump.out;
}

// The sample's first client: its statement lines with amounts and line codes (record
// 22) and its return information (record 23).
const char kSmallRecord22[] = R"(account 1, year 2023, member 1, record 22 (member record), 178 bytes
  header (20 bytes)
    member_id      1
    format         3525
    stamp          <clock>
    one            1
    flags          8
    zero           0
  keyword record (158 bytes)
    group 26901                   1
      26903  group 26901          1
      nested table of group 26901
        26904  group 26903               48250  1000
        26904  group 26903               12400  1060
        26904  group 26903                3150  2620
        26904  group 26903                 100  3500
        26904  group 26903               57400  3600
      26903  group 26901          3
      nested table of group 26901
        26904  group 26903              245000  8000
        26904  group 26903                4500  8520
        26904  group 26903               38750  9999
      27128  group 26901          1
)";

// The year end 31-12-2023 appears in 20670, and 20010 holds the same day one year later,
// 31-12-2024. The record is nevertheless filed under 2023. Its 65 bytes are 20 of header and 45 of
// keywords.
const char kSmallRecord23[] = R"(account 1, year 2023, member 1, record 23 (member record), 65 bytes
  header (20 bytes)
    member_id      1
    format         3525
    stamp          <clock>
    one            1
    flags          8
    zero           0
  keyword record (45 bytes)
    20010  no group               "31-12-2024"
    group 21805                   2
      20670  group 21805          "31-12-2023"
      20675  group 21805          1
)";

// A small TP2 client: eight GIFI amounts in the balance sheet and income statement.
std::string SmallGifiClient() {
  FieldTexts fields = {{2241, "Maple Leaf Consulting Inc."}, {2385, "31-12-2023"},
                       {1996, "123456789RC0001"}, {2242, "1"}, {2262, "Ontario"},
                       {365, "48,250"}, {373, "12,400"}, {594, "3,150"}, {669, "100"},
                       {677, "57,400"}, {690, "245,000"}, {808, "4,500"}, {1065, "38,750"}};
  return WriteTempFile("small_gifi.txt", ExtractionByField(CONV_TP2, {fields}));
}

TEST(Xfert2DumpReadable, MemberRecordsOfASmallClient) {
  // Both dumps read this one database, so records 22 and 23 come from the same transfer.
  std::string db = TransferInto(SmallGifiClient(), "small");
  ChildOutput dump = Dump(db, {"--account", "1", "--year", "2023", "--record", "22"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(WithoutClock(dump.out), kSmallRecord22) << dump.out;
  dump = Dump(db, {"--account", "1", "--year", "2023", "--record", "23"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(WithoutClock(dump.out), kSmallRecord23) << dump.out;
}

TEST(Xfert2DumpReadable, EveryRecordOfTheSampleReadsWithoutEscapes) {
  std::string db = TransferInto(std::string(QV_SOURCE_DIR) + "/data/samples/sample_tp2.txt", "every");
  ChildOutput dump = Dump(db, {});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.err, "");
  // A backslash followed by x is how QuotedText shows a control character or a byte the code page
  // does not define, so finding one would mean that some text was not read as plain text.
  EXPECT_EQ(dump.out.find("\\x"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("undefined"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("error at"), std::string::npos) << dump.out;
  // Every keyword line names its group; values start in one column, and right-aligned
  // numbers (amounts) all end in the same column.
  const size_t column = xfert2::kReadableValueColumn, amountEnd = column + xfert2::kReadableAmountWidth;
  // Groups: 1 the keyword number, 2 what is said of its group, 3 the blanks up to the value, 4 the
  // value. Header lines, group headings and jurisdiction lines do not begin with a number followed
  // by such a label, so they do not match and are not measured.
  std::regex keywordLine("^ +([0-9]+)  (group [0-9]+|no group|heads its group)( +)(.*)$");
  size_t amounts = 0;
  size_t keywordLines = 0;
  size_t start = 0;
  // Walks the output line by line without copying the rest of it; each pass takes the text up to
  // the next newline and then starts behind it.
  for (size_t end; (end = dump.out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = dump.out.substr(start, end - start);
    // The match holds iterators into line, so line has to be a named variable that outlives the
    // checks below.
    std::smatch m;
    if (!std::regex_match(line, m, keywordLine)) continue;
    ++keywordLines;
    // Group 3 starts where the label ends, so this demands at least two blanks between the longest
    // label and the value column.
    ASSERT_LE(static_cast<size_t>(m.position(3)) + 2, column) << line;
    // Must be fatal, because the next line reads the character at that column.
    ASSERT_GT(line.size(), column) << line;
    // A quoted text or a code begins right at the value column. A blank there means a
    // right-aligned number, and only those lines go on to the checks of the right edge.
    if (line[column] != ' ') continue;
    ++amounts;
    // Again fatal, since the last digit is read at amountEnd - 1. That digit must stand exactly
    // there, and what follows is either the end of the line or the blank before a second part such
    // as a line code.
    ASSERT_GE(line.size(), amountEnd) << line;
    EXPECT_TRUE(line[amountEnd - 1] >= '0' && line[amountEnd - 1] <= '9') << line;
    EXPECT_TRUE(line.size() == amountEnd || line[amountEnd] == ' ') << line;
  }
  // If the line format changed so that the regex matched nothing, the loop would check nothing and
  // still pass; these lower bounds prevent that.
  EXPECT_GT(keywordLines, 20u) << dump.out;
  EXPECT_GT(amounts, 10u) << dump.out;
}

TEST(Xfert2DumpReadable, AnAccountWithoutAYearShowsEveryYear) {
  std::string db = TransferInto(std::string(QV_SOURCE_DIR) + "/data/samples/sample_tp2.txt", "years");
  ChildOutput dump = Dump(db, {"--account", "1"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  std::vector<std::string> headings;
  // Group 2 is the heading without the newline before it. A heading has to start a line and end in
  // "bytes", which keeps indented lines out.
  std::regex heading("(^|\n)(account [^\n]*bytes)");
  // Each heading is cut at " (", dropping the kind and the size: "account 1, year 2023, member 1,
  // record 0 (permanent record), 480 bytes" is kept up to "record 0". The test thus does not
  // depend on record sizes.
  for (std::sregex_iterator it(dump.out.begin(), dump.out.end(), heading), end; it != end; ++it)
    headings.push_back((*it)[2].str().substr(0, (*it)[2].str().find(" (")));
  // The order is by year and then by record number. Year 2024 appears with records 0 and 22 but
  // without 23, because a transfer also stores what a year carries forward under the following
  // year.
  const std::vector<std::string> expected = {
      "account 1, year 2023, member 1, record 0",  "account 1, year 2023, member 1, record 22",
      "account 1, year 2023, member 1, record 23", "account 1, year 2024, member 1, record 0",
      "account 1, year 2024, member 1, record 22",
  };
  EXPECT_EQ(headings, expected) << dump.out;
}

TEST(Xfert2DumpReadable, ListShowsOneLinePerClient) {
  // 1234567890 is a bare ten-digit number, chosen so that the second client has no business number
  // to show.
  FieldTexts english = {{2241, "Northern Widgets Inc."}, {2385, "30-06-2024"}, {1996, "1234567890"}};
  std::string extraction = WriteTempFile("two.txt", ExtractionByField(TP2, {kFrenchClient, english}));
  std::string db = TransferInto(extraction, "list");
  ChildOutput list = Dump(db, {"--list"});
  ASSERT_EQ(list.status, 0) << list.err;
  // The name column is as wide as the longest quoted name, counted in characters; a
  // number that is not a business number (10 digits) shows as "-".
  EXPECT_EQ(list.out,
            "account  name                      year  business number\n"
            "      1  \"Société “Lac-Été” Ltée\"  2024  \"123456789RC0001\"\n"
            "      2  \"Northern Widgets Inc.\"   2024  -\n");

  // The width follows the rows that are listed, not those in the database: the quoted French name
  // has 24 characters and the English one 23, so without the French client the column is one
  // narrower.
  ChildOutput one = Dump(db, {"--list", "--account", "2"});
  EXPECT_EQ(one.out, "account  name                     year  business number\n"
                     "      2  \"Northern Widgets Inc.\"  2024  -\n");
  // A filter that matches nothing is not an error: the status stays 0 and a message on standard
  // error tells the user.
  ChildOutput none = Dump(db, {"--list", "--year", "1999"});
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.err.find("xfert2: no client matches in " + db), std::string::npos) << none.err;

  ChildOutput json = Dump(db, {"--list", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  nlohmann::json clients = nlohmann::json::parse(json.out);
  // Fatal, because the checks below index both clients.
  ASSERT_EQ(clients.size(), 2u);
  // JSON keeps the byte-for-byte mapping: each stored byte is the character of its code.
  EXPECT_EQ(clients[0]["name"], "Soci\xC3\xA9t\xC3\xA9 \xC2\x93Lac-\xC3\x89t\xC3\xA9\xC2\x94 Lt\xC3\xA9" "e");
  // Beside it, the name decoded from Windows-1252.
  EXPECT_EQ(clients[0]["name_value"],
            "Soci\xC3\xA9t\xC3\xA9 \xE2\x80\x9CLac-\xC3\x89t\xC3\xA9\xE2\x80\x9D Lt\xC3\xA9" "e");
  EXPECT_EQ(clients[0]["year"], 2024);
  EXPECT_EQ(clients[0]["business_number"], "123456789RC0001");
  // JSON gives null where the readable list prints "-", so a program reading it need not know the
  // dash.
  EXPECT_TRUE(clients[1]["business_number"].is_null());
}

TEST(Xfert2DumpReadable, WithoutKeywordDefinitionsKeywordsShowUndefined) {
  std::string db = TransferInto(std::string(QV_SOURCE_DIR) + "/data/samples/sample_tp2.txt", "nodefs");
  // No such file is created. For a dump this leads to a message and undefined keywords with status
  // 0, whereas a transfer given a missing keyword file ends with status 1.
  std::string missing = TestTempDir() + "/none.kw";
  ChildOutput dump = Dump(db, {"--account", "1", "--year", "2023", "--record", "23", "--keywords", missing});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.err.find("xfert2: " + missing + " holds no keyword definitions"), std::string::npos) << dump.err;
  // The same values as in kSmallRecord23, shown without types: 20010 loses its "no group" label,
  // and the header of group 21805 changes from 2 to "2", since without a definition a value is
  // shown as quoted text. The group itself is still recognised, as its start is marked in the
  // record and not in the definitions.
  EXPECT_NE(dump.out.find("    20010  undefined              \"31-12-2024\"\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("    group 21805                   \"2\"\n"), std::string::npos) << dump.out;
}

}  // namespace
