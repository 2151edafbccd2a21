// COM initialisation: the stand-in has no COM and only counts the calls, so tests can
// check that every CoInitialize is matched by a CoUninitialize.
#include "platform/platform.h"

namespace {
int g_coInitializeCount = 0;    // CoInitialize calls since the last reset
int g_coUninitializeCount = 0;  // CoUninitialize calls since the last reset
}  // namespace

long CoInitialize(void* /*reserved*/) {
  ++g_coInitializeCount;
  return 0;  // S_OK
}

void CoUninitialize() { ++g_coUninitializeCount; }

int QvCoInitializeCount() { return g_coInitializeCount; }

int QvCoUninitializeCount() { return g_coUninitializeCount; }

void QvResetComCounts() {
  g_coInitializeCount = 0;
  g_coUninitializeCount = 0;
}
