// Client identities read through the library's field access, and the notes a run makes
// of them.
#include "client_identity.h"

#include "driver/client_selection.h"
#include "extract/fields.h"
#include "extract/loader.h"

namespace xfert2 {

namespace {

constexpr int kFieldKey = 1996;      // the business number, the library's account key
constexpr int kFieldName = 2241;
constexpr int kFieldYearEnd = 2385;
constexpr unsigned kFieldBuffer = 256;

// Joins the numbers as a phrase: {7} gives "account 7", {3, 5, 9} gives "accounts 3, 5 and 9". The
// test for i == 0 comes first so that a single account, which is also the last, gets no " and ".
// NoteClient stores no empty list, so there is a number to print.
std::string Accounts(const std::vector<long>& accounts) {
  std::string text;
  for (size_t i = 0; i < accounts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == accounts.size() ? " and " : ", ") + std::to_string(accounts[i]);
  return (accounts.size() > 1 ? "accounts " : "account ") + text;
}

std::string Where(const ClientIdentity& client) {
  return "client " + std::to_string(client.position) + " (line " + std::to_string(client.firstLine) + ")";
}

}  // namespace

// Reads whichever client the loader holds at the moment, so call it after a successful LoadClient
// and before the next one or ReleaseLoader. The buffers start as empty strings, so a field for
// which nothing is written reads as "".
ClientIdentity LoadedClientIdentity(int position, long firstLine) {
  char key[kFieldBuffer] = "", name[kFieldBuffer] = "", date[kFieldBuffer] = "";
  GetField(kFieldKey, key);
  GetField(kFieldName, name);
  GetField(kFieldYearEnd, date);
  ClientIdentity client;
  client.position = position;
  client.firstLine = firstLine;
  client.key = key;
  client.name = name;
  // The year has to be set before the next line, because IsTransferred takes it along with the
  // name and date.
  client.year = YearOfDate(date);
  client.transferred = IsTransferred(name, date, client.year);
  return client;
}

// The position is raised before each identity is built, so the first client gets 1 and *count ends
// as the number read. This pass knows no line numbers and hands on 0 as firstLine.
bool ScanClientIdentities(const std::string& path, const std::function<void(const ClientIdentity&)>& seen,
                          int* count) {
  *count = 0;
  if (XferLdr(path.c_str()) != 0) {
    // The loader is released on this path too, as after a full pass.
    ReleaseLoader();
    return false;
  }
  while (LoadClient() != 0) seen(LoadedClientIdentity(++*count, 0));
  ReleaseLoader();
  return true;
}

void NoteClient(IdentityNotes* notes, const KnownClients& known, const ClientIdentity& client, long account) {
  // A client the library would not transfer stores nothing, and one without a business number
  // cannot be matched, so neither reaches the lookup or the name check.
  if (!client.transferred || client.key.empty()) return;
  std::vector<long> held = AccountsWithReturn(known, client.key, client.year);
  if (!held.empty()) notes->stored.push_back({client, held, account});
  notes->names.Note(client);
}

// Replaces the clash list with what the name check finds so far; call it after the last NoteClient
// and before FormatIdentityNotes.
void FindNameClashes(IdentityNotes* notes) { notes->clashes = notes->names.Clashes(); }

std::string DescribeStored(const StoredAlready& stored, const std::string& fileName) {
  return Where(stored.client) + " of " + fileName + ", business number " + stored.client.key + ", year " +
         std::to_string(stored.client.year) + ", is already stored in " + Accounts(stored.accounts);
}

std::string FormatIdentityNotes(const IdentityNotes& notes, const std::string& fileName, const std::string& db) {
  std::string text;
  for (const StoredAlready& stored : notes.stored) {
    text += "xfert2: " + DescribeStored(stored, fileName) + " of " + db;
    // Account 0 counts as a real account here; just a negative one, the default -1, ends the line
    // without the second half.
    text += stored.newAccount >= 0 ? "; it was stored again as a new client in account " +
                                         std::to_string(stored.newAccount) + "\n"
                                   : "\n";
  }
  // The hint follows the whole list, so it appears once however many clients were stored already.
  if (!notes.stored.empty())
    text += "xfert2: run with --skip-existing to leave out the clients whose year is already stored\n";
  for (const NameClash& clash : notes.clashes)
    text += "xfert2: business number " + clash.key + " has two names in " + fileName + ": \"" +
            clash.first.name + "\" (" + Where(clash.first) + ") and \"" + clash.other.name + "\" (" +
            Where(clash.other) + "); check that they are the same corporation\n";
  // Without this line, a failed check would look the same as a file with no clashes.
  if (!notes.names.Error().empty())
    text += "xfert2: the check for two names under one business number in " + fileName +
            " could not be made: " + notes.names.Error() + "\n";
  return text;
}

}  // namespace xfert2
