// qvrufx.dll is delay-loaded: the first call into it loads it and, when it cannot be
// loaded, raises an exception that ends the host process. Loading it here first turns
// that into a false result; once loaded it stays loaded, and the delay-load helper finds
// it when the first call binds the functions. Built into each module that calls qvrufx.
#include <windows.h>

#include "platform/platform.h"

namespace {
HMODULE g_importLibrary = nullptr;  // qvrufx.dll once loaded; never unloaded
}  // namespace

bool QvImportLibraryLoaded() {
  if (g_importLibrary == nullptr) g_importLibrary = LoadLibraryA("qvrufx.dll");
  return g_importLibrary != nullptr;
}
