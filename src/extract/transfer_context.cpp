// The one transfer context of the process: a fixed place, so that the hot paths reach
// their caches as directly as they would variables of their own.
#include "extract/transfer_context.h"

namespace {
TransferContext g_transfer;
}  // namespace

TransferContext& Transfer() { return g_transfer; }
