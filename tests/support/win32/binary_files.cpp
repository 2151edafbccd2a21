// Test support on Windows: files opened without "b", standard output and standard error
// are binary, as on POSIX, so what the tests write and capture holds "\n" line ends (the
// C library's default would write CR LF).
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

namespace {
int BinaryFiles() {
  *__p__fmode() = _O_BINARY;
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return 0;
}
const int g_binaryFiles = BinaryFiles();
}  // namespace
