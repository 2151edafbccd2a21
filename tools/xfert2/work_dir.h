// The library looks for its checkpoint file in the current directory. A transfer gives
// it one without writing into the user's directory: a private temporary directory
// holding the checkpoint xfert2 made, the current directory while the library runs.
#ifndef XFERT2_WORK_DIR_H
#define XFERT2_WORK_DIR_H

#include <string>

namespace xfert2 {

// Makes the directory (for this user alone, in the system's temporary directory: TMPDIR
// or /tmp, TEMP on Windows) with CHKPT holding checkpoint,
// or no CHKPT when checkpoint is empty. False with *error when it cannot; a directory
// made is removed at process exit even when the library ends the process.
bool MakeWorkDir(const std::string& checkpoint, std::string* dir, std::string* error);

// Removes what MakeWorkDir made (safe to call twice or without a directory).
void RemoveWorkDir();

// path made absolute against the current directory (unchanged when already absolute).
std::string AbsolutePath(const std::string& path);

}  // namespace xfert2

#endif  // XFERT2_WORK_DIR_H
