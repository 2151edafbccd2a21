// The account table and the next account number. The table lives from ReadCheckpoint
// to FreeAccountTable; the next account number lives as long as the library.
#include "driver/account_table.h"

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/transfer_context.h"
#include "record/fixed_record.h"
#include "util/log.h"

struct AccountEntry {
  int account;                         // account number, 0 in the empty entry 0
  int stamp;                           // creation stamp
  char key[ACCOUNT_KEY_CHARS + 1];     // business number, NUL-terminated
};

namespace {

// The table and its index belong to the transfer's context, which Xfer_T2 resets.
// Every client looks its key up, so the table has an index: open addressing over the
// first entry of each key, hashed with the case folding strcasecmp uses. Twice the
// table's size in slots (a power of two) keeps the probes short; a slot holds an entry's
// position, or -1. Table and index grow together, so every client of a run is kept.
AccountTableCache& Accounts() { return Transfer().accounts; }

int g_nextAccount = 1;  // next account number to give

unsigned FoldedHash(const char* key, unsigned slots) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p)
    h = (h ^ static_cast<unsigned char>(std::tolower(*p))) * 16777619u;
  return h & (slots - 1);
}

// The slot of key's first entry, or the empty slot where it would go.
unsigned FindSlot(const AccountTableCache& t, const char* key) {
  unsigned slot = FoldedHash(key, t.slots);
  while (t.index[slot] >= 0 && strcasecmp(key, t.entries[t.index[slot]].key) != 0)
    slot = (slot + 1) & (t.slots - 1);
  return slot;
}

// The power of two of slots that keeps at least twice the entries' room.
unsigned SlotsFor(int capacity) {
  unsigned slots = 1;
  while (slots < 2u * static_cast<unsigned>(capacity)) slots <<= 1;
  return slots;
}

// Makes an index of slots for the entries in use; false when memory runs out.
bool BuildIndex(AccountTableCache& t, unsigned slots) {
  int32_t* index = static_cast<int32_t*>(std::malloc(slots * sizeof(int32_t)));
  if (index == nullptr) return false;
  std::memset(index, 0xff, slots * sizeof(int32_t));
  std::free(t.index);
  t.index = index;
  t.slots = slots;
  // In entry order, so a key's first entry takes its slot before any later one.
  for (int position = 0; position < t.used; ++position) {
    unsigned slot = FindSlot(t, t.entries[position].key);
    if (t.index[slot] < 0) t.index[slot] = position;
  }
  return true;
}

// Doubles the table and its index. Running out of memory here would leave the run
// unable to keep a client on its account, so it ends the process.
void GrowTable(AccountTableCache& t) {
  int capacity = t.capacity * 2;
  if (capacity <= t.capacity || capacity > (1 << 28))
    FatalExit(1, "Cannot grow the account table beyond %d entries\n", t.capacity);
  auto* table = static_cast<AccountEntry*>(std::realloc(t.entries, capacity * sizeof(AccountEntry)));
  if (table == nullptr) FatalExit(1, "Cannot grow the account table beyond %d entries\n", t.capacity);
  std::memset(table + t.capacity, 0, (capacity - t.capacity) * sizeof(AccountEntry));
  t.entries = table;
  t.capacity = capacity;
  if (!BuildIndex(t, SlotsFor(capacity)))
    FatalExit(1, "Cannot grow the account table beyond %d entries\n", t.capacity / 2);
}

void StoreEntry(const char* key, int account, int stamp) {
  AccountTableCache& t = Accounts();
  if (t.used >= t.capacity) GrowTable(t);
  int position = t.used++;
  AccountEntry& e = t.entries[position];
  e.account = account;
  e.stamp = stamp;
  std::strncpy(e.key, key, ACCOUNT_KEY_CHARS);
  e.key[ACCOUNT_KEY_CHARS] = 0;
  // A later entry of the same key is never found: the search takes the first.
  unsigned slot = FindSlot(t, e.key);
  if (t.index[slot] < 0) t.index[slot] = position;
}

void ReleaseTable() {
  AccountTableCache& t = Accounts();
  std::free(t.entries);
  std::free(t.index);
  t = AccountTableCache{};
}

}  // namespace

void ReadCheckpoint(unsigned char* fixedRecord, long firstAccount) {
  SetFixedRecord(fixedRecord);
  if (g_nextAccount < firstAccount) g_nextAccount = static_cast<int>(firstAccount);
  ReleaseTable();
  AccountTableCache& t = Accounts();
  t.entries = static_cast<AccountEntry*>(std::calloc(ACCOUNTTABLESIZE, sizeof(AccountEntry)));
  if (t.entries == nullptr) FatalExit(1, "Cannot allocate the account table of %d entries\n", ACCOUNTTABLESIZE);
  t.capacity = ACCOUNTTABLESIZE;
  t.used = 1;  // the empty entry, found for an empty key
  if (!BuildIndex(t, SlotsFor(ACCOUNTTABLESIZE)))
    FatalExit(1, "Cannot allocate the account table of %d entries\n", ACCOUNTTABLESIZE);
  ReadCheckpointLines(CHECKPOINT_FILE, StoreEntry);
}

void FreeAccountTable() { ReleaseTable(); }

bool AccountTableFull() { return Accounts().entries == nullptr; }

bool FindAccount(const char* key, int* account, int* stamp) {
  *account = 0;
  const AccountTableCache& t = Accounts();
  if (t.entries == nullptr || t.used == 0) return false;
  int position = t.index[FindSlot(t, key)];
  if (position >= 0) {
    *account = t.entries[position].account;
    *stamp = t.entries[position].stamp;
  }
  return *account != 0;
}

bool AddAccount(const char* key, int account, int stamp) {
  if (AccountTableFull()) {
    LogLine("ACCOUNTTABLESIZE exceeded! Remove old file %s ?\n", CHECKPOINT_FILE);
    return false;
  }
  StoreEntry(key, account, stamp);
  return true;
}

int NextAccount() { return g_nextAccount++; }
