// ReadLine: one line of the extraction file, with the file's line-end rules (LF, CR,
// CR LF and LF CR end one line; CR CR and LF LF end two) and byte 26 read as '>'.
#include <cstdio>

#include "extract/loader.h"

namespace {

bool IsLineEnd(int ch) { return ch == '\r' || ch == '\n'; }

// Skips the rest of an over-long line and its line end, so the next read starts at
// the following line instead of inside this one.
void SkipRestOfLine(FILE* stream) {
  int ch;
  while ((ch = std::fgetc(stream)) != EOF && !IsLineEnd(ch)) {
  }
  if (ch == EOF) return;
  int next = std::fgetc(stream);
  if (next != EOF && !(IsLineEnd(next) && next != ch)) std::ungetc(next, stream);
}

}  // namespace

char* ReadLine(char* buffer, int max, FILE* stream) {
  if (max <= 0) return nullptr;
  long start = std::ftell(stream);
  size_t n = std::fread(buffer, 1, static_cast<size_t>(max), stream);
  if (n == 0) {
    buffer[0] = 0;
    return nullptr;
  }
  for (size_t i = 0; i < n; ++i) {
    unsigned char ch = static_cast<unsigned char>(buffer[i]);
    if (ch == 26) {
      buffer[i] = '>';
    } else if (IsLineEnd(ch)) {
      buffer[i] = 0;
      long next = start + static_cast<long>(i) + 1;
      // The partner of the terminator may lie just past the bytes read.
      int partner = (i + 1 < n) ? static_cast<unsigned char>(buffer[i + 1])
                                : (std::fseek(stream, next, SEEK_SET), std::fgetc(stream));
      if (IsLineEnd(partner) && partner != ch) ++next;
      std::fseek(stream, next, SEEK_SET);
      return buffer;
    }
  }
  // No line end among the bytes read: either the last line of the file, or a line
  // longer than max, whose rest is skipped (the caller keeps the first max bytes).
  if (n < static_cast<size_t>(max)) {
    buffer[n] = 0;
    return buffer;
  }
  std::fseek(stream, start + static_cast<long>(n), SEEK_SET);
  SkipRestOfLine(stream);
  return buffer;
}
