// Family files: one account's members of one year, read whole by Load and stored by
// CloseFile, Flush or a member's Commit into the client's transaction.
#include "qvrflat/fam_store.h"
#include "qvrflat/qvrflat.h"
#include "qvrflat/status.h"
#include "qvrflat/write_scope.h"

CFam::~CFam() = default;
int CFam::GetFamClassType() { return 0; }
long CFam::GetAccount() { return 0; }
int CFam::GetYear() { return 0; }
int CFam::GetMemberCount() { return 0; }
bool CFam::IsOpen() { return false; }
bool CFam::IsDirty() { return false; }
bool CFam::Flush(int* status) {
  SetStatus(status, QVDB_ERROR);
  return false;
}
bool CFam::CloseFile(int* status) {
  SetStatus(status, QVDB_ERROR);
  return false;
}

CFamFile::CFamFile(long account, int year) : m_lAccount(account), m_iYear(year) {}
CFamFile::~CFamFile() = default;

namespace {

// Load's callback: each stored record goes to the member of its identifier, made when
// the first record of that member is read. Unknown record numbers are skipped.
struct LoadContext {
  CFamFile* file;
  int year;
  std::vector<std::unique_ptr<CFamMemAllData>>* members;
};

}  // namespace

bool CFamFile::Load(long account, int year, bool, int* status) {
  m_lAccount = account;
  m_iYear = year;
  m_members.clear();
  m_bLoaded = false;
  bool exists = false;
  if (!FamilyFileExists(account, year, &exists)) {
    SetStatus(status, QVDB_ERROR);
    return false;
  }
  if (!exists) {
    SetStatus(status, QVDB_NOT_FOUND);
    return false;
  }
  auto add = [](void* context, const StoredRecord& stored) {
    auto* self = static_cast<CFamFile*>(context);
    CFamMemAllData* member = self->GetMemberById(stored.memberId);
    if (member == nullptr) {
      member = new CFamMemAllData(self, 1);
      member->m_lMemberId = stored.memberId;
      member->m_iYear = self->m_iYear;
      self->m_members.emplace_back(member);
    }
    CMemRec* rec = member->RecordByNumber(stored.record);
    if (rec == nullptr) return true;
    if (!rec->Replace(stored.data, stored.length)) return false;
    rec->MarkStored();
    return true;
  };
  if (!ReadMemberRecords(account, year, add, this)) {
    m_members.clear();
    SetStatus(status, QVDB_ERROR);
    return false;
  }
  m_bLoaded = true;
  SetStatus(status, QVDB_OK);
  return true;
}

bool CFamFile::InitializeFromFile(bool) {
  if (m_bLoaded) return true;
  // Load replaces what the object holds, so members given to it before its file was read
  // are put back afterwards, replacing stored members of the same identifier.
  std::vector<std::unique_ptr<CFamMemAllData>> held = std::move(m_members);
  m_members.clear();
  Load(m_lAccount, m_iYear, true, nullptr);
  for (auto& member : held) AddMemberAndTakeOwnership(member.release());
  return m_bLoaded;
}

CFamMemAllData* CFamFile::GetMemberById(long account) {
  for (auto& member : m_members)
    if (member->GetMemberId() == account) return member.get();
  return nullptr;
}

void CFamFile::AddMemberAndTakeOwnership(CFamMemAllData* member) {
  if (member == nullptr) return;
  member->m_pFile = this;
  for (auto& held : m_members) {
    if (held.get() == member) return;
    if (held->GetMemberId() == member->GetMemberId()) {
      // The stored rows of the member it replaces are overwritten, so every record of
      // the new member is stored, empty ones too.
      for (int record : CFamMemAllData::kRecordNumbers) member->RecordByNumber(record)->MarkDirty();
      held.reset(member);
      return;
    }
  }
  m_members.emplace_back(member);
}

bool CFamFile::HasChanges() const {
  for (const auto& member : m_members)
    if (member->IsDirty()) return true;
  return false;
}

bool CFamFile::StoreChanges(const CFamMemAllData* only, int* status) {
  WriteScope scope;
  if (!scope.Ok() || !StoreFamilyFile(m_lAccount, m_iYear)) scope.Fail();
  for (const auto& member : m_members) {
    if (!scope.Ok()) break;
    if (only != nullptr && member.get() != only) continue;
    for (int number : CFamMemAllData::kRecordNumbers) {
      const CMemRec* rec = member->RecordByNumber(number);
      if (!rec->IsDirty()) continue;
      if (!StoreMemberRecord(m_lAccount, m_iYear, member->GetMemberId(), number, rec->Data(),
                             rec->DataLength())) {
        scope.Fail();
        break;
      }
    }
  }
  if (!scope.Commit()) {
    SetStatus(status, QVDB_ERROR);
    return false;
  }
  for (auto& member : m_members) {
    if (only != nullptr && member.get() != only) continue;
    for (int number : CFamMemAllData::kRecordNumbers) member->RecordByNumber(number)->MarkStored();
  }
  SetStatus(status, QVDB_OK);
  return true;
}

CFamFileDB::CFamFileDB(long account, int year) : CFamFile(account, year) {}
CFamFileDB::~CFamFileDB() = default;
int CFamFileDB::GetFamClassType() { return FAMFILE_DB; }
long CFamFileDB::GetAccount() { return m_lAccount; }
int CFamFileDB::GetYear() { return m_iYear; }
int CFamFileDB::GetMemberCount() { return static_cast<int>(m_members.size()); }
bool CFamFileDB::IsOpen() { return m_bOpen; }
bool CFamFileDB::IsDirty() { return HasChanges(); }

bool CFamFileDB::Flush(int* status) {
  if (!m_bOpen) {
    SetStatus(status, QVDB_ERROR);
    return false;
  }
  return StoreChanges(nullptr, status);
}

bool CFamFileDB::CloseFile(int* status) {
  if (!m_bOpen) {
    SetStatus(status, QVDB_OK);
    return true;
  }
  bool stored = StoreChanges(nullptr, status);
  m_bOpen = false;
  return stored;
}

void CFamFileDB::ReleaseFile() { delete this; }
