// What differs between the platforms in catching the library's standard output and in
// measuring the terminal the progress line is drawn on.
#ifndef XFERT2_PROCESS_IO_H
#define XFERT2_PROCESS_IO_H

#include <string>

namespace xfert2 {

// A file with no name left on disk (a memory file, or a temporary file removed when
// closed) that standard output can be pointed at; -1 when none can be made.
int OpenCaptureFile();

// Everything written into the capture file so far; the file is emptied and its offset,
// shared with standard output, put back to 0. False when it cannot be read or emptied.
bool TakeCaptured(int fd, std::string* bytes);

// Columns of the terminal standard error is on; 0 when it does not say.
int TerminalColumns();

}  // namespace xfert2

#endif  // XFERT2_PROCESS_IO_H
