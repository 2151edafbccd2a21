// Test support: runs a program (the built xfert2, python3) as a separate process with
// its standard streams captured, and reports how it ended.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildOutput {
  int status = -1;  // exit status, 128 + signal number when killed, -1 when it could not start
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

// Runs argv (argv[0] is the program's path, or a name looked up in PATH) with standard
// input from /dev/null and waits for it. cwd "" keeps the test's directory.
ChildOutput RunChild(const std::vector<std::string>& argv, const std::string& cwd = "");

// Starts argv with standard output on outFd and standard error on errFd and returns
// its process id (-1 when fork fails). The caller keeps its own copies of the fds.
pid_t StartChild(const std::vector<std::string>& argv, int outFd, int errFd,
                 const std::string& cwd = "");

// Waits for a child from StartChild; the status as in ChildOutput.
int WaitChild(pid_t pid);

// Everything readable from fd until its writing side closes (end of file, or EIO from
// a terminal whose other side closed).
std::string ReadUntilClosed(int fd);

// The whole content of a file ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H
