// XferT2_GetVersion: the library's version, the project version the build passes in
// (the same number gives the shared library's SONAME and the installed package files).
#include "qvrxfrt2.h"

#ifndef QV_VERSION
#error "the build defines QV_VERSION, the project version"
#endif

extern "C" const char* XferT2_GetVersion(void) { return QV_VERSION; }
