// Test support: child processes with CreateProcess. The command line quotes each
// argument as the C runtime's parser splits it again; a leading "env NAME=VALUE ..." sets
// the child's environment, as env does.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

std::map<pid_t, HANDLE> g_children;  // started and not yet waited for

// One argument as CommandLineToArgv and the C runtime read it back.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// argv as POSIX env reads it: leading NAME=VALUE words (after "env") go into the child's
// environment, the rest is the command. The block is the parent's environment with
// those names replaced, as CreateProcess takes it (each entry ended by a NUL, one more
// at the end); empty when argv does not start with env.
std::string EnvironmentOf(const std::vector<std::string>& argv, size_t* command) {
  *command = 0;
  if (argv.empty() || argv[0] != "env") return "";
  std::vector<std::string> set;
  size_t i = 1;
  for (; i < argv.size() && argv[i].find('=') != std::string::npos; ++i) set.push_back(argv[i]);
  *command = i;
  auto named = [&](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    for (const std::string& s : set)
      if (_stricmp(s.substr(0, s.find('=')).c_str(), name.c_str()) == 0) return true;
    return false;
  };
  std::string block;
  char* parent = GetEnvironmentStringsA();
  for (const char* entry = parent; entry != nullptr && *entry != '\0'; entry += std::strlen(entry) + 1)
    if (!named(entry)) block.append(entry).push_back('\0');
  FreeEnvironmentStringsA(parent);
  for (const std::string& s : set) block.append(s).push_back('\0');
  block.push_back('\0');
  return block;
}

HANDLE Inheritable(HANDLE h) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                  DUPLICATE_SAME_ACCESS);
  return copy;
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, int outFd, int errFd,
                 const std::string& cwd) {
  size_t command = 0;
  std::string environment = EnvironmentOf(argv, &command);
  std::string line;
  for (size_t i = command; i < argv.size(); ++i) line += (line.empty() ? "" : " ") + Quoted(argv[i]);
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
  BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0,
                                environment.empty() ? nullptr : environment.data(),
                                cwd.empty() ? nullptr : cwd.c_str(), &start, &process);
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
