// The stand-in for the system's message box, where there is no Windows: the text and a
// line end on standard error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"

namespace {

TEST(PlatformStandIn, MessageBoxWritesToStandardError) {
  QvSetMessageBoxHook(nullptr);
  EXPECT_EXIT({ QvMessageBox("ERROR! boxed", "c"); std::exit(0); }, testing::ExitedWithCode(0),
              "^ERROR! boxed\n$");
}

}  // namespace
