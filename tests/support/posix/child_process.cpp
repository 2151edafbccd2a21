// Test support: child processes over fork and exec. Everything the child does between
// fork and exec is async-signal-safe: the argument vector is built before the fork.
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "support/extraction_file.h"

// Runs a program with its output sent to given descriptors and turns its end into one status
// number. RunChild joins the steps: StartChild forks and execs, WaitChild reaps the child, and the
// two output files are read afterwards. A pid from StartChild has to go to WaitChild, or the ended
// child stays a zombie.
pid_t StartChild(const std::vector<std::string>& argv, int outFd, int errFd,
                 const std::string& cwd) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const char* dir = cwd.empty() ? nullptr : cwd.c_str();

  pid_t pid = fork();
  // The parent leaves here with the pid, or with -1 when the fork failed; the lines below run only
  // in the child.
  if (pid != 0) return pid;
  int in = open("/dev/null", O_RDONLY);
  // The child leaves through _exit, so stdio buffers copied from the parent are not written twice.
  // Failed setup and a failed exec both show as status 127.
  if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
      dup2(errFd, STDERR_FILENO) < 0 || (dir && chdir(dir) != 0))
    _exit(127);
  execvp(args[0], args.data());
  _exit(127);
}

int WaitChild(pid_t pid) {
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention: a child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string ReadUntilClosed(int fd) {
  std::string text;
  char chunk[4096];
  // On a pipe, read returns 0 only once every write end is closed, so the caller must close its
  // own copy first.
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ChildOutput RunChild(const std::vector<std::string>& argv, const std::string& cwd) {
  ChildOutput result;
  // Files rather than pipes: the child can write any amount without a reader.
  std::string outPath = TestTempDir() + "/child.out";
  std::string errPath = TestTempDir() + "/child.err";
  // The names are fixed, so each run truncates the output of the one before.
  int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (outFd >= 0 && errFd >= 0) {
    pid_t pid = StartChild(argv, outFd, errFd, cwd);
    if (pid > 0) result.status = WaitChild(pid);
  }
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}
