// The C runtime's heap gives its unused memory back on _heapmin.
#include "freed_memory.h"

#include <malloc.h>

namespace xfert2 {

void ReleaseFreedMemory() { _heapmin(); }

}  // namespace xfert2
