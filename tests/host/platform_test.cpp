// The platform stand-in: the message box hook, the readable-string test, the COM call
// counters and the pinned time of day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/platform.h"

namespace {

std::string g_text, g_caption;
void Record(const char* text, const char* caption) {
  g_text = text;
  g_caption = caption;
}

TEST(Platform, MessageBoxHook) {
  QvSetMessageBoxHook(Record);
  QvMessageBox("Some text", "Caption");
  EXPECT_EQ(g_text, "Some text");
  EXPECT_EQ(g_caption, "Caption");
  QvSetMessageBoxHook(nullptr);  // back to the default
  g_text.clear();
  EXPECT_EXIT({ QvMessageBox("ERROR! boxed", "c"); std::exit(0); }, testing::ExitedWithCode(0),
              "^ERROR! boxed\n$");
  EXPECT_EQ(g_text, "");
}

TEST(Platform, ReadableString) {
  EXPECT_TRUE(QvIsReadableString(""));
  EXPECT_FALSE(QvIsReadableString(nullptr));
}

TEST(Platform, ComCallsAreCounted) {
  QvResetComCounts();
  EXPECT_EQ(CoInitialize(nullptr), 0);
  CoInitialize(nullptr);
  CoUninitialize();
  EXPECT_EQ(QvCoInitializeCount(), 2);
  EXPECT_EQ(QvCoUninitializeCount(), 1);
  QvResetComCounts();
  EXPECT_EQ(QvCoInitializeCount(), 0);
  EXPECT_EQ(QvCoUninitializeCount(), 0);
}

TEST(Platform, PinnedTime) {
  QvPinTime32(1234);
  EXPECT_EQ(QvTime32(), 1234);
  EXPECT_EQ(QvTime32(), 1234);
  QvPinTime32(-5);
  EXPECT_EQ(QvTime32(), -5);
  QvUnpinTime32();
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  EXPECT_LE(std::abs(static_cast<int64_t>(QvTime32()) - static_cast<int32_t>(now)), 2);
}

}  // namespace
