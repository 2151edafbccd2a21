// glibc keeps freed pages inside its heaps until malloc_trim; another C library gives
// back what it gives back on its own.
#include "freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace xfert2 {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace xfert2
