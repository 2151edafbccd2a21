// The system calls behind platform.h, one implementation per platform (win32/, posix/);
// the hooks, pins and counters around them are common.
#ifndef PLATFORM_SYSTEM_H
#define PLATFORM_SYSTEM_H

#include <cstdint>

void SystemMessageBox(const char* text, const char* caption);
bool SystemIsReadableString(const char* p);
long SystemCoInitialize();
void SystemCoUninitialize();
int32_t SystemTime32();

#endif  // PLATFORM_SYSTEM_H
