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

// Settles which accounts and clients a run must respect, in two steps that share the KnownClients
// read from the database. The first fills it, checks the user's checkpoint file against it and
// puts the merged checkpoint in the working directory. The second needs the run's blocks and
// handed positions set beforehand; it matches the file's clients to the known ones by key and
// year, then drops or reports the matches.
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
  // An entry at or above the current start moves it one past that entry: from 100, entries 98, 100
  // and 104 leave it at 105.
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
  // Only the clients the database holds are kept from the pass: what the run does with
  // them waits until the file is known to hold the clients its blocks say.
  std::vector<StoredAlready> stored;
  auto note = [&](const ClientIdentity& client) {
    if (!run->handed.Has(client.position) || !client.transferred) return;
    std::vector<long> accounts = AccountsWithReturn(known, client.key, client.year);
    if (!accounts.empty()) stored.push_back({client, std::move(accounts), -1});
  };
  int count = 0;
  // Matches are only collected during the scan, so returning here on a failed read or a different
  // count leaves the handed clients untouched and prints no match. Equal counts also keep the
  // position lookup into blocks below within range.
  bool read = ScanClientIdentities(path, note, &count);
  // A version mismatch is reported by the run itself.
  if (!read || count != static_cast<int>(run->blocks.size())) return -1;
  int left = 0;
  for (StoredAlready& client : stored) {
    // Positions start at 1, so client 3 takes its first line from blocks[2].
    client.client.firstLine = run->blocks[client.client.position - 1].firstLine;
    std::string what = DescribeStored(client, options.extraction);
    if (options.skipExisting) {
      run->handed.Drop(client.client.position);
      ++left;
      if (!options.quiet) std::fprintf(stderr, "xfert2: leaving out %s (--skip-existing)\n", what.c_str());
    } else {
      std::fprintf(stderr,
                   "xfert2: dry run: %s; the transfer stores it again as a new client "
                   "(--skip-existing leaves it out)\n",
                   what.c_str());
    }
  }
  // Added, not assigned, because PlanClients has already counted the clients the ledger rules out:
  // 4 from there and 2 left out here make 6. Matches that are merely listed leave the count as it
  // was.
  run->alreadyDone += left;
  return -1;
}

}  // namespace xfert2
