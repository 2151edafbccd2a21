// The files a transfer writes besides the database (reports, the log file), checked
// before any of them is created or emptied, so a run refused for one of them leaves
// every earlier report and log as it was.
#ifndef XFERT2_OUTPUT_FILES_H
#define XFERT2_OUTPUT_FILES_H

#include <string>

namespace xfert2 {

// True when path ("" for none) can be created or rewritten: an existing regular file we
// may write, or a new name in a directory we may write. False after
// "xfert2: cannot create the WHAT PATH: reason ...".
bool CanWriteOutput(const std::string& path, const char* what);

}  // namespace xfert2

#endif  // XFERT2_OUTPUT_FILES_H
