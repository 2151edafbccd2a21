// Record 23 of a rich client end to end: MapReturn on a store over the schedule keyword
// definitions, serialized, against the record written by hand in data/.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mapping/mapping.h"
#include "mapping/schedule_fixture.h"
#include "record/kw_record.h"

namespace {

// The hand-written record: "number<TAB>text" lines, each 2 little-endian bytes, the
// text and a NUL; '#' lines and blank lines are comments.
std::string ExpectedRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::string bytes, line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    int number = std::stoi(line.substr(0, tab));
    bytes += static_cast<char>(number & 0xFF);
    bytes += static_cast<char>((number >> 8) & 0xFF);
    if (tab != std::string::npos) bytes += line.substr(tab + 1);
    bytes += '\0';
  }
  return bytes;
}

// The record in the same notation, for a readable failure message.
std::string Items(const std::string& bytes) {
  std::string out;
  size_t at = 0;
  while (at + 2 <= bytes.size()) {
    int number = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    size_t end = bytes.find('\0', at + 2);
    if (end == std::string::npos) end = bytes.size();
    out += std::to_string(number) + "\t" + bytes.substr(at + 2, end - at - 2) + "\n";
    at = end + 1;
  }
  return out;
}

using Record23Test = ScheduleTest;

TEST_F(Record23Test, RichClientMatchesTheHandWrittenRecord) {
  Load(CONV_TP2, {
                     {2385, "31-12-2023"}, {2282, "1234567890"}, {1997, "987654321"},
                     {1516, "1500"},       {1518, "-20"},        {1282, "250"},
                     {206, "100"},         {224, "50"},          {227, "30"},
                     {209, "60"},          {208, "5"},           {236, "40"},
                     {1408, "700"},        {1410, "50"},         {1344, "5"},
                     {1412, "1"},          {1639, "-40"},        {1342, "8"},
                     {1708, "3"},          {1335, "22"},         {1906, "33"},
                     {1338, "5"},          {2244, "6"},          {2380, "300"},
                     {1638, "11"},         {1522, "4"},          {1365, "12"},
                     {1386, "7"},          {289, "2"},           {1974, "Alpha"},
                     {1978, "7"},          {250, "12"},          {1561, "8"},
                     {1557, "10"},         {1520, "Name A"},     {1407, "Some text"},
                     {1576, "3"},
                 });
  // Other mappers of the same store keep names; a code of 128 or more must not be read as
  // a packed code and name because of them.
  ASSERT_EQ(Store()->AddName("Treasurer"), 1);
  EXPECT_EQ(MapReturn(Store()), 2024);
  KwRecord record(*Store(), *m_defs->defs);
  ASSERT_TRUE(record.Serialize());
  std::string actual(reinterpret_cast<const char*>(record.m_pData), record.m_nLen);
  std::string expected =
      ExpectedRecord(std::string(QV_SOURCE_DIR) + "/tests/mapping/data/field_map_client_record23.txt");
  EXPECT_EQ(Items(actual), Items(expected));
  EXPECT_TRUE(actual == expected) << "the bytes differ";
}

}  // namespace
