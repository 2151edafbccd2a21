// The modal message box: a hook the host may replace; the default writes the text and a
// line end to standard error, so a run without a screen still shows the message.
#include <cstdio>

#include "platform/platform.h"

namespace {

void WriteToStderr(const char* text, const char* /*caption*/) {
  std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
  std::fflush(stderr);
}

QvMessageBoxHook g_messageBoxHook = WriteToStderr;  // never null

}  // namespace

void QvSetMessageBoxHook(QvMessageBoxHook hook) {
  g_messageBoxHook = hook != nullptr ? hook : WriteToStderr;
}

void QvMessageBox(const char* text, const char* caption) { g_messageBoxHook(text, caption); }
