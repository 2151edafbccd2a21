// The fixed client record: its reset layout byte for byte, the setters and the stamps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "record/fixed_record.h"
#include "support/stdio_redirect.h"

namespace {

class FixedRecord : public testing::Test {
 protected:
  void SetUp() override {
    m_rec.assign(FIXED_REC_SIZE, 0xAA);
    SetFixedRecord(m_rec.data());
  }
  void TearDown() override {
    SetFixedRecord(nullptr);
    QvUnpinTime32();
  }
  std::string Bytes(unsigned offset, unsigned n) const {
    return std::string(reinterpret_cast<const char*>(m_rec.data()) + offset, n);
  }
  std::vector<unsigned char> m_rec;
};

TEST_F(FixedRecord, ResetLayout) {
  InitFixedRec();
  // Hand-written header after a reset: blanks but for the constant values.
  std::string expected(150, ' ');
  expected.replace(68, 4, std::string("\0\0\0\0", 4));
  expected.replace(72, 4, std::string("\0\0\0\0", 4));
  expected.replace(80, 2, std::string("\xC5\x0D", 2));  // 3525
  expected[93] = 3;
  expected[107] = '1';
  expected[108] = '1';
  expected.replace(112, 4, std::string("\0\0\0\0", 4));
  expected.replace(120, 4, std::string("\x01\0\0\0", 4));
  expected[132] = 0;
  EXPECT_EQ(Bytes(0, 150), expected);
  EXPECT_EQ(Bytes(150, FIXED_REC_SIZE - 150), std::string(FIXED_REC_SIZE - 150, '\0'));
}

// The keyword record after the header is cleared by the next reset, however long it
// was, and a record made current is cleared whole.
TEST_F(FixedRecord, ResetClearsWhatTheKeywordRecordTook) {
  const std::string zeros(FIXED_REC_SIZE - 150, '\0');
  for (unsigned n : {1u, 500u, FIXED_REC_SIZE - 150, FIXED_REC_SIZE}) {
    InitFixedRec();
    std::vector<unsigned char> kw(n, 0x5A);
    SetFixedKeywordRecord(kw.data(), kw.size());
    unsigned kept = n < FIXED_REC_SIZE - 150 ? n : FIXED_REC_SIZE - 150;
    EXPECT_EQ(Bytes(150, kept), std::string(kept, '\x5A')) << n;
    EXPECT_EQ(Bytes(150 + kept, FIXED_REC_SIZE - 150 - kept), zeros.substr(kept)) << n;
    InitFixedRec();
    EXPECT_EQ(Bytes(150, FIXED_REC_SIZE - 150), zeros) << n;
  }
  std::vector<unsigned char> other(FIXED_REC_SIZE, 0xBB);
  SetFixedRecord(other.data());
  InitFixedRec();
  EXPECT_EQ(std::string(other.begin() + 150, other.end()), zeros);
  SetFixedRecord(m_rec.data());
}

TEST_F(FixedRecord, Setters) {
  InitFixedRec();
  SetFixedName("Acme Widgets Inc");
  EXPECT_EQ(Bytes(8, 60), "Acme Widgets Inc" + std::string(44, ' '));
  SetFixedName(std::string(70, 'N').c_str());
  EXPECT_EQ(Bytes(8, 60), std::string(60, 'N'));
  EXPECT_EQ(m_rec[68], 0);  // the name never runs into the year end

  // Day and month as a 32-bit long reads them, held to its range, and their sum cut to
  // 32 bits: the same bytes on every platform.
  struct {
    const char* date;
    std::string bytes;
  } yearEnds[] = {
      {"31-12-2024", std::string("\xCF\x04\0\0", 4)},  // 1231
      {"30-06-2023", std::string("\x76\x02\0\0", 4)},  // 630
      {"", std::string("\0\0\0\0", 4)},
      // 2147483647 * 100 + 1 = 214748364701, which is -99 in 32 bits (a 64-bit long
      // reading 99999999999 whole gave 1316134813).
      {"01-99999999999", std::string("\x9D\xFF\xFF\xFF", 4)},
      // day 2147483647, month 99999999: 12147483547, -737418341 in 32 bits
      {"99999999999", std::string("\x9B\xE3\x0B\xD4", 4)},
  };
  for (const auto& y : yearEnds) {
    SetFixedYearEnd(y.date);
    EXPECT_EQ(Bytes(68, 4), y.bytes) << y.date;
  }

  struct {
    const char* code;
    char expected;
  } languages[] = {{"2", '2'}, {"F", '2'}, {"f", '2'}, {"\x02", '2'}, {"1", '1'},
                   {"E", '1'}, {"", '1'},  {"French", '2'}, {"english", '1'}};
  for (const auto& l : languages) {
    SetFixedLanguage(l.code);
    EXPECT_EQ(m_rec[107], l.expected) << l.code;
  }
}

TEST_F(FixedRecord, StampsStrictlyIncrease) {
  QvPinTime32(2000000000);
  InitFixedRec();
  int first = GetStamp();
  EXPECT_GE(first, 2000000000);
  InitFixedRec();
  InitFixedRec();
  EXPECT_EQ(GetStamp(), first + 2);
  // A clock that goes back still gives a later stamp.
  QvPinTime32(1000);
  NewStamp();
  EXPECT_EQ(GetStamp(), first + 3);
}

TEST(FixedRecordDeath, InitWithoutRecordIsFatal) {
  SetFixedRecord(nullptr);
  EXPECT_EXIT({ StdoutToStderr(); InitFixedRec(); }, testing::ExitedWithCode(1),
              "^m_pM_rec NULL in InitFixedRec\n$");
}

}  // namespace
