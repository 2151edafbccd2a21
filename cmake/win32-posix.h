/* The few POSIX names the host stand-ins and xfert2 use that the Windows C library
 * spells otherwise; included ahead of every file of the Windows build. */
#ifndef QV_WIN32_POSIX_H
#define QV_WIN32_POSIX_H

#include <fcntl.h>

/* gmtime_r and localtime_r from the mingw-w64 headers. */
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L
#endif

/* A descriptor that child processes do not inherit. */
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

/* Windows has no FIFOs that could block an open for reading. */
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif

#endif /* QV_WIN32_POSIX_H */
