// The Windows calls behind the platform layer: the readable-string test tells memory
// that cannot be read, COM is really initialised, and the time is _time32's.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace {

// Two pages: the first readable and writable, the second not accessible at all.
struct GuardedPages {
  char* m_pFirst = nullptr;
  size_t m_nPage = 0;
  GuardedPages() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    m_nPage = info.dwPageSize;
    m_pFirst = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * m_nPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    if (m_pFirst != nullptr) VirtualProtect(m_pFirst + m_nPage, m_nPage, PAGE_NOACCESS, &old);
  }
  ~GuardedPages() { VirtualFree(m_pFirst, 0, MEM_RELEASE); }
};

TEST(PlatformWindows, ReadableStringStopsAtMemoryThatCannotBeRead) {
  GuardedPages pages;
  ASSERT_NE(pages.m_pFirst, nullptr);
  char* end = pages.m_pFirst + pages.m_nPage;  // first byte that cannot be read
  std::memset(pages.m_pFirst, 'x', pages.m_nPage);
  // Its last readable byte is not a terminator: the text runs into the guarded page.
  EXPECT_FALSE(QvIsReadableString(end - 4));
  EXPECT_FALSE(QvIsReadableString(end));
  end[-1] = '\0';
  EXPECT_TRUE(QvIsReadableString(end - 4));
  EXPECT_TRUE(QvIsReadableString(pages.m_pFirst));
  EXPECT_FALSE(QvIsReadableString(nullptr));
}

// A COM call that needs COM on the thread fails before QvCoInitialize and works after it.
TEST(PlatformWindows, ComIsInitialisedForTheThread) {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  EXPECT_EQ(CoGetApartmentType(&type, &qualifier), CO_E_NOTINITIALIZED);
  ASSERT_EQ(QvCoInitialize(), S_OK);
  ASSERT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
  EXPECT_EQ(type, APTTYPE_MAINSTA);  // CoInitialize's single-threaded apartment
  QvCoUninitialize();
  EXPECT_EQ(CoGetApartmentType(&type, &qualifier), CO_E_NOTINITIALIZED);
}

TEST(PlatformWindows, TimeIsTheSystems32BitTime) {
  QvUnpinTime32();
  __time32_t before = _time32(nullptr);
  int32_t now = QvTime32();
  EXPECT_GE(now, before);
  EXPECT_LE(now, _time32(nullptr));
  EXPECT_EQ(sizeof(long), 4u);  // the platform whose number semantics are the reference
}

}  // namespace
