// Keyword definitions: the 14-byte entry against literal bytes, loading section 1 of a
// keyword file, the lookups, the repeat lookup and the group-keyword walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvrkw/kwfile_writer.h"
#include "record/kw_def_table.h"
#include "record/kw_defs_fixture.h"

namespace {

using namespace std::string_literals;

std::string Encoded(const KwDef& def) {
  std::string bytes(KWDEF_ENTRY_SIZE, '\0');
  EncodeKwDef(def, reinterpret_cast<unsigned char*>(bytes.data()));
  return bytes;
}

// keyword 20080, group 20080, subtype 163, type1 2, type2 -1, attr10 0x1234, storage 2, attr13 0x7F
const std::string kEntryBytes = "\x70\x4E" "\x70\x4E" "\xA3\x00" "\x02\x00" "\xFF\xFF" "\x34\x12" "\x02" "\x7F"s;

TEST(KwDef, DecodesAndEncodesTheEntryLayout) {
  ASSERT_EQ(kEntryBytes.size(), KWDEF_ENTRY_SIZE);
  const auto* p = reinterpret_cast<const unsigned char*>(kEntryBytes.data());
  KwDef def{};
  ASSERT_TRUE(DecodeKwDef(p, p + kEntryBytes.size(), &def));
  EXPECT_EQ(def.keyword, 20080);
  EXPECT_EQ(def.group, 20080);
  EXPECT_EQ(def.subtype, 163);
  EXPECT_EQ(def.type1, 2);
  EXPECT_EQ(def.type2, -1);
  EXPECT_EQ(def.attr10, 0x1234);
  EXPECT_EQ(def.storage, 2);
  EXPECT_EQ(def.attr13, 0x7F);
  EXPECT_EQ(Encoded(def), kEntryBytes);
}

// A short entry is refused before a byte is read, and the definition is left as it was.
TEST(KwDef, RefusesAShortEntry) {
  const auto* p = reinterpret_cast<const unsigned char*>(kEntryBytes.data());
  for (size_t size : {size_t{0}, size_t{1}, size_t{KWDEF_ENTRY_SIZE - 1}}) {
    KwDef def{};
    def.keyword = 7;
    EXPECT_FALSE(DecodeKwDef(p, p + size, &def)) << size;
    EXPECT_EQ(def.keyword, 7) << size;
  }
  KwDef def{};
  EXPECT_FALSE(DecodeKwDef(p + 1, p, &def));  // an end before the start
  EXPECT_FALSE(DecodeKwDef(nullptr, nullptr, &def));
}

// Section 1 written by hand: count 3; 100 heads its group, 101 belongs to 100, 300 to
// no group (subtype 241, attr10 5, storage 2, attr13 9).
const std::string kThreeDefinitions =
    "\x03\x00"s
    "\x64\x00" "\x64\x00" "\x00\x00" "\x02\x00" "\x00\x00" "\x00\x00" "\x00" "\x00"s
    "\x65\x00" "\x64\x00" "\x00\x00" "\x04\x00" "\x07\x00" "\x00\x00" "\x00" "\x00"s
    "\x2C\x01" "\x00\x00" "\xF1\x00" "\x07\x00" "\x00\x00" "\x05\x00" "\x02" "\x09"s;

TEST(KwDefTable, ReadsSectionOne) {
  KwDefs defs(kThreeDefinitions);
  KwDefTable& table = defs.Table();
  ASSERT_EQ(table.Count(), 3u);
  int index = 99;
  EXPECT_TRUE(table.FindKw(101, &index));
  EXPECT_EQ(index, 1);
  KwDef def;
  ASSERT_TRUE(table.GetKwDef(300, &def));
  EXPECT_EQ(def.keyword, 300);
  EXPECT_EQ(def.group, 0);
  EXPECT_EQ(def.subtype, 241);
  EXPECT_EQ(def.type1, 7);
  EXPECT_EQ(def.attr10, 5);
  EXPECT_EQ(def.storage, 2);
  EXPECT_EQ(def.attr13, 9);
  ASSERT_TRUE(table.GetKwDef(101, &def));
  EXPECT_EQ(def.group, 100);
  EXPECT_EQ(def.type1, 4);
  EXPECT_EQ(def.type2, 7);
}

TEST(KwDefTable, GroupKeywordWalk) {
  KwDefs defs(kThreeDefinitions);
  KwDefTable& table = defs.Table();
  EXPECT_EQ(table.CountGroupKw(), 2);
  int keyword = 0;
  ASSERT_TRUE(table.FirstGroupKw(&keyword));
  EXPECT_EQ(keyword, 100);
  ASSERT_TRUE(table.NextGroupKw(&keyword));
  EXPECT_EQ(keyword, 300);
  EXPECT_FALSE(table.NextGroupKw(&keyword));
  EXPECT_EQ(keyword, 300);
  ASSERT_TRUE(table.FirstGroupKw(&keyword));  // restarts
  EXPECT_EQ(keyword, 100);
}

// The list made when the table is read holds what the walk gives, in its order: the
// keyword of group 0 (300) and the one heading its own group (100), not the member 101.
TEST(KwDefTable, GroupKeywordListMatchesTheWalk) {
  KwDefs defs(kThreeDefinitions);
  GroupKeywordList groups = defs.Table().GroupKeywords();
  ASSERT_NE(groups.keywords, nullptr);
  EXPECT_EQ(std::vector<int>(groups.keywords, groups.keywords + groups.count),
            (std::vector<int>{100, 300}));
  KwDefs none(std::string{});
  groups = none.Table().GroupKeywords();
  EXPECT_EQ(groups.keywords, nullptr);
  EXPECT_EQ(groups.count, 0u);
}

TEST(KwDefTable, CountIsSixteenBits) {
  std::vector<KwDef> many;
  for (int k = 1; k <= 300; k++) many.push_back(Def(k, k % 2 == 0 ? k : 0, 7));
  KwDefs defs(many);
  EXPECT_EQ(defs.Table().Count(), 300u);
  EXPECT_EQ(defs.Table().CountGroupKw(), 300);
  for (int k = 1; k <= 300; k++) {
    int index = -2;
    EXPECT_TRUE(defs.Table().FindKw(k, &index)) << k;
    EXPECT_EQ(index, k - 1) << k;
  }
}

TEST(KwDefTable, BinarySearchFindsEveryEntryAndNothingBetween) {
  std::vector<KwDef> list;
  for (int k : {4464, 9000, 9001, 20080, 20170, 21840, 21870, 28822, 32767})
    list.push_back(Def(k, 0, 7));
  KwDefs defs(list);
  KwDefTable& table = defs.Table();
  for (size_t i = 0; i < list.size(); i++) {
    int index = -2;
    EXPECT_TRUE(table.FindKw(list[i].keyword, &index)) << list[i].keyword;
    EXPECT_EQ(index, static_cast<int>(i)) << list[i].keyword;
  }
  // Absent keywords, among them 70000, whose low 16 bits are 4464.
  for (int k : {0, 1, 4465, 9002, 20081, 32766, 70000, -1, 4464 - 65536}) {
    int index = 5;
    EXPECT_FALSE(table.FindKw(k, &index)) << k;
    EXPECT_EQ(index, -1) << k;
  }
}

TEST(KwDefTable, RepeatLookupCostsOneComparison) {
  std::vector<KwDef> list;
  for (int k = 10; k <= 70; k += 10) list.push_back(Def(k, k, 2));
  KwDefs defs(list);
  KwDefTable& table = defs.Table();
  int index;
  ASSERT_TRUE(table.FindKw(10, &index));
  EXPECT_EQ(table.LastSearchSteps(), 3u);  // 40, 20, 10
  ASSERT_TRUE(table.FindKw(10, &index));
  EXPECT_EQ(table.LastSearchSteps(), 0u);
  EXPECT_EQ(index, 0);
  // A failed search leaves its last examined entry (10) as the entry found last.
  ASSERT_TRUE(table.FindKw(70, &index));
  EXPECT_FALSE(table.FindKw(15, &index));
  ASSERT_TRUE(table.FindKw(10, &index));
  EXPECT_EQ(table.LastSearchSteps(), 0u);
  KwDef def;
  ASSERT_TRUE(table.GetKwDef(10, &def));
  EXPECT_EQ(table.LastSearchSteps(), 0u);
}

// A table that could not be read: every lookup fails and the walk yields nothing.
void ExpectEmpty(KwDefTable& table, const std::string& what) {
  EXPECT_EQ(table.Count(), 0u) << what;
  int index = 7;
  EXPECT_FALSE(table.FindKw(100, &index)) << what;
  EXPECT_EQ(index, -1) << what;
  KwDef def = Def(1, 1, 1, 1, 1, 1);
  EXPECT_FALSE(table.GetKwDef(100, &def)) << what;
  EXPECT_EQ(Encoded(def), "\0\0\0\0\0\0\0\0\0\0\x01\0\0\0"s) << what;
  EXPECT_EQ(table.CountGroupKw(), 0) << what;
  int keyword = 42;
  EXPECT_FALSE(table.FirstGroupKw(&keyword)) << what;
  EXPECT_EQ(table.Entry(0), nullptr) << what;
}

TEST(KwDefTable, UnreadableSectionGivesAnEmptyTable) {
  struct {
    const char* what;
    std::string section;
  } cases[] = {
      {"no bytes", ""},
      {"half a count", "\x03"s},
      {"count 0", "\x00\x00"s},
      {"count 3, two entries", kThreeDefinitions.substr(0, 2 + 2 * KWDEF_ENTRY_SIZE)},
      {"count 3, one byte short", kThreeDefinitions.substr(0, kThreeDefinitions.size() - 1)},
      {"count 65535, nothing else", "\xFF\xFF"s},
  };
  for (const auto& c : cases) {
    KwDefs defs(c.section);
    ExpectEmpty(defs.Table(), c.what);
  }
}

TEST(KwDefTable, MissingFileOrSectionGivesAnEmptyTable) {
  {
    SysFileIn file;
    EXPECT_FALSE(file.Init("/nonexistent/keywords.kw", "T1KW", 0, 0, 0));
    KwDefTable table(file);
    ExpectEmpty(table, "missing file");
  }
  {
    std::string bytes;
    ASSERT_TRUE(BuildKeywordFile({{"T1KW", 2, kThreeDefinitions}}, &bytes));
    SysFileIn file;
    file.Init(WriteTempFile("section2.kw", bytes).c_str(), "T1KW", 0, 0, 0);
    KwDefTable table(file);
    ExpectEmpty(table, "only section 2");
  }
  {
    std::string bytes;
    ASSERT_TRUE(BuildKeywordFile({{"T2KW", 1, kThreeDefinitions}}, &bytes));
    SysFileIn file;
    file.Init(WriteTempFile("otherset.kw", bytes).c_str(), "T1KW", 0, 0, 0);
    KwDefTable table(file);
    ExpectEmpty(table, "other set");
  }
}

// FindKw as the keyword file's readers have always done it: the entry found last, then a
// binary search whose last entry examined becomes the entry found last. The table answers
// from an index made when it is read; both must agree on every answer and on what each
// lookup leaves behind, for tables in order, with a keyword twice and out of order.
class ReferenceLookup {
 public:
  explicit ReferenceLookup(std::vector<KwDef> entries) : m_entries(std::move(entries)) {}
  bool Find(int keyword, int* index, unsigned* steps) {
    *index = -1;
    *steps = 0;
    if (m_entries.empty()) return false;
    if (m_last >= 0 && m_entries[m_last].keyword == keyword) {
      *index = m_last;
      return true;
    }
    int low = 0, high = static_cast<int>(m_entries.size()) - 1;
    while (low <= high) {
      int mid = (low + high) / 2;
      m_last = mid;
      ++*steps;
      if (m_entries[mid].keyword == keyword) {
        *index = mid;
        return true;
      }
      if (keyword < m_entries[mid].keyword) high = mid - 1;
      else low = mid + 1;
    }
    return false;
  }

 private:
  std::vector<KwDef> m_entries;
  int m_last = -1;
};

TEST(KwDefTable, LookupsAgreeWithThePlainSearch) {
  std::vector<std::vector<int>> tables = {
      {500},
      {10, 20, 30, 40, 50, 60, 70},
      {10, 10, 20},                        // a keyword defined twice
      {5, 5, 5, 5, 9},
      {30, 10, 20, 50, 40},                // out of order
      {-300, -2, 0, 1, 32767},
      {4464, 9000, 9001, 20080, 20170, 21840, 21870, 28822, 32767},
  };
  for (const std::vector<int>& keywords : tables) {
    std::vector<KwDef> entries;
    for (size_t i = 0; i < keywords.size(); i++)
      entries.push_back(Def(keywords[i], 0, static_cast<int>(i) + 1));
    KwDefs defs(entries);
    KwDefTable& table = defs.Table();
    ReferenceLookup reference(entries);
    // Each keyword of the table, its neighbours, keywords outside the 16-bit range, and
    // a fixed run of others, each asked twice in a row now and then.
    std::vector<int> asked;
    for (int k : keywords) asked.insert(asked.end(), {k, k - 1, k + 1, k});
    asked.insert(asked.end(), {70000, 4464 - 65536, -40000, 32768, 0, 15});
    unsigned seed = 7;
    for (int n = 0; n < 300; n++) {
      seed = seed * 1103515245 + 12345;
      asked.push_back(static_cast<int>(seed >> 8) % 70000 - 35000);
    }
    for (int keyword : asked) {
      int index = -2, expectedIndex;
      unsigned expectedSteps;
      bool expected = reference.Find(keyword, &expectedIndex, &expectedSteps);
      KwDef def;
      bool found = (keyword % 2 == 0) ? table.FindKw(keyword, &index)
                                       : table.GetKwDef(keyword, &def);
      if (keyword % 2 != 0 && found) index = def.type1 - 1;  // each entry's type is its place + 1
      if (keyword % 2 != 0 && !found) index = -1;
      ASSERT_EQ(found, expected) << "keyword " << keyword << " of table " << keywords.size();
      ASSERT_EQ(index, expectedIndex) << "keyword " << keyword;
      ASSERT_EQ(table.LastSearchSteps(), expectedSteps) << "keyword " << keyword;
    }
  }
}

// The case of a keyword file that defines 10 twice: which definition a lookup of 10
// gives depends on the lookup before it, and the serializer's lookups are those lookups.
TEST(KwDefTable, KeywordDefinedTwiceFollowsTheLookupBefore) {
  KwDefs defs({Def(10, 0, 7), Def(10, 0, 4), Def(20, 0, 7)});
  KwDef def;
  ASSERT_TRUE(defs.Table().GetKwDef(10, &def));
  EXPECT_EQ(def.type1, 4);  // the search's first step is the second entry
  EXPECT_FALSE(defs.Table().GetKwDef(5, &def));
  ASSERT_TRUE(defs.Table().GetKwDef(10, &def));
  EXPECT_EQ(def.type1, 7);  // the failed search ended on the first entry
}

}  // namespace
