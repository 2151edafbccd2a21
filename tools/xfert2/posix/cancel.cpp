// The SIGINT handler behind CancelRequested: it only sets a flag and says so on
// standard error, both safe inside a signal handler.
#include "cancel.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace xfert2 {

namespace {

volatile std::sig_atomic_t g_cancelRequested = 0;  // set by the first SIGINT

void OnInterrupt(int) {
  g_cancelRequested = 1;
  static const char kNotice[] =
      "\nxfert2: cancelling after the current client (Ctrl-C again stops at once)\n";
  ssize_t ignored = write(STDERR_FILENO, kNotice, sizeof kNotice - 1);
  (void)ignored;
}

}  // namespace

void InstallCancelHandler() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // SA_RESTART: an interrupt must not make a progress or log write fail half-way.
  // SA_RESETHAND: a transfer stuck inside one client can still be stopped.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

bool CancelRequested() { return g_cancelRequested != 0; }

}  // namespace xfert2
