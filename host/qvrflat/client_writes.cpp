// The SQL of each kind of client write.
#include "qvrflat/client_writes.h"

#include "qvrflat/fam_sql.h"
#include "qvrflat/sql_statement.h"

namespace {

// Executes queued client writes. RunWrite picks the SQL by the entry's kind: the family-file kinds
// go to the functions of fam_sql.h, the other two to the helpers above it. The outcome comes back
// as a bool, and the group writer skips the rest of a client's writes at the first false.
bool RunClientRow(const WriteOp& op) {
  SqlStatement q(
      "INSERT INTO client(account, stamp, year, qvdbrec) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(account) DO UPDATE SET stamp = excluded.stamp, year = excluded.year, "
      "qvdbrec = excluded.qvdbrec");
  q.BindInt(1, op.account).BindInt(2, op.other).BindInt(3, op.year);
  return q.BindBlob(4, op.data.data(), static_cast<unsigned>(op.data.size())).Run();
}

bool RunCallerSql(const CallerSql& c) {
  SqlStatement q(c.sql.c_str(), c.keep ? SqlStatement::Reuse::kKeep : SqlStatement::Reuse::kOnce);
  // isNull is read at the same index as values, so it must be at least as long. SQLite numbers
  // parameters from 1, so values[0] is bound to ?1.
  for (size_t i = 0; i < c.values.size(); ++i)
    q.BindText(static_cast<int>(i + 1), c.isNull[i] ? nullptr : c.values[i].c_str());
  return q.Run();
}

}  // namespace

bool RunWrite(const WriteOp& op) {
  switch (op.kind) {
    case WriteKind::kFamilyFile:
      return SqlStoreFamilyFile(op.account, op.year);
    case WriteKind::kMemberRecord:
      // A null bytes pointer and an empty vector both reach the SQL as null data with length 0.
      return SqlStoreMemberRecord(op.account, op.year, op.memberId, op.record,
                                  op.bytes && !op.bytes->empty() ? op.bytes->data() : nullptr,
                                  op.bytes ? static_cast<unsigned>(op.bytes->size()) : 0);
    case WriteKind::kDeleteFamilyFile:
      return SqlDeleteFamilyFile(op.account, op.year);
    case WriteKind::kMoveFamilyFiles:
      return SqlMoveFamilyFiles(op.account, op.other);
    case WriteKind::kClientRow:
      return RunClientRow(op);
    case WriteKind::kSql:
      return op.caller != nullptr && RunCallerSql(*op.caller);
  }
  return false;
}
