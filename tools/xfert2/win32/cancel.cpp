// Ctrl-C on a Windows console: the control handler runs on a thread of its own, sets
// the flag and says so; a second Ctrl-C is left to the system, which ends the process.
#include "cancel.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace xfert2 {

namespace {

std::atomic<bool> g_cancelRequested{false};  // set by the first Ctrl-C

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT || g_cancelRequested.exchange(true)) return FALSE;
  std::fputs("\nxfert2: cancelling after the current client (Ctrl-C again stops at once)\n",
             stderr);
  return TRUE;
}

}  // namespace

void InstallCancelHandler() { SetConsoleCtrlHandler(OnControl, TRUE); }

bool CancelRequested() { return g_cancelRequested.load(); }

}  // namespace xfert2
