// The 32-bit time of day, which tests can pin to a fixed second so stamps and record
// times are predictable: in the process (QvPinTime32) or, for a program a test runs, by
// the environment variable QVPLATFORM_TIME32 (seconds).
#include <cstdlib>

#include "platform/platform.h"
#include "platform/system.h"

namespace {
bool g_timePinned = false;   // QvPinTime32 is in force
int32_t g_pinnedTime = 0;    // the second every call returns while pinned
}  // namespace

int32_t QvTime32() {
  if (g_timePinned) return g_pinnedTime;
  static const char* pinned = std::getenv("QVPLATFORM_TIME32");
  if (pinned != nullptr && *pinned != 0) return static_cast<int32_t>(std::atol(pinned));
  return SystemTime32();
}

void QvPinTime32(int32_t t) {
  g_pinnedTime = t;
  g_timePinned = true;
}

void QvUnpinTime32() { g_timePinned = false; }
