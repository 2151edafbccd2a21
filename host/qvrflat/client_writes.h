// The writes of one client, kept as a list until the writer stores them: each entry
// holds what its SQL needs (numbers, the record's bytes, a caller's text and values).
#ifndef QVRFLAT_CLIENT_WRITES_H
#define QVRFLAT_CLIENT_WRITES_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A member record's bytes as a write carries them: shared with the family files kept in
// memory, which read them until the write is stored, so they are held once.
using SharedRecordBytes = std::shared_ptr<const std::vector<unsigned char>>;

enum class WriteKind {
  kFamilyFile,        // the family_file row (account, year), kept when present
  kMemberRecord,      // one member record's bytes (account, year, memberId, record)
  kDeleteFamilyFile,  // the row of (account, year) and its member records
  kMoveFamilyFiles,   // every file of account to the account in `other`
  kClientRow,         // the client row: account, stamp in `other`, year, QvDbRec_t bytes
  kSql,               // a caller's statement, with its values bound as texts
};

// A caller's statement with its values, bound as texts.
struct CallerSql {
  std::string sql;                  // the statement
  bool keep = false;                // a fixed text, kept prepared for the next client
  std::vector<std::string> values;  // ?1, ?2, ... as texts
  std::vector<bool> isNull;         // which values are NULL instead
};

// A write is held from its client's end until its group is committed, for a few groups
// of clients at a time: the rare caller's statement is held apart to keep it small.
struct WriteOp {
  WriteKind kind = WriteKind::kSql;
  long account = 0;
  long other = 0;  // the new account of a move, the stamp of a client row
  int year = 0;
  int32_t memberId = 0;
  int record = 0;
  std::vector<unsigned char> data;  // the client row's bytes
  SharedRecordBytes bytes;          // kMemberRecord: the record's bytes, null for none
  std::unique_ptr<CallerSql> caller;  // kSql: the statement
};

// One client's writes, numbered by the QvHost_EndClient call that ended them (from 1 after
// QvHost_Open).
struct ClientWrites {
  long seq = 0;
  std::vector<WriteOp> ops;
};

// Runs one write on the calling thread's connection; false (logged) when it failed.
bool RunWrite(const WriteOp& op);

#endif  // QVRFLAT_CLIENT_WRITES_H
