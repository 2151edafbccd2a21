// XferTP2: builds the TP2 field sequence and version tag, and converts TP2 field texts
// into the values the return mapping reads.
#include "converters/xfer_tp2.h"

#include <cstring>

#include "converters/converter_common.h"
#include "converters/field_sequences.h"
#include "converters/tp2_rules.h"

XferTP2::XferTP2() {
  std::memcpy(m_szVersion, kConverterVersion, sizeof kConverterVersion);
  InitFieldRanges(*this, kTp2FieldRanges);
}

namespace {
const FieldRuleIndex& RuleIndex() {
  static const FieldRuleIndex kIndex({kTp2Rules});
  return kIndex;
}
}  // namespace

void XferTP2::ConvertField(int fieldNum, char* text) { ApplyFieldRules(RuleIndex(), fieldNum, text); }

bool XferTP2::KeepsFieldText(int fieldNum) const { return KeepsText(RuleIndex(), fieldNum); }

void XferTP2::PrepareClient() { PrepareJurisdictionFlags(*this); }
