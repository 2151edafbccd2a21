// How a transfer settles its clients' accounts before the library runs: the database's
// clients and the user's checked checkpoint file become the library's checkpoint, and
// the clients whose business number and year are already stored are listed (dry run)
// or left out (--skip-existing).
#ifndef XFERT2_TRANSFER_ACCOUNTS_H
#define XFERT2_TRANSFER_ACCOUNTS_H

#include <string>

#include "commands.h"
#include "known_clients.h"
#include "transfer_run.h"

namespace xfert2 {

// Reads the database's clients into *known, checks the user's CHKPT against them and
// makes run->workDir with the merged checkpoint; raises *firstAccount above every
// account the checkpoint names, so no new client is put on one. -1 to go on, or the exit
// status after a message (nothing written).
int PrepareAccounts(const TransferOptions& options, KnownClients* known, TransferRun* run, long* firstAccount);

// Finds the clients of the file (path, which the library can open) whose business number
// and year known holds.
// With --skip-existing they leave run->handed; in a dry run they are listed. -1 to go
// on, or the exit status after a message.
int ListStoredClients(const TransferOptions& options, const std::string& path, const KnownClients& known,
                      TransferRun* run);

}  // namespace xfert2

#endif  // XFERT2_TRANSFER_ACCOUNTS_H
