// The account table and the next account number. The table lives from ReadCheckpoint
// to FreeAccountTable; the next account number lives as long as the library.
#include "driver/account_table.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "driver/fixed_record.h"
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

void StoreEntry(const char* key, int account, int stamp) {
  AccountEntry& e = g_pTable[g_nUsed++];
  e.account = account;
  e.stamp = stamp;
  std::strncpy(e.key, key, ACCOUNT_KEY_CHARS);
  e.key[ACCOUNT_KEY_CHARS] = 0;
}

}  // namespace

void ReadCheckpoint(unsigned char* fixedRecord, long firstAccount) {
  SetFixedRecord(fixedRecord);
  if (g_nextAccount < firstAccount) g_nextAccount = static_cast<int>(firstAccount);
  std::free(g_pTable);
  g_pTable = static_cast<AccountEntry*>(std::calloc(ACCOUNTTABLESIZE, sizeof(AccountEntry)));
  g_nUsed = g_pTable ? 1 : 0;
  if (g_pTable == nullptr) return;
  ReadCheckpointLines(CHECKPOINT_FILE, StoreEntry);
}

void FreeAccountTable() {
  std::free(g_pTable);
  g_pTable = nullptr;
  g_nUsed = 0;
}

bool AccountTableFull() { return g_pTable == nullptr || g_nUsed >= ACCOUNTTABLESIZE; }

bool FindAccount(const char* key, int* account, int* stamp) {
  *account = 0;
  for (int i = 0; i < g_nUsed; ++i) {
    if (strcasecmp(key, g_pTable[i].key) != 0) continue;
    *account = g_pTable[i].account;
    *stamp = g_pTable[i].stamp;
    break;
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
