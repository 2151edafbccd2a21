// The family-file rows: the SQL over family_file and member_record that the family
// files, the manager and the file directory share. Every function logs its failures.
#ifndef QVRFLAT_FAM_STORE_H
#define QVRFLAT_FAM_STORE_H

#include <cstdint>

// One stored member record as Load reads it.
struct StoredRecord {
  int32_t memberId;           // member_record.member_id
  int record;                 // 0 permanent, 22, 23 (other numbers are passed on too)
  const unsigned char* data;  // valid during the callback only; null when empty
  unsigned length;            // bytes at data
};
typedef bool (*StoredRecordFn)(void* context, const StoredRecord& rec);

// *exists says whether the family_file row is there; false on a database error.
bool FamilyFileExists(long account, int year, bool* exists);
// Calls fn for each member record of the file, by member then record number; false on
// a database error or when fn returns false.
bool ReadMemberRecords(long account, int year, StoredRecordFn fn, void* context);

// The writes below must run inside a WriteScope: they become writes of the current client,
// stored when the group writer commits its group, and the reads above see them at once.
bool StoreFamilyFile(long account, int year);  // the family_file row, kept when present
bool StoreMemberRecord(long account, int year, int32_t memberId, int record,
                       const unsigned char* data, unsigned length);
bool DeleteFamilyFile(long account, int year);  // the row and its member records
bool MoveFamilyFiles(long account, long newAccount);

// Counting queries over one account's family files; false on a database error.
bool CountFamilyFiles(long account, int* count);
bool FamilyFileYears(long account, int* first, int* last);  // both 0 without files

// The family files a client writes and reads are also kept in memory: a client opens and
// closes its two files five times, and the later opens then read nothing back from the
// database; and a file written by a client not yet committed is read from here alone, so
// every read sees every client ended before, committed or not. A file only read is kept
// until its client ends, a file written until its client's group is committed.
// ForgetStoredFamilyFiles forgets those, given the last client committed; DropFamilyFiles
// forgets everything (the writes kept are then stored, or never will be).
void ForgetStoredFamilyFiles(long storedClient);
void DropFamilyFiles();

#endif  // QVRFLAT_FAM_STORE_H
