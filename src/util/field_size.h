// The sizes of a field text: the bound every text routine keeps to, and the buffers the
// field access and its callers read a field into.
#ifndef UTIL_FIELD_SIZE_H
#define UTIL_FIELD_SIZE_H

constexpr unsigned FIELD_TEXT_MAX = 80;                  // characters of a field text
constexpr unsigned FIELD_TEXT_MIN_BUF = FIELD_TEXT_MAX + 1;  // smallest buffer of a field text
constexpr unsigned FIELD_BUF_SIZE = 256;                 // the usual caller buffer of a field

#endif  // UTIL_FIELD_SIZE_H
