// The family files kept in memory (fam_store.h): read from the database once, written
// into the current client's writes and kept here, so that every read sees every write
// ended before, whether the group writer has committed it yet or not.
#include <cstring>
#include <map>
#include <memory>
#include <set>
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
  // Every member record of the file is in records. Otherwise records holds the ones
  // written since the file was kept, to lay over the database's when it is read.
  bool complete = false;
  long writtenBy = 0;  // the last client that wrote the file; 0 when it was only read
  std::map<RecordKey, SharedRecordBytes> records;  // never null
};

std::map<FileKey, KeptFile> g_files;

// Files are kept while the writes can be stored: after a failure the database alone is
// what is stored.
KeptFile* Kept(long account, int year) {
  return WritesOpen() ? &g_files[{account, year}] : nullptr;
}

// The database's records with the ones written since laid over them.
bool ReadWhole(long account, int year, KeptFile* file) {
  auto keep = [](void* context, const StoredRecord& rec) {
    auto* into = static_cast<std::map<RecordKey, SharedRecordBytes>*>(context);
    (*into)[{rec.memberId, rec.record}] =
        std::make_shared<const std::vector<unsigned char>>(rec.data, rec.data + rec.length);
    return true;
  };
  std::map<RecordKey, SharedRecordBytes> stored;
  if (!SqlReadMemberRecords(account, year, keep, &stored)) return false;
  for (auto& [key, data] : file->records) stored[key] = std::move(data);
  file->records = std::move(stored);
  file->complete = true;
  return true;
}

void Written(KeptFile* file) { file->writtenBy = CurrentClient(); }

// The records the current client wrote so far. A client writes the same bytes into two
// records (its identification into both years' permanent records, its schedules into the
// year's record 23 and the next year's record 22): those share one copy.
std::vector<SharedRecordBytes> g_clientRecords;
long g_clientRecordsOf = 0;  // the client they belong to

SharedRecordBytes RecordBytesOf(const unsigned char* data, unsigned length) {
  if (g_clientRecordsOf != CurrentClient()) {
    g_clientRecords.clear();
    g_clientRecordsOf = CurrentClient();
  }
  for (const SharedRecordBytes& bytes : g_clientRecords)
    if (bytes->size() == length && (length == 0 || std::memcmp(bytes->data(), data, length) == 0)) return bytes;
  auto bytes = length > 0 ? std::make_shared<const std::vector<unsigned char>>(data, data + length)
                          : std::make_shared<const std::vector<unsigned char>>();
  g_clientRecords.push_back(bytes);
  return bytes;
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
    rec.data = data->empty() ? nullptr : data->data();
    rec.length = static_cast<unsigned>(data->size());
    if (!fn(context, rec)) return false;
  }
  return true;
}

bool StoreFamilyFile(long account, int year) {
  KeptFile* file = Kept(account, year);
  if (file == nullptr) return false;
  // INSERT OR IGNORE: once the row is known to exist there is nothing to write.
  if (file->existsKnown && file->exists) return true;
  WriteOp& op = AddWrite(WriteKind::kFamilyFile);
  op.account = account;
  op.year = year;
  // A file known not to exist has no records in the database: the ones written are all.
  if (file->existsKnown) file->complete = true;
  file->existsKnown = true;
  file->exists = true;
  Written(file);
  return true;
}

bool StoreMemberRecord(long account, int year, int32_t memberId, int record,
                       const unsigned char* data, unsigned length) {
  KeptFile* file = Kept(account, year);
  if (file == nullptr) return false;
  WriteOp& op = AddWrite(WriteKind::kMemberRecord);
  op.account = account;
  op.year = year;
  op.memberId = memberId;
  op.record = record;
  op.bytes = RecordBytesOf(data, data != nullptr ? length : 0);
  file->records[{memberId, record}] = op.bytes;
  Written(file);
  return true;
}

bool DeleteFamilyFile(long account, int year) {
  KeptFile* file = Kept(account, year);
  if (file == nullptr) return false;
  WriteOp& op = AddWrite(WriteKind::kDeleteFamilyFile);
  op.account = account;
  op.year = year;
  file->existsKnown = true;
  file->exists = false;
  file->complete = true;
  file->records.clear();
  Written(file);
  return true;
}

namespace {

// The years of the account's files as the reads see them: the database's, and the kept
// files' where it is known whether they exist.
bool YearsOf(long account, std::set<int>* years) {
  std::vector<int> stored;
  if (!SqlFamilyFileYearList(account, &stored)) return false;
  years->clear();
  years->insert(stored.begin(), stored.end());
  if (!WritesOpen()) return true;
  for (auto it = g_files.lower_bound({account, INT32_MIN});
       it != g_files.end() && it->first.first == account; ++it) {
    if (!it->second.existsKnown) continue;
    if (it->second.exists)
      years->insert(it->first.second);
    else
      years->erase(it->first.second);
  }
  return true;
}

}  // namespace

bool MoveFamilyFiles(long account, long newAccount) {
  std::set<int> years;
  if (!WritesOpen() || !YearsOf(account, &years)) return false;
  // Each file moves whole: read it, then keep it under the new account and keep the old
  // account's as gone.
  std::vector<std::pair<int, KeptFile>> moved;
  for (int year : years) {
    KeptFile* file = Kept(account, year);
    if (!file->complete && !ReadWhole(account, year, file)) return false;
    moved.emplace_back(year, *file);
  }
  WriteOp& op = AddWrite(WriteKind::kMoveFamilyFiles);
  op.account = account;
  op.other = newAccount;
  for (auto& [year, file] : moved) {
    KeptFile* gone = Kept(account, year);
    *gone = KeptFile{true, false, true, 0, {}};
    Written(gone);
    KeptFile* now = Kept(newAccount, year);
    *now = std::move(file);
    now->existsKnown = true;
    now->exists = true;
    Written(now);
  }
  return true;
}

bool CountFamilyFiles(long account, int* count) {
  std::set<int> years;
  if (!YearsOf(account, &years)) return false;
  *count = static_cast<int>(years.size());
  return true;
}

bool FamilyFileYears(long account, int* first, int* last) {
  std::set<int> years;
  if (!YearsOf(account, &years)) return false;
  *first = years.empty() ? 0 : *years.begin();
  *last = years.empty() ? 0 : *years.rbegin();
  return true;
}

void ForgetStoredFamilyFiles(long storedClient) {
  for (auto it = g_files.begin(); it != g_files.end();) {
    if (it->second.writtenBy <= storedClient)
      it = g_files.erase(it);
    else
      ++it;
  }
}

void DropFamilyFiles() {
  g_files.clear();
  g_clientRecords.clear();
  g_clientRecordsOf = 0;
}
