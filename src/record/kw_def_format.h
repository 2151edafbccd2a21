// Byte layout of section 1 of the keyword file: a u16 count, then count definition
// entries of 14 bytes each, little-endian, no padding:
//   keyword s16 | group s16 | subtype u16 | type1 s16 | type2 s16 | attr10 u16 | storage u8 | attr13 u8
#ifndef RECORD_KW_DEF_FORMAT_H
#define RECORD_KW_DEF_FORMAT_H

constexpr unsigned KWDEF_SECTION = 1;       // section of the "T1KW" set holding the entries
constexpr unsigned KWDEF_COUNT_SIZE = 2;    // u16 number of entries opening the section
constexpr unsigned KWDEF_ENTRY_SIZE = 14;   // bytes of one entry

constexpr unsigned KWDEF_OFF_KEYWORD = 0;   // s16 keyword number; entries ascend by it
constexpr unsigned KWDEF_OFF_GROUP = 2;     // s16 0: no group; own number: heads its group
constexpr unsigned KWDEF_OFF_SUBTYPE = 4;   // u16 value subtype (code values)
constexpr unsigned KWDEF_OFF_TYPE1 = 6;     // s16 type of value 1
constexpr unsigned KWDEF_OFF_TYPE2 = 8;     // s16 type of value 2 (0: none)
constexpr unsigned KWDEF_OFF_ATTR10 = 10;   // u16 further attribute, not interpreted
constexpr unsigned KWDEF_OFF_STORAGE = 12;  // u8 storage class
constexpr unsigned KWDEF_OFF_ATTR13 = 13;   // u8 further attribute, not interpreted

#endif  // RECORD_KW_DEF_FORMAT_H
