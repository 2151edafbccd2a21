// Field access: RawField reads a field's line through the converter's field sequence,
// GetField adds the converter's conversion; the text, number and has-data forms.
#include "extract/fields.h"

#include <cassert>
#include <cstring>

#include "extract/loader.h"
#include "extract/notes.h"
#include "extract/scratch.h"
#include "extract/text_bits.h"
#include "extract/xferprog.h"
#include "util/log.h"

namespace {
// Fields without data after the first one from which AnyData logs the list (the old
// sentinel-ended form took a list this long for one whose end marker was missing).
constexpr unsigned ANYDATA_MISSING_LIMIT = 27;
}  // namespace

namespace {

// A stored line longer than a field text is cut where it is stored, so that the message
// appears once per line. Apart from the read: it is rare.
[[gnu::cold, gnu::noinline]] void CutStoredText(unsigned fieldNum, char* stored, size_t storedLen) {
  LogLine("Data truncated in RawField\n");
  NoteFieldCut(static_cast<int>(fieldNum), stored, storedLen);
  stored[FIELD_TEXT_MAX] = 0;
}

// The text of len characters and its end, stored in CltBuff, into buf (FIELD_TEXT_MIN_BUF
// bytes at least). A short text, nearly every one, is copied as a whole run of
// CLTBUFF_SLACK bytes, which the buffer's slack and buf's size both hold: a copy of the
// text's own length takes a branch by its size, and the sizes of the texts read follow no
// pattern a branch could foresee.
inline void CopyFieldText(char* buf, const char* stored, size_t len) {
  static_assert(CLTBUFF_SLACK <= FIELD_TEXT_MIN_BUF, "a whole run fits a field buffer");
  if (len < CLTBUFF_SLACK) [[likely]]
    std::memcpy(buf, stored, CLTBUFF_SLACK);
  else
    std::memcpy(buf, stored, len + 1);
}

// RawField; *asStored says whether the cleaning left the stored text as it was. Such a
// text is its own cleaned form (cleaning shortens every text it changes), so cleaning it
// again changes nothing.
bool ReadField(unsigned fieldNum, char* buf, bool* asStored, size_t* cleanedLen) {
  buf[0] = 0;
  *asStored = false;
  *cleanedLen = 0;
  if (fieldNum == 0) return false;
  if (fieldNum > CLT_FIELD_IDX_SIZE) {
    LogLine("Invalid FieldNum %d in RawField CLT_FIELD_IDX_SIZE=%d\n", static_cast<int>(fieldNum),
            static_cast<int>(CLT_FIELD_IDX_SIZE));
    return false;
  }
  uint8_t* lengthSlot;
  char* stored = FieldLineAndLength(fieldNum, &lengthSlot);
  if (stored == nullptr || lengthSlot == nullptr || stored[0] == 0) return false;  // most lines are empty

  // Cutting the stored line (not only the copy) makes the message appear once per line.
  size_t storedLen = *lengthSlot;
  assert(storedLen == std::strlen(stored));
  if (storedLen > FIELD_TEXT_MAX) {
    CutStoredText(fieldNum, stored, storedLen);
    storedLen = FIELD_TEXT_MAX;
  }
  // Cleaned where it is stored, so that later reads find the cleaned text: cleaning never
  // lengthens a text, and it shortens every text it changes, so a text of the same length
  // is as it was stored. The loader's length follows the stored text.
  size_t len = CleanFieldTextOfLength(stored, storedLen);
  assert(len <= storedLen);
  *lengthSlot = static_cast<uint8_t>(len);
  *cleanedLen = len;
  *asStored = len == storedLen;
  CopyFieldText(buf, stored, len);
  return len > 0;
}

}  // namespace

bool RawField(unsigned fieldNum, char* buf) {
  NoteFieldRead(fieldNum);
  // A field whose line held no text when loaded still has none.
  if (fieldNum > 0 && !FieldMayHaveText(fieldNum)) {
    buf[0] = 0;
    return false;
  }
  bool asStored;
  size_t len;
  return ReadField(fieldNum, buf, &asStored, &len);
}

namespace {

// GetField past its first test. Kept out of line so that the answer for an empty field
// costs no saving and restoring of the registers this part needs.
[[gnu::noinline]] bool ReadAndConvert(int fieldNum, char* buf) {
  NoteFieldRead(static_cast<unsigned>(fieldNum));
  bool asStored;
  size_t cleanedLen;
  bool has = ReadField(static_cast<unsigned>(fieldNum), buf, &asStored, &cleanedLen);
  if (XferProg* conv = CurrentConverter()) {
    if (has && ConverterKeepsText(*conv, fieldNum)) {
      // The conversion would leave the text as it is, so only the cleaning below is left;
      // a text that was stored in its cleaned form (most field texts read) comes out of
      // it unchanged.
      if (asStored) return true;
      return CleanFieldTextOfLength(buf, cleanedLen) > 0;
    }
    conv->ConvertField(fieldNum, buf);
  } else if (has && asStored) {
    return true;
  }
  if (buf[0] == 0) return false;
  size_t len = strnlen(buf, FIELD_TEXT_MAX + 1);
  if (len > FIELD_TEXT_MAX) {
    len = FIELD_TEXT_MAX;
    buf[len] = 0;
  }
  return CleanFieldTextOfLength(buf, len) > 0;
}

}  // namespace

bool GetField(int fieldNum, char* buf) {
  // Most fields read are empty and have no conversion: those are answered at once.
  if (fieldNum > 0 && !FieldMayHaveText(static_cast<unsigned>(fieldNum))) {
    buf[0] = 0;
    return false;
  }
  return ReadAndConvert(fieldNum, buf);
}

const char* FieldText(int fieldNum) {
  char* text = NextScratchBuf();
  return GetField(fieldNum, text) ? text : NullBuff;
}

bool AnyDataList(std::span<const int> fields) {
  if (fields.empty()) return false;
  char text[FIELD_BUF_SIZE];
  bool firstHasData = GetField(fields[0], text);
  unsigned missing = 0;
  for (size_t i = 1; i < fields.size() && fields[i] != ANYDATA_END; ++i) {
    if (GetField(fields[i], text)) return true;
    if (++missing >= ANYDATA_MISSING_LIMIT)
      LogLine("Missing sentinal in AnyData, first field = %d \n", fields[1]);
  }
  return firstHasData;
}

bool ReadFieldLong(int fieldNum, long* value) {
  char text[FIELD_BUF_SIZE];
  std::memset(text, 0, 16);  // BufferTextToLongWithoutCommas reads 16 bytes
  *value = 0;
  if (!GetField(fieldNum, text)) return false;
  *value = BufferTextToLongWithoutCommas(text);
  return true;
}

long FieldLong(int fieldNum) {
  long value;
  ReadFieldLong(fieldNum, &value);
  return value;
}

long RawFieldLong(int fieldNum) {
  char text[FIELD_BUF_SIZE];
  if (!RawField(static_cast<unsigned>(fieldNum), text)) return 0;
  return TextToLongWithoutCommas(text);
}
