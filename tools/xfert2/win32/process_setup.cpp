// The executable from the module's file name; files and standard streams in binary
// mode, and a UTF-8 console.
#include "process_setup.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace xfert2 {

std::string ExecutablePath() {
  char path[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  return n > 0 && n < sizeof path ? std::string(path, n) : "";
}

void PrepareStandardStreams() {
  // Every file opened without "b" or O_BINARY is binary too, as on POSIX (the log file
  // that becomes standard output, the CSV report).
  *__p__fmode() = _O_BINARY;
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

}  // namespace xfert2
