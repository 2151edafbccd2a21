// The store the client steps keep between them: a client's record bytes must be the same
// whether its step's store was new or had held another client, and other definitions
// must get a store of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/step_bytes.h"
#include "extract/loader.h"
#include "mapping/mapping.h"
#include "record/fixed_record.h"
#include "record/kw_def_table.h"
#include "support/field_file.h"
#include "support/kw_defs.h"
#include "support/stdio_redirect.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Fill = void (*)(TableMgr*);

void FillIdentification(TableMgr* store) { MapIdentification(store, 1); }
void FillSchedules(TableMgr* store) { MapReturn(store); }
void FillStatements(TableMgr* store) {
  Map26901(store);
  MapFinalPass(store);
}

// Two clients of different sizes: the first has more texts, cells and statement lines,
// so anything of it left in the store would show in the second one's bytes.
// The activities' descriptions go into the store's name table.
const FieldTexts kLarger = {{2241, "Northern Widgets Limited"}, {2385, "31-12-2023"},
                            {2263, "12 Main Street"}, {2265, "Ottawa"},
                            {2285, "60"}, {2288, "Widget making"},
                            {2286, "40"}, {2289, "Repairs"},
                            {365, "1,250"}, {366, "75"}, {690, "400"}, {1058, "12,345"}};
const FieldTexts kSmaller = {{2241, "Bo Ltd"}, {2385, "30-06-2024"}, {2263, "1 Bay St"},
                             {2285, "100"}, {2288, "Consulting"}, {366, "9"}};

class StepStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFixedRecord(fixed_.data());
    ReleaseStepStore();
  }
  void TearDown() override {
    ReleaseStepStore();
    ReleaseLoader();
    SetFixedRecord(nullptr);
  }
  // The step's bytes of every client of the file, in turn, through one kept store.
  std::vector<Bytes> InARow(KwDefTable& defs, Fill fill, const std::vector<FieldTexts>& clients) {
    EXPECT_EQ(OpenByField(CONV_TP2, clients), 0);
    std::vector<Bytes> out;
    while (LoadClient() != 0) {
      InitFixedRec();
      std::span<const unsigned char> bytes = StepBytes(&defs, fill);
      out.emplace_back(bytes.begin(), bytes.end());
    }
    ReleaseLoader();
    return out;
  }
  // The step's bytes of one client with a new store.
  Bytes Alone(KwDefTable& defs, Fill fill, const FieldTexts& client) {
    ReleaseStepStore();
    std::vector<Bytes> one = InARow(defs, fill, {client});
    return one.size() == 1 ? one[0] : Bytes{};
  }

  std::vector<unsigned char> fixed_ = std::vector<unsigned char>(FIXED_REC_SIZE);
};

TEST_F(StepStoreTest, ClientsInARowGiveTheBytesOfEachAlone) {
  StdoutToStderr();  // the mapping's log is not what is tested here
  std::unique_ptr<TestDefs> defs = BundledDefs();
  struct Step {
    const char* name;
    Fill fill;
  } steps[] = {{"identification", FillIdentification},
               {"schedules", FillSchedules},
               {"statements", FillStatements}};
  for (const Step& step : steps) {
    Bytes larger = Alone(*defs->defs, step.fill, kLarger);
    Bytes smaller = Alone(*defs->defs, step.fill, kSmaller);
    ASSERT_FALSE(larger.empty()) << step.name;
    ASSERT_NE(larger, smaller) << step.name;  // else the test could not tell them apart
    ReleaseStepStore();
    std::vector<Bytes> row = InARow(*defs->defs, step.fill, {kLarger, kSmaller, kLarger});
    ASSERT_EQ(row.size(), 3u) << step.name;
    EXPECT_EQ(row[0], larger) << step.name;
    EXPECT_EQ(row[1], smaller) << step.name;
    EXPECT_EQ(row[2], larger) << step.name;
  }
}

TEST_F(StepStoreTest, OtherDefinitionsGetAStoreOfTheirOwn) {
  StdoutToStderr();
  // Only the statements group is known to the second table: a store kept from the
  // bundled definitions would list every group of those.
  const char kOnlyStatements[] =
      "26901 26901 0 2 0 0 0 0\n"
      "26903 26901 0 2 0 0 0 0\n"
      "26904 26903 0 4 7 0 0 0\n"
      "27128 26901 0 2 0 0 0 0\n";
  Bytes fresh;
  {
    std::unique_ptr<TestDefs> few = MakeTestDefs(kOnlyStatements);
    fresh = Alone(*few->defs, FillStatements, kLarger);
  }
  ReleaseStepStore();
  std::unique_ptr<TestDefs> bundled = BundledDefs();
  ASSERT_EQ(InARow(*bundled->defs, FillStatements, {kLarger}).size(), 1u);
  bundled.reset();  // the next table may well take the same address
  std::unique_ptr<TestDefs> few = MakeTestDefs(kOnlyStatements);
  std::vector<Bytes> after = InARow(*few->defs, FillStatements, {kLarger});
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], fresh);
}

}  // namespace
