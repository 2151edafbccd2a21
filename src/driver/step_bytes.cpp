// The store-to-bytes path shared by the three client steps, with the one store they reuse.
#include "driver/step_bytes.h"

#include "extract/transfer_context.h"
#include "record/kw_def_table.h"
#include "record/kw_record.h"
#include "store/table_mgr.h"

namespace {

// Making and tearing down a store costs more than emptying one, and each step of every
// client needs one: the store is kept in the transfer's context, for the definitions it
// was made from only.
TableMgr& EmptyStore(KwDefTable& defs) {
  TransferContext& context = Transfer();
  if (context.store != nullptr && context.storeSerial == defs.Serial()) {
    context.store->Reset();
  } else {
    delete context.store;
    context.store = new TableMgr(defs.GroupKeywords());
    context.storeSerial = defs.Serial();
  }
  return *context.store;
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
  TransferContext& context = Transfer();
  delete context.store;
  context.store = nullptr;
  context.storeSerial = 0;
}
