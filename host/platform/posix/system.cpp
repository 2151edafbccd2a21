// The stand-ins for the Windows calls: the message box writes to standard error, any
// pointer but null is a readable string, COM is only a per-thread depth, and the time
// is the system's cut to 32 bits as _time32 gives it.
#include <cstdio>
#include <ctime>

#include "platform/system.h"

namespace {
thread_local int t_comDepth = 0;  // CoInitialize calls not yet matched on this thread
}  // namespace

void SystemMessageBox(const char* text, const char* /*caption*/) {
  std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
  std::fflush(stderr);
}

bool SystemIsReadableString(const char* p) { return p != nullptr; }

long SystemCoInitialize() { return t_comDepth++ == 0 ? 0 : 1; }

void SystemCoUninitialize() {
  if (t_comDepth > 0) --t_comDepth;
}

int32_t SystemTime32() { return static_cast<int32_t>(std::time(nullptr)); }
