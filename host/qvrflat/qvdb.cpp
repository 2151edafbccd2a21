// The client database: records made by orphanMakeNewQvDbRec and committed as client
// rows, and the file directory's check for a family file.
#include <cstring>

#include "qvrflat/fam_store.h"
#include "qvrflat/host_db.h"
#include "qvrflat/qvrflat.h"
#include "qvrflat/sql_statement.h"
#include "qvrflat/status.h"
#include "qvrflat/write_scope.h"

namespace {
bool g_failRecordCreation = false;  // test hook, see QvHost_FailRecordCreation
}  // namespace

extern "C" void QvHost_FailRecordCreation(int on) { g_failRecordCreation = on != 0; }

CQvDbRec::CQvDbRec(long account, long account2, unsigned kind, unsigned long stamp, int year)
    : m_lAccount(account), m_iYear(year) {
  std::memset(&m_rec, 0, sizeof m_rec);
  m_rec.m_lAcct = static_cast<int32_t>(account);
  m_rec.m_lKind = static_cast<int32_t>(kind);
  m_rec.m_lAcct2 = static_cast<int32_t>(account2);
  m_rec.m_lYear = year;
  m_rec.m_lStamp = static_cast<int32_t>(stamp);
}

const QvDbRec_t& CQvDbRec::GetQvDbRec() const { return m_rec; }

void CQvDbRec::SetQvDbRec(const QvDbRec_t* rec, int) {
  if (rec != nullptr) m_rec = *rec;
}

CQvDb::CQvDb() = default;
CQvDb::~CQvDb() = default;

CQvDbRec* CQvDb::orphanMakeNewQvDbRec(long account, long account2, unsigned kind,
                                      unsigned long stamp, int year, const char*, int* status) {
  if (HostDb() == nullptr || g_failRecordCreation) {
    SetStatus(status, QVDB_ERROR);
    return nullptr;
  }
  m_pCurrent = std::make_unique<CQvDbRec>(account, account2, kind, stamp, year);
  SetStatus(status, QVDB_OK);
  return m_pCurrent.get();
}

int CQvDb::Commit(CQvDbRec* rec, bool, int* status) {
  int result = QVDB_ERROR;
  if (rec != nullptr) {
    unsigned char bytes[QVDBREC_SIZE];
    EncodeQvDbRec(rec->GetQvDbRec(), bytes);
    WriteScope scope;
    SqlStatement q(
        "INSERT INTO client(account, stamp, year, qvdbrec) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(account) DO UPDATE SET stamp = excluded.stamp, year = excluded.year, "
        "qvdbrec = excluded.qvdbrec");
    q.BindInt(1, rec->Account()).BindInt(2, rec->GetQvDbRec().m_lStamp);
    q.BindInt(3, rec->GetQvDbRec().m_lYear).BindBlob(4, bytes, QVDBREC_SIZE);
    if (!scope.Ok() || !q.Run()) scope.Fail();
    if (scope.Commit()) result = QVDB_OK;
  }
  SetStatus(status, result);
  return result;
}

CQVFileDir::~CQVFileDir() = default;

namespace {

constexpr int RETURN_RECORD = 23;  // the year's own return; record 22 may be carried forward

bool IsReturnRecord(void* found, const StoredRecord& rec) {
  if (rec.record == RETURN_RECORD && rec.length > 0) *static_cast<bool*>(found) = true;
  return true;
}

}  // namespace

bool CQVFileDir::CheckAcct(long account, int year) {
  // A family file alone does not make the year taken: the run that transferred the year
  // before made this year's file too, with the carried-forward permanent record and
  // record 22, for this year's return to be added to.
  bool exists = false;
  if (!FamilyFileExists(account, year, &exists) || !exists) return false;
  bool found = false;
  return ReadMemberRecords(account, year, IsReturnRecord, &found) && found;
}
