// What differs between the platforms in catching the library's standard output and in
// measuring the terminal the progress line is drawn on.
#ifndef XFERT2_PROCESS_IO_H
#define XFERT2_PROCESS_IO_H

#include <string>

namespace xfert2 {

// Standard output while the library runs, caught away from the real one.
struct CaughtOutput;

// Starts catching what is written through standard output (what it held before is
// flushed to where it went first); nullptr, with errno set, when it cannot.
CaughtOutput* CatchStdout();

// What was written through standard output since the last take, standard output flushed
// first. False when it cannot be read.
bool TakeCaught(CaughtOutput* caught, std::string* bytes);

// Puts standard output back and frees the catch; what was written since the last take
// is dropped.
void ReleaseStdout(CaughtOutput* caught);

// Holds what is written through standard error from now on (what it held before is
// flushed first); nullptr where messages cannot be held (Windows) or, with errno set,
// when they cannot be now.
CaughtOutput* HoldStderr();

// Puts standard error back, frees the hold and returns what was written since its last
// take (TakeCaught), for the caller to show or drop.
std::string ReleaseStderr(CaughtOutput* held);

// Columns of the terminal standard error is on; 0 when it does not say.
int TerminalColumns();

}  // namespace xfert2

#endif  // XFERT2_PROCESS_IO_H
