// Memory files for the Windows build of xfert2: a temporary file in the user's temporary
// folder that is removed when its last descriptor closes, which is what xfert2 needs of
// one (a file of its own that leaves nothing behind). See posix_calls.cpp.
#ifndef XFERT2_WIN32_SYS_MMAN_H
#define XFERT2_WIN32_SYS_MMAN_H

#define MFD_CLOEXEC 1u

int memfd_create(const char* name, unsigned flags);

#endif  // XFERT2_WIN32_SYS_MMAN_H
