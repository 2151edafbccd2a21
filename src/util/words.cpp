// Word-by-word matching of names: SameWord, NextWord and SameWords, used to recognise
// head-office addresses and to match signing persons with the contact person.
#include <cstring>

#include "util/field_size.h"
#include "util/text.h"

namespace {

constexpr int kWordSize = 256;  // a word of a field text; field texts live in 256-byte buffers

// The punctuation a word is compared without: blank, comma, semicolon and full stop, and
// with dropColon the colon too. Tested inline: every word of two names passes here.
inline bool IsDropped(char ch, bool dropColon) {
  return ch == ' ' || ch == ',' || ch == ';' || ch == '.' || (dropColon && ch == ':');
}

// Copies text without the dropped punctuation, keeping at most FIELD_TEXT_MAX characters.
void CopyWithout(char* out, const char* text, bool dropColon) {
  int n = 0;
  for (; *text != 0 && n < static_cast<int>(FIELD_TEXT_MAX); ++text) {
    if (!IsDropped(*text, dropColon)) out[n++] = *text;
  }
  out[n] = 0;
}

}  // namespace

int SameWord(const char* a, const char* b) {
  char bareA[FIELD_TEXT_MAX + 1];
  char bareB[FIELD_TEXT_MAX + 1];
  // The colon goes from the second word only: 'A' matches 'A:' but 'A:' does not match 'A'.
  CopyWithout(bareA, a, false);
  CopyWithout(bareB, b, true);
  return CompareNoCase(bareA, bareB);
}

char* NextWord(const char* text, char* word, int wordSize, unsigned* pos) {
  if (text == nullptr || wordSize <= 0 || *pos > std::strlen(text)) return nullptr;
  unsigned p = *pos;
  while (text[p] == ' ') ++p;
  int n = 0;
  for (; text[p] != 0 && text[p] != ' '; ++p) {
    if (n < wordSize - 1) word[n++] = text[p];
  }
  word[n] = 0;
  while (text[p] == ' ') ++p;
  *pos = p;
  return n > 0 ? word : nullptr;
}

int SameWords(const char* a, const char* b) {
  char wordA[kWordSize];
  char wordB[kWordSize];
  bool anyWord = false;
  unsigned posA = 0;
  while (NextWord(a, wordA, kWordSize, &posA) != nullptr) {
    anyWord = true;
    bool matched = false;
    unsigned posB = 0;
    while (!matched && NextWord(b, wordB, kWordSize, &posB) != nullptr) {
      matched = SameWord(wordA, wordB) == 0;
    }
    if (!matched) return CompareNoCase(wordA, "");
  }
  // A text without words matches nothing, so an empty name never identifies a person.
  return anyWord ? 0 : 1;
}
