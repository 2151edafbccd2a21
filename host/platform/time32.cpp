// The 32-bit time of day, which tests can pin to a fixed second so stamps and record
// times are predictable.
#include "platform/platform.h"
#include "platform/system.h"

namespace {
bool g_timePinned = false;   // QvPinTime32 is in force
int32_t g_pinnedTime = 0;    // the second every call returns while pinned
}  // namespace

int32_t QvTime32() { return g_timePinned ? g_pinnedTime : SystemTime32(); }

void QvPinTime32(int32_t t) {
  g_pinnedTime = t;
  g_timePinned = true;
}

void QvUnpinTime32() { g_timePinned = false; }
