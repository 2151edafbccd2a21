// KwDef: one keyword definition as the rest of the library reads it, decoded from (and
// encoded to) the 14-byte entry of the keyword file.
#ifndef RECORD_KW_DEF_H
#define RECORD_KW_DEF_H

#include <cstdint>

constexpr int KWDEF_STORAGE_NOT_WRITTEN = 2;  // storage class: keyword never serialized
constexpr int KWDEF_TYPE_CODE = 2;            // value type of a code (ValueKind::kCode)
constexpr uint16_t KWDEF_ATTR10_NOT_FOUND = 1;  // attr10 of the definition of a missing keyword

struct KwDef {
  int16_t keyword;   // keyword number
  int16_t group;     // group keyword: 0 none, keyword itself when it heads the group
  uint16_t subtype;  // value subtype, read for code values
  int16_t type1;     // type of value 1
  int16_t type2;     // type of value 2, 0 for none
  uint16_t attr10;   // further attribute, carried but not interpreted
  uint8_t storage;   // storage class; KWDEF_STORAGE_NOT_WRITTEN drops the keyword
  uint8_t attr13;    // further attribute, carried but not interpreted
};

// A group keyword heads a group or belongs to none; the store keeps instances of it.
inline bool IsGroupKw(const KwDef& def) { return def.group == 0 || def.group == def.keyword; }

// Reads the entry from the bytes [p, end); false, def untouched, when fewer than
// KWDEF_ENTRY_SIZE bytes are given.
bool DecodeKwDef(const unsigned char* p, const unsigned char* end, KwDef* def);
// Writes the entry's KWDEF_ENTRY_SIZE bytes to p.
void EncodeKwDef(const KwDef& def, unsigned char* p);

#endif  // RECORD_KW_DEF_H
