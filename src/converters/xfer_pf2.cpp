// XferPF2: builds the PF2 field sequence and version tag, and converts PF2 field texts:
// its own rules for dates, codes, account numbers and amounts, then the shared TP2 rules.
#include "converters/xfer_pf2.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "converters/converter_common.h"
#include "converters/field_rules.h"
#include "converters/field_sequences.h"
#include "converters/tp2_rules.h"
#include "extract/field_text.h"
#include "extract/fields.h"
#include "util/address.h"
#include "util/date.h"
#include "util/text.h"

namespace {

// PF2 corporation type numbers 0 to 7 as host corporation types; any other number is 1.
constexpr int kPf2CorporationTypes[] = {1, 1, 1, 2, 3, 4, 14, 12};
constexpr int PF2_TYPE_DEFAULT = 1;
// Field 2384 by its PF2 value 0 to 2; any other value gives the empty text.
constexpr const char* kPf2SwapCodes[] = {"", "2", "1"};

constexpr long YEAR_FIRST_MIN = 1801;  // a leading number this large is a year
constexpr long DAY_MIN = 1;
constexpr long DAY_MAX = 31;
constexpr size_t DASHED_MIN = 8;     // shorter account texts stay as they are
constexpr size_t FIRST_DASH = 3;     // '123-4567-89': a dash before the fourth character
constexpr size_t SECOND_DASH = 8;    // and another before the ninth of the result

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Free text is words where a number belongs: it does not begin with a digit or "T" and is
// not one of the codes "NA", "NR", "RC". The empty text is free text.
bool IsFreeText(const char* text) {
  if (IsDigit(text[0]) || text[0] == 'T') return false;
  return !IsOneOfNoCase(text, {"NA", "NR", "RC"});
}

// A capital R with a capital Z anywhere after it.
bool ContainsRZ(const char* text) {
  const char* r = std::strchr(text, 'R');
  return r != nullptr && std::strchr(r + 1, 'Z') != nullptr;
}

// Inserts ch before index at (0-based) when at lies within the text or at its end; a text
// already FIELD_TEXT_MAX characters long loses its last character to make room.
void InsertAt(char* text, size_t at, char ch) {
  size_t len = std::strlen(text);
  if (at > len || at >= FIELD_TEXT_MAX) return;
  if (len == FIELD_TEXT_MAX) text[--len] = 0;
  std::memmove(text + at + 1, text + at, len - at + 1);
  text[at] = ch;
}

// Year-first dates are reordered; month-name dates ('Dec 31, 2023', or a leading day
// number) are parsed, and what is neither is emptied unless it is only digits, "-", "/".
void Pf2Date(FieldConv& f) {
  if (f.value >= YEAR_FIRST_MIN) {
    ReorderYearFirstDate(f.text);
  } else if ((f.text[0] >= 'A' && f.text[0] <= 'Z') || (f.value >= DAY_MIN && f.value <= DAY_MAX)) {
    ParseMonthNameDate(f.text, f.text, FIELD_TEXT_MIN_BUF);
  }
}

// The sum of the raw amounts of this field and its neighbour; the converted text is unused.
void SumWithNeighbour(FieldConv& f) {
  SetDecimal(f.text, static_cast<long long>(RawFieldLong(f.neighbour)) + RawFieldLong(f.fieldNum));
}

// The difference of two raw amounts; 0 is no data.
void NeighbourDifference(FieldConv& f) {
  long long diff = static_cast<long long>(RawValue(f.neighbour)) - RawValue(f.neighbour2);
  if (diff == 0) f.text[0] = 0;
  else SetDecimal(f.text, diff);
}

// The first " - " becomes "-".
void TightenDash(FieldConv& f) {
  char* sep = std::strstr(f.text, " - ");
  if (sep == nullptr) return;
  sep[0] = '-';
  std::memmove(sep + 1, sep + 3, std::strlen(sep + 3) + 1);
}

void NeighbourThenTightenDash(FieldConv& f) {
  if (f.text[0] == 0) ReadRaw(f.neighbour, f.text);
  TightenDash(f);
}

void NegatedNeighbour(FieldConv& f) { SetDecimal(f.text, -static_cast<long long>(RawValue(f.neighbour))); }

void NumberOrEmpty(FieldConv& f) {
  if (IsFreeText(f.text)) f.text[0] = 0;
  RemoveSpaces(f.text);
}

// Business numbers: a program identifier "R...Z" is not one PF2 takes over.
void BusinessNumberOrEmpty(FieldConv& f) {
  if (IsFreeText(f.text) || ContainsRZ(f.text)) f.text[0] = 0;
  RemoveSpaces(f.text);
}

// '123456789' becomes '123-4567-89'. A text whose blanks leave too few characters for a
// dash gets only the dashes that have their place.
void DashedNumber(FieldConv& f) {
  if (std::strlen(f.text) < DASHED_MIN) return;
  RemoveSpaces(f.text);
  InsertAt(f.text, FIRST_DASH, '-');
  InsertAt(f.text, SECOND_DASH, '-');
}

void EmptyWhenZero(FieldConv& f) {
  if (TextToDouble(f.text) == 0) f.text[0] = 0;
}

void CountryNumber(FieldConv& f) {
  int code = CountryCode(f.text);
  if (code > 0) SetDecimal(f.text, code);
}

// Every PF2 jurisdiction field names one: an empty or unknown one is the default 1.
void ProvinceNumberOrOne(FieldConv& f) {
  int code = ProvinceCode(f.text);
  if (code > 0) SetDecimal(f.text, code);
  else SetText(f.text, "1");
}

void Pf2CorporationType(FieldConv& f) {
  bool inTable = f.value >= 0 && f.value < static_cast<long>(std::size(kPf2CorporationTypes));
  SetDecimal(f.text, inTable ? kPf2CorporationTypes[f.value] : PF2_TYPE_DEFAULT);
}

void Pf2Swap(FieldConv& f) {
  bool inTable = f.value >= 0 && f.value < static_cast<long>(std::size(kPf2SwapCodes));
  SetText(f.text, inTable ? kPf2SwapCodes[f.value] : "");
}

void AlwaysEmpty(FieldConv& f) { f.text[0] = 0; }

// PF2's own rules, searched first.
constexpr FieldRule kPf2Rules[] = {
    {93, 93, Pf2Date},
    {1543, 1543, Pf2Date},
    {2258, 2258, Pf2Date},
    {2385, 2385, Pf2Date},
    {265, 265, SumWithNeighbour, 266},
    {1282, 1282, NeighbourDifference, 1283, 1284},
    {1343, 1343, TightenDash},
    {2267, 2267, TightenDash},
    {2236, 2236, NeighbourThenTightenDash, 1343},
    {1555, 1555, NegatedNeighbour, 1554},
    {1724, 1729, NumberOrEmpty},
    {1996, 1996, NumberOrEmpty},
    {2329, 2338, NumberOrEmpty},
    {2293, 2293, BusinessNumberOrEmpty},
    {2295, 2295, BusinessNumberOrEmpty},
    {2297, 2297, BusinessNumberOrEmpty},
    {2299, 2305, BusinessNumberOrEmpty},
    {2339, 2339, DashedNumber},
    {2341, 2341, DashedNumber},
    {2343, 2343, DashedNumber},
    {2345, 2351, DashedNumber},
    {1815, 1820, EmptyWhenZero},
    {2233, 2233, CountryNumber},
    {2239, 2239, ProvinceNumberOrOne},
    {2255, 2255, ProvinceNumberOrOne},
    {2259, 2259, ProvinceNumberOrOne},
    {2262, 2262, ProvinceNumberOrOne},
    {2269, 2269, ProvinceNumberOrOne},
    {2276, 2276, ProvinceNumberOrOne},
    {2242, 2242, Pf2CorporationType},
    {2384, 2384, Pf2Swap},
    {1739, 1739, AlwaysEmpty},
    {2238, 2238, RepairPostalCode},
};

// TP2 rules PF2 does not have: these fields pass unchanged.
constexpr FieldRule kPf2Unconverted[] = {
    {1305, 1324, nullptr}, {1770, 1775, nullptr}, {1785, 1790, nullptr}, {1821, 1829, nullptr},
    {1860, 1874, nullptr}, {1979, 1979, nullptr}, {1999, 1999, nullptr}, {2245, 2245, nullptr},
    {2280, 2280, nullptr}, {2284, 2284, nullptr}, {2285, 2287, nullptr}, {2291, 2291, nullptr},
    {2319, 2328, nullptr}, {2368, 2377, nullptr}, {2381, 2381, nullptr},
};

}  // namespace

XferPF2::XferPF2() {
  std::memcpy(m_szVersion, kConverterVersion, sizeof kConverterVersion);
  InitFieldRanges(*this, kPf2FieldRanges);
}

namespace {
const FieldRuleIndex& RuleIndex() {
  static const FieldRuleIndex kIndex({kPf2Rules, kPf2Unconverted, kTp2Rules});
  return kIndex;
}
}  // namespace

void XferPF2::ConvertField(int fieldNum, char* text) { ApplyFieldRules(RuleIndex(), fieldNum, text); }

bool XferPF2::KeepsFieldText(int fieldNum) const { return KeepsText(RuleIndex(), fieldNum); }

void XferPF2::PrepareClient() { PrepareJurisdictionFlags(*this); }
