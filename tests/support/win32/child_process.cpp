// Test support: child processes with CreateProcess. The command line quotes each
// argument as the C runtime's parser splits it again.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

// Starts a program with CreateProcess, its output going to given descriptors, and returns its exit
// code. StartChild stores the process handle in this map under the process id, and WaitChild takes
// it out, waits and closes it. RunChild joins the two and reads the output files once the child
// has ended.
std::map<pid_t, HANDLE> g_children;  // started and not yet waited for

// One argument as CommandLineToArgv and the C runtime read it back.
std::string Quoted(const std::string& arg) {
  // Backslashes alone need no quoting, as they are literal unless a quote follows. An empty
  // argument does need it, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, the pending backslashes are doubled and one more escapes the quote: one
    // backslash and a quote become three backslashes and a quote. Before other characters they
    // stay as they were.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows, so trailing backslashes are doubled to keep them from escaping it.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

HANDLE Inheritable(HANDLE h) {
  // Makes a copy that a child can inherit, whatever the original allows. It stays null when the
  // duplication fails; StartChild closes it.
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  return copy;
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, int outFd, int errFd,
                 const std::string& cwd) {
  std::string line;
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + Quoted(arg);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = Inheritable(reinterpret_cast<HANDLE>(_get_osfhandle(outFd)));
  start.hStdError = Inheritable(reinterpret_cast<HANDLE>(_get_osfhandle(errFd)));
  PROCESS_INFORMATION process{};
  // With no application name given, Windows takes the program from the first word of the line and
  // searches for it. Handle inheritance must be on for the three standard handles to reach the
  // child.
  BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                cwd.empty() ? nullptr : cwd.c_str(), &start, &process);
  // The child holds its own copies by now. If the parent kept these open, a reader of a pipe would
  // not see its end.
  CloseHandle(in);
  CloseHandle(start.hStdOutput);
  CloseHandle(start.hStdError);
  if (!started) return -1;
  CloseHandle(process.hThread);
  // Kept until WaitChild: the exit code stays readable only while a handle is open.
  g_children[static_cast<pid_t>(process.dwProcessId)] = process.hProcess;
  return static_cast<pid_t>(process.dwProcessId);
}

int WaitChild(pid_t pid) {
  auto child = g_children.find(pid);
  if (child == g_children.end()) return -1;
  HANDLE process = child->second;
  // Removed before the wait, so a second WaitChild for the same pid returns -1 instead of using a
  // closed handle.
  g_children.erase(child);
  DWORD code = static_cast<DWORD>(-1);
  bool done = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
              GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return done ? static_cast<int>(code) : -1;
}

std::string ReadUntilClosed(int fd) {
  std::string text;
  char chunk[4096];
  // Both the end of the data (0) and an error (-1) stop the loop; what was read so far is
  // returned.
  for (int got; (got = _read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(got));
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
  int outFd = _open(outPath.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  int errFd = _open(errPath.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  // If a file cannot be opened or the start fails, status keeps the value ChildOutput gives it.
  if (outFd >= 0 && errFd >= 0) {
    pid_t pid = StartChild(argv, outFd, errFd, cwd);
    if (pid > 0) result.status = WaitChild(pid);
  }
  if (outFd >= 0) _close(outFd);
  if (errFd >= 0) _close(errFd);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  return result;
}
