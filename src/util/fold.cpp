// FoldChar: the upper-case, unaccented form of a code page 437 character, used to
// compare names and to upper-case masked identification numbers.
#include "util/text.h"

namespace {

constexpr int kFoldFirst = 128;  // first byte of kFoldHigh
constexpr int kFoldLast = 218;   // last byte of kFoldHigh

// Bytes 128 to 218: accented letters to their base capitals, box drawing to | - = +,
// other signs to a blank. Trap: 201 (a box corner) folds to 0x90, the code page's
// capital E acute, which is not itself folded and compares below every plain character.
constexpr unsigned char kFoldHigh[kFoldLast - kFoldFirst + 1] = {
    'C', 'U', 'E', 'A', 'A', 'A', 'A', 'C',   // 128-135
    'E', 'E', 'E', 'I', 'I', 'I', 'A', 'A',   // 136-143
    'E', ' ', ' ', 'O', 'O', 'O', 'U', 'U',   // 144-151
    'Y', 'O', 'U', ' ', ' ', ' ', ' ', ' ',   // 152-159
    'A', 'I', 'O', 'U', 'N', 'N', ' ', ' ',   // 160-167
    ' ', '|', '|', ' ', ' ', ' ', '"', '"',   // 168-175
    ' ', ' ', ' ', '|', '|', '|', '|', '|',   // 176-183
    '|', '|', '|', '|', '|', '|', '|', '|',   // 184-191
    '|', '-', '-', '|', '-', '+', '|', '|',   // 192-199
    '|', 0x90, '=', '=', '|', '=', '+', '=',  // 200-207
    '-', '=', '-', '|', '|', '|', '|', '+',   // 208-215
    '+', '|', '|',                            // 216-218
};

constexpr int kSqrtSign = 251;  // the one byte above 218 that folds to "=" rather than a blank

}  // namespace

char FoldChar(int ch) {
  int byte = static_cast<unsigned char>(ch);
  if (byte < kFoldFirst) return UpperAscii(static_cast<char>(byte));
  if (byte <= kFoldLast) return static_cast<char>(kFoldHigh[byte - kFoldFirst]);
  return byte == kSqrtSign ? '=' : ' ';
}
