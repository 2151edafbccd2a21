// The paged pools: address order, page limits with their rounding, the fatal messages,
// FarObjMgr's cleared first objects and StringObjMgr's copies and shared empty text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/column.h"
#include "store/far_obj_mgr.h"
#include "store/obj_mgr.h"
#include "store/string_obj_mgr.h"
#include "support/stdio_redirect.h"

namespace {

TEST(ObjMgr, HandsOutObjectsInAddressOrderPageByPage) {
  ObjMgr pool("Test", 8, 4, 10);
  EXPECT_EQ(pool.MaxPages(), 3);
  EXPECT_EQ(pool.PageCount(), 1);  // page 0 exists before the first request
  auto* first = static_cast<unsigned char*>(pool.GetNewObj());
  for (int n = 1; n < 4; n++)
    EXPECT_EQ(static_cast<unsigned char*>(pool.GetNewObj()), first + 8 * n) << n;
  EXPECT_EQ(pool.PageCount(), 1);
  void* fifth = pool.GetNewObj();  // opens page 1
  EXPECT_EQ(pool.PageCount(), 2);
  EXPECT_EQ(pool.ObjCount(), 5);
  EXPECT_EQ(pool.ObjAt(0), first);
  EXPECT_EQ(pool.ObjAt(4), fifth);
  EXPECT_EQ(pool.ObjAt(5), nullptr);
  EXPECT_EQ(pool.ObjAt(-1), nullptr);
}

TEST(ObjMgr, ObjectsKeepTheirAddressAndContent) {
  ObjMgr pool("Test", sizeof(int), 2, 100);
  int* kept[100];
  for (int n = 0; n < 100; n++) {
    kept[n] = static_cast<int*>(pool.GetNewObj());
    *kept[n] = n * 7;
  }
  for (int n = 0; n < 100; n++) {
    EXPECT_EQ(pool.ObjAt(n), kept[n]) << n;
    EXPECT_EQ(*kept[n], n * 7) << n;
  }
}

TEST(ObjMgrDeathTest, LimitIsRoundedUpToWholePages) {
  // 100 objects at 32 a page make 4 pages, so 128 objects can be taken.
  ObjMgr pool("Rounded", 4, 32, 100);
  EXPECT_EQ(pool.MaxPages(), 4);
  for (int n = 0; n < 128; n++) pool.GetNewObj();
  EXPECT_EQ(pool.ObjCount(), 128);
  EXPECT_EXIT({ StdoutToStderr(); pool.GetNewObj(); }, testing::ExitedWithCode(1),
              "^Max pages of 4 exceeded in Rounded object\n$");
}

TEST(ObjMgrDeathTest, ColumnsPoolTakesExactlyItsLimit) {
  FarObjMgr pool("Columns", sizeof(Column), 32, 40000);
  EXPECT_EQ(pool.MaxPages(), 1250);
  for (int n = 0; n < 40000; n++) pool.GetNewObj();
  EXPECT_EQ(pool.PageCount(), 1250);
  EXPECT_EXIT({ StdoutToStderr(); pool.GetNewObj(); }, testing::ExitedWithCode(1),
              "^Max pages of 1250 exceeded in Columns object\n$");
}

TEST(ObjMgrDeathTest, StringsPoolLimitNamesThePool) {
  StringObjMgr pool(32, 20000);
  EXPECT_EQ(pool.MaxPages(), 625);
  for (int n = 0; n < 20000; n++) pool.GetNewString("");
  EXPECT_EXIT({ StdoutToStderr(); pool.GetNewString("x"); }, testing::ExitedWithCode(1),
              "^Max pages of 625 exceeded in Strings object\n$");
}

TEST(ObjMgr, ResetHandsOutTheSameObjectsAgainInOrder) {
  ObjMgr pool("Test", 8, 4, 12);
  std::vector<void*> before;
  for (int n = 0; n < 6; n++) before.push_back(pool.GetNewObj());  // into page 1
  pool.Reset();
  EXPECT_EQ(pool.PageCount(), 1);
  EXPECT_EQ(pool.ObjCount(), 0);
  EXPECT_EQ(pool.ObjAt(0), nullptr);
  for (int n = 0; n < 6; n++) EXPECT_EQ(pool.GetNewObj(), before[n]) << n;
  EXPECT_EQ(pool.ObjCount(), 6);
  // Past the pages kept, new ones are made up to the same limit as before.
  for (int n = 6; n < 12; n++) EXPECT_NE(pool.GetNewObj(), nullptr) << n;
  EXPECT_EQ(pool.PageCount(), 3);
  EXPECT_EQ(pool.ObjCount(), 12);
}

TEST(FarObjMgr, ClearsTheFirstObjectOfAPageTakenAgainAfterReset) {
  const int objSize = 16;
  FarObjMgr pool("Cleared", objSize, 2, 8);
  for (int n = 0; n < 5; n++) std::memset(pool.GetNewObj(), 0xEE, objSize);
  pool.Reset();
  for (int n = 0; n < 5; n++) {
    auto* obj = static_cast<unsigned char*>(pool.GetNewObj());
    if (n % 2 != 0) continue;
    for (int b = 0; b < objSize; b++) ASSERT_EQ(obj[b], 0) << "object " << n << " byte " << b;
  }
}

TEST(StringObjMgr, ResetFreesTheCopiesAndStartsTheSlotsAgain) {
  StringObjMgr pool(4, 16);
  for (const char* text : {"one", "", "three", "four", "five"}) pool.GetNewString(text);
  ASSERT_EQ(pool.TextPageCount(), 1);
  pool.Reset();
  EXPECT_EQ(pool.ObjCount(), 0);
  EXPECT_EQ(pool.TextPageCount(), 0);
  EXPECT_EQ(pool.StringAt(0), nullptr);
  EXPECT_STREQ(pool.GetNewString("again"), "again");
  EXPECT_STREQ(pool.StringAt(0), "again");
  EXPECT_EQ(pool.StringAt(1), nullptr);
}

TEST(FarObjMgr, ClearsTheFirstObjectOfEveryPage) {
  // A freed block of the page's size, dirtied first, is what malloc tends to hand back.
  const int objSize = 24;
  const int perPage = 4;
  void* dirty = std::malloc(objSize * perPage);
  std::memset(dirty, 0xAB, objSize * perPage);
  std::free(dirty);
  FarObjMgr pool("Cleared", objSize, perPage, 16);
  for (int n = 0; n < 16; n++) {
    auto* obj = static_cast<unsigned char*>(pool.GetNewObj());
    if (n % perPage != 0) {
      std::memset(obj, 0xCD, objSize);  // dirty the rest for the pages to come
      continue;
    }
    for (int b = 0; b < objSize; b++) ASSERT_EQ(obj[b], 0) << "object " << n << " byte " << b;
  }
}

TEST(StringObjMgr, EmptyTextIsTheSharedCopyAndTakesASlot) {
  StringObjMgr pool(32, 100);
  const char* a = pool.GetNewString("");
  const char* b = pool.GetNewString("");
  EXPECT_EQ(a, pool.SharedEmpty());
  EXPECT_EQ(b, pool.SharedEmpty());
  EXPECT_EQ(pool.ObjCount(), 2);
  EXPECT_EQ(pool.StringAt(1), pool.SharedEmpty());
  EXPECT_EQ(pool.GetNewString(nullptr), pool.SharedEmpty());  // kept as ""
}

TEST(StringObjMgr, EachCallKeepsItsOwnCopy) {
  StringObjMgr pool(32, 100);
  char text[] = "Treasurer";
  const char* first = pool.GetNewString(text);
  const char* second = pool.GetNewString(text);
  EXPECT_NE(first, text);
  EXPECT_NE(first, second);
  std::strcpy(text, "changed");  // the caller may reuse its text at once
  EXPECT_STREQ(first, "Treasurer");
  EXPECT_STREQ(second, "Treasurer");
  EXPECT_EQ(pool.StringAt(0), first);
  EXPECT_EQ(pool.StringAt(1), second);
  EXPECT_EQ(pool.StringAt(2), nullptr);
}

TEST(StringObjMgr, DestroysFullAndPartlyUsedPages) {
  // Copies, empty texts and a partly used last page; the sanitizer build checks that
  // every copy is freed once and the shared empty text never.
  for (int count : {0, 1, 31, 32, 33, 70}) {
    StringObjMgr pool(32, 1000);
    for (int n = 0; n < count; n++) pool.GetNewString(n % 3 == 0 ? "" : std::to_string(n).c_str());
    EXPECT_EQ(pool.ObjCount(), count);
    if (count > 2) {
      EXPECT_STREQ(pool.StringAt(count - 1), (count - 1) % 3 == 0 ? "" : std::to_string(count - 1).c_str());
    }
  }
}

}  // namespace

namespace {

TEST(StringObjMgr, CopiesShareTextPages) {
  StringObjMgr pool(32, 2000);
  EXPECT_EQ(pool.TextPageCount(), 0);  // no page before the first copy
  std::vector<const char*> copies;
  for (int n = 0; n < 1000; n++) {
    std::string text = "Text number " + std::to_string(n) + std::string(n % 50, '.');
    copies.push_back(pool.GetNewString(text.c_str()));
  }
  for (int n = 0; n < 1000; n++)
    ASSERT_EQ(copies[n], "Text number " + std::to_string(n) + std::string(n % 50, '.')) << n;
  // About 38 KB of copies in pages of 4 KB: a handful of pages, not a block per copy.
  EXPECT_GE(pool.TextPageCount(), 9);
  EXPECT_LE(pool.TextPageCount(), 11);
}

TEST(StringObjMgr, LongTextGetsAPageOfItsOwn) {
  StringObjMgr pool(32, 100);
  const char* first = pool.GetNewString("abc");
  std::string longText(STRING_OWN_PAGE_FROM, 'L');
  const char* longCopy = pool.GetNewString(longText.c_str());
  const char* second = pool.GetNewString("de");
  EXPECT_EQ(longCopy, longText);
  EXPECT_EQ(second, first + 4);  // the short copies go on in the page they were in
  EXPECT_EQ(pool.TextPageCount(), 2);
  std::string huge(3 * STRING_PAGE_SIZE, 'H');
  EXPECT_EQ(pool.GetNewString(huge.c_str()), huge);
  EXPECT_EQ(pool.TextPageCount(), 3);
}

TEST(StringObjMgr, PageIsFilledToItsLastByte) {
  // After its link (a pointer: 8 bytes on 64-bit targets, 4 on 32-bit ones) a page
  // holds 4088 or 4092 bytes: four copies of a quarter of that fill it exactly, one byte
  // more opens the next page.
  StringObjMgr pool(32, 100);
  const size_t quarter = (STRING_PAGE_SIZE - sizeof(char*)) / 4;
  ASSERT_EQ(4 * quarter, STRING_PAGE_SIZE - sizeof(char*));
  std::string text(quarter - 1, 'x');
  const char* previous = pool.GetNewString(text.c_str());
  for (int n = 1; n < 4; n++) {
    const char* copy = pool.GetNewString(text.c_str());
    EXPECT_EQ(copy, previous + quarter) << n;
    previous = copy;
  }
  EXPECT_EQ(pool.TextPageCount(), 1);
  pool.GetNewString("y");
  EXPECT_EQ(pool.TextPageCount(), 2);
}

}  // namespace
