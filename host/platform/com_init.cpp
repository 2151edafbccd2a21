// COM initialisation, counted so tests can check that every CoInitialize is matched by a
// CoUninitialize.
#include "platform/platform.h"
#include "platform/system.h"

namespace {
int g_coInitializeCount = 0;    // CoInitialize calls since the last reset
int g_coUninitializeCount = 0;  // CoUninitialize calls since the last reset
}  // namespace

long QvCoInitialize() {
  ++g_coInitializeCount;
  return SystemCoInitialize();
}

void QvCoUninitialize() {
  ++g_coUninitializeCount;
  SystemCoUninitialize();
}

int QvCoInitializeCount() { return g_coInitializeCount; }

int QvCoUninitializeCount() { return g_coUninitializeCount; }

void QvResetComCounts() {
  g_coInitializeCount = 0;
  g_coUninitializeCount = 0;
}
