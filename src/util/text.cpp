// Blank and punctuation removal, filling to a width, bounded copying and the ASCII
// case helpers of the text utilities.
#include "util/text.h"

#include <cstring>

#include "util/field_size.h"

int RemoveSpaces(char* text) {
  int out = 0;
  for (const char* in = text; *in != 0 && out < static_cast<int>(FIELD_TEXT_MAX); ++in) {
    if (*in != ' ') text[out++] = *in;
  }
  text[out] = 0;
  return out;
}

int TrimTrailing(char* text) {
  int last = static_cast<int>(std::strlen(text)) - 1;
  while (last >= 0 && (text[last] == ',' || text[last] == ' ')) text[last--] = 0;
  return last;
}

void PadWithSpaces(char* text, unsigned width) {
  unsigned len = 0;
  while (len < width && text[len] != 0) ++len;
  for (; len < width; ++len) text[len] = ' ';
  text[width] = 0;
}

int CopyBounded(char* dst, const char* src, int size) {
  if (size <= 0) return 0;
  if (src == nullptr) {
    dst[0] = 0;
    return 0;
  }
  size_t n = strnlen(src, static_cast<size_t>(size - 1));
  std::memmove(dst, src, n);
  dst[n] = 0;
  return static_cast<int>(n);
}

int CompareFolded(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    // Folded bytes compare as signed characters, so the one folded result above 127
    // (0x90) sorts before every plain character.
    signed char fa = static_cast<signed char>(FoldChar(a[i]));
    signed char fb = static_cast<signed char>(FoldChar(b[i]));
    if (fa < fb) return -1;
    if (fa > fb) return 1;
    if (fa == 0) return 0;
  }
  return 0;
}

char UpperAscii(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(UpperAscii(*a));
    unsigned char cb = static_cast<unsigned char>(UpperAscii(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != 0; ++text, ++prefix) {
    if (UpperAscii(*text) != UpperAscii(*prefix)) return false;
  }
  return true;
}

void RemoveCommas(char* text) {
  // Every comma goes, however long the text: stopping after a fixed count would leave
  // the unshifted tail behind the copied part and repeat some of its characters.
  char* out = text;
  for (const char* in = text; *in != 0; ++in)
    if (*in != ',') *out++ = *in;
  *out = 0;
}

void TrimLeadingBlanks(char* text) {
  size_t skip = std::strspn(text, " ");
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

int TrimTrailingBlanks(char* text) {
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') --len;
  text[len] = 0;
  return static_cast<int>(len);
}
