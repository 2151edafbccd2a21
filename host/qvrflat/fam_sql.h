// The family-file SQL itself, under the cache of the open client transaction
// (fam_cache.cpp): the same operations as fam_store.h, each straight to the database.
#ifndef QVRFLAT_FAM_SQL_H
#define QVRFLAT_FAM_SQL_H

#include <cstdint>
#include <vector>

#include "qvrflat/fam_store.h"

bool SqlFamilyFileExists(long account, int year, bool* exists);
bool SqlReadMemberRecords(long account, int year, StoredRecordFn fn, void* context);
bool SqlStoreFamilyFile(long account, int year);
bool SqlStoreMemberRecord(long account, int year, int32_t memberId, int record,
                          const unsigned char* data, unsigned length);
bool SqlDeleteFamilyFile(long account, int year);
bool SqlMoveFamilyFiles(long account, long newAccount);
// The years of the account's family files, in ascending order, through *years.
bool SqlFamilyFileYearList(long account, std::vector<int>* years);

#endif  // QVRFLAT_FAM_SQL_H
