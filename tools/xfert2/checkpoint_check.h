// The user's checkpoint file (CHKPT in the current directory), checked before a transfer
// uses it: a line the library would take as it stands must not put a client on an
// account that is invalid, listed twice, or held by another client of the database.
#ifndef XFERT2_CHECKPOINT_CHECK_H
#define XFERT2_CHECKPOINT_CHECK_H

#include <string>
#include <vector>

#include "known_clients.h"

namespace xfert2 {

struct CheckpointEntry {
  int line = 0;     // 1-based line of the file
  long account = 0;
  long stamp = 0;
  std::string key;  // cut as the library cuts it
};

struct CheckpointCheck {
  std::vector<CheckpointEntry> entries;  // the lines the library takes, in file order
  std::string problem;                  // "" when usable, else "PATH:LINE: reason" or "PATH: reason"
  std::string bytes;                    // the file's bytes as checked
};

// Reads and checks the checkpoint file at path against the database's clients. The
// file is never opened when it is not a regular file (a FIFO or a device would hang
// the read).
CheckpointCheck CheckCheckpointFile(const std::string& path, const KnownClients& known);

// The checkpoint the library is given: the user's file first, as it is (the first line
// of a key wins, and skipped lines keep their numbers), then the database's clients.
std::string MergedCheckpoint(const CheckpointCheck& user, const KnownClients& known);

}  // namespace xfert2

#endif  // XFERT2_CHECKPOINT_CHECK_H
