// One client through the mappers of coded line items, related corporations, return
// information and described amounts in the dispatcher's order, serialized over the
// bundled keyword definitions and compared with record bytes written by hand.
#include <string>

#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"
#include "record/kw_record.h"
#include "support/stdio_redirect.h"

namespace {

// An entry: the keyword's two bytes as written below, its text and the NUL.
std::string Entry(const char (&keyword)[3], const std::string& text) {
  return std::string(keyword, 2) + text + std::string(1, '\0');
}
const char kGroupBegin[] = "\x0E\x27";  // 9998
const char kGroupEnd[] = "\x0F\x27";    // 9999, then one NUL
const char kNestBegin[] = "\x04\x27";   // 9988
const char kNestEnd[] = "\x05\x27";     // 9989

std::string Begin(const char* group) { return Entry(kGroupBegin, group); }
std::string End() { return std::string(kGroupEnd, 2) + std::string(1, '\0'); }

using Schedules2RecordTest = Schedules2Test;

TEST_F(Schedules2RecordTest, RecordBytesOfTheScheduleGroups) {
  Load(CONV_TP2, {// a coded line item with a Quebec amount
                  {124, "10.1"}, {94, "Line ten"}, {1913, "100"}, {1915, "80"},
                  // a related corporation of the United States
                  {1830, "Acme"}, {1875, "1"}, {1785, "US"},
                  // return information with a second date
                  {2385, "31-12-2023"}, {1292, "10"}, {2242, "2"}, {1543, "30-06-2023"},
                  // described amounts, one of instance 1 and one of the instances 4
                  {2066, "Rent"}, {2045, "-250"}, {2150, "First"}, {2220, "7"}},
       {2});
  Map21050(&m_store);
  XferRelParty(&m_store);
  Map21805(&m_store);
  Map26596(&m_store);
  Map26596Entries(&m_store);
  KwRecord record(m_store, *m_defs->defs);
  ASSERT_TRUE(record.Serialize());

  const std::string expected =
      // 21050 instance 14: the Quebec variant differs from the amount, the federal one not
      Begin("21050") + Entry("\x3A\x52", "14") + Entry("\x4E\x52", "Line ten") +
      Entry("\x58\x52", "100^") + Entry("\xDF\x26", "80^") + End() +
      // 21805 instance 2: 21810 = 0 of a TP2 file is an amount of 0 and is left out
      Begin("21805") + Entry("\x2D\x55", "2") + Entry("\xBE\x50", "31-12-2023") +
      Entry("\xD0\x70", "10^ 1") + Entry("\x74\x73", "2") + End() +
      // 21805 instance 3: no group cell, so no header
      Begin("21805") + Entry("\xBE\x50", "30-06-2023") + End() +
      // 25100 instance 1: country 218, relationship 2 shifted to 3 by the country
      Begin("25100") + Entry("\x0C\x62", "1") + Entry("\x2F\x4F", "218") +
      Entry("\x60\x59", "Acme") + Entry("\x52\x62", "3") + End() +
      // 26596 instance 1: the description and its nested table
      Begin("26596") + Entry("\xE4\x67", "1") + Entry("\x96\x70", "Rent") +
      Entry(kNestBegin, "26596") + Entry("\xEF\x67", "250^ 2") + Entry(kNestEnd, "") + End() +
      // 26596 instance 4, the first entry; the nine with only their group cell are dropped
      Begin("26596") + Entry("\xE4\x67", "4") + Entry("\x04\x6A", "First") +
      Entry("\xB9\x6A", "") + Entry("\x14\x6E", "7^ 3") + End();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.m_pData), record.m_nLen), expected);
}

// The rate table of a named entry heads group 28806 of its own, so it is listed there as
// well as nested under its Cell 28806 in the 20890 instance; that Cell, of another group
// than 20890, is logged and written with an empty text (which rate was taken still shows
// in the table's key, 28810 for the first).
TEST_F(Schedules2RecordTest, NamedEntryRateTableIsNestedAndListedUnderItsGroup) {
  // TP2 writes the rates as the complementary fraction: 0.75 reads as 25.
  Load(CONV_TP2, {{1295, "Alpha"}, {1305, "0.75"}, {1315, "0.25"}, {1325, "ID-1"}});
  Map20890(&m_store);
  KwRecord record(m_store, *m_defs->defs);
  StdoutCapture capture;
  ASSERT_TRUE(record.Serialize());
  std::string log = capture.End();
  EXPECT_NE(log.find("Cf kw 28806 does not belong in group 28806"), std::string::npos) << log;

  const std::string rate = Entry("\x8A\x70", "25.0 ID-1");  // 28810: float 25, its text
  const std::string expected =
      // 20890 instance 23: group cell 11, the rate Cell and its table, name, ordinal 1
      Begin("20890") + Entry("\x9A\x51", "11") + Entry("\x86\x70", "") +
      Entry(kNestBegin, "20890") + rate + Entry(kNestEnd, "") + Entry("\x87\x70", "Alpha") +
      Entry("\x8D\x70", "1") + End() +
      // 28806 instance 471: the same table, without a header
      Begin("28806") + rate + End();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.m_pData), record.m_nLen), expected);
}

}  // namespace
