// What a transfer notices about its clients' identities: clients whose business number
// and year the database already holds (the library gives them a new account), and two
// different names under one business number in the same run.
#ifndef XFERT2_CLIENT_IDENTITY_H
#define XFERT2_CLIENT_IDENTITY_H

#include <functional>
#include <string>
#include <vector>

#include "known_clients.h"
#include "name_check.h"

namespace xfert2 {

// One client as the library will see it: its key, name and year, read by the library's
// own field access.
struct ClientIdentity {
  int position = 0;     // in the user's file, 1 for the first client
  long firstLine = 0;   // the block's first line in the user's file
  std::string key;      // field 1996, the business number
  std::string name;     // field 2241
  int year = 0;         // of field 2385, as the library computes it
  bool transferred = false;  // passes the library's name and year test
};

struct StoredAlready {
  ClientIdentity client;
  std::vector<long> accounts;  // accounts holding its business number and year
  long newAccount = -1;        // the account the run gave it, -1 when not (yet) transferred
};

struct NameClash {
  std::string key;
  ClientIdentity first;  // the first client seen with the key
  ClientIdentity other;  // a later client with the same key and another name
};

struct IdentityNotes {
  std::vector<StoredAlready> stored;
  std::vector<NameClash> clashes;
  NameCheck names;  // every client noted, for the clashes (FindNameClashes)
};

// The identity of the client the library has loaded now.
ClientIdentity LoadedClientIdentity(int position, long firstLine);

// Reads every client of the file at path through the library's loader, handing each to
// `seen` in order, and counts them into *count; false when the file's version tag does not
// match (the run then says so). A file without a valid header ends the process as the
// run would.
bool ScanClientIdentities(const std::string& path, const std::function<void(const ClientIdentity&)>& seen,
                          int* count);

// Notes one client that the library transferred into account (or will, for account -1).
void NoteClient(IdentityNotes* notes, const KnownClients& known, const ClientIdentity& client, long account);

// Fills notes->clashes from the clients noted.
void FindNameClashes(IdentityNotes* notes);

// The summary lines of the notes, each starting "xfert2: ", naming fileName.
std::string FormatIdentityNotes(const IdentityNotes& notes, const std::string& fileName, const std::string& db);

// "client 3 (line 120) of f.txt, business number X, year 2024, is already stored in account 7"
std::string DescribeStored(const StoredAlready& stored, const std::string& fileName);

}  // namespace xfert2

#endif  // XFERT2_CLIENT_IDENTITY_H
