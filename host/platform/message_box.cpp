// The modal message box: the system's box unless a host or a test has put a hook in its
// place.
#include "platform/platform.h"
#include "platform/system.h"

namespace {
QvMessageBoxHook g_messageBoxHook = SystemMessageBox;  // never null
}  // namespace

void QvSetMessageBoxHook(QvMessageBoxHook hook) {
  g_messageBoxHook = hook != nullptr ? hook : SystemMessageBox;
}

void QvMessageBox(const char* text, const char* caption) { g_messageBoxHook(text, caption); }

bool QvIsReadableString(const char* p) { return SystemIsReadableString(p); }
