// XferCT2: builds the CT2 field sequence and version tag, and converts CT2 field texts
// into the values the return mapping reads.
#include "converters/xfer_ct2.h"

#include <cstring>

#include "converters/converter_common.h"
#include "converters/field_sequences.h"

XferCT2::XferCT2() {
  std::memcpy(m_szVersion, kConverterVersion, sizeof kConverterVersion);
  InitFieldRanges(*this, kCt2FieldRanges);
}

// The CT2 per-field rules go here. Until they exist every text passes unchanged.
void XferCT2::ConvertField(int fieldNum, char* text) { XferProg::ConvertField(fieldNum, text); }

void XferCT2::PrepareClient() { PrepareJurisdictionFlags(*this); }
