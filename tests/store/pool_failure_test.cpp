// Allocation failures of the pools, the store and the serializer: inside a death test the
// address space is capped just above what the process already uses, so the next large
// block cannot be had and the failure path runs for real; a text page's allocation is
// made to fail through the pool's allocation hook, which the cap could not do reliably.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "record/kw_defs_fixture.h"
#include "record/kw_record.h"
#include "store/far_obj_mgr.h"
#include "store/obj_mgr.h"
#include "store/string_obj_mgr.h"
#include "store/table_mgr.h"
#include "support/stdio_redirect.h"

namespace {

// The sanitizers reserve address space of their own and abort on a failed allocation.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanCapAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCanCapAddressSpace = false;
#else
constexpr bool kCanCapAddressSpace = true;
#endif
#else
constexpr bool kCanCapAddressSpace = true;
#endif

constexpr size_t kMiB = size_t{1} << 20;

// Caps the address space at what is mapped now plus headroom bytes.
void CapAddressSpace(size_t headroom) {
  unsigned long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages == 0) std::_Exit(99);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + headroom;
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(98);
}

// Takes every block the capped process can still get, so that the next allocation of
// the code under test fails whatever free memory earlier tests left in the heap.
void EatFreeMemory() {
  for (size_t size = kMiB; size >= 16; size /= 2)
    while (std::malloc(size) != nullptr) {
    }
}

// Runs in the death test's child: log to standard error, then cap.
void Starve() {
  StdoutToStderr();
  CapAddressSpace(8 * kMiB);
}

class PoolFailureDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!kCanCapAddressSpace) GTEST_SKIP() << "address space cannot be capped under a sanitizer";
  }
};

TEST_F(PoolFailureDeathTest, FirstPageAtConstruction) {
  // Pages of 256 MiB cannot fit the 8 MiB left.
  EXPECT_EXIT({ Starve(); ObjMgr pool("Huge", 1 << 16, 1 << 12, 1 << 13); },
              testing::ExitedWithCode(1), "^Malloc error in ObjMgr::GetNewObj Huge Pagenumber=0\n$");
  EXPECT_EXIT({ Starve(); FarObjMgr pool("Huge", 1 << 16, 1 << 12, 1 << 13); },
              testing::ExitedWithCode(1),
              "^Malloc error in FarObjMgr::GetNewObj Huge Pagenumber=0\n$");
  EXPECT_EXIT({ Starve(); StringObjMgr pool(1 << 25, 1 << 26); }, testing::ExitedWithCode(1),
              "^Malloc error in ObjMgr::GetNewObj Strings Pagenumber=0\n$");
}

TEST_F(PoolFailureDeathTest, FurtherPage) {
  // 32 MiB pages: page 0 is had before the cap, page 2 is not.
  const int objSize = 1 << 20;
  const int perPage = 32;
  ObjMgr pool("Big", objSize, perPage, 4 * perPage);
  FarObjMgr far("BigFar", objSize, perPage, 4 * perPage);
  for (int n = 0; n < perPage; n++) {
    pool.GetNewObj();
    far.GetNewObj();
  }
  EXPECT_EXIT({ Starve(); pool.GetNewObj(); }, testing::ExitedWithCode(1),
              "^Malloc error in ObjMgr::GetNewObj Big Pagenumber=1\n$");
  EXPECT_EXIT({ Starve(); far.GetNewObj(); }, testing::ExitedWithCode(1),
              "^Malloc error in FarObjMgr::GetNewObj BigFar Pagenumber=1\n$");
}

void* NoTextPage(size_t) { return nullptr; }

// A text copy whose text page cannot be had, the allocation made to fail in the child: a
// long text (a page of its own) and a short one that no longer fits the page being filled.
// A short text that still fits needs no page and is copied.
TEST(TextCopyDeathTest, EndsTheProcessWhenNoTextPageCanBeHad) {
  StringObjMgr pool(32, 100);
  ASSERT_STREQ(pool.GetNewString("first"), "first");  // the page being filled
  const std::string long_text(STRING_OWN_PAGE_FROM, 'x');
  EXPECT_EXIT(
      {
        StdoutToStderr();
        SetTextPageAlloc(NoTextPage);
        pool.GetNewString(long_text.c_str());
      },
      testing::ExitedWithCode(1), "^Malloc error in StringObjMgr::GetNewString\n$");
  // Copies of 1,000 characters below the long-text size: four more fill the 4096-byte
  // page, the fifth needs a new one.
  const std::string medium(STRING_OWN_PAGE_FROM - 24, 'y');
  EXPECT_EXIT(
      {
        StdoutToStderr();
        SetTextPageAlloc(NoTextPage);
        if (std::string(pool.GetNewString("short")) != "short") std::_Exit(2);
        for (int n = 0; n < 4; n++)
          if (medium != pool.GetNewString(medium.c_str())) std::_Exit(3);
        if (pool.TextPageCount() != 1) std::_Exit(4);
        pool.GetNewString(medium.c_str());
      },
      testing::ExitedWithCode(1), "^Malloc error in StringObjMgr::GetNewString\n$");
  EXPECT_EQ(pool.TextPageCount(), 1);  // the parent's pool is as it was
}

TEST_F(PoolFailureDeathTest, StoreKeywordTable) {
  // 60000 group keywords make a keyword table of about a megabyte.
  std::vector<KwDef> many;
  for (int k = 1; k <= 60000; k++) many.push_back(Def(k - 30000, 0, 4));
  KwDefs defs(many);
  ASSERT_EQ(defs.Table().CountGroupKw(), 60000);
  EXPECT_EXIT(
      {
        StdoutToStderr();
        CapAddressSpace(64 * 1024);
        EatFreeMemory();
        TableMgr store(defs.Table().GroupKeywords());
      },
      testing::ExitedWithCode(1), "^Error in allocing KeyWord table in TableMgr::TableMgr\n$");
}

TEST_F(PoolFailureDeathTest, SerializeStopsShortWhenMemoryRunsOut) {
  // A record of about 2.5 MiB, more than any free memory left over by earlier tests:
  // 1000 instances of 39 entries of 63 bytes (keyword, a text of 60, NUL) each.
  const unsigned kInstances = 1000;
  const unsigned kEntries = 39;
  const unsigned kInstanceBytes = kEntries * 63;
  KwDefs defs({Def(200, 0, 1)});
  TableMgr store(defs.Table().GroupKeywords());
  int text = store.KeepText(std::string(60, 't').c_str());
  // Descending instances go to the front of the list, so filling costs no walk.
  for (unsigned n = kInstances; n > 0; n--) {
    Column* column = store.AddColumn(200, static_cast<int>(n));
    for (unsigned e = 0; e < kEntries; e++) column->AddCellNumbers(200, 0, text);
  }
  unsigned full;
  {
    KwRecord record(store, defs.Table());
    ASSERT_TRUE(record.Serialize());
    full = record.m_nLen;
  }
  ASSERT_EQ(full, kInstances * kInstanceBytes);
  // The child reports by its status: 0 when Serialize said false and kept whole
  // instances from the start.
  EXPECT_EXIT(
      {
        CapAddressSpace(64 * 1024);
        KwRecord record(store, defs.Table());
        bool ok = record.Serialize();
        bool prefix = record.m_nLen > 0 && record.m_nLen < full &&
                      record.m_nLen % kInstanceBytes == 0 && record.m_pData[0] == 200 &&
                      record.m_pData[62] == 0;
        std::_Exit(!ok && prefix ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
