// The platform layer: the message box hook, the readable-string test, the COM call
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
  QvSetMessageBoxHook(nullptr);  // back to the system's box
}

TEST(Platform, ReadableString) {
  EXPECT_TRUE(QvIsReadableString(""));
  EXPECT_FALSE(QvIsReadableString(nullptr));
}

// CoInitialize answers S_OK on a thread without COM and S_FALSE on one that has it; the
// calls are counted either way.
TEST(Platform, ComCallsAreCounted) {
  QvResetComCounts();
  EXPECT_EQ(QvCoInitialize(), 0);
  EXPECT_EQ(QvCoInitialize(), 1);
  QvCoUninitialize();
  EXPECT_EQ(QvCoInitializeCount(), 2);
  EXPECT_EQ(QvCoUninitializeCount(), 1);
  QvCoUninitialize();
  EXPECT_EQ(QvCoInitialize(), 0);  // released: the next call initialises again
  QvCoUninitialize();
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
