// A client transferred into a temporary database: its permanent record read back and
// its identification keyword record decoded item by item, against the bytes by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvrflat/fam_store.h"
#include "qvrflat/qvrflat.h"
#include "qvrkw/kwfile_writer.h"
#include "qvrxfrt2.h"
#include "record/fixed_record.h"
#include "record/kw_tsv.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/stdio_redirect.h"
#include "util/bytes.h"

namespace {

constexpr int TP2 = 1;
constexpr int YEAR = 2024;

// A keyword file holding the bundled definitions as section 1 of "T1KW".
std::string WriteIdentificationKeywordFile() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/data/t2-keywords.tsv");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<KwDef> defs;
  std::string error;
  EXPECT_TRUE(ParseKeywordTsv(text.str(), "t2-keywords.tsv", &defs, &error)) << error;
  std::string path = TestTempDir() + "/identification.kw";
  EXPECT_TRUE(WriteKeywordFile(path.c_str(), {{"T1KW", 1, KeywordSectionBytes(defs)}}));
  return path;
}

int AccountCallback(void* context, int code, char* text) {
  if (code == 11) *static_cast<int*>(context) = std::atoi(text);
  return 0;
}

bool KeepPermanent(void* context, const StoredRecord& rec) {
  if (rec.record == 0 && rec.data != nullptr)
    static_cast<std::string*>(context)->assign(reinterpret_cast<const char*>(rec.data), rec.length);
  return true;
}

// Transfers the one client and returns its permanent record of the year ("" when none).
std::string TransferAndReadPermanentRecord(const FieldTexts& client) {
  std::string extraction = WriteTempFile("client.txt", ExtractionByField(TP2, {client}));
  std::string kw = WriteIdentificationKeywordFile();
  std::string db = TestTempDir() + "/clients.db";
  EXPECT_EQ(QvHost_Open(db.c_str()), 0);
  int account = 0;
  XferT2_SetCallBack(1, &account, AccountCallback);
  {
    StdoutCapture quiet;
    std::vector<char> kwPath(kw.begin(), kw.end());
    kwPath.push_back('\0');
    EXPECT_EQ(Xfer_T2(0, extraction.c_str(), kwPath.data(), "", "", 0, 0, 0, 0, 0, 1), 0);
  }
  XferT2_SetCallBack(1, nullptr, nullptr);
  std::string perm;
  EXPECT_NE(account, 0);
  EXPECT_TRUE(ReadMemberRecords(account, YEAR, KeepPermanent, &perm));
  QvHost_Close();
  return perm;
}

// The items of a keyword record: every item is a 2-byte number and a NUL-terminated text
// (group markers 9998 and 9999 included), written here as "number text".
std::vector<std::string> DecodeItems(const std::string& bytes) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (pos + 2 <= bytes.size()) {
    int key = GetU16(reinterpret_cast<const unsigned char*>(bytes.data()) + pos);
    pos += 2;
    size_t end = bytes.find('\0', pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "item " << key << " without its NUL";
      break;
    }
    items.push_back(std::to_string(key) + " " + bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  EXPECT_EQ(pos, bytes.size()) << "bytes after the last item";
  return items;
}

TEST(IdentificationRecord, TransferredClientCarriesItsIdentification) {
  // TP2 texts its conversion keeps: numeric province codes, a type of 12, no shares.
  const FieldTexts client = {
      {2241, "ACME LTD"},     {2385, "31-12-2024"},   {2246, "E"},
      {288, "123456"},        {1996, "123456789RC0001"}, {2262, "2"},
      {2000, "1abcd12341"},   {2258, "01-05-2020"},   {2259, "Quebec"},
      {2248, "100 Main St"},  {2249, "Suite 200"},    {2250, "Montreal"},
      {2255, "2"},            {2254, "h3z2y7"},       {2253, "514-555-0100"},
      {2267, "514-555-0101"}, {2242, "12"},           {2284, "Cooperative"},
      {2002, "Software"},     {2355, "DOE, JANE"},    {2235, "Jane"},
      {2234, "Doe"},          {2237, "President"},
  };
  std::string perm = TransferAndReadPermanentRecord(client);
  ASSERT_GT(perm.size(), FIXED_HEADER_SIZE);
  EXPECT_EQ(perm.substr(fixed_rec::NAME, 8), "ACME LTD");
  const auto* bytes = reinterpret_cast<const unsigned char*>(perm.data());
  EXPECT_EQ(GetI32(bytes + fixed_rec::YEAR_END), 1231);
  EXPECT_EQ(perm[fixed_rec::LANGUAGE], '1');

  const std::vector<std::string> expected = {
      "116 123456",
      // type 12, packed with name 1
      "9998 20080", "20080 12\xF1  Cooperative", "9999 ",
      "9998 20120", "20120 1", "20030 123456789RC0001", "9999 ",
      "9998 20120", "20120 2", "20020 1-ABCD-1234-1", "9999 ",
      // the head office with its own telephone, then the one of the second address
      "9998 20170", "20170 1", "20180 100 Main St", "20190 Montreal", "20200 2",
      "20220 h3z 2y7", "20250 514-555-0100", "20250 514-555-0101", "27168 200", "9999 ",
      "9998 20290", "20290 2 01-05-2020", "9999 ",
      // activity code 1 packed with name 2
      "9998 20500", "20500 1\xF1  Software", "9999 ",
      // the officer who is the contact (type 5), with the head office's telephone
      "9998 20530", "20530 5", "20540 Doe", "20541 Jane", "20610 1", "20625 514-555-0101",
      "9999 ",
  };
  EXPECT_EQ(DecodeItems(perm.substr(FIXED_HEADER_SIZE)), expected);
}

}  // namespace
