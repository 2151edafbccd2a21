// The store-to-bytes path shared by the three client steps.
#include "driver/step_bytes.h"

#include "record/kw_record.h"
#include "store/table_mgr.h"

std::vector<unsigned char> StepBytes(KwDefTable* defs, void (*fill)(TableMgr* store)) {
  TableMgr* store = new TableMgr(*defs);
  fill(store);
  std::vector<unsigned char> bytes;
  {
    KwRecord record(*store, *defs);
    record.Serialize();
    if (record.m_pData != nullptr) bytes.assign(record.m_pData, record.m_pData + record.m_nLen);
  }
  delete store;
  return bytes;
}
