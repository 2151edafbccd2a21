// Stand-in for the Windows facilities the library uses: the modal message box, the
// readable-string test, COM initialisation and the 32-bit time of day.
#ifndef PLATFORM_PLATFORM_H
#define PLATFORM_PLATFORM_H

#include <cstdint>

// The modal message box with an OK button. The default hook writes the text and a
// line end to standard error; a host may replace it (null restores the default).
typedef void (*QvMessageBoxHook)(const char* text, const char* caption);
void QvSetMessageBoxHook(QvMessageBoxHook hook);
void QvMessageBox(const char* text, const char* caption);

// True when p designates a readable string. Here: p is not null (unreadable memory
// cannot be detected on this platform).
bool QvIsReadableString(const char* p);

// COM initialisation for the calling thread; the stand-in only counts the calls.
long CoInitialize(void* reserved);
void CoUninitialize();
int QvCoInitializeCount();
int QvCoUninitializeCount();
void QvResetComCounts();

// Seconds since 1970 as a 32-bit value. Tests may pin it: QvPinTime32(t) makes every
// call return t until QvUnpinTime32().
int32_t QvTime32();
void QvPinTime32(int32_t t);
void QvUnpinTime32();

#endif  // PLATFORM_PLATFORM_H
