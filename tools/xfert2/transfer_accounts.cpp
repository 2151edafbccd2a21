// The accounts side of a transfer's preparation.
#include "transfer_accounts.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "checkpoint_check.h"
#include "client_identity.h"
#include "driver/account_table.h"
#include "transfer_inputs.h"
#include "work_dir.h"

namespace xfert2 {

int PrepareAccounts(const TransferOptions& options, KnownClients* known, TransferRun* run, long* firstAccount) {
  std::string error;
  if (!ReadKnownClients(options.db, known, &error)) {
    std::fprintf(stderr,
                 "xfert2: cannot read the clients already in the client database %s: %s. Check "
                 "that it is a client database and that no other program holds it, then run the "
                 "transfer again. Nothing was transferred.\n",
                 options.db.c_str(), error.c_str());
    return kExitDatabase;
  }
  CheckpointCheck user = CheckCheckpointFile(CHECKPOINT_FILE, *known);
  if (!user.problem.empty()) {
    std::fprintf(stderr,
                 "xfert2: the checkpoint file in the current directory cannot be used: %s. "
                 "Correct or remove that line (or the file), then run the transfer again. "
                 "Nothing was transferred.\n",
                 user.problem.c_str());
    return kExitFile;
  }
  for (const CheckpointEntry& entry : user.entries)
    if (entry.account >= *firstAccount) *firstAccount = entry.account + 1;
  if (!MakeWorkDir(MergedCheckpoint(user, *known), &run->workDir, &error)) {
    std::fprintf(stderr,
                 "xfert2: cannot make the transfer's working directory: %s. Free space there or "
                 "point TMPDIR at a directory with room, then run the transfer again. Nothing was "
                 "transferred.\n",
                 error.c_str());
    return kExitFile;
  }
  return -1;
}

int ListStoredClients(const TransferOptions& options, const std::string& path, const KnownClients& known,
                      TransferRun* run) {
  std::vector<ClientIdentity> clients;
  bool read = ScanClientIdentities(path, &clients);
  // A version mismatch is reported by the run itself.
  if (!read || clients.size() != run->blocks.size()) return -1;
  int left = 0;
  for (ClientIdentity& client : clients) {
    if (!run->handed.Has(client.position) || !client.transferred) continue;
    std::vector<long> accounts = AccountsWithReturn(known, client.key, client.year);
    if (accounts.empty()) continue;
    client.firstLine = run->blocks[client.position - 1].firstLine;
    std::string what = DescribeStored({client, accounts, -1}, options.extraction);
    if (options.skipExisting) {
      run->handed.Drop(client.position);
      ++left;
      if (!options.quiet) std::fprintf(stderr, "xfert2: leaving out %s (--skip-existing)\n", what.c_str());
    } else {
      std::fprintf(stderr,
                   "xfert2: dry run: %s; the transfer stores it again as a new client "
                   "(--skip-existing leaves it out)\n",
                   what.c_str());
    }
  }
  run->alreadyDone += left;
  return -1;
}

}  // namespace xfert2
