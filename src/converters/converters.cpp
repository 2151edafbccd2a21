// The factories through which the loader creates the converter named by the
// extraction file's header.
#include "converters/converters.h"

#include <new>

#include "converters/xfer_ct2.h"
#include "converters/xfer_pf2.h"
#include "converters/xfer_tp2.h"

XferProg* NewXferTP2() { return new (std::nothrow) XferTP2(); }
XferProg* NewXferCT2() { return new (std::nothrow) XferCT2(); }
XferProg* NewXferPF2() { return new (std::nothrow) XferPF2(); }
