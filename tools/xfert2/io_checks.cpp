// Files are compared by their volume and file number, so two spellings of one path (or a
// link) are one file; an output that does not exist yet clashes only with another output
// of the same spelling.
#include "io_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "checkpoint_check.h"
#include "same_file.h"
#include "driver/account_table.h"

namespace xfert2 {

// Judges a transfer's files by their paths and file status, and words the reason when one is
// unsuitable. NotRegularReason follows links and returns an empty string for an acceptable path.
// The input and output lists pair each path with the name a message gives it, and OutputsClash
// compares them, stopping at the first clash.
std::string NotRegularReason(const std::string& path, bool missingAllowed) {
  struct stat info;
  // Only ENOENT is forgiven; a directory that may not be searched, for example, is still reported
  // when missing files are allowed.
  if (stat(path.c_str(), &info) != 0) return missingAllowed && errno == ENOENT ? "" : std::strerror(errno);
  if (S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return "it is a directory";
  if (S_ISFIFO(info.st_mode)) return "it is a pipe, not a regular file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a regular file";
  return "it is not a regular file";
}

std::vector<NamedFile> TransferInputs(const TransferOptions& options) {
  std::vector<NamedFile> inputs = {{"the extraction file", options.extraction},
                                   {"the keyword file", options.keywords},
                                   {"the client database", options.db}};
  // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes,
  // as in "clients.db-wal", so an output written there would damage the database's state.
  for (const char* suffix : {"-wal", "-shm"}) inputs.push_back({"the client database", options.db + suffix});
  inputs.push_back({"the checkpoint file", CHECKPOINT_FILE});
  return inputs;
}

// An empty path means the option was not given; leaving it out keeps unused options from being
// compared.
std::vector<NamedFile> TransferOutputs(const TransferOptions& options) {
  std::vector<NamedFile> outputs;
  if (!options.reportCsv.empty()) outputs.push_back({"--report", options.reportCsv});
  if (!options.reportJson.empty()) outputs.push_back({"--report-json", options.reportJson});
  if (!options.logPath.empty()) outputs.push_back({"--log", options.logPath});
  return outputs;
}

bool OutputsClash(const TransferOptions& options, std::string* message) {
  std::vector<NamedFile> outputs = TransferOutputs(options);
  std::vector<NamedFile> inputs = TransferInputs(options);
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (const NamedFile& input : inputs) {
      if (!SameFile(outputs[i].path, input.path)) continue;
      *message = outputs[i].option + " " + outputs[i].path + " names " + input.option + " " + input.path +
                 ", which the transfer reads; name another file for " + outputs[i].option;
      return true;
    }
    // Looking only at earlier outputs tests each pair once and no output against itself: the third
    // is compared with the first and second.
    for (size_t j = 0; j < i; ++j) {
      if (!SameFile(outputs[i].path, outputs[j].path)) continue;
      *message = outputs[i].option + " and " + outputs[j].option + " both name " + outputs[i].path +
                 "; give each its own file";
      return true;
    }
  }
  return false;
}

}  // namespace xfert2
