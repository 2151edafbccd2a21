// KwRecord: serializes a filled keyword value store into the host's keyword record bytes,
// each value formatted by its keyword's definition. Also the error log line of the record
// code, and (through value_text.h) PackCodeText for the mapping.
#ifndef RECORD_KW_RECORD_H
#define RECORD_KW_RECORD_H

#include "qvrflat/accum.h"
#include "record/value_text.h"

class KwDefTable;
class RecordBuf;
class TableMgr;

// The record bytes accumulate in the Accum part, owned by the KwRecord, which the
// serializer fills through AddData alone; the caller reads them (m_pData, m_nLen).
class KwRecord : public Accum {
 public:
  // Neither the store nor the definitions are owned; both must outlive Serialize.
  KwRecord(TableMgr& store, KwDefTable& defs);
  // The same, appending into buffer (size bytes from malloc, empty, owned by the record
  // from now on) instead of a new one; a null buffer gets a new one.
  KwRecord(TableMgr& store, KwDefTable& defs, unsigned char* buffer, unsigned size);

  // Hands the bytes' buffer (m_nSize bytes from malloc) to the caller, who frees it; the
  // record is left with none.
  unsigned char* TakeBuffer();

  // Appends the store's groups in ascending keyword order. False when memory runs out;
  // what was appended until then stays. Keywords without a definition or outside their
  // instance's group are logged and written with empty texts.
  bool Serialize();

 private:
  // Appends the bytes built so far to the Accum and empties bytes; false when that fails.
  bool HandOver(RecordBuf& bytes);

  TableMgr& m_store;   // the values
  KwDefTable& m_defs;  // their definitions
};

// Writes "\nERROR <text> \n" to the log.
void LogError(const char* text);

#endif  // RECORD_KW_RECORD_H
