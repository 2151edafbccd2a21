// The POSIX calls xfert2 makes that the Windows C library does not have, declared for
// the Windows build (included ahead of each of xfert2's files) and made of Windows calls
// in posix_calls.cpp: the same behaviour, except as noted.
#ifndef XFERT2_WIN32_POSIX_CALLS_H
#define XFERT2_WIN32_POSIX_CALLS_H

#include <sys/stat.h>
#include <sys/types.h>

#ifdef __cplusplus
// Reads at offset without moving the descriptor's offset.
ssize_t pread(int fd, void* buffer, size_t size, off_t offset);
// A new file from the template's XXXXXX, open for reading and writing; it is removed
// when its last descriptor closes (Windows cannot remove an open file, so the caller's
// unlink of it fails harmlessly).
int mkostemp(char* pattern, int flags);
// Windows has no symbolic links that xfert2 would meet: stat.
inline int lstat(const char* path, struct stat* info) { return stat(path, info); }
#endif

#endif  // XFERT2_WIN32_POSIX_CALLS_H
