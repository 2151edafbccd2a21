// The store-to-bytes path shared by the three client steps, with the one store they reuse.
#include "driver/step_bytes.h"

#include <memory>

#include "record/kw_def_table.h"
#include "record/kw_record.h"
#include "store/table_mgr.h"

namespace {

// Making and tearing down a store costs more than emptying one, and each step of every
// client needs one: the store is kept, for the definitions it was made from only.
std::unique_ptr<TableMgr> g_pStore;
unsigned g_storeSerial = 0;  // Serial of the definitions g_pStore was made from

TableMgr& EmptyStore(KwDefTable& defs) {
  if (g_pStore != nullptr && g_storeSerial == defs.Serial()) {
    g_pStore->Reset();
  } else {
    g_pStore = std::make_unique<TableMgr>(defs.GroupKeywords());
    g_storeSerial = defs.Serial();
  }
  return *g_pStore;
}

}  // namespace

std::vector<unsigned char> StepBytes(KwDefTable* defs, void (*fill)(TableMgr* store)) {
  TableMgr& store = EmptyStore(*defs);
  fill(&store);
  std::vector<unsigned char> bytes;
  KwRecord record(store, *defs);
  record.Serialize();
  if (record.m_pData != nullptr) bytes.assign(record.m_pData, record.m_pData + record.m_nLen);
  return bytes;
}

void ReleaseStepStore() {
  g_pStore.reset();
  g_storeSerial = 0;
}
