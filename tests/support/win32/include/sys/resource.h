// Windows has no resource limits: see posix_shims.h.
#include "posix_shims.h"
