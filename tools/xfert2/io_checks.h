// Checks of a transfer's files made before anything is opened for the library: inputs
// must be regular files (a FIFO or a device would hang the read), and no output may name
// an input or the database.
#ifndef XFERT2_IO_CHECKS_H
#define XFERT2_IO_CHECKS_H

#include <string>
#include <vector>

#include "commands.h"

namespace xfert2 {

// "" when path is a regular file (or names none and missing is allowed), else why not.
std::string NotRegularReason(const std::string& path, bool missingAllowed);

struct NamedFile {
  std::string option;  // "--report", "the extraction file", ...
  std::string path;
};

// The inputs and the outputs of a transfer as the options name them.
std::vector<NamedFile> TransferInputs(const TransferOptions& options);
std::vector<NamedFile> TransferOutputs(const TransferOptions& options);

// True when two outputs, or an output and an input, name one file; *message then says
// which (without the "xfert2: " prefix).
bool OutputsClash(const TransferOptions& options, std::string* message);

}  // namespace xfert2

#endif  // XFERT2_IO_CHECKS_H
