// The store-to-bytes path shared by the three client steps, with the one store they reuse.
#include "driver/step_bytes.h"

#include <cstdlib>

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

// The record is serialized into the buffer of the previous step and the buffer taken back,
// so a step neither allocates its record's room nor copies the bytes out of it.
std::span<const unsigned char> StepBytes(KwDefTable* defs, void (*fill)(TableMgr* store)) {
  TableMgr& store = EmptyStore(*defs);
  fill(&store);
  TransferContext& context = Transfer();
  KwRecord record(store, *defs, context.stepBuffer, context.stepBufferSize);
  context.stepBuffer = nullptr;  // the record owns it until it is taken back
  record.Serialize();
  unsigned length = record.m_nLen;
  context.stepBufferSize = record.m_nSize;
  context.stepBuffer = record.TakeBuffer();
  if (context.stepBuffer == nullptr) return {};
  return {context.stepBuffer, length};
}

void ReleaseStepStore() {
  TransferContext& context = Transfer();
  delete context.store;
  context.store = nullptr;
  context.storeSerial = 0;
  std::free(context.stepBuffer);
  context.stepBuffer = nullptr;
  context.stepBufferSize = 0;
}
