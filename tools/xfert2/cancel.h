// Ctrl-C during a transfer: the first interrupt asks for a cancel after the current
// client; a second one ends the process at once (the handler resets itself).
#ifndef XFERT2_CANCEL_H
#define XFERT2_CANCEL_H

namespace xfert2 {

// Installs the handler (SIGINT; a console control handler on Windows). Interrupted
// writes and reads are restarted.
void InstallCancelHandler();

// True once an interrupt arrived.
bool CancelRequested();

}  // namespace xfert2

#endif  // XFERT2_CANCEL_H
