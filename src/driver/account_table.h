// The account table: business-number keys of known clients with their account numbers
// and creation stamps, read from the checkpoint file and extended during a run.
#ifndef DRIVER_ACCOUNT_TABLE_H
#define DRIVER_ACCOUNT_TABLE_H

constexpr int ACCOUNTTABLESIZE = 2000;       // the fixed size the table once had; it grows as it needs
constexpr unsigned ACCOUNT_KEY_CHARS = 15;   // a business number with its program account
constexpr char CHECKPOINT_FILE[] = "CHKPT";  // looked for in the current directory
constexpr int CHECKPOINT_LINE_MAX = 99;      // characters of a checkpoint line that are read

// Sets the fixed record, raises the next account number to firstAccount when it is
// lower, allocates the account table and reads CHECKPOINT_FILE into it (when it exists).
// Logs "Read %d account numbers from old check point file". A failed allocation ends
// the process with status 1.
void ReadCheckpoint(unsigned char* fixedRecord, long firstAccount);
// Frees the table (a later FindAccount finds nothing).
void FreeAccountTable();

// Looks the key up ignoring case; true with the account and stamp of the first entry
// whose key equals it. An empty key finds nothing.
bool FindAccount(const char* key, int* account, int* stamp);
// Stores an entry (key cut to ACCOUNT_KEY_CHARS), growing the table as it needs (a
// failed allocation ends the process with status 1); an entry whose key is already there,
// or empty, would never be found and is not kept. False, with a log line, without a table.
bool AddAccount(const char* key, int account, int stamp);
// The next account number to give, then advanced by 1. Never reset while loaded.
int NextAccount();

// True when no entry can be stored: there is no table (it grows as needed otherwise).
bool AccountTableFull();
// Reads the checkpoint file at path (lines of at most CHECKPOINT_LINE_MAX characters are
// read, the rest of a longer line is dropped), handing each good line to store; logs skipped lines
// and the number read. False when the file does not exist (nothing is logged then).
// One checkpoint line, "account stamp key" with blanks or tabs between and leading zeros
// allowed: true with the three values, the key cut to its first ACCOUNT_KEY_CHARS
// characters (key holds ACCOUNT_KEY_CHARS + 1 bytes). False for a line that does not
// hold two numbers in the signed 32-bit range and a key.
bool ParseCheckpointLine(const char* line, int* account, int* stamp, char* key);
bool ReadCheckpointLines(const char* path, void (*store)(const char* key, int account, int stamp));

#endif  // DRIVER_ACCOUNT_TABLE_H
