// XferCT2: builds the CT2 field sequence and version tag, and converts CT2 field texts
// into the values the return mapping reads: the TP2 rules with the CT2 differences.
#include "converters/xfer_ct2.h"

#include <cstring>
#include <iterator>

#include "converters/converter_common.h"
#include "converters/field_rules.h"
#include "converters/field_sequences.h"
#include "converters/tp2_rules.h"

namespace {

// The host's jurisdiction code of each CT2 jurisdiction number 1 to 15 (entry 0 unused);
// 0 where the host has none, which reads as no data and so sets no jurisdiction flag.
constexpr int kCt2JurisdictionCodes[] = {0, 13, 12, 11, 10, 9, 2, 8, 6, 5, 4, 16, 0, 14, 15, 0};
constexpr int CT2_JURISDICTION_MAX = 15;
static_assert(std::size(kCt2JurisdictionCodes) == CT2_JURISDICTION_MAX + 1);

// CT2 writes the corporation's jurisdiction as a number of its own.
void Ct2Jurisdiction(FieldConv& f) {
  if (f.value >= 1 && f.value <= CT2_JURISDICTION_MAX)
    SetDecimal(f.text, kCt2JurisdictionCodes[f.value]);
}

// Searched before the TP2 rules, which give every field not named here.
constexpr FieldRule kCt2Rules[] = {
    {1724, 1738, RemoveSpacesAndCodes},
    {1770, 1784, RemoveSpacesAndCodes},
    {2262, 2262, Ct2Jurisdiction},
    {2309, 2309, nullptr},  // kept with its blanks
};

}  // namespace

XferCT2::XferCT2() {
  std::memcpy(m_szVersion, kConverterVersion, sizeof kConverterVersion);
  InitFieldRanges(*this, kCt2FieldRanges);
}

namespace {
const FieldRuleIndex& RuleIndex() {
  static const FieldRuleIndex kIndex({kCt2Rules, kTp2Rules});
  return kIndex;
}
}  // namespace

void XferCT2::ConvertField(int fieldNum, char* text) { ApplyFieldRules(RuleIndex(), fieldNum, text); }

bool XferCT2::KeepsFieldText(int fieldNum) const { return KeepsText(RuleIndex(), fieldNum); }

void XferCT2::PrepareClient() { PrepareJurisdictionFlags(*this); }
