// The transfer ledger: xfert2's own table in the client database recording, per
// extraction file (by the SHA-256 of its bytes) and client position, the clients a run
// handled, so a re-run can skip them or be refused.
//
//   xfert2_transferred(file_sha256 TEXT, position INTEGER, transferred INTEGER,
//                      account INTEGER, file_name TEXT, handled_at TEXT,
//                      PRIMARY KEY(file_sha256, position))
// transferred is 1 for a client the library stored (account is then its account), 0 for
// one it read and did not transfer (account NULL): both are done with for that file.
#ifndef XFERT2_LEDGER_H
#define XFERT2_LEDGER_H

#include <map>
#include <string>

namespace xfert2 {

// Creates the table when missing, through the host library's connection, and with
// clearFile also forgets the rows of fileSha256 (a run with --again starts over). True
// when stored; false after the host library's log line.
bool PrepareLedger(const std::string& fileSha256, bool clearFile);

// Records one client inside its own transaction, before QvHost_EndClient commits it, so
// the row is stored exactly when the client's records are. account < 0 for a client not
// transferred. False when the write failed (the client's transaction is then doomed).
bool RecordClient(const std::string& fileSha256, const std::string& fileName, int position,
                  long account);

// Reads the positions handled for fileSha256 (position -> transferred) through a
// read-only connection of its own. A database file or table that does not exist yet
// holds none. False, with SQLite's message in *error, when the database cannot be read.
bool ReadLedger(const std::string& dbPath, const std::string& fileSha256,
                std::map<int, bool>* handled, std::string* error);

}  // namespace xfert2

#endif  // XFERT2_LEDGER_H
