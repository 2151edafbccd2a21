// The family-file manager: the queries over an account's family files, new files and
// opened files. Nothing is cached, so every answer comes from the database.
#include "qvrflat/fam_store.h"
#include "qvrflat/host_db.h"
#include "qvrflat/qvrflat.h"
#include "qvrflat/status.h"
#include "qvrflat/write_scope.h"

// Answers questions about an account's files and creates, opens, deletes or renames them through
// the functions of fam_store.h. While writes are open, those reads also see writes not yet
// committed. Changes run inside a WriteScope, and its Commit gives the result. The count and year
// queries turn a failed read into 0, the same answer as for an account without files.
CFamFileMgr_DB::~CFamFileMgr_DB() = default;
int CFamFileMgr_DB::GetMgrClassType() { return FAMMGR_DB; }
bool CFamFileMgr_DB::IsOpen() { return HostDb() != nullptr; }

int CFamFileMgr_DB::CountFamFiles(long account) {
  int count = 0;
  return CountFamilyFiles(account, &count) ? count : 0;
}

bool CFamFileMgr_DB::DeleteFamFile(long account, int year) {
  WriteScope scope;
  if (!scope.Ok() || !DeleteFamilyFile(account, year)) scope.Fail();
  return scope.Commit();
}

bool CFamFileMgr_DB::RenameFamFile(long account, long newAccount) {
  int taken = 0;
  // Any file of the new account blocks the rename, even one of another year: moving an account
  // with only 2020 to one with only 2021 is refused.
  if (!CountFamilyFiles(newAccount, &taken) || taken > 0) return false;
  WriteScope scope;
  if (!scope.Ok() || !MoveFamilyFiles(account, newAccount)) scope.Fail();
  return scope.Commit();
}

bool CFamFileMgr_DB::FamFileExists(long account, int year) {
  bool exists = false;
  return FamilyFileExists(account, year, &exists) && exists;
}

// Writes nothing: the family_file row is added when the file's changes are first stored. The
// caller owns the object.
CFamFile* CFamFileMgr_DB::NewFamFile(long account, int year, int) {
  return new CFamFileDB(account, year);
}

bool CFamFileMgr_DB::Flush(int* status) {
  SetStatus(status, QVDB_OK);
  return true;
}

int CFamFileMgr_DB::FirstYear(long account) {
  int first = 0, last = 0;
  return FamilyFileYears(account, &first, &last) ? first : 0;
}

int CFamFileMgr_DB::LastYear(long account) {
  int first = 0, last = 0;
  return FamilyFileYears(account, &first, &last) ? last : 0;
}

void CFamFileMgr_DB::Reset() {}

CFamFileDB* CFamFileMgr_DB::OpenFamFile(long account, int year, int, int, int, int* status) {
  CFamFileDB* file = new CFamFileDB(account, year);
  // A file without a family_file row fails here too, with QVDB_NOT_FOUND in status, so opening
  // does not create files.
  if (!file->Load(account, year, true, status)) {
    delete file;
    return nullptr;
  }
  return file;
}
