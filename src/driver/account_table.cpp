// The account table and the next account number. The table lives from ReadCheckpoint
// to FreeAccountTable; the next account number lives as long as the library.
#include "driver/account_table.h"

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "record/fixed_record.h"
#include "util/log.h"

namespace {

struct AccountEntry {
  int account;                         // account number, 0 in the empty entry 0
  int stamp;                           // creation stamp
  char key[ACCOUNT_KEY_CHARS + 1];     // business number, NUL-terminated
};

AccountEntry* g_pTable = nullptr;  // g_nCapacity entries while a transfer runs
int g_nCapacity = 0;               // entries allocated, ACCOUNTTABLESIZE at first
int g_nUsed = 0;                   // entries in use, counting the empty entry 0
int g_nextAccount = 1;             // next account number to give

// Every client looks its key up, so the table has an index: open addressing over the
// first entry of each key, hashed with the case folding strcasecmp uses. Twice the
// table's size in slots (a power of two) keeps the probes short; a slot holds an entry's
// position, or -1. Table and index grow together, so every client of a run is kept.
int32_t* g_pIndex = nullptr;
unsigned g_nSlots = 0;

unsigned FoldedHash(const char* key) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p)
    h = (h ^ static_cast<unsigned char>(std::tolower(*p))) * 16777619u;
  return h & (g_nSlots - 1);
}

// The slot of key's first entry, or the empty slot where it would go.
unsigned FindSlot(const char* key) {
  unsigned slot = FoldedHash(key);
  while (g_pIndex[slot] >= 0 && strcasecmp(key, g_pTable[g_pIndex[slot]].key) != 0)
    slot = (slot + 1) & (g_nSlots - 1);
  return slot;
}

// The power of two of slots that keeps at least twice the entries' room.
unsigned SlotsFor(int capacity) {
  unsigned slots = 1;
  while (slots < 2u * static_cast<unsigned>(capacity)) slots <<= 1;
  return slots;
}

// Makes an index of slots for the entries in use; false when memory runs out.
bool BuildIndex(unsigned slots) {
  int32_t* index = static_cast<int32_t*>(std::malloc(slots * sizeof(int32_t)));
  if (index == nullptr) return false;
  std::memset(index, 0xff, slots * sizeof(int32_t));
  std::free(g_pIndex);
  g_pIndex = index;
  g_nSlots = slots;
  // In entry order, so a key's first entry takes its slot before any later one.
  for (int position = 0; position < g_nUsed; ++position) {
    unsigned slot = FindSlot(g_pTable[position].key);
    if (g_pIndex[slot] < 0) g_pIndex[slot] = position;
  }
  return true;
}

// Doubles the table and its index. Running out of memory here would leave the run
// unable to keep a client on its account, so it ends the process.
void GrowTable() {
  int capacity = g_nCapacity * 2;
  if (capacity <= g_nCapacity || capacity > (1 << 28))
    FatalExit(1, "Cannot grow the account table beyond %d entries\n", g_nCapacity);
  auto* table = static_cast<AccountEntry*>(std::realloc(g_pTable, capacity * sizeof(AccountEntry)));
  if (table == nullptr) FatalExit(1, "Cannot grow the account table beyond %d entries\n", g_nCapacity);
  std::memset(table + g_nCapacity, 0, (capacity - g_nCapacity) * sizeof(AccountEntry));
  g_pTable = table;
  g_nCapacity = capacity;
  if (!BuildIndex(SlotsFor(capacity)))
    FatalExit(1, "Cannot grow the account table beyond %d entries\n", g_nCapacity / 2);
}

void StoreEntry(const char* key, int account, int stamp) {
  if (g_nUsed >= g_nCapacity) GrowTable();
  int position = g_nUsed++;
  AccountEntry& e = g_pTable[position];
  e.account = account;
  e.stamp = stamp;
  std::strncpy(e.key, key, ACCOUNT_KEY_CHARS);
  e.key[ACCOUNT_KEY_CHARS] = 0;
  // A later entry of the same key is never found: the search takes the first.
  unsigned slot = FindSlot(e.key);
  if (g_pIndex[slot] < 0) g_pIndex[slot] = position;
}

void ReleaseTable() {
  std::free(g_pTable);
  std::free(g_pIndex);
  g_pTable = nullptr;
  g_pIndex = nullptr;
  g_nCapacity = 0;
  g_nUsed = 0;
  g_nSlots = 0;
}

}  // namespace

void ReadCheckpoint(unsigned char* fixedRecord, long firstAccount) {
  SetFixedRecord(fixedRecord);
  if (g_nextAccount < firstAccount) g_nextAccount = static_cast<int>(firstAccount);
  ReleaseTable();
  g_pTable = static_cast<AccountEntry*>(std::calloc(ACCOUNTTABLESIZE, sizeof(AccountEntry)));
  if (g_pTable == nullptr) FatalExit(1, "Cannot allocate the account table of %d entries\n", ACCOUNTTABLESIZE);
  g_nCapacity = ACCOUNTTABLESIZE;
  g_nUsed = 1;  // the empty entry, found for an empty key
  if (!BuildIndex(SlotsFor(ACCOUNTTABLESIZE)))
    FatalExit(1, "Cannot allocate the account table of %d entries\n", ACCOUNTTABLESIZE);
  ReadCheckpointLines(CHECKPOINT_FILE, StoreEntry);
}

void FreeAccountTable() { ReleaseTable(); }

bool AccountTableFull() { return g_pTable == nullptr; }

bool FindAccount(const char* key, int* account, int* stamp) {
  *account = 0;
  if (g_pTable == nullptr || g_nUsed == 0) return false;
  int position = g_pIndex[FindSlot(key)];
  if (position >= 0) {
    *account = g_pTable[position].account;
    *stamp = g_pTable[position].stamp;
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
