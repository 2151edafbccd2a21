// XferPF2: builds the PF2 field sequence and version tag, and converts PF2 field texts
// into the values the return mapping reads.
#include "converters/xfer_pf2.h"

#include <cstring>

#include "converters/converter_common.h"
#include "converters/field_sequences.h"

XferPF2::XferPF2() {
  std::memcpy(m_szVersion, kConverterVersion, sizeof kConverterVersion);
  InitFieldRanges(*this, kPf2FieldRanges);
}

// The PF2 per-field rules go here. Until they exist every text passes unchanged.
void XferPF2::ConvertField(int fieldNum, char* text) { XferProg::ConvertField(fieldNum, text); }

void XferPF2::PrepareClient() { PrepareJurisdictionFlags(*this); }
