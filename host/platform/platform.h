// The Windows facilities the library uses: the modal message box, the readable-string
// test, COM initialisation, the 32-bit time of day and the loading of the import library.
// Windows makes the real calls (win32/); elsewhere they are stood in for (posix/).
#ifndef PLATFORM_PLATFORM_H
#define PLATFORM_PLATFORM_H

#include <cstdint>

// The modal message box with an OK button (on Windows MessageBoxA; elsewhere the text
// and a line end on standard error). A hook replaces it, for a host or a test where no
// one can press OK; null restores the system's box.
typedef void (*QvMessageBoxHook)(const char* text, const char* caption);
void QvSetMessageBoxHook(QvMessageBoxHook hook);
void QvMessageBox(const char* text, const char* caption);

// True when p designates a readable string: on Windows every byte up to the terminator
// can be read; elsewhere p is not null (unreadable memory cannot be detected there).
bool QvIsReadableString(const char* p);

// COM initialisation of the calling thread (CoInitialize with no reserved argument, and
// CoUninitialize). The result is CoInitialize's: 0 (S_OK) when this call initialised
// COM on the thread, 1 (S_FALSE) when it already was. The calls are counted so tests
// can check that every initialisation is matched.
long QvCoInitialize();
void QvCoUninitialize();
int QvCoInitializeCount();
int QvCoUninitializeCount();
void QvResetComCounts();

// Seconds since 1970 as a 32-bit value (_time32). Tests may pin it: QvPinTime32(t)
// makes every call return t until QvUnpinTime32().
int32_t QvTime32();
void QvPinTime32(int32_t t);
void QvUnpinTime32();

// Loads the host's import library (qvrufx) if it is not loaded yet, with every function
// this module calls in it. False when it cannot be loaded: on Windows it is delay-loaded,
// and the first call into a missing library would otherwise end the process.
bool QvImportLibraryLoaded();

#endif  // PLATFORM_PLATFORM_H
