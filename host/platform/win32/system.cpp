// The Windows calls: MessageBoxA, IsBadStringPtrA, CoInitialize and CoUninitialize,
// _time32.
#include <windows.h>
#include <objbase.h>

#include <climits>
#include <ctime>

#include "platform/system.h"

void SystemMessageBox(const char* text, const char* caption) {
  // No owner window: MB_TASKMODAL keeps the host's windows from input until OK.
  MessageBoxA(nullptr, text != nullptr ? text : "", caption, MB_OK | MB_TASKMODAL);
}

bool SystemIsReadableString(const char* p) {
  return p != nullptr && !IsBadStringPtrA(p, UINT_MAX);
}

long SystemCoInitialize() { return CoInitialize(nullptr); }

void SystemCoUninitialize() { CoUninitialize(); }

int32_t SystemTime32() { return static_cast<int32_t>(_time32(nullptr)); }
