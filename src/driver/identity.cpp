// XferIdentity: the client's account number, its database record and its permanent
// record (150-byte header and identification keyword record) in the family files.
#include <cstring>
#include <span>
#include <vector>

#include "driver/account_table.h"
#include "driver/client_steps.h"
#include "driver/step_bytes.h"
#include "extract/fields.h"
#include "mapping/mapping.h"
#include "platform/platform.h"
#include "qvrflat/qvrflat.h"
#include "record/fixed_record.h"
#include "util/bytes.h"

namespace {

constexpr int FIELD_KEY = 1996;           // the business number, as the converter gives it
constexpr int STATUS_NO_RECORD = 5;       // the database could not make the record
constexpr unsigned DBREC_NAME_CHARS = 20; // name characters the database record keeps
constexpr uint16_t DBREC_FLAG_SET = 0x1000;
constexpr uint16_t DBREC_FLAGS_CLEARED = 0x2000 | 0x4000;

int g_withThirdAddress = 1;  // passed on to the identification mapping

void FillIdentification(TableMgr* store) { MapIdentification(store, g_withThirdAddress); }

// The account number of the key: the known one unless the host already has the client's
// family file for the year, else the next one (remembered for later clients of the run).
void ChooseAccount(const char* key, int year, int* account, int* stamp) {
  bool found = FindAccount(key, account, stamp);
  if (found && (g_pCQVFileDir == nullptr || !g_pCQVFileDir->CheckAcct(*account, year))) return;
  if (g_pCQVFileDir != nullptr) g_pCQVFileDir->CheckAcct(found ? *account : 0, year);
  *account = NextAccount();
  *stamp = GetStamp();
  AddAccount(key, *account, *stamp);
}

// The permanent record: the header of the fixed record followed by the keyword record,
// written whole even when it is longer than the fixed record's room after the header.
std::vector<unsigned char> PermanentRecord(unsigned char* fixed, std::span<const unsigned char> kw) {
  // An empty store serializes to no bytes, and memcpy from an empty vector's null data
  // is undefined even for a length of 0.
  if (!kw.empty()) SetFixedKeywordRecord(kw.data(), kw.size());
  std::vector<unsigned char> perm(FIXED_HEADER_SIZE + kw.size());
  std::memcpy(perm.data(), fixed, FIXED_HEADER_SIZE);
  if (!kw.empty()) std::memcpy(perm.data() + FIXED_HEADER_SIZE, kw.data(), kw.size());
  return perm;
}

bool CommitDbRecord(CQvDbRec* rec, int account, int stamp, const unsigned char* fixed) {
  QvDbRec_t copy = rec->GetQvDbRec();
  copy.m_lAcct = account;
  copy.m_lAcct2 = account;
  std::memcpy(copy.m_szName, fixed + fixed_rec::NAME, DBREC_NAME_CHARS);
  copy.m_lYearEnd = GetI32(fixed + fixed_rec::YEAR_END);
  copy.m_lStamp = stamp;
  copy.m_wFormat = RECORD_FORMAT;
  copy.m_wFlags = static_cast<uint16_t>((copy.m_wFlags & ~DBREC_FLAGS_CLEARED) | DBREC_FLAG_SET);
  rec->SetQvDbRec(&copy, -1);
  int status = 0;
  g_pCQvDb->Commit(rec, false, &status);
  return true;
}

// The permanent record in the family file of one year; in the following year an existing
// permanent record of more than a bare header is kept.
void WritePermanentRecord(CQvDbRec* rec, int account, int year, int fileYear,
                          const std::vector<unsigned char>& perm) {
  CFamFile* file = g_pCFamFileMgr->NewFamFile(account, fileYear, 1);
  int status = 0;
  if (file->Load(account, fileYear, true, &status)) {
    CFamMemAllData* member = file->GetMemberById(account);
    CMemRecPerm* permRec = member ? member->GetPermRec() : nullptr;
    if (permRec != nullptr && !(fileYear != year && permRec->m_nDataLen() > FIXED_HEADER_SIZE))
      permRec->WriteData(perm.data(), static_cast<unsigned>(perm.size()), 1);
  } else {
    CFamMemAllData* member = new CFamMemAllData(file, 1);
    member->Init(rec, year);
    member->GetPermRec()->WriteData(perm.data(), static_cast<unsigned>(perm.size()), 1);
    file->AddMemberAndTakeOwnership(member);
  }
  file->CloseFile(&status);
  delete file;
}

}  // namespace

bool XferIdentity(KwDefTable* defs, int year, int* account, int* memberId, int* stamp,
                  unsigned char* fixed, int withThirdAddress) {
  InitFixedRec();
  g_withThirdAddress = withThirdAddress;
  std::span<const unsigned char> kw = StepBytes(defs, FillIdentification);

  char key[256];
  GetField(FIELD_KEY, key);
  ChooseAccount(key, year, account, stamp);

  PutI32(fixed + fixed_rec::ACCOUNT, *account);
  PutU16(fixed + fixed_rec::FORMAT, RECORD_FORMAT);
  PutI32(fixed + fixed_rec::STAMP, *stamp);
  PutU32(fixed + fixed_rec::RESERVED_120, fixed_rec::RESERVED_120_VALUE);
  PutI32(fixed + fixed_rec::TRANSFER_TIME, QvTime32());
  PutU32(fixed + fixed_rec::RESERVED_112, 0);
  std::vector<unsigned char> perm = PermanentRecord(fixed, kw);

  if (g_pCQvDb == nullptr) return false;
  int status = 0;
  CQvDbRec* rec = g_pCQvDb->orphanMakeNewQvDbRec(*account, *account, 1,
                                                  static_cast<unsigned long>(*stamp), year, "", &status);
  if (rec == nullptr || status == STATUS_NO_RECORD) return false;
  CommitDbRecord(rec, *account, *stamp, fixed);

  if (g_pCFamFileMgr != nullptr) {
    WritePermanentRecord(rec, *account, year, year, perm);
    WritePermanentRecord(rec, *account, year, year + 1, perm);
  }
  *memberId = *account;
  return true;
}
