// Field positions of the three formats: the number of fields, the telling entries of
// each sequence, the fields one format carries and another does not, and the version tag.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "converters/converters.h"
#include "converters/xfer_ct2.h"
#include "converters/xfer_pf2.h"
#include "converters/xfer_tp2.h"
#include "extract/xferprog.h"

namespace {

constexpr unsigned LAST_FIELD = 2385;  // highest field number any format carries

struct Format {
  const char* name;
  XferProg* (*create)();
  unsigned fieldCount;  // data lines of a client block
};

const Format kFormats[] = {
    {"TP2", NewXferTP2, 2103},
    {"CT2", NewXferCT2, 2018},
    {"PF2", NewXferPF2, 1473},
};

std::unique_ptr<XferProg> Make(const Format& f) { return std::unique_ptr<XferProg>(f.create()); }

// The fields a converter carries, by asking it for every number of the master list.
std::set<unsigned> Carried(const XferProg& conv) {
  std::set<unsigned> fields;
  for (unsigned f = 1; f <= LAST_FIELD + 10; ++f)
    if (conv.FieldPosition(f) != 0) fields.insert(f);
  return fields;
}

// Inclusive ranges written as in the format description.
std::set<unsigned> Fields(std::initializer_list<std::pair<unsigned, unsigned>> ranges) {
  std::set<unsigned> out;
  for (auto [first, last] : ranges)
    for (unsigned f = first; f <= last; ++f) out.insert(f);
  return out;
}

TEST(FieldSequences, EachFormatHasItsFieldCountVersionAndBothEnds) {
  for (const Format& f : kFormats) {
    auto conv = Make(f);
    ASSERT_NE(conv, nullptr) << f.name;
    EXPECT_EQ(conv->FieldCount(), f.fieldCount) << f.name;
    EXPECT_STREQ(conv->Version(), "V2024") << f.name;
    EXPECT_EQ(conv->FieldPosition(1), 1u) << f.name;
    EXPECT_EQ(conv->FieldPosition(LAST_FIELD), f.fieldCount) << f.name;
  }
}

// Carried fields take the data lines 1, 2, 3, ... in ascending field order, so the
// positions are exactly the ranks of the fields.
TEST(FieldSequences, PositionsAreTheRanksOfTheCarriedFields) {
  for (const Format& f : kFormats) {
    auto conv = Make(f);
    std::set<unsigned> carried = Carried(*conv);
    EXPECT_EQ(carried.size(), f.fieldCount) << f.name;
    unsigned rank = 0;
    for (unsigned field : carried) EXPECT_EQ(conv->FieldPosition(field), ++rank) << f.name << " field " << field;
  }
}

TEST(FieldSequences, TellingEntries) {
  struct Case {
    const Format* format;
    unsigned field;
    unsigned line;  // 0: the format does not carry the field
  };
  const Format& tp2 = kFormats[0];
  const Format& ct2 = kFormats[1];
  const Format& pf2 = kFormats[2];
  const Case cases[] = {
      {&tp2, 17, 17},     {&tp2, 19, 18},     {&tp2, 154, 141},   {&tp2, 174, 142},
      {&tp2, 305, 261},   {&tp2, 1065, 1021}, {&tp2, 1278, 1022}, {&tp2, 2383, 2102},
      {&tp2, 2385, 2103}, {&tp2, 18, 0},      {&tp2, 2384, 0},    {&tp2, 2386, 0},
      {&tp2, 4503, 0},    {&tp2, 4519, 0},    {&tp2, 0, 0},
      {&ct2, 1, 1},       {&ct2, 3, 2},       {&ct2, 5, 3},       {&ct2, 154, 136},
      {&ct2, 1282, 1000}, {&ct2, 1295, 1001}, {&ct2, 2382, 2017}, {&ct2, 2385, 2018},
      {&ct2, 2, 0},       {&ct2, 2383, 0},
      {&pf2, 93, 93},     {&pf2, 114, 94},    {&pf2, 593, 309},   {&pf2, 993, 319},
      {&pf2, 1058, 320},  {&pf2, 2385, 1473}, {&pf2, 94, 0},      {&pf2, 2257, 0},
  };
  for (const Case& c : cases) {
    auto conv = Make(*c.format);
    EXPECT_EQ(conv->FieldPosition(c.field), c.line) << c.format->name << " field " << c.field;
  }
}

TEST(FieldSequences, Tp2AndCt2DifferInTheListedFieldsOnly) {
  auto tp2 = Make(kFormats[0]);
  auto ct2 = Make(kFormats[1]);
  std::set<unsigned> tp2Fields = Carried(*tp2);
  std::set<unsigned> ct2Fields = Carried(*ct2);
  std::set<unsigned> onlyTp2, onlyCt2;
  for (unsigned f : tp2Fields)
    if (!ct2Fields.count(f)) onlyTp2.insert(f);
  for (unsigned f : ct2Fields)
    if (!tp2Fields.count(f)) onlyCt2.insert(f);

  EXPECT_EQ(onlyTp2, Fields({{2, 2},       {4, 4},       {8, 10},      {205, 211},   {267, 267},
                             {270, 274},   {278, 284},   {1278, 1281}, {1285, 1294}, {1474, 1475},
                             {1477, 1477}, {1480, 1495}, {1497, 1497}, {1499, 1499}, {1504, 1512},
                             {1544, 1545}, {1549, 1550}, {1552, 1553}, {1556, 1556}, {1900, 1905},
                             {1907, 1909}, {2244, 2244}, {2292, 2292}, {2383, 2383}}));
  EXPECT_EQ(onlyCt2, Fields({{212, 214}}));
}

// Every number of the master list 1 to 2385 is carried by some format; 1109 by all three.
TEST(FieldSequences, FormatsTogetherCoverTheMasterList) {
  std::vector<std::set<unsigned>> carried;
  for (const Format& f : kFormats) carried.push_back(Carried(*Make(f)));
  unsigned inAll = 0;
  for (unsigned field = 1; field <= LAST_FIELD; ++field) {
    unsigned formats = 0;
    for (const auto& c : carried) formats += c.count(field) ? 1 : 0;
    EXPECT_GT(formats, 0u) << "field " << field;
    if (formats == 3) ++inAll;
  }
  EXPECT_EQ(inAll, 1109u);
}

TEST(FieldSequences, FactoriesMakeTheirOwnClass) {
  std::unique_ptr<XferProg> tp2(NewXferTP2()), ct2(NewXferCT2()), pf2(NewXferPF2());
  EXPECT_NE(dynamic_cast<XferTP2*>(tp2.get()), nullptr);
  EXPECT_NE(dynamic_cast<XferCT2*>(ct2.get()), nullptr);
  EXPECT_NE(dynamic_cast<XferPF2*>(pf2.get()), nullptr);
}

}  // namespace

namespace {

// The base converter with a sequence of the test's own.
class SequenceOnly : public XferProg {
 public:
  explicit SequenceOnly(const std::vector<int>& fields) {
    InitFieldSequence(fields.data(), static_cast<unsigned>(fields.size()));
  }
};

}  // namespace

// A sequence's positions, held two bytes an entry up to 65,535 lines and four past
// them: a field listed twice keeps its later position, non-positive entries and fields
// above the largest have none.
TEST(FieldSequences, PositionsOfShortAndLongSequences) {
  SequenceOnly none({});
  EXPECT_EQ(none.FieldPosition(0), 0u);
  EXPECT_EQ(none.FieldPosition(1), 0u);

  SequenceOnly small({5, 3, 5, -1, 0, 7});
  const unsigned expected[] = {0, 0, 0, 2, 0, 3, 0, 6, 0};
  for (unsigned f = 0; f < std::size(expected); ++f) EXPECT_EQ(small.FieldPosition(f), expected[f]) << f;
  EXPECT_EQ(small.MaxFieldNum(), 7u);

  for (unsigned count : {65535u, 65536u, 70000u}) {
    // Fields 1 to 100 over and over: each keeps the last of its positions.
    std::vector<int> fields(count);
    for (unsigned j = 0; j < count; ++j) fields[j] = static_cast<int>(j % 100 + 1);
    SequenceOnly seq(fields);
    EXPECT_EQ(seq.FieldCount(), count);
    for (unsigned f = 1; f <= 100; ++f) {
      unsigned last = count - 1 - (count - f) % 100;  // the last j with j % 100 == f - 1
      EXPECT_EQ(seq.FieldPosition(f), last + 1) << count << " " << f;
    }
    EXPECT_EQ(seq.FieldPosition(101), 0u) << count;
  }
}
