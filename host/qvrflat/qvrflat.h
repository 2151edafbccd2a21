// Stand-in for the host's client-database library: the classes and globals the
// transfer calls, declared as the host declares them, stored into a SQLite file.
//
// Tables (a contract with outside tools; more tables may be added):
//   client(account INTEGER PRIMARY KEY, stamp INTEGER, year INTEGER, qvdbrec BLOB)
//   family_file(account INTEGER, year INTEGER, PRIMARY KEY(account, year))
//   member_record(account INTEGER, year INTEGER, member_id INTEGER, record INTEGER,
//                 data BLOB, PRIMARY KEY(account, year, member_id, record))
// member_record.record is 0 for the permanent record, 22 and 23 for the member records.
//
// Durability: all the writes of one client (CQvDb::Commit, CloseFile, Flush, and the
// manager's deletes and renames) go into one SQLite transaction, begun by the first of
// them. The host ends it after each client with QvHost_EndClient, which commits it whole
// or, when any write of it failed, rolls all of it back. QvHost_Close rolls back what was
// not ended, so a client is stored whole or not at all.
//
// Status values written through the int* arguments (a null status pointer is allowed):
#ifndef QVRFLAT_QVRFLAT_H
#define QVRFLAT_QVRFLAT_H

#include <cstdint>
#include <memory>
#include <vector>

#include "qvrflat/accum.h"
#include "qvrflat/qvdbrec.h"
#include "qvhost.h"  // the host's C calls: open, end a client, close

constexpr int QVDB_OK = 0;         // done
constexpr int QVDB_NOT_FOUND = 1;  // no such family file (Load, OpenFamFile)
constexpr int QVDB_ERROR = 5;      // database closed or failing, or a record not made

class CFamFile;

// One client's database record, made by CQvDb::orphanMakeNewQvDbRec.
class CQvDbRec {
 public:
  // All fields zero except account, kind, account2, year and stamp.
  CQvDbRec(long account, long account2, unsigned kind, unsigned long stamp, int year);
  const QvDbRec_t& GetQvDbRec() const;          // the caller copies it
  void SetQvDbRec(const QvDbRec_t* rec, int);   // (copy, -1): takes a changed copy; null ignored
  long Account() const { return m_lAccount; }   // the account it was made for (client row key)
  int Year() const { return m_iYear; }

 private:
  QvDbRec_t m_rec;    // the record's fields
  long m_lAccount;    // account number it was made for
  int m_iYear;        // taxation year it was made for
};

// The client database (g_pCQvDb).
class CQvDb {
 public:
  CQvDb();
  virtual ~CQvDb();
  // (account, account, 1, stamp, year, "", &status). Returns a fresh record (status 0),
  // also for an account that already has a client row, which its Commit then replaces.
  // Null with status 5 when the database is closed or record creation is made to fail
  // (QvHost_FailRecordCreation). The record stays owned by the database and valid until
  // the next call or QvHost_Close.
  virtual CQvDbRec* orphanMakeNewQvDbRec(long account, long account2, unsigned kind,
                                         unsigned long stamp, int year,
                                         const char* text, int* status);
  // Stores the record's bytes as the client row of rec->Account() (stamp and year from
  // its fields), replacing an earlier row. Returns and sets status: 0 when stored, 5 on a
  // null record or a database error (logged). The flag is ignored.
  virtual int Commit(CQvDbRec* rec, bool flag, int* status);

 private:
  std::unique_ptr<CQvDbRec> m_pCurrent;  // the last record made
};

// The file directory (g_pCQVFileDir, may be null).
class CQVFileDir {
 public:
  virtual ~CQVFileDir();                           // slot 1
  // slot 2: true when the account already holds that year's own return: a family file
  // of the year with a member record 23 (false on a database error, which is logged).
  virtual bool CheckAcct(long account, int year);
};

// A member record (22, 23) of a family member: an owned copy of its bytes, written to the
// database by the family file's CloseFile when it changed.
class CMemRec {
 public:
  CMemRec() = default;
  virtual ~CMemRec();                                                             // slot 1
  CMemRec(const CMemRec&) = delete;
  CMemRec& operator=(const CMemRec&) = delete;
  // slot 2: copies min(held, capacity) bytes into buffer and sets *length to the number
  // of bytes the record HOLDS. True when the whole record fit. False when capacity is too
  // small (the caller grows its buffer to *length bytes and reads again; buffer may be
  // null with capacity 0 to ask for the length) or length is null. A record never
  // written holds 0 bytes.
  virtual bool ReadData(void* buffer, unsigned capacity, unsigned* length, int);
  // slot 3: replaces the record's bytes with the length bytes at buffer. False, record
  // unchanged, when memory runs out or buffer is null with length > 0.
  virtual bool WriteData(const void* buffer, unsigned length, int);
  unsigned DataLength() const { return m_nLength; }  // bytes the record holds now
  const unsigned char* Data() const { return m_nLength > 0 ? m_pData : nullptr; }  // those bytes
  bool IsDirty() const { return m_bDirty; }          // changed since loaded or stored

 private:
  friend class CFamFile;
  friend class CFamMemAllData;
  bool Replace(const void* buffer, unsigned length);  // WriteData without the dirty mark
  void ShrinkToFit();                                 // gives back memory beyond the bytes held
  void MarkStored() { m_bDirty = false; }
  void MarkDirty() { m_bDirty = true; }

  unsigned char* m_pData = nullptr;  // owned copy of the record's bytes
  unsigned m_nLength = 0;            // bytes in m_pData
  unsigned m_nCapacity = 0;          // bytes allocated for m_pData
  bool m_bDirty = false;             // written since it was loaded or stored
};

// The permanent record (record 0) of a family member.
class CMemRecPerm : public CMemRec {
 public:
  ~CMemRecPerm() override;
  unsigned m_nDataLen() const { return DataLength(); }  // bytes held (compared with 150)
};

// A family member.
class CFamMem {
 public:
  virtual ~CFamMem();                                  // slot 1
  virtual bool Init(CQvDbRec* rec, int year);          // slot 2
  virtual int GetFamMemClassType();                    // slot 3
  virtual void Clear();                                // slot 4
  virtual void CleanUp();                              // slot 5
  virtual bool CopyFrom(const CFamMem* other);         // slot 6
  virtual long GetHHId();                              // slot 7
  virtual bool Commit();                               // slot 8
  virtual bool ChangeAcct(long account);               // slot 9
  virtual bool Renumber(long memberId);                // slot 10
  virtual void SetActive(bool active);                 // slot 11
  virtual bool IsDirty();                              // slot 12
};

constexpr int FAMMEM_ALLDATA = 1;  // GetFamMemClassType of CFamMemAllData

// A family member with all its records in memory. Owned by whoever made it until it is
// given to a family file with AddMemberAndTakeOwnership.
class CFamMemAllData : public CFamMem {
 public:
  CFamMemAllData(CFamFile* file, int);
  ~CFamMemAllData() override;
  // The member identifier becomes rec->Account(), the year the given one; false for a
  // null record.
  bool Init(CQvDbRec* rec, int year) override;
  int GetFamMemClassType() override;            // FAMMEM_ALLDATA
  void Clear() override;                        // every record becomes empty (stored at CloseFile)
  void CleanUp() override;                      // gives back spare memory of the records
  bool CopyFrom(const CFamMem* other) override; // copies another CFamMemAllData's records
  long GetHHId() override;                      // the account of its family file (0 without one)
  bool Commit() override;                       // stores its changed records now, through its file
  bool ChangeAcct(long account) override;       // false: a member stays in its family file
  bool Renumber(long memberId) override;        // new identifier; every record is stored anew
  void SetActive(bool active) override;
  bool IsDirty() override;                      // a record changed since loaded or stored

  CMemRecPerm* GetPermRec() { return &m_perm; }
  // Member record 22 or 23 (empty when never written), null for other numbers. The
  // other two arguments are accepted and ignored.
  CMemRec* GetRec(int record, int, bool);
  int32_t GetMemberId() const { return m_lMemberId; }
  int GetYear() const { return m_iYear; }
  bool IsActive() const { return m_bActive; }

 private:
  friend class CFamFile;
  // The numbers of the records a member holds, as member_record.record stores them.
  static constexpr int kRecordNumbers[3] = {0, 22, 23};
  const CMemRec* RecordByNumber(int record) const;  // null for a number not in kRecordNumbers
  CMemRec* RecordByNumber(int record) {
    return const_cast<CMemRec*>(static_cast<const CFamMemAllData*>(this)->RecordByNumber(record));
  }

  CFamFile* m_pFile;        // the family file it belongs to (not owned)
  int32_t m_lMemberId = 0;  // 32-bit member identifier, copied into record headers
  int m_iYear = 0;          // taxation year
  CMemRecPerm m_perm;       // record 0
  CMemRec m_rec22;          // member record 22
  CMemRec m_rec23;          // member record 23
  bool m_bActive = true;    // member is active
};

// A family file: one account's members for one year.
class CFam {
 public:
  virtual ~CFam();                         // slot 1: deleting destructor (writes nothing)
  virtual int GetFamClassType();           // slot 2
  virtual long GetAccount();               // slot 3
  virtual int GetYear();                   // slot 4
  virtual int GetMemberCount();            // slot 5
  virtual bool IsOpen();                   // slot 6
  virtual bool IsDirty();                  // slot 7
  virtual bool Flush(int* status);         // slot 8
  virtual bool CloseFile(int* status);     // slot 9: writes what changed, then closes
};

class CFamFile : public CFam {
 public:
  ~CFamFile() override;
  // True (status 0) when the account's family file of that year exists; its members and
  // records are then read, replacing what the object held, and the object becomes that
  // file. False with status 1 when it does not exist (the object then stands for a new
  // file of that account and year, without members), 5 on a database error.
  bool Load(long account, int year, bool, int* status);
  // Reads the file's members when they are not read yet; true when they are in memory.
  // Members added before are kept (and replace stored ones of their identifier).
  bool InitializeFromFile(bool);
  CFamMemAllData* GetMemberById(long account);  // the member with that identifier, or null
  // The file owns member from here on; a member of the same identifier is replaced.
  // Null is ignored.
  void AddMemberAndTakeOwnership(CFamMemAllData* member);

 protected:
  CFamFile(long account, int year);
  // Stores the family file row and the changed records of every member (or of only that
  // member) in one transaction; false with status 5 when anything fails, and then
  // nothing of it is stored and the records stay marked as changed.
  bool StoreChanges(const CFamMemAllData* only, int* status);
  bool HasChanges() const;

  long m_lAccount;                                        // the file's account
  int m_iYear;                                            // the file's taxation year
  std::vector<std::unique_ptr<CFamMemAllData>> m_members; // owned members
  bool m_bLoaded = false;                                 // members were read
  bool m_bOpen = true;                                    // not closed yet

 private:
  friend class CFamMemAllData;
};

constexpr int FAMFILE_DB = 1;  // GetFamClassType of CFamFileDB

class CFamFileDB : public CFamFile {
 public:
  CFamFileDB(long account, int year);
  ~CFamFileDB() override;
  int GetFamClassType() override;          // FAMFILE_DB
  long GetAccount() override;
  int GetYear() override;
  int GetMemberCount() override;
  bool IsOpen() override;                  // true until CloseFile
  bool IsDirty() override;                 // something changed that is not stored
  bool Flush(int* status) override;        // stores the changes, stays open
  bool CloseFile(int* status) override;    // stores the changes (also the family file row
                                           // of a new file) and closes; status 0 or 5
  void ReleaseFile();   // gives a file from OpenFamFile back and frees it (writes nothing)
};

constexpr int FAMMGR_DB = 1;  // GetMgrClassType of CFamFileMgr_DB

// The family-file manager (g_pCFamFileMgr, may be null). Database errors are logged and
// answered as "none" (false, 0) unless a status says otherwise.
class CFamFileMgr_DB {
 public:
  virtual ~CFamFileMgr_DB();                                  // slot 1
  virtual int GetMgrClassType();                              // slot 2: FAMMGR_DB
  virtual bool IsOpen();                                      // slot 3: the database is open
  virtual int CountFamFiles(long account);                    // slot 4: family files of the account
  virtual bool DeleteFamFile(long account, int year);         // slot 5: the file and its records
  // slot 6: moves every family file of account to newAccount; false when newAccount
  // already has one. Member identifiers are kept.
  virtual bool RenameFamFile(long account, long newAccount);
  virtual bool FamFileExists(long account, int year);         // slot 7
  // slot 8: a new, empty family file object that the caller owns and deletes; nothing
  // is stored until its CloseFile.
  virtual CFamFile* NewFamFile(long account, int year, int);
  virtual bool Flush(int* status);                            // slot 9: nothing is held back; status 0
  virtual int FirstYear(long account);                        // slot 10: earliest year, 0 when none
  virtual int LastYear(long account);                         // slot 11: latest year, 0 when none
  virtual void Reset();                                       // slot 12: nothing is cached; no effect
  // slot 13: that year's family file with its members read (status 0), or null with
  // status 1 when it does not exist, 5 on a database error. Give it back with
  // ReleaseFile after CloseFile.
  virtual CFamFileDB* OpenFamFile(long account, int year, int, int, int, int* status);
};

extern CQvDb* g_pCQvDb;
extern CFamFileMgr_DB* g_pCFamFileMgr;
extern CQVFileDir* g_pCQVFileDir;

extern "C" {
// Test hook: while on is non-zero, orphanMakeNewQvDbRec fails with status 5.
void QvHost_FailRecordCreation(int on);
}

#endif  // QVRFLAT_QVRFLAT_H
