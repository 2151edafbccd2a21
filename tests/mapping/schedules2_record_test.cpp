// One client through the mappers of coded line items, related corporations, return
// information and described amounts in the dispatcher's order, serialized over the
// keyword fragment and compared with record bytes written by hand.
#include <string>

#include "mapping/schedules.h"
#include "mapping/schedules2_fixture.h"
#include "record/kw_record.h"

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

}  // namespace
