// Field access by internal field number: the current client's line text for a field,
// cleaned, converted by the converter, and in the text, number and has-data forms
// the mapping reads. Fields the format does not carry, or without a line, read empty.
#ifndef EXTRACT_FIELDS_H
#define EXTRACT_FIELDS_H

#include <concepts>
#include <span>

#include "extract/field_text.h"

// Ends a field list of AnyData where the caller writes one; the end of the list ends it too.
constexpr int ANYDATA_END = 9999;

// The field's line text, cut to 80 characters and cleaned, into buf (at least
// FIELD_TEXT_MIN_BUF bytes). The cleaned text is written back over the stored line, so a
// later read sees it (and "Data truncated in RawField" is logged once per line). True when
// the text is not empty. Field 0, fields the format does not carry and numbers above
// CLT_FIELD_IDX_SIZE (logged) give false.
bool RawField(unsigned fieldNum, char* buf);

// RawField, then the converter's ConvertField (also when RawField found nothing, so a
// converter can supply a value), then CleanFieldText. buf holds at least
// FIELD_TEXT_MIN_BUF bytes; a converted text is held to 80 characters. True when not empty.
bool GetField(int fieldNum, char* buf);

// GetField into the next scratch text; that text, or NullBuff when empty. The text stays
// valid until eight more FieldText calls; callers never write into NullBuff.
const char* FieldText(int fieldNum);

// True when any of the listed fields has data (a list of one field is HasData). Reads the
// first field, then the others in order until one has data; with none, the first field's
// result. A 9999 entry ends the list early. Every empty field after the first, from the
// 27th on, logs "Missing sentinal in AnyData, first field = N" (N the second listed
// field): the warning once given for a list that had lost its end marker.
bool AnyDataList(std::span<const int> fields);

template <std::convertible_to<int>... More>
bool AnyData(int fieldNum, More... more) {
  const int fields[] = {fieldNum, static_cast<int>(more)...};
  return AnyDataList(fields);
}

inline bool HasData(int fieldNum) { return AnyData(fieldNum); }

// GetField into a 256-byte text, commas removed, TextToLong; 0 when no data.
long FieldLong(int fieldNum);
// FieldLong's value into *value; true when the field has data (GetField's answer).
bool ReadFieldLong(int fieldNum, long* value);
// As FieldLong but from RawField, without the converter's conversion.
long RawFieldLong(int fieldNum);

#endif  // EXTRACT_FIELDS_H
