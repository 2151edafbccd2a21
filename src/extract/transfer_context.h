// The caches a transfer builds and keeps for its length, gathered in one structure: the
// loader's buffered reading and line lengths, the fields that can read as text, the client
// steps' store, the GIFI table and the account table. Each part is filled and freed by the
// code named beside it; Xfer_T2 resets the whole at the start and at the end of a run.
#ifndef EXTRACT_TRANSFER_CONTEXT_H
#define EXTRACT_TRANSFER_CONTEXT_H

#include <cstdint>

struct AccountTable;
class BufferedSource;
class GifiTable;
class JurFields;
class TableMgr;
class XferProg;

// The per-client bits of the fields that can read as text (text_bits.cpp).
struct TextBitsCache {
  uint64_t* bits = nullptr;          // the current client's bits, by field number
  uint64_t* ruleBits = nullptr;      // the fields the converter may rewrite
  unsigned words = 0;                // words of each bit set
  unsigned fields = 0;               // fields covered: 0 to fields - 1
  unsigned* positionField = nullptr; // field of each 1-based line position, 0 for none
  unsigned positions = 0;            // entries of positionField
  const XferProg* marked = nullptr;  // the converter whose marks ruleBits holds
};

struct TransferContext {
  // The loader (loader.cpp): its buffered reading of the file after the header; the
  // length of each text the field index designates (CLT_FIELD_IDX_SIZE entries, held in
  // the index's allocation after its entries), so that a field read need not measure its
  // text; the highest index entry set since the last clear.
  BufferedSource* source = nullptr;
  uint8_t* lineLen = nullptr;
  unsigned highestIdx = 0;
  TextBitsCache textBits;
  // The client steps' store (driver/step_bytes.cpp): emptied between steps, made anew
  // only for other definitions (storeSerial is their KwDefTable::Serial).
  TableMgr* store = nullptr;
  unsigned storeSerial = 0;
  // The buffer the steps' records are serialized into, kept from step to step (malloc'd,
  // stepBufferSize bytes); a step's bytes stay in it until the next step.
  unsigned char* stepBuffer = nullptr;
  unsigned stepBufferSize = 0;
  // The GIFI table (mapping/gifi.cpp): each load clears what the previous client left.
  GifiTable* gifi = nullptr;
  // The accounts the run was given and those it made (driver/account_table.cpp).
  AccountTable* accounts = nullptr;
  // The final pass's family rows (mapping/final_pass_families.cpp), one set a family,
  // made at their first use in the run.
  JurFields** families = nullptr;
  // The year tables of group 20840 (mapping/year_balances.cpp), likewise.
  JurFields** yearTables = nullptr;
};

// The context of the transfer that runs (one at a time, on the caller's thread).
TransferContext& Transfer();

#endif  // EXTRACT_TRANSFER_CONTEXT_H
