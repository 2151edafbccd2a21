// The POSIX calls some tests use, for the Windows build of the tests. setenv, unsetenv
// and pipe do what they do on POSIX; the others (fork, signals to other processes,
// resource limits, terminals, FIFOs) do not exist on Windows and fail with ENOSYS. The
// tests that need them are skipped on Windows by name (tests/CMakeLists.txt), so these
// only let the files that hold them compile.
#ifndef TESTS_SUPPORT_WIN32_POSIX_SHIMS_H
#define TESTS_SUPPORT_WIN32_POSIX_SHIMS_H

#include <errno.h>
#include <fcntl.h>
#include <direct.h>
#include <io.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#ifdef __cplusplus
inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value) == 0 ? 0 : -1;
}
inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
inline int pipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY); }
inline int mkdir(const char* path, int /*mode*/) { return _mkdir(path); }
#define _SC_PAGESIZE 30
inline long sysconf(int name) { return name == _SC_PAGESIZE ? 4096 : -1; }

inline int QvNotOnWindows() {
  errno = ENOSYS;
  return -1;
}
#define SIGKILL 9
#define SIGHUP 1
#define O_NOCTTY 0
#define F_SETPIPE_SZ 1031
#define WNOHANG 1
#define WIFEXITED(s) (((s) & 0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WIFSIGNALED(s) (((s) & 0x7f) != 0)
#define WTERMSIG(s) ((s) & 0x7f)
#define RLIMIT_AS 9
#define RLIMIT_FSIZE 1
#define SIGXFSZ 25
#define RLIMIT_DATA 2
#define RLIM_INFINITY (~0ull)
typedef unsigned long long rlim_t;
struct rlimit {
  rlim_t rlim_cur;
  rlim_t rlim_max;
};
inline pid_t fork() { return QvNotOnWindows(); }
inline pid_t waitpid(pid_t, int*, int) { return QvNotOnWindows(); }
inline int kill(pid_t, int) { return QvNotOnWindows(); }
inline int fcntl(int, int, ...) { return QvNotOnWindows(); }
inline int getrlimit(int, struct rlimit*) { return QvNotOnWindows(); }
inline int setrlimit(int, const struct rlimit*) { return QvNotOnWindows(); }
inline int posix_openpt(int) { return QvNotOnWindows(); }
inline int grantpt(int) { return QvNotOnWindows(); }
inline int unlockpt(int) { return QvNotOnWindows(); }
inline char* ptsname(int) { return nullptr; }
inline int mkfifo(const char*, int) { return QvNotOnWindows(); }
#endif

#endif  // TESTS_SUPPORT_WIN32_POSIX_SHIMS_H
