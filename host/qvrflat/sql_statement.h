// Small RAII helpers over the SQLite C API: a prepared statement that binds parameters,
// steps, and logs every failure with the statement's text.
#ifndef QVRFLAT_SQL_STATEMENT_H
#define QVRFLAT_SQL_STATEMENT_H

#include <sqlite3.h>

#include <cstdint>

class SqlStatement {
 public:
  // kKeep: the stand-in's own texts, run again and again; kOnce: a text that is run once
  // (a caller's SQL, a text holding values), never looked up nor kept.
  enum class Reuse { kKeep, kOnce };
  // Prepares sql on the open connection, or takes the statement of the same text kept
  // from before; Ok() is false (logged) when there is none or the text does not prepare.
  explicit SqlStatement(const char* sql, Reuse reuse = Reuse::kKeep);
  // Resets the statement and keeps it for the next SqlStatement of the same text on this
  // connection (a failed one, and one made kOnce, is finalized).
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  bool Ok() const { return m_pStmt != nullptr && !m_bFailed; }
  // Parameters are numbered from 1 (?1, ?2, ...). A failed bind makes Ok() false.
  SqlStatement& BindInt(int index, int64_t value);
  // Binds the text, or NULL for a null pointer.
  SqlStatement& BindText(int index, const char* text);
  // Binds n bytes, also when n is 0 (an empty blob, never NULL).
  SqlStatement& BindBlob(int index, const void* data, unsigned n);

  // One step: true while a row is ready. At the end or on an error (logged, Ok() then
  // false) it returns false.
  bool StepRow();
  // Steps to the end: true when the statement ran without error.
  bool Run();

  int64_t ColumnInt(int column) const;
  // The column's bytes and their count; null with *n 0 for NULL or an empty blob.
  const unsigned char* ColumnBlob(int column, unsigned* n) const;
  bool ColumnIsNull(int column) const;
  const char* ColumnText(int column) const;  // "" for NULL

 private:
  void Fail(const char* what);

  sqlite3_stmt* m_pStmt = nullptr;  // the prepared statement (null when preparing failed)
  const char* m_pSql;               // its text, for the log
  bool m_bKeep;                     // back into the cache after its use
  bool m_bFailed = false;           // a bind or step failed
};

// Runs one statement without parameters or rows; false (logged) on an error.
bool ExecSql(const char* sql, SqlStatement::Reuse reuse = SqlStatement::Reuse::kKeep);

// Finalizes the statements kept for reuse on this thread's connection; each thread calls
// it before its connection closes.
void FinalizeCachedStatements();

#endif  // QVRFLAT_SQL_STATEMENT_H
