// The family files of the open client transaction, kept in memory as they are stored and
// read, so that opening a file again reads nothing back from the database.
#include <map>
#include <utility>
#include <vector>

#include "qvrflat/fam_sql.h"
#include "qvrflat/fam_store.h"
#include "qvrflat/write_scope.h"

namespace {

using FileKey = std::pair<long, int>;       // account, year
using RecordKey = std::pair<int32_t, int>;  // member_id, record: the order Load reads in

struct KeptFile {
  bool existsKnown = false;  // whether the family_file row exists is known
  bool exists = false;
  bool complete = false;     // every member record of the database is in records
  std::map<RecordKey, std::vector<unsigned char>> records;
};

std::map<FileKey, KeptFile> g_files;

// Files are kept only inside a transaction that can still commit: outside one another
// connection may change a file between two reads, and a doomed one has been rolled back.
KeptFile* Kept(long account, int year) {
  return WritesOpen() ? &g_files[{account, year}] : nullptr;
}

bool ReadWhole(long account, int year, KeptFile* file) {
  auto keep = [](void* context, const StoredRecord& rec) {
    auto* into = static_cast<KeptFile*>(context);
    into->records[{rec.memberId, rec.record}].assign(rec.data, rec.data + rec.length);
    return true;
  };
  file->records.clear();
  if (!SqlReadMemberRecords(account, year, keep, file)) {
    file->records.clear();
    return false;
  }
  file->complete = true;
  return true;
}

}  // namespace

bool FamilyFileExists(long account, int year, bool* exists) {
  KeptFile* file = Kept(account, year);
  if (file == nullptr) return SqlFamilyFileExists(account, year, exists);
  if (!file->existsKnown) {
    if (!SqlFamilyFileExists(account, year, &file->exists)) return false;
    file->existsKnown = true;
  }
  *exists = file->exists;
  return true;
}

bool ReadMemberRecords(long account, int year, StoredRecordFn fn, void* context) {
  KeptFile* file = Kept(account, year);
  if (file == nullptr) return SqlReadMemberRecords(account, year, fn, context);
  if (!file->complete && !ReadWhole(account, year, file)) return false;
  for (const auto& [key, data] : file->records) {
    StoredRecord rec;
    rec.memberId = key.first;
    rec.record = key.second;
    rec.data = data.empty() ? nullptr : data.data();
    rec.length = static_cast<unsigned>(data.size());
    if (!fn(context, rec)) return false;
  }
  return true;
}

bool StoreFamilyFile(long account, int year) {
  KeptFile* file = Kept(account, year);
  // INSERT OR IGNORE: once the row is known to exist there is nothing to write.
  if (file != nullptr && file->existsKnown && file->exists) return true;
  if (!SqlStoreFamilyFile(account, year)) return false;
  if (file != nullptr) {
    file->existsKnown = true;
    file->exists = true;
  }
  return true;
}

bool StoreMemberRecord(long account, int year, int32_t memberId, int record,
                       const unsigned char* data, unsigned length) {
  if (!SqlStoreMemberRecord(account, year, memberId, record, data, length)) return false;
  KeptFile* file = Kept(account, year);
  // Only a file read whole needs the record: the others are read when first loaded.
  if (file != nullptr && file->complete) {
    std::vector<unsigned char>& kept = file->records[{memberId, record}];
    if (data != nullptr) {
      kept.assign(data, data + length);
    } else {
      kept.clear();
    }
  }
  return true;
}

void DropFamilyFiles() { g_files.clear(); }

bool DeleteFamilyFile(long account, int year) {
  g_files.erase({account, year});
  return SqlDeleteFamilyFile(account, year);
}

bool MoveFamilyFiles(long account, long newAccount) {
  // Both accounts' kept files would be out of date.
  DropFamilyFiles();
  return SqlMoveFamilyFiles(account, newAccount);
}

bool CountFamilyFiles(long account, int* count) { return SqlCountFamilyFiles(account, count); }

bool FamilyFileYears(long account, int* first, int* last) {
  return SqlFamilyFileYears(account, first, last);
}
