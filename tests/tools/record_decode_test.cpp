// Tests of xfert2's record decoder and its text and JSON forms, on hand-written record
// bytes: a well-formed member record, a permanent record header, a table of malformed
// records, and random and truncated bytes that must never make it read out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/xfert2/record_decode.h"
#include "tools/xfert2/record_render.h"

namespace {

using namespace std::string_literals;
using xfert2::DecodedRecord;
using xfert2::DecodeStoredRecord;
using xfert2::KwItem;
using xfert2::KwItemKind;

// Member header: member id 42, format 3525, stamp 1234, 1, flags 8, 0.
const std::string kMemberHeader =
    "\x2A\x00\x00\x00" "\xC5\x0D" "\xD2\x04\x00\x00" "\x01\x00\x00\x00" "\x08\x00\x00\x00" "\x00\x00"s;

// Keyword record bytes from offset 20, one item a line with its offset.
const std::string kGoodBody =
    "\x74\x00" "ACME\0"s +                    // 20 entry 116
    "\x0E\x27" "20100\0"s +                   // 27 group 20100
    "\x84\x4E" "1\0"s +                       // 35 header 20100
    "\x85\x4E" "5\xF1" "  Treasurer\0"s +     // 39 entry 20101, a code with its name
    "\xE6\x26" "7^\0"s +                      // 55 variant 9958: jurisdiction 9
    "\x04\x27" "20100\0"s +                   // 60 nested table of group 20100
    "\x89\x4E" "x\0"s +                       // 68 entry 20105
    "\x05\x27" "\0"s +                        // 72 nested table end
    "\x0F\x27" "\0"s +                        // 75 group end
    "\x22\x4E" "note\0"s;                     // 78 entry 20002; 85 bytes in all

// Goes through iterators, so NULs inside the string are copied too, and a char such as 0xF1 that
// is negative where char is signed arrives as 241.
std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Passes the length explicitly, so embedded NULs belong to the record. In these tests, record 0
// selects the 150-byte permanent header and records 22 and 23 the 20-byte member header. Several
// callers pass a temporary string and read the result after it is gone.
DecodedRecord Decode(int record, const std::string& s) {
  return DecodeStoredRecord(record, reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// Every item's offset lies inside the record; the tree is no deeper than allowed.
void CheckItems(const std::vector<KwItem>& items, size_t size, unsigned depth) {
  // The call is also made for the empty list of an item without children, hence the one extra
  // level. An entry in the innermost of 16 nested tables opened at top level sits in a list at
  // depth 16, and its own empty list is checked at depth 17. A failed ASSERT leaves only this
  // call, not the test.
  ASSERT_LE(depth, xfert2::KWREC_MAX_NESTING + 1);
  for (const KwItem& item : items) {
    // Offsets count from the start of the record, header included, so the same size serves at
    // every depth. The bound is strict because an item begins with its keyword's bytes and cannot
    // start at the end.
    EXPECT_LT(item.offset, size);
    CheckItems(item.items, size, depth + 1);
  }
}

// Follows one record through the decoder: six fixed header fields, then the keyword bytes as a
// tree. End markers close a level without becoming items, so the group's closing marker at 75 and
// the nested table's at 72 do not appear in the counts below.
TEST(RecordDecode, MemberRecordHeaderAndTree) {
  std::string bytes = kMemberHeader + kGoodBody;
  // Guards the hand-written bytes themselves: 20 of header and 65 of body. A changed literal would
  // shift the offsets expected below.
  ASSERT_EQ(bytes.size(), 85u);
  DecodedRecord d = Decode(22, bytes);
  EXPECT_TRUE(d.complete) << d.error;

  struct Field {
    const char* name;
    unsigned offset;
    long long value;
  };
  // Numbers are little endian: the bytes C5 0D at offset 4 give 0x0DC5 = 3525. The fields follow
  // each other without gaps, so each offset is the previous one plus that field's width (4, 2, 4,
  // 4, 4, 2).
  const Field expected[] = {{"member_id", 0, 42}, {"format", 4, 3525}, {"stamp", 6, 1234},
                            {"one", 10, 1},       {"flags", 14, 8},    {"zero", 18, 0}};
  // Has to be an ASSERT: the loop indexes expected by the decoder's count and would run past the
  // array if there were more fields.
  ASSERT_EQ(d.header.size(), std::size(expected));
  for (size_t i = 0; i < d.header.size(); ++i) {
    EXPECT_STREQ(d.header[i].field->name, expected[i].name);
    EXPECT_EQ(d.header[i].field->offset, expected[i].offset) << expected[i].name;
    EXPECT_EQ(d.header[i].number, expected[i].value) << expected[i].name;
  }

  ASSERT_EQ(d.items.size(), 3u);
  EXPECT_EQ(d.items[0].kind, KwItemKind::kEntry);
  EXPECT_EQ(d.items[0].offset, 20u);
  EXPECT_EQ(d.items[0].keyword, 116);
  EXPECT_EQ(d.items[0].text, "ACME");

  const KwItem& group = d.items[1];
  EXPECT_EQ(group.kind, KwItemKind::kGroup);
  EXPECT_EQ(group.offset, 27u);
  // The group's keyword is the number spelled in the text after the marker 9998, not the marker
  // itself.
  EXPECT_EQ(group.keyword, 20100);
  ASSERT_EQ(group.items.size(), 4u);
  // The first entry of a group counts as its header when its keyword equals the group's number,
  // here 0x4E84 = 20100.
  EXPECT_EQ(group.items[0].kind, KwItemKind::kHeader);
  EXPECT_EQ(group.items[0].offset, 35u);
  EXPECT_EQ(group.items[0].text, "1");
  EXPECT_EQ(group.items[1].kind, KwItemKind::kEntry);
  EXPECT_EQ(group.items[1].keyword, 20101);
  // The decoder leaves the text raw, 0xF1 and blanks included; splitting it into code and name is
  // left to the rendering.
  EXPECT_EQ(group.items[1].text, "5\xF1  Treasurer");
  EXPECT_EQ(group.items[2].kind, KwItemKind::kVariant);
  EXPECT_EQ(group.items[2].offset, 55u);
  EXPECT_EQ(group.items[2].keyword, 9958);
  EXPECT_EQ(group.items[2].jurisdiction, 9);
  EXPECT_EQ(group.items[2].text, "7^");
  const KwItem& nested = group.items[3];
  EXPECT_EQ(nested.kind, KwItemKind::kNested);
  EXPECT_EQ(nested.offset, 60u);
  // As with a group, the number comes from the text after the marker, here 9988.
  EXPECT_EQ(nested.keyword, 20100);
  ASSERT_EQ(nested.items.size(), 1u);
  EXPECT_EQ(nested.items[0].offset, 68u);
  EXPECT_EQ(nested.items[0].keyword, 20105);
  EXPECT_EQ(nested.items[0].text, "x");

  EXPECT_EQ(d.items[2].offset, 78u);
  EXPECT_EQ(d.items[2].keyword, 20002);
  EXPECT_EQ(d.items[2].text, "note");
}

TEST(RecordDecode, GroupWithoutHeaderAndBareHeaderRecord) {
  // The first entry of the group has another keyword, so there is no header.
  std::string bytes = kMemberHeader + "\x0E\x27" "300\0"s + "\x2D\x01" "a\0"s + "\x0F\x27" "\0"s;
  DecodedRecord d = Decode(23, bytes);
  EXPECT_TRUE(d.complete) << d.error;
  ASSERT_EQ(d.items.size(), 1u);
  ASSERT_EQ(d.items[0].items.size(), 1u);
  EXPECT_EQ(d.items[0].items[0].kind, KwItemKind::kEntry);
  EXPECT_EQ(d.items[0].items[0].keyword, 301);

  // A record that ends right after its header is complete: an empty keyword part is no error.
  DecodedRecord bare = Decode(22, kMemberHeader);
  EXPECT_TRUE(bare.complete);
  EXPECT_EQ(bare.header.size(), 6u);
  EXPECT_TRUE(bare.items.empty());
}

TEST(RecordDecode, PermanentRecordHeaderByFieldName) {
  // Starts from blanks, so what is not overwritten below stays a blank field. Each replace puts in
  // as many bytes as it takes out; a different length would shift the later fields.
  std::string h(150, ' ');
  h.replace(0, 4, "\xF4\x01\x00\x00"s);   // account 500
  h.replace(8, 8, "ACME LTD");           // name, blank padded
  h.replace(68, 4, "\x1F\x05\x00\x00"s);  // year end 1311 (13 May)
  h.replace(72, 4, "\x00\x00\x00\x00"s);
  h.replace(76, 4, "\x39\x30\x00\x00"s);  // stamp 12345
  h.replace(80, 2, "\xC5\x0D"s);          // 3525
  // A binary 3, read back as a number, unlike the digit characters at 107 and 108, which are text.
  h[93] = 3;
  h[107] = '2';
  h[108] = '1';
  h.replace(112, 4, "\x00\x00\x00\x00"s);
  h.replace(116, 4, "\x00\xE1\xF5\x05"s);  // 100000000 s: 1973-03-03 09:46:40 UTC
  h.replace(120, 4, "\x01\x00\x00\x00"s);
  h[132] = 0;
  // The literal is split because a hex escape takes in every hex digit that follows: joined, \x00
  // would swallow the A and C of ACME. The s suffix keeps the NULs.
  std::string bytes = h + "\x74\x00" "ACME\0"s;
  DecodedRecord d = Decode(0, bytes);
  EXPECT_TRUE(d.complete) << d.error;
  ASSERT_EQ(d.header.size(), 19u);
  // Looks a field up by name, so the checks do not depend on its position. A missing name is
  // recorded as a failure and header[0] returned, since a reference must be bound to something;
  // the size check above ensures that it exists.
  auto field = [&](const std::string& name) -> const xfert2::HeaderValue& {
    for (const xfert2::HeaderValue& v : d.header)
      if (name == v.field->name) return v;
    ADD_FAILURE() << "no field " << name;
    return d.header[0];
  };
  EXPECT_EQ(field("account").number, 500);
  // The decoded text keeps its padding: 8 letters and 52 blanks fill the 60 bytes from 8 to 67.
  // Only the rendering below shortens the blanks to a count.
  EXPECT_EQ(field("name").text, "ACME LTD" + std::string(52, ' '));
  EXPECT_EQ(field("year_end").number, 1311);
  EXPECT_EQ(field("stamp").number, 12345);
  EXPECT_EQ(field("format").number, 3525);
  EXPECT_EQ(field("byte_93").number, 3);
  EXPECT_EQ(field("language").text, "2");
  EXPECT_EQ(field("transfer_time").number, 100000000);
  EXPECT_EQ(field("one_120").number, 1);
  EXPECT_EQ(field("blanks_133").text, std::string(17, ' '));
  ASSERT_EQ(d.items.size(), 1u);
  EXPECT_EQ(d.items[0].offset, 150u);

  std::string text = xfert2::RenderRecordText({500, 2024, 500, 0, Bytes(bytes)}, d);
  EXPECT_NE(text.find("    @8   name           \"ACME LTD\" + 52 blanks\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    @116 transfer_time  100000000 (1973-03-03 09:46:40 UTC)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("    @82  blanks_82      11 blanks\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    @150 entry 116 \"ACME\"\n"), std::string::npos) << text;
}

// One damaged body and what must be left of it. Items decoded before the error are kept, including
// a group or table still open, which is why "group not closed" keeps one top-level item.
struct MalformedCase {
  const char* what;
  std::string body;     // keyword record bytes after the 20-byte member header
  size_t offset;        // where the error is reported, from the record start
  // Compared in full, so rewording a message in the decoder means changing it here as well.
  const char* reason;   // the reported reason
  size_t topItems;      // top-level items kept
};

TEST(RecordDecode, MalformedBytesStopWithOffsetAndReason) {
  // Occupies offsets 20 to 27, so what a case appends starts at 28 and the text after an appended
  // keyword at 30. A misplaced keyword is reported at the keyword, a bad text at the text's first
  // byte.
  const std::string group = "\x0E\x27" "20100\0"s;  // 8 bytes
  const MalformedCase cases[] = {
      {"half a keyword", "\x74\x00" "ACME\0"s + "\x22"s, 27,
       "a keyword number needs 2 bytes, only 1 is left", 1},
      {"text without NUL", "\x74\x00" "ACME"s, 22,
       "the text of keyword 116 runs to the end without its NUL", 0},
      {"group end at top level", "\x0F\x27" "\0"s, 20, "group end 9999 outside any group", 0},
      {"group inside group", group + "\x0E\x27" "20200\0"s, 28,
       "group begin 9998 inside the block of group 20100 opened at offset 20", 1},
      {"group not closed", group + "\x85\x4E" "a\0"s, 32,
       "group 20100 opened at offset 20 is not closed before the end", 1},
      {"group end without NUL", group + "\x0F\x27"s, 30, "group end 9999 runs to the end without its NUL", 1},
      {"group end with a byte", group + "\x0F\x27" "X"s, 30,
       "group end 9999 is followed by the byte 0x58 instead of its NUL", 1},
      {"header without NUL", group + "\x84\x4E" "hdr"s, 30,
       "the group header's text runs to the end without its NUL", 1},
      {"group number not digits", "\x0E\x27" "2x1\0"s, 22,
       "the group number \"2x1\" after 9998 is not a keyword number", 0},
      {"group number too large", "\x0E\x27" "99999\0"s, 22,
       "the group number \"99999\" after 9998 is not a keyword number", 0},
      {"group number empty", "\x0E\x27" "\0"s, 22, "the group number \"\" after 9998 is not a keyword number", 0},
      {"nested end at top level", "\x05\x27" "\0"s, 20, "nested table end 9989 outside any nested table", 0},
      {"nested end with text", "\x04\x27" "0\0"s + "\x05\x27" "zz\0"s, 26,
       "nested table end 9989 carries the text \"zz\" instead of none", 1},
      {"group inside nested", "\x04\x27" "0\0"s + group, 24,
       "group begin 9998 inside the nested table of group 0 opened at offset 20", 1},
      {"group end inside nested", group + "\x04\x27" "20100\0"s + "\x0F\x27" "\0"s, 36,
       "group end 9999 inside the nested table opened at offset 28", 1},
      {"nested not closed", "\x04\x27" "7\0"s, 24,
       "nested table of group 7 opened at offset 20 is not closed before the end", 1},
  };
  for (const MalformedCase& c : cases) {
    std::string bytes = kMemberHeader + c.body;
    DecodedRecord d = Decode(22, bytes);
    EXPECT_FALSE(d.complete) << c.what;
    EXPECT_EQ(d.errorOffset, c.offset) << c.what;
    EXPECT_EQ(d.error, c.reason) << c.what;
    EXPECT_EQ(d.items.size(), c.topItems) << c.what;
    // Damage in the keyword part does not cost the header: its six fields are still decoded.
    EXPECT_EQ(d.header.size(), 6u) << c.what;
  }
}

TEST(RecordDecode, NestingDeeperThanTheLimitIsRefused) {
  std::string body;
  // The loop runs one past the limit, 17 begins of 4 bytes each. The last starts at 20 + 4 * 16 =
  // 84, and that is where the error is reported.
  for (unsigned i = 0; i <= xfert2::KWREC_MAX_NESTING; ++i) body += "\x04\x27" "0\0"s;
  DecodedRecord d = Decode(22, kMemberHeader + body);
  EXPECT_FALSE(d.complete);
  EXPECT_EQ(d.errorOffset, 20u + 4 * xfert2::KWREC_MAX_NESTING);
  EXPECT_EQ(d.error, "nested tables deeper than 16");
  // The 16 open tables are kept, one inside the other.
  const std::vector<KwItem>* level = &d.items;
  // Descends one table a step; the ASSERT protects the [0] that follows. After 16 steps level is
  // the list of the innermost table, empty because the refused table was not added.
  for (unsigned i = 0; i < xfert2::KWREC_MAX_NESTING; ++i) {
    ASSERT_EQ(level->size(), 1u) << "level " << i;
    level = &(*level)[0].items;
  }
  EXPECT_TRUE(level->empty());
}

TEST(RecordDecode, RecordShorterThanItsHeader) {
  // Nine bytes end inside stamp, which needs bytes 6 to 9. The fields that fit are kept, and the
  // error offset is the record's length.
  DecodedRecord d = Decode(22, kMemberHeader.substr(0, 9));
  EXPECT_FALSE(d.complete);
  EXPECT_EQ(d.errorOffset, 9u);
  EXPECT_EQ(d.error, "the record holds 9 bytes, fewer than the 20 of a member record header");
  EXPECT_EQ(d.header.size(), 2u);  // member_id and format fit in 9 bytes
  // One byte short: blanks_133 covers 133 to 149, so only that last field is lost.
  DecodedRecord p = Decode(0, std::string(149, ' '));
  EXPECT_EQ(p.error, "the record holds 149 bytes, fewer than the 150 of a permanent record header");
  EXPECT_EQ(p.header.size(), 18u);  // all but blanks_133
  EXPECT_TRUE(Decode(0, "").header.empty());
}

TEST(RecordDecode, EveryTruncationOfAGoodRecordIsReportedOrEndsOnAnItem) {
  std::string bytes = kMemberHeader + kGoodBody;
  const size_t itemEnds[] = {20, 27, 78, 85};  // top-level item boundaries
  // Goes from the empty record to the whole one, both included.
  for (size_t n = 0; n <= bytes.size(); ++n) {
    DecodedRecord d = Decode(22, bytes.substr(0, n));
    // Cuts at inner item ends, such as 35 or 60, are not boundaries: the group begun at 27 is
    // still open there, so the record must be reported as incomplete.
    bool boundary = std::find(std::begin(itemEnds), std::end(itemEnds), n) != std::end(itemEnds);
    EXPECT_EQ(d.complete, boundary) << "length " << n << ": " << d.error;
    if (!d.complete) {
      // Equality is allowed, since a record that stops too early is reported at its end.
      EXPECT_LE(d.errorOffset, n) << "length " << n;
    }
    CheckItems(d.items, n, 0);
    xfert2::StoredRecord stored{1, 2024, 1, 22, Bytes(bytes.substr(0, n))};
    EXPECT_FALSE(xfert2::RenderRecordText(stored, d).empty());
    // dump() throws on a string that is not valid UTF-8, so this also checks that raw bytes such
    // as 0xF1 were converted before they reached the JSON.
    EXPECT_NO_THROW(xfert2::RecordJson(stored, d).dump()) << "length " << n;
  }
}

TEST(RecordDecode, RandomBytesNeverBreakTheDecoder) {
  // Bytes drawn mostly from the ones the layout gives meaning to, so the random records
  // reach deep into groups and nested tables instead of failing at the first text.
  const unsigned char alphabet[] = {0x00, 0x0E, 0x0F, 0x04, 0x05, 0x27, 0x84, 0x4E, '1', '2', '0', 'a', 0xF1, 0xFF};
  // The fixed seed makes mt19937 give the same numbers on each run, so a failing round can be
  // repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 10000; ++round) {
    size_t size = random() % 200;
    std::string bytes;
    // About one byte in four is drawn from the full range 0 to 255, the others from the alphabet.
    for (size_t i = 0; i < size; ++i)
      bytes += static_cast<char>(random() % 4 == 0 ? random() % 256 : alphabet[random() % sizeof alphabet]);
    int record = round % 2 == 0 ? 0 : 22;
    // Half of the member rounds get a good header so that the random bytes land in the keyword
    // part; in the other half the header is random as well. Permanent records reach their items
    // only from 150 bytes up.
    if (record == 22 && round % 4 == 1) bytes = kMemberHeader + bytes;
    DecodedRecord d = Decode(record, bytes);
    if (!d.complete) {
      ASSERT_LE(d.errorOffset, bytes.size()) << "round " << round;
    }
    // Takes bytes.size(), not size, because the header may have been put in front.
    CheckItems(d.items, bytes.size(), 0);
    xfert2::StoredRecord stored{1, 2024, 1, record, Bytes(bytes)};
    ASSERT_FALSE(xfert2::RenderRecordText(stored, d).empty());
    ASSERT_NO_THROW(xfert2::RecordJson(stored, d).dump()) << "round " << round;
  }
}

TEST(RecordRender, TextTreeOfAMemberRecord) {
  std::string bytes = kMemberHeader + kGoodBody;
  DecodedRecord d = Decode(22, bytes);
  const char* expected =
      "account 42, year 2024, member 42, record 22 (member record), 85 bytes\n"
      "  header (20 bytes)\n"
      "    @0   member_id      42\n"
      "    @4   format         3525\n"
      "    @6   stamp          1234\n"
      "    @10  one            1\n"
      "    @14  flags          8\n"
      "    @18  zero           0\n"
      "  keyword record (65 bytes)\n"
      "    @20 entry 116 \"ACME\"\n"
      "    @27 group 20100\n"
      "      @35 header 20100 \"1\"\n"
      "      @39 entry 20101 \"5\\xF1  Treasurer\" (code 5, name \"Treasurer\")\n"
      "      @55 variant 9958 jurisdiction 9 \"7^\"\n"
      "      @60 nested table of group 20100\n"
      "        @68 entry 20105 \"x\"\n"
      "    @78 entry 20002 \"note\"\n";
  EXPECT_EQ(xfert2::RenderRecordText({42, 2024, 42, 22, Bytes(bytes)}, d), expected);

  // The text of keyword 116 starts at 22 and has no NUL, so no item is kept and the error line
  // directly follows the size line.
  std::string broken = kMemberHeader + "\x74\x00" "AC"s;
  std::string text = xfert2::RenderRecordText({42, 2024, 42, 22, Bytes(broken)}, Decode(22, broken));
  EXPECT_NE(text.find("  keyword record (4 bytes)\n  error at offset 22: the text of keyword 116 runs to "
                      "the end without its NUL\n"),
            std::string::npos) << text;
}

TEST(RecordRender, JsonCarriesTheSameTree) {
  std::string bytes = kMemberHeader + kGoodBody;
  nlohmann::ordered_json j = xfert2::RecordJson({42, 2024, 42, 22, Bytes(bytes)}, Decode(22, bytes));
  EXPECT_EQ(j["account"], 42);
  EXPECT_EQ(j["year"], 2024);
  EXPECT_EQ(j["record"], 22);
  EXPECT_EQ(j["kind"], "member record");
  EXPECT_EQ(j["size"], 85);
  EXPECT_EQ(j["header"]["format"], 3525);
  EXPECT_EQ(j["header"]["flags"], 8);
  EXPECT_TRUE(j["error"].is_null());
  ASSERT_EQ(j["keywords"].size(), 3u);
  // ordered_json keeps its keys in insertion order and compares them in that order, so the order
  // of the keys is checked too.
  EXPECT_EQ(j["keywords"][0], nlohmann::ordered_json::parse(
                                  R"({"kind":"entry","offset":20,"keyword":116,"text":"ACME"})"));
  const nlohmann::ordered_json& group = j["keywords"][1];
  EXPECT_EQ(group["kind"], "group");
  EXPECT_EQ(group["group"], 20100);
  ASSERT_EQ(group["items"].size(), 4u);
  EXPECT_EQ(group["items"][0]["kind"], "header");
  // The byte 0xF1 travels as the character U+00F1.
  EXPECT_EQ(group["items"][1]["text"], "5\xC3\xB1  Treasurer");
  EXPECT_EQ(group["items"][1]["code"], 5);
  EXPECT_EQ(group["items"][1]["name"], "Treasurer");
  // Asked with contains() because operator[] on a const object requires the key to exist.
  EXPECT_FALSE(group["items"][0].contains("code"));
  EXPECT_EQ(group["items"][2], nlohmann::ordered_json::parse(
                                   R"({"kind":"variant","offset":55,"keyword":9958,"jurisdiction":9,"text":"7^"})"));
  EXPECT_EQ(group["items"][3]["kind"], "nested");
  EXPECT_EQ(group["items"][3]["items"][0]["keyword"], 20105);

  std::string broken = kMemberHeader + "\x0F\x27" "\0"s;
  nlohmann::ordered_json e = xfert2::RecordJson({42, 2024, 42, 22, Bytes(broken)}, Decode(22, broken));
  EXPECT_EQ(e["error"], nlohmann::ordered_json::parse(
                            R"({"offset":20,"reason":"group end 9999 outside any group"})"));
}

// A text splits only if it is one to three digits, the byte 0xF1, two blanks and then the name,
// which may be empty. So 126 is taken as a code and 1234 is not, and a single blank after 0xF1 is
// refused.
TEST(RecordRender, CodeTextsWithANameAreSplit) {
  struct Case {
    std::string text;
    bool split;
    int code;
    const char* name;
  };
  const Case cases[] = {
      {"5\xF1  Treasurer"s, true, 5, "Treasurer"},
      {"126\xF1  A B"s, true, 126, "A B"},
      {"0\xF1  "s, true, 0, ""},
      {"5"s, false, 0, ""},
      {"\xF1  Treasurer"s, false, 0, ""},
      {"1234\xF1  X"s, false, 0, ""},
      {"5\xF1 X"s, false, 0, ""},
      {"5\xF1"s, false, 0, ""},
      {"a\xF1  X"s, false, 0, ""},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a code of 0 that was really stored differs from one left untouched.
    int code = -1;
    std::string name;
    EXPECT_EQ(xfert2::SplitCodeText(c.text, &code, &name), c.split) << xfert2::PrintableText(c.text);
    // The outputs are compared only after a successful split; for refused texts their content is
    // left open.
    if (c.split) {
      EXPECT_EQ(code, c.code) << xfert2::PrintableText(c.text);
      EXPECT_EQ(name, c.name) << xfert2::PrintableText(c.text);
    }
  }
}

TEST(RecordRender, PrintableAndLatin1Texts) {
  // The backslash is doubled so that one in the text cannot be mistaken for the start of an
  // escape.
  EXPECT_EQ(xfert2::PrintableText("5\xF1  A\\b\n\x01"s), "5\\xF1  A\\\\b\\x0A\\x01");
  // Bytes from 0x80 up become two: 0xF1 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x31 = 0xB1. 0x7F is the
  // last that stays single.
  EXPECT_EQ(xfert2::Latin1ToUtf8("a\xF1\xFF\x7F"s), "a\xC3\xB1\xC3\xBF\x7F");
}

}  // namespace
