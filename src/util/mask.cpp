// Formatting of identification numbers through a mask ("9-AAAA-9999-9"): MaskCharMatch
// and ApplyMask.
#include "util/text.h"

namespace {

enum CharClass { kLetter, kDigit, kOther };

CharClass ClassOf(char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return kLetter;
  if (ch >= '0' && ch <= '9') return kDigit;
  return kOther;
}

}  // namespace

int MaskCharMatch(char ch, char maskCh) {
  if ((ch == 0) != (maskCh == 0)) return 1;
  CharClass textClass = ClassOf(ch);
  CharClass maskClass = ClassOf(maskCh);
  if (maskClass != kOther) return textClass == maskClass ? 0 : 1;
  return textClass == kOther ? 2 : 3;
}

int ApplyMask(char* text, const char* mask) {
  TrimTrailingBlanks(text);
  // The mask is cut to MASK_MAX characters; its terminator then sits at position L.
  char cutMask[MASK_MAX + 1];
  int last = CopyBounded(cutMask, mask, MASK_MAX + 1);
  char output[MASK_MAX + 1];
  int p = 0;
  for (int i = 0; i <= last; ++i) {
    switch (MaskCharMatch(text[p], cutMask[i])) {
      case 1:
        return p + 1;
      case 0:
        output[i] = FoldChar(text[p++]);
        break;
      case 2:
        output[i] = cutMask[i];  // the text's separator becomes the mask's
        ++p;
        break;
      default:
        output[i] = cutMask[i];  // the literal is inserted, the text waits
        break;
    }
  }
  CopyBounded(text, output, last + 1);
  return 0;
}
