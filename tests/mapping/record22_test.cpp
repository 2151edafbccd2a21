// Record 22 as bytes: the statements and the final pass of a loaded client serialized
// over the bundled keyword definitions, against byte streams written out by hand.
#include <gtest/gtest.h>

#include <string>

#include "extract/loader.h"
#include "mapping/mapping.h"
#include "record/kw_record.h"
#include "tests/mapping/statements_fixture.h"

using namespace std::string_literals;

namespace {

class Record22Test : public StatementsTest {
 protected:
  std::string Record22() {
    TableMgr& store = Store();
    Map26901(&store);
    MapFinalPass(&store);
    KwRecord record(store, *m_defs->defs);
    EXPECT_TRUE(record.Serialize());
    return std::string(reinterpret_cast<const char*>(record.m_pData), record.m_nLen);
  }
};

// Keyword numbers as they appear in the stream (16 bits, little-endian):
// 9998 0e 27, 9999 0f 27, 9988 04 27, 9989 05 27, 9951 df 26 (Quebec variant),
// 22050 22 56, 27062 b6 69, 27063 b7 69, 23312 10 5b, 23360 40 5b, 23400 68 5b,
// 26901 15 69, 26903 17 69, 26904 18 69, 27128 f8 69.

TEST_F(Record22Test, RichSampleClient) {
  // The first PF2 sample client: six fixed GIFI fields and one free line (8520).
  ASSERT_EQ(XferLdr((std::string(QV_SOURCE_DIR) + "/data/samples/sample_pf2.txt").c_str()), 0);
  ASSERT_GT(LoadClient(), 0);
  const std::string expected =
      "\x0e\x27" "26901\0"s             // group block 26901
      "\x15\x69" "1\0"s                 // header: group cell 1
      "\x17\x69" "1\0"s                 // statement 1, the balance sheet
      "\x04\x27" "26901\0"s             // its nested table
      "\x18\x69" "96700^ 1000\0"s
      "\x18\x69" "100^ 3500\0"s
      "\x18\x69" "233000^ 3600\0"s
      "\x05\x27" "\0"s
      "\x17\x69" "3\0"s                 // statement 3, the income statement
      "\x04\x27" "26901\0"s
      "\x18\x69" "742500^ 8000\0"s
      "\x18\x69" "742500^ 8089\0"s
      "\x18\x69" "14000^ 8520\0"s       // from the free line
      "\x18\x69" "61200^ 9999\0"s
      "\x05\x27" "\0"s
      "\xf8\x69" "1\0"s                 // 27128
      "\x0f\x27" "\0"s;
  // The 23312 instance holds only its group cell, a code: such a block is not written.
  EXPECT_EQ(Record22(), expected);
}

TEST_F(Record22Test, LinesFamiliesAndQuebecVariant) {
  Load(CONV_PF2, {{365, "1,250"}, {1411, "500"}, {57, "3"}, {58, "7"}, {1477, "300"},
                  {1478, "50"}, {1485, "200"}, {2281, "900"}}, {2});
  const std::string expected =
      "\x0e\x27" "22050\0"s             // group block 22050
      "\x22\x56" "500\0"s               // header: field 1411
      "\xb6\x69" "3^ 61\0"s
      "\xb7\x69" "7^ 80\0"s
      "\x0f\x27" "\0"s
      "\x0e\x27" "23312\0"s             // group block 23312, instance 2
      "\x10\x5b" "2\0"s
      "\x40\x5b" "300^ 2\0"s            // 1477, Quebec 1478
      "\xdf\x26" "50^\0"s
      "\x40\x5b" "200^ 7\0"s            // 1485: its Quebec variant is equal, not written
      "\x68\x5b" "900^\0"s              // 2281
      "\x0f\x27" "\0"s
      "\x0e\x27" "26901\0"s
      "\x15\x69" "1\0"s
      "\x17\x69" "1\0"s
      "\x04\x27" "26901\0"s
      "\x18\x69" "1250^ 1000\0"s
      "\x05\x27" "\0"s
      "\xf8\x69" "1\0"s
      "\x0f\x27" "\0"s;
  EXPECT_EQ(Record22(), expected);
}

}  // namespace
