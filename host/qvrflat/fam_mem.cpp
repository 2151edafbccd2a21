// Family members: the base class's operations hold nothing; CFamMemAllData keeps the
// permanent record and member records 22 and 23 in memory.
#include <cstdint>

#include "qvrflat/qvrflat.h"

// Holds a member's three records and tracks which of them still have to be stored. Edits only
// change memory and set dirty marks; Commit, or a store of the whole file, passes the dirty
// records on through CFamFile::StoreChanges, which then marks them stored. Members work without a
// file too, but then have no household id and cannot commit.
CFamMem::~CFamMem() = default;
bool CFamMem::Init(CQvDbRec*, int) { return false; }
int CFamMem::GetFamMemClassType() { return 0; }
void CFamMem::Clear() {}
void CFamMem::CleanUp() {}
bool CFamMem::CopyFrom(const CFamMem*) { return false; }
long CFamMem::GetHHId() { return 0; }
bool CFamMem::Commit() { return false; }
bool CFamMem::ChangeAcct(long) { return false; }
bool CFamMem::Renumber(long) { return false; }
void CFamMem::SetActive(bool) {}
bool CFamMem::IsDirty() { return false; }

CFamMemAllData::CFamMemAllData(CFamFile* file, int) : m_pFile(file) {}

CFamMemAllData::~CFamMemAllData() = default;

bool CFamMemAllData::Init(CQvDbRec* rec, int year) {
  if (rec == nullptr) return false;
  m_lMemberId = static_cast<int32_t>(rec->Account());
  m_iYear = year;
  return true;
}

int CFamMemAllData::GetFamMemClassType() { return FAMMEM_ALLDATA; }

// Record 0 is refused here although RecordByNumber knows it, so callers of GetRec reach only 22
// and 23; other numbers give null as well.
CMemRec* CFamMemAllData::GetRec(int record, int, bool) {
  return record == 0 ? nullptr : RecordByNumber(record);
}

const CMemRec* CFamMemAllData::RecordByNumber(int record) const {
  switch (record) {
    case 0: return &m_perm;
    case 22: return &m_rec22;
    case 23: return &m_rec23;
    default: return nullptr;
  }
}

void CFamMemAllData::Clear() {
  for (int record : kRecordNumbers) {
    RecordByNumber(record)->Replace(nullptr, 0);
    // The emptied record must be dirty, or StoreChanges would skip it and the old bytes would
    // remain in the database.
    RecordByNumber(record)->MarkDirty();
  }
}

void CFamMemAllData::CleanUp() {
  for (int record : kRecordNumbers) RecordByNumber(record)->ShrinkToFit();
}

bool CFamMemAllData::CopyFrom(const CFamMem* other) {
  const CFamMemAllData* from = dynamic_cast<const CFamMemAllData*>(other);
  if (from == nullptr) return false;
  // Copying onto itself would replace each record from its own buffer, so it ends here, with the
  // dirty marks unchanged.
  if (from == this) return true;
  for (int record : kRecordNumbers) {
    const CMemRec* in = from->RecordByNumber(record);
    CMemRec* out = RecordByNumber(record);
    if (!out->Replace(in->Data(), in->DataLength())) return false;
    out->MarkDirty();
  }
  return true;
}

long CFamMemAllData::GetHHId() { return m_pFile != nullptr ? m_pFile->GetAccount() : 0; }

// Passing this limits the store to this member; changes in the file's other members stay dirty.
bool CFamMemAllData::Commit() {
  int status = QVDB_OK;
  return m_pFile != nullptr && m_pFile->StoreChanges(this, &status);
}

bool CFamMemAllData::ChangeAcct(long) { return false; }

bool CFamMemAllData::Renumber(long memberId) {
  // Checked before the cast: where long has 64 bits, 2147483648 would not fit the 32-bit
  // identifier.
  if (memberId < INT32_MIN || memberId > INT32_MAX) return false;
  m_lMemberId = static_cast<int32_t>(memberId);
  // Stored under the new identifier at the next store; rows under the old one stay.
  for (int record : kRecordNumbers)
    if (RecordByNumber(record)->DataLength() > 0) RecordByNumber(record)->MarkDirty();
  return true;
}

void CFamMemAllData::SetActive(bool active) { m_bActive = active; }

bool CFamMemAllData::IsDirty() {
  return m_perm.IsDirty() || m_rec22.IsDirty() || m_rec23.IsDirty();
}
