// The SQL of the family files. Each function prepares its statement with bound
// parameters; a failure is logged by SqlStatement and answered with false.
#include "qvrflat/fam_sql.h"

#include "qvrflat/sql_statement.h"

// Reads and writes the family_file and member_record tables directly, without looking at the files
// kept in memory. The reads serve fam_cache.cpp, which lays newer writes over their results; the
// writes are run later by RunWrite, inside the group writer's transaction. Deleting and moving
// take two statements each, so they rely on that transaction to take effect together or not at
// all.
bool SqlFamilyFileExists(long account, int year, bool* exists) {
  SqlStatement q("SELECT 1 FROM family_file WHERE account = ?1 AND year = ?2");
  q.BindInt(1, account).BindInt(2, year);
  *exists = q.StepRow();
  // StepRow gives false both for a missing row and for an error; Ok tells them apart, so *exists
  // counts only when this returns true.
  return q.Ok();
}

bool SqlReadMemberRecords(long account, int year, StoredRecordFn fn, void* context) {
  SqlStatement q(
      "SELECT member_id, record, data FROM member_record WHERE account = ?1 AND year = ?2 "
      "ORDER BY member_id, record");
  q.BindInt(1, account).BindInt(2, year);
  while (q.StepRow()) {
    StoredRecord rec;
    rec.memberId = static_cast<int32_t>(q.ColumnInt(0));
    rec.record = static_cast<int>(q.ColumnInt(1));
    rec.data = q.ColumnBlob(2, &rec.length);
    // A callback's refusal ends the read with false, just as a database error does; rows already
    // handed over are not taken back.
    if (!fn(context, rec)) return false;
  }
  return q.Ok();
}

bool SqlStoreFamilyFile(long account, int year) {
  // A row already there is left alone and still counts as success, so storing the same file twice
  // is harmless.
  SqlStatement q("INSERT OR IGNORE INTO family_file(account, year) VALUES(?1, ?2)");
  return q.BindInt(1, account).BindInt(2, year).Run();
}

bool SqlStoreMemberRecord(long account, int year, int32_t memberId, int record,
                       const unsigned char* data, unsigned length) {
  // An upsert, not INSERT OR REPLACE: columns added by others to the row survive.
  SqlStatement q(
      "INSERT INTO member_record(account, year, member_id, record, data) "
      "VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(account, year, member_id, record) DO UPDATE SET data = excluded.data");
  q.BindInt(1, account).BindInt(2, year).BindInt(3, memberId).BindInt(4, record);
  return q.BindBlob(5, data, length).Run();
}

bool SqlDeleteFamilyFile(long account, int year) {
  SqlStatement records("DELETE FROM member_record WHERE account = ?1 AND year = ?2");
  SqlStatement file("DELETE FROM family_file WHERE account = ?1 AND year = ?2");
  // The second delete runs only if the first succeeded.
  return records.BindInt(1, account).BindInt(2, year).Run() &&
         file.BindInt(1, account).BindInt(2, year).Run();
}

// No year is given, so all the account's files move at once. The new account must not hold the
// same keys already, or the update breaks the uniqueness that the upsert's conflict target
// requires.
bool SqlMoveFamilyFiles(long account, long newAccount) {
  SqlStatement records("UPDATE member_record SET account = ?2 WHERE account = ?1");
  SqlStatement files("UPDATE family_file SET account = ?2 WHERE account = ?1");
  return records.BindInt(1, account).BindInt(2, newAccount).Run() &&
         files.BindInt(1, account).BindInt(2, newAccount).Run();
}

bool SqlFamilyFileYearList(long account, std::vector<int>* years) {
  SqlStatement q("SELECT year FROM family_file WHERE account = ?1 ORDER BY year");
  q.BindInt(1, account);
  // Old contents go first, so the list holds only this account's years; after a failure it may be
  // incomplete.
  years->clear();
  while (q.StepRow()) years->push_back(static_cast<int>(q.ColumnInt(0)));
  return q.Ok();
}
