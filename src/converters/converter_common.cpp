// The construction steps and the PrepareClient operation common to XferTP2, XferCT2
// and XferPF2.
#include "converters/converter_common.h"

#include "extract/fields.h"
#include "extract/xferprog.h"

void InitFieldRanges(XferProg& conv, std::span<const FieldRange> ranges) {
  // The expanded list is a temporary of construction; only the base's index is kept.
  int fields[MAX_SEQUENCE_FIELDS];
  unsigned count = ExpandFieldRanges(ranges, fields, MAX_SEQUENCE_FIELDS);
  conv.InitFieldSequence(fields, count);
}

void PrepareJurisdictionFlags(XferProg& conv) {
  conv.ClearJurisdictionFlags();
  if (!HasData(JURISDICTION_FIELD)) return;
  // A text without leading digits gives 0, which like every code outside 1 to 19 sets
  // no flag.
  long code = TextToLong(FieldText(JURISDICTION_FIELD));
  if (code > 0) conv.SetJurisdictionFlag(static_cast<unsigned>(code));
}
