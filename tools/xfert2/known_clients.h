// The clients a client database already holds, as a transfer into it needs them: each
// account with its stamp, the business number of its permanent record and the years of
// the returns it holds, so a client's next year can be sent to its account.
#ifndef XFERT2_KNOWN_CLIENTS_H
#define XFERT2_KNOWN_CLIENTS_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace xfert2 {

struct KnownClient {
  long account = 0;
  long stamp = 0;              // the client row's creation stamp
  int year = 0;                // the client row's year (the last one transferred)
  std::string key;             // the business number as the library's key field gave it, "" when none
  std::set<int> returnYears;   // years whose return (record 23) the account holds
};

struct KnownClients {
  std::vector<KnownClient> clients;  // by account, ascending
  std::map<long, size_t> byAccount;  // account -> index in clients
};

// Reads the clients of the database at dbPath through a read-only connection. True
// (and no client) when the file does not exist; false with *error when it cannot be read.
bool ReadKnownClients(const std::string& dbPath, KnownClients* known, std::string* error);

// Two keys name the same client for the library when they are equal ignoring case.
bool SameKey(const std::string& a, const std::string& b);

// The accounts, ascending, whose business number is key and that hold the return of year.
std::vector<long> AccountsWithReturn(const KnownClients& known, const std::string& key, int year);

// The database's clients as checkpoint lines ("account stamp key\n"), leaving out those
// whose key is empty or holds a blank (a checkpoint line cannot carry it).
std::string CheckpointLinesOf(const KnownClients& known);

}  // namespace xfert2

#endif  // XFERT2_KNOWN_CLIENTS_H
