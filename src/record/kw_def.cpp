// The keyword definition entry, field by field through the little-endian helpers.
#include "record/kw_def.h"

#include <cstddef>

#include "record/kw_def_format.h"
#include "util/bytes.h"

bool DecodeKwDef(const unsigned char* p, const unsigned char* end, KwDef* def) {
  // The order of the tests matters: with end before p, the negative difference cast to size_t
  // would turn huge and pass the size check. More than one entry may remain, as when KwDefTable
  // passes its whole buffer's end.
  if (p == nullptr || end < p || static_cast<size_t>(end - p) < KWDEF_ENTRY_SIZE) return false;
  // Signed fields keep their bit pattern: stored 0xFFFF reads as -1, not 65535.
  def->keyword = static_cast<int16_t>(GetU16(p + KWDEF_OFF_KEYWORD));
  def->group = static_cast<int16_t>(GetU16(p + KWDEF_OFF_GROUP));
  def->subtype = GetU16(p + KWDEF_OFF_SUBTYPE);
  def->type1 = static_cast<int16_t>(GetU16(p + KWDEF_OFF_TYPE1));
  def->type2 = static_cast<int16_t>(GetU16(p + KWDEF_OFF_TYPE2));
  def->attr10 = GetU16(p + KWDEF_OFF_ATTR10);
  def->storage = p[KWDEF_OFF_STORAGE];
  def->attr13 = p[KWDEF_OFF_ATTR13];
  return true;
}

// Mirrors DecodeKwDef, so a definition survives the round trip; p must have room for the whole
// entry.
void EncodeKwDef(const KwDef& def, unsigned char* p) {
  PutU16(p + KWDEF_OFF_KEYWORD, static_cast<uint16_t>(def.keyword));
  PutU16(p + KWDEF_OFF_GROUP, static_cast<uint16_t>(def.group));
  PutU16(p + KWDEF_OFF_SUBTYPE, def.subtype);
  PutU16(p + KWDEF_OFF_TYPE1, static_cast<uint16_t>(def.type1));
  PutU16(p + KWDEF_OFF_TYPE2, static_cast<uint16_t>(def.type2));
  PutU16(p + KWDEF_OFF_ATTR10, def.attr10);
  p[KWDEF_OFF_STORAGE] = def.storage;
  p[KWDEF_OFF_ATTR13] = def.attr13;
}
