// Field access through the loader: extraction files written by field number and read
// back through GetField, FieldText, HasData, AnyData and the numeric forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/scratch.h"
#include "extract/xferprog.h"
#include "support/field_file.h"
#include "support/stdio_redirect.h"

namespace {

class FieldsTest : public testing::Test {
 protected:
  void TearDown() override { ReleaseLoader(); }

  // Opens a file of the given clients and loads the first.
  void Open(int type, const std::vector<FieldTexts>& clients) {
    ASSERT_EQ(OpenByField(type, clients), 0);
    ASSERT_GT(LoadClient(), 0);
  }

  static std::string Field(int fieldNum) {
    char buf[FIELD_BUF_SIZE];
    GetField(fieldNum, buf);
    return buf;
  }

  // The stored line of a TP2 field, as later reads see it.
  static std::string StoredTp2(int fieldNum) { return ClientLineText(LineOfField(CONV_TP2, fieldNum)); }
};

TEST_F(FieldsTest, EachFormatReadsItsFieldsBackByNumber) {
  struct Case {
    int type;
    int ownField;  // a field carried by this format only among the checks below
  };
  const Case cases[] = {{CONV_TP2, 2383}, {CONV_CT2, 212}, {CONV_PF2, 593}};
  for (const Case& c : cases) {
    Open(c.type, {{{1, "first"}, {c.ownField, "own"}, {2241, "ACME LTD"}, {2385, "31-12-2024"}}});
    EXPECT_EQ(Field(1), "first") << c.type;
    EXPECT_EQ(Field(c.ownField), "own") << c.type;
    EXPECT_EQ(Field(2241), "ACME LTD") << c.type;
    EXPECT_EQ(Field(2385), "31-12-2024") << c.type;
    EXPECT_EQ(Field(2240), "") << c.type;
    ReleaseLoader();
  }
}

TEST_F(FieldsTest, FieldsTheFormatDoesNotCarryReadEmpty) {
  // TP2 has no field 18: its line 18 holds field 19.
  Open(CONV_TP2, {{{17, "seventeen"}, {19, "nineteen"}}});
  EXPECT_EQ(Field(19), "nineteen");
  EXPECT_EQ(Field(18), "");
  EXPECT_FALSE(HasData(18));
  EXPECT_EQ(Field(2384), "");
  EXPECT_EQ(Field(4503), "");
  EXPECT_EQ(Field(0), "");
  EXPECT_EQ(Field(120000), "");
}

TEST_F(FieldsTest, FieldNumbersAboveTheIndexAreLogged) {
  Open(CONV_TP2, {{{1, "x"}}});
  struct Case {
    int field;
    const char* log;
  };
  const Case cases[] = {
      {120000, ""},
      {120001, "Invalid FieldNum 120001 in RawField CLT_FIELD_IDX_SIZE=120000\n"},
      {-5, "Invalid FieldNum -5 in RawField CLT_FIELD_IDX_SIZE=120000\n"},
      {0, ""},
  };
  for (const Case& c : cases) {
    StdoutCapture capture;
    EXPECT_EQ(Field(c.field), "") << c.field;
    EXPECT_EQ(capture.End(), c.log) << c.field;
  }
}

TEST_F(FieldsTest, ValuesAreCleanedAndWrittenBack) {
  Open(CONV_TP2, {{{1000, "  12,345  "}, {1001, "0"}, {1002, "(45)"}, {1003, "(4a)"}, {1004, "dd/mm/2024"},
                   {1005, "next line"}}});
  EXPECT_STREQ(FieldText(1000), "12345");
  EXPECT_EQ(FieldLong(1000), 12345);
  EXPECT_EQ(StoredTp2(1000), "12345");

  EXPECT_FALSE(HasData(1001));
  EXPECT_EQ(FieldLong(1001), 0);
  EXPECT_EQ(RawFieldLong(1001), 0);

  EXPECT_EQ(Field(1002), "-45");
  EXPECT_EQ(FieldLong(1002), -45);
  EXPECT_EQ(StoredTp2(1002), "-45");
  EXPECT_EQ(Field(1003), "(4a)");
  EXPECT_EQ(FieldLong(1003), 0);

  EXPECT_FALSE(HasData(1004));
  EXPECT_EQ(StoredTp2(1004), "");
  // The shortened texts left the following line alone.
  EXPECT_EQ(StoredTp2(1005), "next line");
}

// A field without conversion read twice: the first read cleans and writes back, the
// second sees the stored result; a text that cleaning leaves as a placeholder reads empty.
TEST_F(FieldsTest, KeptFieldsReadTheSameTwice) {
  struct {
    const char* line;
    const char* first;   // the text of both reads
    bool has;
    const char* stored;  // the line after both reads
  } cases[] = {
      {"1,234", "1234", true, "1234"},
      {"  7  ", "7", true, "7"},
      {"(1234)", "-1234", true, "-1234"},
      {"(1,234)", "(1,234)", true, "(1,234)"},
      {"1,234,567.89", "1234567.89", true, "1234567.89"},
      {".,,,,", "", false, ""},
      {"0,,,,", "", false, ""},
      {" ,,,,, ", "", false, ""},
      {"0", "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Open(CONV_TP2, {{{1000, c.line}}});
    ASSERT_TRUE(CurrentConverter()->KeepsFieldText(1000));
    for (int read = 1; read <= 2; ++read) {
      char buf[FIELD_BUF_SIZE];
      EXPECT_EQ(GetField(1000, buf), c.has) << "read " << read;
      EXPECT_STREQ(buf, c.first) << "read " << read;
    }
    EXPECT_EQ(StoredTp2(1000), c.stored);
    ReleaseLoader();
  }
}

// Each RawField cleans the stored text once more and writes it back, so the k-th read
// gives the text cleaned k times; only dropping commas can leave a placeholder that a
// second cleaning empties. Reads of a text the last cleaning left alone take it as stored:
// three reads are checked against the hand-written texts and against CleanFieldText
// applied as many times to the line.
TEST_F(FieldsTest, RepeatedRawReadsCleanAsOftenAsTheyRead) {
  struct {
    const char* raw;
    const char* once;   // the first read
    const char* twice;  // the second and every later read
  } cases[] = {
      {"0,,,,", "0", ""},         {".,,,,", ".", ""},         {",,,,,", "", ""},
      {"  1,234  ", "1234", "1234"}, {"(1234)", "-1234", "-1234"}, {"(1,234)", "(1,234)", "(1,234)"},
      {"12,345.67", "12345.67", "12345.67"}, {"1234,56", "1234,56", "1234,56"},
      {"0,000", "0000", "0000"},  {"-,,,,", "-", "-"},        {"()", "-", "-"},
      {" nil ", "", ""},          {"_,,,,", "_,,,,", "_,,,,"}, {"Box 12", "Box 12", "Box 12"},
      {"0,.,,", "0.", "0."},      {"0,0,,", "00", "00"},      {" . ", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    Open(CONV_TP2, {{{1000, c.raw}}});
    char slow[FIELD_BUF_SIZE];
    std::snprintf(slow, sizeof slow, "%s", c.raw);
    for (int read = 1; read <= 3; ++read) {
      CleanFieldText(1000, slow);
      char buf[FIELD_BUF_SIZE];
      bool has = RawField(1000, buf);
      const char* expected = read == 1 ? c.once : c.twice;
      EXPECT_STREQ(buf, expected) << "read " << read;
      EXPECT_STREQ(buf, slow) << "read " << read;
      EXPECT_EQ(has, expected[0] != 0) << "read " << read;
      EXPECT_EQ(StoredTp2(1000), expected) << "read " << read;
    }
    ReleaseLoader();
  }
}

TEST_F(FieldsTest, NumericFormsIgnoreCommasAndStopAtTheFirstOtherCharacter) {
  Open(CONV_TP2, {{{1000, "1234,56"}, {1001, "12 apples"}, {1002, "99999999999"}, {1003, "-7.9"}}});
  EXPECT_EQ(Field(1000), "1234,56");
  EXPECT_EQ(FieldLong(1000), 123456);
  EXPECT_EQ(RawFieldLong(1000), 123456);
  EXPECT_EQ(FieldLong(1001), 12);
  EXPECT_EQ(FieldLong(1002), 2147483647L);
  EXPECT_EQ(FieldLong(1003), -7);
}

TEST_F(FieldsTest, LongLinesAreCutToEightyCharactersAndReportedOnce) {
  const std::string hundred(100, 'a');
  const std::string eighty(80, 'b');
  const std::string eightyOne(81, 'c');
  Open(CONV_TP2, {{{1000, hundred}, {1001, eighty}, {1002, eightyOne}}});
  {
    StdoutCapture capture;
    EXPECT_EQ(Field(1000), hundred.substr(0, 80));
    EXPECT_EQ(capture.End(), "Data truncated in RawField\n");
  }
  {
    StdoutCapture capture;
    EXPECT_EQ(Field(1000), hundred.substr(0, 80));
    EXPECT_EQ(std::string(FieldText(1000)), hundred.substr(0, 80));
    EXPECT_EQ(Field(1001), eighty);
    EXPECT_EQ(capture.End(), "");
  }
  EXPECT_EQ(StoredTp2(1000), hundred.substr(0, 80));
  {
    StdoutCapture capture;
    EXPECT_EQ(Field(1002), eightyOne.substr(0, 80));
    EXPECT_EQ(capture.End(), "Data truncated in RawField\n");
  }
}

// Texts of every length up to a field text's longest, on either side of the length up to
// which a read copies a whole run of bytes, read back whole and nothing past their end.
TEST_F(FieldsTest, TextsOfEveryLengthReadBackWhole) {
  FieldTexts fields;
  for (int len = 1, field = 1000; len <= 80; ++field) {
    if (LineOfField(CONV_TP2, field) == 0) continue;
    fields[field] = std::string(static_cast<size_t>(len), static_cast<char>('a' + len % 26));
    ++len;
  }
  Open(CONV_TP2, {fields});
  for (const auto& [field, text] : fields) {
    char raw[FIELD_BUF_SIZE];
    EXPECT_TRUE(RawField(static_cast<unsigned>(field), raw)) << field;
    EXPECT_EQ(std::string(raw), text) << field;
    EXPECT_EQ(Field(field), text) << field;
  }
}

// A short text stored last in a block that fills the client buffer to within a few bytes
// of its end reads back whole (the sanitizer build checks that nothing is read past the
// buffer's end).
TEST_F(FieldsTest, ATextAtTheEndOfTheClientBufferReadsBackWhole) {
  const int field = 2241;
  const int position = LineOfField(CONV_TP2, field);
  ASSERT_GT(position, 240);
  // The lines before it take 59989 bytes of CltBuff after its empty text at offset 0, so
  // that "tail5" is stored at 59990 and ends 4 bytes before the buffer's end.
  ClientLines lines = ClientByField(CONV_TP2, {{field, "tail5"}});
  const int before = position - 1;
  int left = 59989;
  for (int p = 1; p <= before; ++p) {
    int take = left / (before - p + 1);  // the bytes of line p with its end
    ASSERT_LE(take, 255);
    lines.text[p] = std::string(static_cast<size_t>(take - 1), 'x');
    left -= take;
  }
  ASSERT_EQ(XferLdr(WriteTempFile("x.txt", BuildExtraction(ExtractionHeader(CONV_TP2), {lines})).c_str()), 0);
  StdoutCapture log;
  LoadClient();
  EXPECT_EQ(ClientLineText(static_cast<unsigned>(position)) - ClientLineText(0), 59990);
  EXPECT_EQ(Field(field), "tail5");
  char raw[FIELD_BUF_SIZE];
  EXPECT_TRUE(RawField(field, raw));
  EXPECT_STREQ(raw, "tail5");
  log.End();
}

TEST_F(FieldsTest, FieldTextOfAnEmptyFieldIsNullBuff) {
  Open(CONV_TP2, {{{1000, "x"}, {1001, " "}}});
  EXPECT_EQ(FieldText(1001), NullBuff);
  EXPECT_EQ(FieldText(1002), NullBuff);
  EXPECT_STREQ(NullBuff, "");
  EXPECT_NE(FieldText(1000), NullBuff);
}

TEST_F(FieldsTest, FieldTextStaysValidForEightMoreCalls) {
  FieldTexts fields;
  for (int f = 1000; f < 1010; ++f) fields[f] = "text " + std::to_string(f);
  Open(CONV_TP2, {fields});
  const char* first = FieldText(1000);
  for (int f = 1001; f <= 1008; ++f) FieldText(f);
  EXPECT_STREQ(first, "text 1000");
  FieldText(1009);  // the ninth text after it takes its place
  EXPECT_STREQ(first, "text 1009");
}

TEST_F(FieldsTest, LaterClientsAndShortBlocksReadTheirOwnLines) {
  std::vector<ClientLines> clients = {ClientByField(CONV_TP2, {{1000, "one"}, {1001, "only first"}}),
                                      ClientByField(CONV_TP2, {{1000, "two"}}), ClientLines{{{1, "short"}}, 3}};
  std::string path = WriteTempFile("clients.txt", BuildExtraction(ExtractionHeader(CONV_TP2), clients));
  ASSERT_EQ(XferLdr(path.c_str()), 0);
  ASSERT_GT(LoadClient(), 0);
  EXPECT_EQ(Field(1001), "only first");
  ASSERT_GT(LoadClient(), 0);
  EXPECT_EQ(Field(1000), "two");
  EXPECT_EQ(Field(1001), "");
  ASSERT_EQ(LoadClient(), 3);
  EXPECT_EQ(Field(1), "short");
  EXPECT_EQ(Field(1000), "");
  EXPECT_EQ(Field(2385), "");
  EXPECT_EQ(LoadClient(), 0);
}

TEST_F(FieldsTest, AnyDataOfOneFieldIsHasData) {
  for (const char* text : {"", "0", " ", "x", "(1)"}) {
    Open(CONV_TP2, {{{1000, text}}});
    EXPECT_EQ(AnyData(1000, ANYDATA_END), HasData(1000)) << text;
    EXPECT_EQ(AnyData(1000), HasData(1000)) << text;
    ReleaseLoader();
  }
}

TEST_F(FieldsTest, AnyDataFindsAnyListedFieldWithData) {
  Open(CONV_TP2, {{{1002, "x"}, {1010, "y"}}});
  EXPECT_TRUE(AnyData(1000, 1001, 1002, ANYDATA_END));
  EXPECT_TRUE(AnyData(1000, 1001, 1002));
  EXPECT_TRUE(AnyData(1010, 1000, 1001, ANYDATA_END));  // the first field's own result
  EXPECT_FALSE(AnyData(1000, 1001, 1003, ANYDATA_END));
  EXPECT_FALSE(AnyData(1000, ANYDATA_END, 1002));       // the end marker ends the list
  EXPECT_FALSE(AnyDataList({}));
}

// The reads have side effects (here the truncation message of a long line), so which
// fields are read matters: the first always, the others up to the first with data.
TEST_F(FieldsTest, AnyDataReadsFieldsUpToTheFirstWithData) {
  const std::string longLine(100, 'z');
  Open(CONV_TP2, {{{1001, "x"}, {1002, longLine}, {1003, longLine}}});
  {
    StdoutCapture capture;
    EXPECT_TRUE(AnyData(1000, 1001, 1002, ANYDATA_END));
    EXPECT_EQ(capture.End(), "");
  }
  {
    StdoutCapture capture;
    EXPECT_TRUE(AnyData(1003, 1000, 1001, 1002, ANYDATA_END));
    EXPECT_EQ(capture.End(), "Data truncated in RawField\n");  // 1003 only
  }
}

TEST_F(FieldsTest, AnyDataLogsLongListsOfEmptyFields) {
  Open(CONV_TP2, {{{1000, "x"}}});
  const std::string line = "Missing sentinal in AnyData, first field = 1001 \n";
  struct Case {
    int emptyFields;  // listed after the leading field
    int lines;        // messages expected
  };
  const Case cases[] = {{26, 0}, {27, 1}, {29, 3}};
  for (const Case& c : cases) {
    std::vector<int> list = {1000};
    for (int i = 0; i < c.emptyFields; ++i) list.push_back(1001 + i);
    list.push_back(ANYDATA_END);
    StdoutCapture capture;
    EXPECT_TRUE(AnyDataList(list)) << c.emptyFields;
    std::string expected;
    for (int i = 0; i < c.lines; ++i) expected += line;
    EXPECT_EQ(capture.End(), expected) << c.emptyFields;
  }
}

TEST(FieldsWithoutTransfer, ReadEmpty) {
  ReleaseLoader();
  char buf[FIELD_BUF_SIZE] = "stale";
  EXPECT_FALSE(GetField(1000, buf));
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(FieldText(1000), NullBuff);
  EXPECT_FALSE(AnyData(1000, 1001, ANYDATA_END));
  EXPECT_EQ(FieldLong(1000), 0);
}

}  // namespace
