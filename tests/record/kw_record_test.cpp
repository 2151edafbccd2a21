// The keyword record bytes of a filled store, against bytes written out by hand: value
// texts by type, code texts with their names, float decimals, group blocks and headers,
// the drop rules, jurisdiction variants, nested tables and the logged faults.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "record/kw_defs_fixture.h"
#include "record/kw_record.h"
#include "store/table_mgr.h"
#include "support/stdio_redirect.h"

namespace {

using namespace std::string_literals;

// A keyword number as the record holds it: two bytes, low byte first.
std::string K(int keyword) {
  return std::string{static_cast<char>(keyword & 0xFF), static_cast<char>((keyword >> 8) & 0xFF)};
}
// An entry: keyword, text, NUL.
std::string E(int keyword, const std::string& text) { return K(keyword) + text + '\0'; }
// A group block around its header and entries: 9998 "group" NUL ... 9999 NUL.
std::string Block(int group, const std::string& inside) {
  return K(9998) + std::to_string(group) + '\0' + inside + K(9999) + '\0';
}

int Bits(float value) { return std::bit_cast<int>(value); }

std::string Serialized(TableMgr& store, KwDefTable& defs, bool* ok = nullptr) {
  KwRecord record(store, defs);
  bool done = record.Serialize();
  if (ok != nullptr) *ok = done;
  return std::string(reinterpret_cast<const char*>(record.m_pData), record.m_nLen);
}

// ---- Value texts, one bare entry of a keyword of no group per case ----

struct ValueCase {
  const char* what;
  int type1, type2, subtype;
  bool numbers;  // AddCellNumbers (value1, value2) rather than AddCell (value1, text)
  int value1, value2;
  std::string text;
  std::string expected;  // the entry's text; "-" for no entry at all
};

const std::string kLong70 = std::string(70, 'x');
const std::string kText61 = "0123456789012345678901234567890123456789012345678901234567890";

// Names of the store: 1 President, 2 Secretary, 3 Treasurer, 4 a name of 80 letters.
const std::string kLongName = std::string(40, 'N') + std::string(40, 'M');

const ValueCase kValueCases[] = {
    {"text", 1, 0, 0, false, 0, 0, "Box 12", "Box 12"},
    {"text cut to 60", 1, 0, 0, false, 0, 0, kText61, kText61.substr(0, 60)},
    {"text in both", 1, 1, 0, false, 9, 0, "Box 12", "Box 12 Box 12"},
    {"text type 8", 8, 0, 0, false, 0, 0, "eight", "eight"},
    {"text type 11", 11, 0, 0, false, 0, 0, "eleven", "eleven"},
    {"empty text", 1, 0, 0, false, 0, 0, "", ""},
    {"code below 128", 2, 0, 0, true, 7, 0, "", "7"},
    {"code 127", 2, 0, 0, true, 127, 0, "", "127"},
    {"packed code", 2, 0, 0, true, 5 + 128 * 3, 0, "", "5\xF1  Treasurer"},
    {"packed code 0", 2, 0, 0, true, 0 + 128 * 1, 0, "", "0\xF1  President"},
    {"packed long name cut to 70", 2, 0, 0, true, 12 + 128 * 4, 0, "",
     "12\xF1  " + kLongName.substr(0, 65)},
    {"no such name: the whole value", 2, 0, 0, true, 90 + 128 * 7, 0, "", "986"},
    {"name index past the table", 2, 0, 0, true, 3 + 128 * 5, 0, "", "643"},
    {"negative code", 2, 0, 0, true, -4, 0, "", "-4"},
    {"code pair", 2, 2, 0, true, 5, 2 + 128 * 2, "", "5 2\xF1  Secretary"},
    {"plain-number subtype 163", 2, 2, 163, true, 300, 45, "", "300 45"},
    {"plain-number subtype 241", 2, 0, 241, true, 5 + 128 * 3, 0, "", "389"},
    {"text with its code", 1, 2, 0, false, 4 + 128 * 3, 0, "Smith", "Smith 4\xF1  Treasurer"},
    {"text with a plain code", 1, 2, 192, false, 4 + 128 * 3, 0, "Smith",
     "Smith 4\xF1  Treasurer"},
    {"amount", 4, 0, 0, true, 1500, 0, "", "1500^"},
    {"negative amount", 4, 0, 0, true, -20, 0, "", "-20^"},
    {"zero amount left out", 4, 0, 0, true, 0, 0, "", "-"},
    {"amount with line number", 4, 7, 0, true, 250, 3, "", "250^ 3"},
    {"amount with a note", 4, 1, 0, false, 100, 0, "note", "100^ note"},
    {"float 1234.5", 5, 0, 0, true, Bits(1234.5f), 0, "", "1234.50"},
    {"float 12", 5, 0, 0, true, Bits(12.0f), 0, "", "12.0"},
    {"float 0.25", 5, 0, 0, true, Bits(0.25f), 0, "", "0.250000"},
    {"float 123456", 5, 0, 0, true, Bits(123456.0f), 0, "", "123456"},
    {"float 0.5", 6, 0, 0, true, Bits(0.5f), 0, "", "0.50000"},
    {"float -2.5", 6, 0, 0, true, Bits(-2.5f), 0, "", "-2.50000"},
    {"float 0", 5, 0, 0, true, Bits(0.0f), 0, "", "0.0"},
    {"float 99999", 5, 0, 0, true, Bits(99999.0f), 0, "", "99999.0"},
    {"float 1e8 not written", 5, 0, 0, true, Bits(1e8f), 0, "", ""},
    {"float -3e9 not written", 5, 0, 0, true, Bits(-3e9f), 0, "", ""},
    {"number", 7, 0, 0, true, 12, 0, "", "12"},
    {"number pair", 7, 7, 0, true, 12, -3, "", "12 -3"},
    {"number type 14", 14, 14, 0, true, 2026, 6, "", "2026 6"},
    {"type 0", 0, 0, 0, true, 5, 5, "", ""},
    {"type 3", 3, 3, 0, true, 5, 5, "", ""},
    {"type 12 and 13", 12, 13, 0, true, 5, 5, "", ""},
    {"type above 14", 15, 15, 0, true, 5, 5, "", ""},
    {"nothing, then a number", 0, 7, 0, true, 5, 6, "", " 6"},
    {"negative type", -1, 7, 0, true, 5, 6, "", " 6"},
    {"amount after type 5", 5, 4, 0, true, Bits(1.5f), 9, "", "1.50000"},
};

TEST(KwRecordValues, EachTypeMakesItsText) {
  const int kKeyword = 1000;
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.what);
    KwDefs defs({Def(kKeyword, 0, c.type1, c.type2, c.subtype)});
    TableMgr store(defs.Table().GroupKeywords());
    for (const char* name : {"President", "Secretary", "Treasurer"}) store.AddName(name);
    store.AddName(kLongName.c_str());
    Column* column = store.AddColumn(kKeyword, 0);
    if (c.numbers)
      column->AddCellNumbers(kKeyword, c.value1, c.value2);
    else
      column->AddCell(kKeyword, c.value1, c.text.c_str());
    std::string expected = c.expected == "-" ? "" : E(kKeyword, c.expected);
    EXPECT_EQ(Serialized(store, defs.Table()), expected);
  }
}

TEST(KwRecordValues, PackCodeText) {
  struct {
    int code, index, packed;
  } cases[] = {{5, 3, 389},    {0, 1, 128},  {126, 511, 126 + 128 * 511},
               {127, 1, 127},  {5, 512, 5},  {5, 0, 5},
               {-1, 3, -1},    {5, -1, 5},   {300, 2, 300}};
  for (const auto& c : cases)
    EXPECT_EQ(PackCodeText(c.code, c.index), c.packed) << c.code << " " << c.index;
}

TEST(KwRecordValues, PackedNameRoundTripsThroughTheStore) {
  KwDefs defs({Def(1000, 0, 2)});
  TableMgr store(defs.Table().GroupKeywords());
  store.AddName("President");
  int index = store.AddName("TREASURER");
  store.SetValue(1000, PackCodeText(9, index), "");
  store.SetValue(1000, PackCodeText(9, store.AddName("treasurer")), "");
  EXPECT_EQ(Serialized(store, defs.Table()),
            E(1000, "9\xF1  TREASURER") + E(1000, "9\xF1  TREASURER"));
}

TEST(KwRecordValues, CodeTextWithANameIsCutToItsBuffer) {
  // Code, the mark 0xF1, two blanks and the name, cut to the buffer and to 70 characters
  // (always ended); a buffer of no bytes is left as it was.
  KwDefs defs({Def(1000, 0, 2)});
  TableMgr store(defs.Table().GroupKeywords());
  int shortName = PackCodeText(9, store.AddName("TREASURER"));
  int longName = PackCodeText(126, store.AddName(std::string(90, 'N').c_str()));
  struct {
    int value;
    unsigned size;
    std::string text;
  } cases[] = {{shortName, 80, "9\xF1  TREASURER"},
               {shortName, 13, "9\xF1  TREASURE"},
               {shortName, 4, "9\xF1 "},
               {shortName, 2, "9"},
               {shortName, 1, ""},
               {longName, 80, "126\xF1  " + std::string(64, 'N')},
               {longName, 71, "126\xF1  " + std::string(64, 'N')},
               {longName, 8, "126\xF1  N"},
               {longName, 3, "12"}};
  for (const auto& c : cases) {
    char out[KWREC_TEXT_SIZE + 1];
    std::memset(out, '#', sizeof out);
    CodeText(store, c.value, out, c.size);
    EXPECT_EQ(std::string(out), c.text) << c.value << " " << c.size;
    EXPECT_EQ(out[c.text.size() + 1], '#') << "nothing written past the end";
  }
  char untouched[4] = "abc";
  CodeText(store, shortName, untouched, 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST(KwRecordValues, CountryCodeIsNoPackedName) {
  // 218 (United States) reads as code 90 with name 1; a store without names writes it
  // whole, and nothing outside the name table is read.
  KwDefs defs({Def(20970, 20970, 2), Def(20971, 20970, 2)});
  TableMgr store(defs.Table().GroupKeywords());
  Column* column = store.AddColumn(20970, 1);
  column->AddCellNumbers(20970, 1, 0);
  column->AddCellNumbers(20971, 218, 0);
  column->AddCellNumbers(20971, 36, 0);
  EXPECT_EQ(Serialized(store, defs.Table()),
            Block(20970, E(20970, "1") + E(20971, "218") + E(20971, "36")));
}

// ---- Groups, headers, order ----

// 100 heads a group (code header), members 101 amount, 102 text, 103 number;
// 200 and 210 belong to no group; 300 heads a group with a number-and-text header;
// 310 a group with a code-and-text header; 400 is never written.
class Record : public testing::Test {
 protected:
  Record()
      : m_defs({Def(100, 100, 2), Def(101, 100, 4), Def(102, 100, 1), Def(103, 100, 7),
                Def(200, 0, 4), Def(210, 0, 1), Def(300, 300, 7, 1), Def(301, 300, 4),
                Def(310, 310, 2, 1), Def(311, 310, 4), Def(400, 400, 2, 0, 0, 2), Def(401, 400, 4),
                Def(500, 500, 2), Def(501, 500, 4), Def(502, 500, 1), Def(600, 600, 1),
                Def(601, 600, 1), Def(602, 600, 4), Def(20080, 20080, 2),
                Def(20170, 20170, 2), Def(20171, 20170, 4), Def(20290, 20290, 2),
                Def(20500, 20500, 2), Def(20530, 20530, 2), Def(20531, 20530, 1),
                Def(20620, 20530, 1), Def(20621, 20530, 1)}),
        m_store(m_defs.Table().GroupKeywords()) {}

  std::string Bytes(bool* ok = nullptr) { return Serialized(m_store, m_defs.Table(), ok); }

  KwDefs m_defs;
  TableMgr m_store;
};

TEST_F(Record, EmptyStoreGivesAnEmptyRecord) {
  bool ok = false;
  EXPECT_EQ(Bytes(&ok), "");
  EXPECT_TRUE(ok);
}

TEST_F(Record, EmptyDefinitionsGiveAnEmptyRecord) {
  KwDefs none(std::string{});
  TableMgr store(none.Table().GroupKeywords());
  KwRecord record(store, none.Table());
  EXPECT_TRUE(record.Serialize());
  EXPECT_EQ(record.m_nLen, 0u);
}

TEST_F(Record, GroupBlockLiteralBytes) {
  Column* column = m_store.AddColumn(100, 1);
  column->AddCellNumbers(100, 3, 0);
  column->AddCellNumbers(101, 1234, 0);
  column->AddCell(102, 0, "Ab");
  // 9998 "100" | 100 "3" | 101 "1234^" | 102 "Ab" | 9999 NUL
  const std::string expected =
      "\x0E\x27" "100\0"s "\x64\x00" "3\0"s "\x65\x00" "1234^\0"s "\x66\x00" "Ab\0"s
      "\x0F\x27" "\0"s;
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Record, InstancesKeysAndGroupsInOrder) {
  Column* two = m_store.AddColumn(100, 2);
  Column* one = m_store.AddColumn(100, 1);
  Column* twoAgain = m_store.AddColumn(100, 2);
  two->AddCellNumbers(103, 2, 0);
  two->AddCellNumbers(100, 1, 0);
  one->AddCellNumbers(103, 1, 0);
  twoAgain->AddCellNumbers(103, 22, 0);
  // Equal keys: the entries of a multi-valued keyword, in the order added.
  one->AddCell(102, 0, "first");
  one->AddCellNumbers(101, 7, 0);
  one->AddCell(102, 0, "second");
  m_store.SetValue(210, 0, "bare");
  m_store.SetValue(200, 42, "");
  const std::string expected =
      Block(100, E(101, "7^") + E(102, "first") + E(102, "second") + E(103, "1")) +
      Block(100, E(100, "1") + E(103, "2")) + Block(100, E(103, "22")) + E(200, "42^") +
      E(210, "bare");
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Record, HeaderTextsAndTheirCut) {
  Column* numbered = m_store.AddColumn(300, 1);
  numbered->AddCell(300, 12, "Some text");
  numbered->AddCellNumbers(301, 5, 0);
  // A code text of 70 characters leaves room for 8 characters of text 2.
  int name = m_store.AddName(std::string(80, 'Q').c_str());
  Column* cut = m_store.AddColumn(310, 1);
  cut->AddCell(310, PackCodeText(7, name), "ABCDEFGHIJKLMNOP");
  cut->AddCellNumbers(311, 5, 0);
  // A code header without entries is dropped (the code flag is set).
  Column* alone = m_store.AddColumn(310, 2);
  alone->AddCell(310, PackCodeText(7, name), "ABCDEFGHIJKLMNOP");
  // A later header cell replaces the earlier one.
  Column* twice = m_store.AddColumn(310, 3);
  twice->AddCell(310, 1, "one");
  twice->AddCell(310, 2, "two");
  twice->AddCellNumbers(311, 6, 0);
  const std::string cutHeader = "7\xF1  " + std::string(66, 'Q') + " ABCDEFGH";
  ASSERT_EQ(cutHeader.size(), 79u);
  EXPECT_EQ(Bytes(), Block(300, E(300, "12 Some text") + E(301, "5^")) +
                         Block(310, E(310, cutHeader) + E(311, "5^")) +
                         Block(310, E(310, "2 two") + E(311, "6^")));
}

// An instance far longer than the room first reserved for it: entries near the end of
// the room and after each growth keep every byte, whatever their lengths.
TEST_F(Record, LongInstanceKeepsEveryEntry) {
  Column* column = m_store.AddColumn(500, 1);
  column->AddCellNumbers(500, 4, 0);
  std::string inside = E(500, "4");
  for (int i = 1; i <= 120; ++i) {
    // Texts of 1 to 60 characters and amounts of 1 to 10 digits, in turn.
    std::string text(static_cast<size_t>(1 + (i * 7) % 60), static_cast<char>('a' + i % 26));
    int amount = i % 2 == 0 ? -i * 1000003 : i;
    column->AddCell(502, 0, text.c_str());
    column->AddCellNumbers(501, amount, 0);
  }
  // The store keeps equal keys in the order added, 501 before 502.
  std::string amounts, texts;
  for (int i = 1; i <= 120; ++i) {
    int amount = i % 2 == 0 ? -i * 1000003 : i;
    amounts += E(501, std::to_string(amount) + "^");
    texts += E(502, std::string(static_cast<size_t>(1 + (i * 7) % 60), static_cast<char>('a' + i % 26)));
  }
  EXPECT_EQ(Bytes(), Block(500, inside + amounts + texts));
}

// ---- Drop rules ----

TEST_F(Record, InstanceWithOnlyAHeader) {
  struct {
    const char* what;
    int group;
    int value;
    const char* text;        // header cell: AddCell (group, value, text)
    const char* keptHeader;  // the header written, or null for no bytes
  } cases[] = {
      {"code 0", 100, 0, "", nullptr},
      {"code 3: the code flag is set", 100, 3, "", nullptr},
      {"group 20080 keeps its header", 20080, 0, "", "0"},
      {"group 20290 keeps its header", 20290, 0, "", "0"},
      {"group 20500 keeps its header", 20500, 4, "", "4"},
      {"number and text", 300, 12, "Name", "12 Name"},
      {"header beginning with 0", 300, 0, "x", nullptr},
      {"number 105 is not 0", 300, 105, "", "105"},
      {"text header", 600, 0, "Name", "Name"},
      {"text header beginning with 0", 600, 0, "0 Name", nullptr},
      {"empty text header", 600, 0, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TableMgr store(m_defs.Table().GroupKeywords());
    store.AddColumn(c.group, 1)->AddCell(c.group, c.value, c.text);
    std::string expected = c.keptHeader != nullptr ? Block(c.group, E(c.group, c.keptHeader)) : "";
    EXPECT_EQ(Serialized(store, m_defs.Table()), expected);
  }
}

TEST_F(Record, InstanceWithoutHeaderOrEntriesIsDropped) {
  Column* zero = m_store.AddColumn(100, 1);
  zero->AddCellNumbers(101, 0, 0);  // a zero amount makes no entry
  m_store.AddColumn(100, 2);        // no cells at all
  Column* kept = m_store.AddColumn(20080, 1);
  kept->AddCellNumbers(20080, 0, 0);
  Column* base = m_store.AddColumn(100, 3);
  base->AddCellNumbers(101, 0, 0);
  base->AddJCell(0, 0, 0);  // only the base jurisdiction: no variants, no entry
  EXPECT_EQ(Bytes(), Block(20080, E(20080, "0")));
}

TEST_F(Record, Group20170WithCodeFiveOrMoreIsDropped) {
  for (int code : {0, 4, 5, 7, 12}) {
    TableMgr store(m_defs.Table().GroupKeywords());
    Column* column = store.AddColumn(20170, 1);
    column->AddCellNumbers(20170, code, 0);
    column->AddCellNumbers(20171, 300, 0);
    std::string expected =
        code < 5 ? Block(20170, E(20170, std::to_string(code)) + E(20171, "300^")) : "";
    EXPECT_EQ(Serialized(store, m_defs.Table()), expected) << code;
  }
}

TEST_F(Record, StorageClassTwoIsNeverWritten) {
  Column* hidden = m_store.AddColumn(400, 1);
  hidden->AddCellNumbers(400, 3, 0);
  hidden->AddCellNumbers(401, 99, 0);
  m_store.SetValue(200, 1, "");
  EXPECT_EQ(Bytes(), E(200, "1^"));
}

// ---- Jurisdiction variants ----

TEST_F(Record, VariantsThatDifferFromTheCell) {
  Column* column = m_store.AddColumn(100, 1);
  column->AddCellNumbers(100, 2, 0);
  column->AddCellNumbers(101, 0, 0);  // zero, but it has a variant: written
  column->AddJCell(9, 7, 0);
  column->AddCellNumbers(101, 100, 0);
  column->AddJCell(13, 150, 0);
  column->AddJCell(2, 100, 0);  // equal to the cell's amount: not written
  column->AddJCell(0, 90, 0);  // the base jurisdiction is never a variant
  column->AddCellNumbers(101, 0, 0);  // zero without variants: no entry
  column->AddCellNumbers(103, 4, 0);
  column->AddJCell(10, 4, 99);  // only text 1 is compared and written
  column->AddJCell(11, 5, 99);
  const std::string expected =
      Block(100, E(100, "2") + E(101, "0^") + E(9949 + 9, "7^") + E(101, "100^") +
                     E(9949 + 13, "150^") + E(103, "4") +
                     E(9949 + 11, "5"));
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Record, FloatVariantsCompareByValue) {
  KwDefs defs({Def(1000, 0, 5)});
  TableMgr store(defs.Table().GroupKeywords());
  Column* column = store.AddColumn(1000, 0);
  column->AddCellNumbers(1000, Bits(1.5f), 0);
  column->AddJCell(9, Bits(1.5f), 0);
  column->AddJCell(12, Bits(2.25f), 0);
  EXPECT_EQ(Serialized(store, defs.Table()), E(1000, "1.50000") + E(9949 + 12, "2.25000"));
}

// ---- Nested tables ----

TEST_F(Record, NestedTableBetweenItsMarkers) {
  Column* column = m_store.AddColumn(500, 1);
  column->AddCellNumbers(500, 1, 0);
  Column* nested = m_store.NewColumn(600, 1);
  nested->AddCell(602, 0, "");  // zero amount: no entry inside either
  nested->AddCellNumbers(602, 25, 0);
  nested->AddCell(601, 0, "row");
  nested->AddCell(600, 0, "own group keyword");  // inside a nested table: no header
  column->AddCellNumbers(501, 10, 0, nested);
  column->AddCell(502, 0, "after");  // group 500 again: no complaint
  StdoutCapture log;
  std::string bytes = Bytes();
  EXPECT_EQ(log.End(), "");
  const std::string expected =
      Block(500, E(500, "1") + E(501, "10^") + E(9988, "500") + E(600, "own group keyword") +
                     E(601, "row") + E(602, "25^") + E(9989, "") + E(502, "after"));
  EXPECT_EQ(bytes, expected);
}

TEST_F(Record, NestedTableIsSkippedWhenTheCellHasVariants) {
  Column* column = m_store.AddColumn(500, 1);
  column->AddCellNumbers(500, 1, 0);
  Column* nested = m_store.NewColumn(600, 1);
  nested->AddCell(601, 0, "row");
  column->AddCellNumbers(501, 10, 0, nested);
  column->AddJCell(9, 11, 0);
  EXPECT_EQ(Bytes(), Block(500, E(500, "1") + E(501, "10^") + E(9958, "11^")));
}

TEST_F(Record, NestedTablesNest) {
  Column* column = m_store.AddColumn(500, 1);
  column->AddCellNumbers(500, 1, 0);
  Column* outer = m_store.NewColumn(600, 1);
  Column* inner = m_store.NewColumn(100, 1);
  inner->AddCellNumbers(103, 8, 0);
  outer->AddCell(601, 0, "row", inner);
  column->AddCellNumbers(501, 10, 0, outer);
  // The marker of a nested table names the group of the table it is in.
  const std::string expected =
      Block(500, E(500, "1") + E(501, "10^") + E(9988, "500") + E(601, "row") +
                     E(9988, "600") + E(103, "8") + E(9989, "") + E(9989, ""));
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(Record, AddressTableOfAMemberKeyword) {
  // 20620 is a member of group 20530, so it has no instance list of its own: its
  // Column is reachable only as the nested table of the contact's cell.
  Column* contact = m_store.AddColumn(20530, 1);
  contact->AddCellNumbers(20530, 1, 0);
  StdoutCapture log;
  Column* address = m_store.AddColumn(20620, 0);
  EXPECT_EQ(log.End(), "Failed BSearch 20620-");
  ASSERT_NE(address, nullptr);
  address->AddCell(20621, 0, "12 Main St");
  contact->AddCell(20531, 0, "Smith", address);
  const std::string expected =
      Block(20530, E(20530, "1") + E(20531, "Smith") + E(9988, "20530") +
                       E(20621, "12 Main St") + E(9989, ""));
  EXPECT_EQ(Bytes(), expected);
}

// ---- Logged faults ----

TEST_F(Record, UndefinedAndForeignKeysAreLoggedAndWrittenEmpty) {
  Column* column = m_store.AddColumn(100, 1);
  column->AddCellNumbers(100, 2, 0);
  column->AddCellNumbers(150, 5, 0);  // no definition
  column->AddCellNumbers(301, 9, 0);  // of group 300
  column->AddCellNumbers(103, 4, 0);
  StdoutCapture log;
  std::string bytes = Bytes();
  EXPECT_EQ(log.End(),
            "\nERROR Invalid cf id 150 \n\r \n"
            "\nERROR Cf kw 301 does not belong in group 300 \n\r \n");
  EXPECT_EQ(bytes, Block(100, E(100, "2") + E(103, "4") + E(150, "") + E(301, "")));
}

TEST_F(Record, GroupOfAnInstanceIsSetByItsFirstDefinedKey) {
  // The group keyword's cell is missing; the first defined key still names the group,
  // and an undefined key before it leaves it unset.
  Column* column = m_store.AddColumn(100, 1);
  column->AddCellNumbers(99, 1, 0);
  column->AddCellNumbers(101, 5, 0);
  StdoutCapture log;
  std::string bytes = Bytes();
  EXPECT_EQ(log.End(), "\nERROR Invalid cf id 99 \n\r \n");
  EXPECT_EQ(bytes, Block(100, E(99, "") + E(101, "5^")));
}

// A keyword defined twice is formatted by the definition the table's lookup gives at that
// point, the one GetKwDef gives: after a lookup of 5 that is the first (type 7, digits).
TEST(KwRecordDefinitions, KeywordDefinedTwiceIsFormattedAsGetKwDefGivesIt) {
  KwDefs defs({Def(10, 0, 7), Def(10, 0, 4), Def(20, 0, 7)});
  TableMgr store(defs.Table().GroupKeywords());
  store.SetValue(10, 5, "");
  KwDef def;
  defs.Table().GetKwDef(5, &def);
  EXPECT_EQ(Serialized(store, defs.Table()), E(10, "5"));
  ASSERT_TRUE(defs.Table().GetKwDef(10, &def));
  EXPECT_EQ(def.type1, 7);
  // A lookup of 10 from the start finds the second definition (type 4, an amount).
  KwDefs fresh({Def(10, 0, 7), Def(10, 0, 4), Def(20, 0, 7)});
  TableMgr other(fresh.Table().GroupKeywords());
  other.SetValue(10, 5, "");
  EXPECT_EQ(Serialized(other, fresh.Table()), E(10, "5^"));
}

TEST(KwRecordLog, LogErrorFrame) {
  StdoutCapture log;
  LogError("disk full");
  EXPECT_EQ(log.End(), "\nERROR disk full \n");
}

}  // namespace

namespace {

// The digits are written in their places and nothing after them: the byte after the
// last digit keeps what it held.
TEST(KwRecordValues, PutDecimalWritesExactlyTheDigits) {
  struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"},           {7, "7"},
               {9, "9"},           {10, "10"},
               {-20, "-20"},       {99, "99"},
               {100, "100"},       {999, "999"},
               {1000, "1000"},     {65535, "65535"},
               {99999, "99999"},   {100000, "100000"},
               {8388608, "8388608"},
               {999999999, "999999999"},
               {1000000000, "1000000000"},
               {-1000000000, "-1000000000"},
               {2147483647, "2147483647"},
               {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : cases) {
    char out[16];
    std::memset(out, '#', sizeof out);
    char* end = PutDecimal(c.value, out);
    EXPECT_EQ(std::string(out, end), c.text) << c.value;
    EXPECT_EQ(end[0], '#') << c.value;
  }
}

// The entries' digits made eight at once give PutDecimal's text and end, and write
// nothing past the 16 bytes of room they are given: every value of up to five digits,
// values of six to nine digits at a stride, and each side of every power of ten and the
// ends of the range.
TEST(KwRecordValues, PutDecimalInRoomGivesPutDecimalsText) {
  auto check = [](int value) {
    char expected[16];
    std::string text(expected, PutDecimal(value, expected));
    char room[32];
    std::memset(room, '#', sizeof room);
    char* end = PutDecimalInRoom(value, room);
    ASSERT_EQ(std::string(room, end), text) << value;
    for (size_t i = 16; i < sizeof room; ++i) ASSERT_EQ(room[i], '#') << value << " byte " << i;
  };
  for (int value = -99999; value <= 99999; ++value) check(value);
  for (int value = 100000; value < 1000000000; value += 99991) {
    check(value);
    check(-value);
  }
  for (long long power = 10; power <= 1000000000; power *= 10) {
    for (long long near = power - 2; near <= power + 2; ++near) {
      check(static_cast<int>(near));
      check(static_cast<int>(-near));
    }
  }
  for (int value : {99999999, 100000000, 2147483647, -2147483647, -2147483647 - 1}) check(value);
}

}  // namespace
