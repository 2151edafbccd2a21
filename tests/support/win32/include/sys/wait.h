// Windows has no wait status to read: see posix_shims.h.
#include "posix_shims.h"
