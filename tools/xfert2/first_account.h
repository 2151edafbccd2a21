// The lowest account number a transfer hands out: never below the user's
// --first-account, and always above every account the client database holds.
#ifndef XFERT2_FIRST_ACCOUNT_H
#define XFERT2_FIRST_ACCOUNT_H

#include <cstdint>
#include <string>

namespace xfert2 {

// Reads the highest account of the client table into *highest (0 for an empty table).
// Returns false, after a message on standard error, when the database cannot be read.
bool ReadHighestAccount(const std::string& dbPath, int64_t* highest);

// The larger of firstAccount and highest + 1.
int64_t LowestNewAccount(long firstAccount, int64_t highest);

// True when `clients` new accounts (at least one) numbered from first all stay within
// the signed 32-bit account numbers.
bool AccountsFit(int64_t first, int clients);

}  // namespace xfert2

#endif  // XFERT2_FIRST_ACCOUNT_H
