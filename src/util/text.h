// Small in-place operations on single-byte, zero-terminated texts shared by the
// converters and the mapping. None of them allocates; all work on caller buffers.
#ifndef UTIL_TEXT_H
#define UTIL_TEXT_H

constexpr int MASK_MAX = 78;  // mask characters ApplyMask looks at

// Removes every space character in place, keeping at most FIELD_TEXT_MAX (80)
// characters; returns the new length.
int RemoveSpaces(char* text);

// Removes trailing commas and blanks in place; returns the index of the last remaining
// character, -1 when nothing remains.
int TrimTrailing(char* text);

// Deletes every comma in place.
void RemoveCommas(char* text);
// Deletes leading blanks (spaces only) in place.
void TrimLeadingBlanks(char* text);
// Deletes trailing blanks (spaces only) in place; returns the new length.
int TrimTrailingBlanks(char* text);

// Makes the text exactly `width` characters long, filling with blanks or cutting.
// The buffer must hold width + 1 bytes: width is the bound of the write.
void PadWithSpaces(char* text, unsigned width);

// Copies at most size - 1 characters of src and a terminator into dst (nothing is
// written when size is 0 or less); src and dst may overlap. A null src gives an empty dst.
// Returns the number of characters copied.
int CopyBounded(char* dst, const char* src, int size);

// The upper-case, unaccented form of one code page 437 character; a negative char is
// taken as its byte value.
char FoldChar(int ch);

// Compares at most n characters of a and b after FoldChar: -1 (a smaller), 0 or 1.
int CompareFolded(const char* a, const char* b, int n);

// ASCII helpers: only a to z change case; accented bytes stay as they are.
char UpperAscii(char ch);
// Negative, 0 or positive like strcmp, ignoring the case of a to z.
int CompareNoCase(const char* a, const char* b);
// True when text begins with all of prefix, ignoring the case of a to z.
bool StartsWithNoCase(const char* text, const char* prefix);

// 0 when the words are equal once " ,;." is removed from a and " ,;:." from b (at most
// FIELD_TEXT_MAX (80) characters of each kept), ignoring case; otherwise non-zero.
int SameWord(const char* a, const char* b);

// The next blank-separated word of text from *pos, copied into word (wordSize bytes;
// a longer word is cut, and skipped whole). Returns word and moves *pos past the word and
// the blanks after it; null when the text is exhausted, and null without writing word
// when text is null or *pos lies beyond the end of the text.
char* NextWord(const char* text, char* word, int wordSize, unsigned* pos);

// 0 when every word of a is SameWord-equal to some word of b (in any order); otherwise
// non-zero. A text a without any word gives non-zero: nothing is matched.
int SameWords(const char* a, const char* b);

// Match of a text character against a mask character: 0 the class fits (letter for a
// letter, digit for a digit), 1 mismatch, 2 the mask's literal meets a separator (or both
// texts end), 3 the mask's literal must be inserted before a letter or digit.
int MaskCharMatch(char ch, char maskCh);

// Formats text through mask in place ("9-AAAA-9999-9": a mask letter stands for any
// letter, a digit for any digit, anything else is a literal). Trailing blanks of text are
// removed first. Returns 0 on success; otherwise the 1-based position of the first text
// character that does not fit, and text keeps its trimmed form. The result has the
// mask's length, so the text buffer must hold strlen(mask) + 1 bytes, MASK_MAX + 1 at
// most (field buffers hold 81 or more).
int ApplyMask(char* text, const char* mask);

#endif  // UTIL_TEXT_H
