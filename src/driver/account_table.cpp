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

AccountEntry* g_pTable = nullptr;  // ACCOUNTTABLESIZE entries while a transfer runs
int g_nUsed = 0;                   // entries in use, counting the empty entry 0
int g_nextAccount = 1;             // next account number to give

// Every client looks its key up, so the table has an index: open addressing over the
// first entry of each key, hashed with the case folding strcasecmp uses. Twice the
// table's size in slots keeps the probes short; a slot holds an entry's position, or -1.
constexpr unsigned INDEX_SLOTS = 4096;
static_assert(INDEX_SLOTS >= 2 * ACCOUNTTABLESIZE, "the index keeps room to spare");
int16_t g_index[INDEX_SLOTS];

unsigned FoldedHash(const char* key) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p)
    h = (h ^ static_cast<unsigned char>(std::tolower(*p))) * 16777619u;
  return h & (INDEX_SLOTS - 1);
}

void ClearIndex() { std::memset(g_index, 0xff, sizeof g_index); }

// The slot of key's first entry, or the empty slot where it would go.
unsigned FindSlot(const char* key) {
  unsigned slot = FoldedHash(key);
  while (g_index[slot] >= 0 && strcasecmp(key, g_pTable[g_index[slot]].key) != 0)
    slot = (slot + 1) & (INDEX_SLOTS - 1);
  return slot;
}

void StoreEntry(const char* key, int account, int stamp) {
  int position = g_nUsed++;
  AccountEntry& e = g_pTable[position];
  e.account = account;
  e.stamp = stamp;
  std::strncpy(e.key, key, ACCOUNT_KEY_CHARS);
  e.key[ACCOUNT_KEY_CHARS] = 0;
  // A later entry of the same key is never found: the search takes the first.
  unsigned slot = FindSlot(e.key);
  if (g_index[slot] < 0) g_index[slot] = static_cast<int16_t>(position);
}

}  // namespace

void ReadCheckpoint(unsigned char* fixedRecord, long firstAccount) {
  SetFixedRecord(fixedRecord);
  if (g_nextAccount < firstAccount) g_nextAccount = static_cast<int>(firstAccount);
  std::free(g_pTable);
  g_pTable = static_cast<AccountEntry*>(std::calloc(ACCOUNTTABLESIZE, sizeof(AccountEntry)));
  g_nUsed = g_pTable ? 1 : 0;
  ClearIndex();
  if (g_pTable == nullptr) return;
  g_index[FindSlot(g_pTable[0].key)] = 0;  // the empty entry, found for an empty key
  ReadCheckpointLines(CHECKPOINT_FILE, StoreEntry);
}

void FreeAccountTable() {
  std::free(g_pTable);
  g_pTable = nullptr;
  g_nUsed = 0;
  ClearIndex();
}

bool AccountTableFull() { return g_pTable == nullptr || g_nUsed >= ACCOUNTTABLESIZE; }

bool FindAccount(const char* key, int* account, int* stamp) {
  *account = 0;
  if (g_pTable == nullptr || g_nUsed == 0) return false;
  int position = g_index[FindSlot(key)];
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
