// What differs between the platforms in catching the library's standard output and in
// measuring the terminal the progress line is drawn on.
#ifndef XFERT2_PROCESS_IO_H
#define XFERT2_PROCESS_IO_H

#include <string>

namespace xfert2 {

// A file with no name left on disk (a memory file, or a temporary file removed when
// closed) that standard output can be pointed at; -1 when none can be made.
int OpenCaptureFile();

// What was written into the capture file since *taken, its size at the last call (0 at
// first). Once the file holds kCaptureKept bytes it is emptied and its offset, shared
// with standard output, put back to 0 (*taken with it): emptying it at every call costs two
// system calls a client. False when it cannot be read or emptied.
constexpr long kCaptureKept = 1L << 20;
bool TakeCaptured(int fd, long* taken, std::string* bytes);

// Columns of the terminal standard error is on; 0 when it does not say.
int TerminalColumns();

}  // namespace xfert2

#endif  // XFERT2_PROCESS_IO_H
