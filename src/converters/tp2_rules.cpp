// The TP2 rule table and its rules for amounts, percentages, codes and flags. What the
// mapping reads as a code is written here as a code; a produced "0" reads as no data.
#include "converters/tp2_rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extract/field_text.h"
#include "util/six_decimals.h"
#include "util/text.h"

namespace {

// value 0: the neighbour's raw text, when it has one.
void FallBackWhenZero(FieldConv& f) {
  char raw[FIELD_BUF_SIZE];
  if (f.value == 0 && ReadRaw(f.neighbour, raw)) SetText(f.text, raw);
}

// value 0: the neighbour's raw text, empty or not.
void NeighbourWhenZero(FieldConv& f) {
  char raw[FIELD_BUF_SIZE];
  if (f.value != 0) return;
  ReadRaw(f.neighbour, raw);
  SetText(f.text, raw);
}

// value less the neighbour's raw integer, when the neighbour has a text.
void LessNeighbour(FieldConv& f) {
  char raw[FIELD_BUF_SIZE];
  if (ReadRaw(f.neighbour, raw)) SetDecimal(f.text, static_cast<long long>(f.value) - TextToLong(raw));
}

// As LessNeighbour; a result of 0 (or a text that stays 0) takes converted neighbour2,
// so that field's own rule runs first.
void LessNeighbourOrConverted(FieldConv& f) {
  LessNeighbour(f);
  char converted[FIELD_BUF_SIZE];
  if (TextToLong(f.text) != 0) return;
  ReadConverted(f.neighbour2, converted);
  SetText(f.text, converted);
}

// A fraction kept becomes the percentage left: 0.25 becomes 75.
void Complement(FieldConv& f) {
  if (f.text[0] != 0) ComplementPercent(f.text);
}

void EmptyWhenCa(FieldConv& f) {
  if (CompareNoCase(f.text, "CA") == 0) f.text[0] = 0;
}

// A fraction becomes a percentage with six decimals: 0.125 becomes 12.500000. A value
// too large for a field is cut at FIELD_TEXT_MAX characters, the most a field can hold.
void ScaleByHundred(FieldConv& f) {
  double x = TextToDouble(f.text);
  if (x == 0) {
    f.text[0] = 0;
    return;
  }
  SixDecimalsText(x * 100, f.text, FIELD_TEXT_MIN_BUF);
}

// A line that repeats the line before it (same characters, same case) is dropped.
void EmptyWhenSameAsLower(FieldConv& f) {
  char lower[FIELD_BUF_SIZE];
  ReadRaw(f.fieldNum - 1, lower);
  if (std::strcmp(f.text, lower) == 0) f.text[0] = 0;
}

void TrueFalseCode(FieldConv& f) {
  if (CompareNoCase(f.text, "True") == 0) SetText(f.text, "1");
  else if (CompareNoCase(f.text, "False") == 0) SetText(f.text, "2");
}

void AlwaysEmpty(FieldConv& f) { f.text[0] = 0; }

// The source's empty form of this field: a dash, five blanks, a dash, four blanks, a dash.
void EmptyWhenBlankForm(FieldConv& f) {
  if (std::strcmp(f.text, "-     -    -") == 0) f.text[0] = 0;
}

void NeighbourWhenEmpty(FieldConv& f) {
  if (f.text[0] == 0) ReadRaw(f.neighbour, f.text);
}

void TrimTrailingRule(FieldConv& f) { TrimTrailing(f.text); }

// Flag fields: "Yes" and "True" set the flag "X"; anything else clears it.
void YesFlag(FieldConv& f) {
  if (IsOneOfNoCase(f.text, {"Yes", "True"})) SetText(f.text, "X");
  else f.text[0] = 0;
}

// A rate of 0 is written out so that it is not taken for a missing rate.
void ZeroRate(FieldConv& f) {
  if (TextToDouble(f.text) == 0) SetText(f.text, "0.00");
}

constexpr FieldRule kRules[] = {
    {267, 267, FallBackWhenZero, 268},
    {274, 274, FallBackWhenZero, 275},
    {1499, 1499, FallBackWhenZero, 1500},
    {4503, 4503, FallBackWhenZero, 269},
    {4519, 4519, FallBackWhenZero, 91},
    {1475, 1475, NeighbourWhenZero, 1476},
    {1497, 1497, NeighbourWhenZero, 1498},
    {1477, 1477, LessNeighbourOrConverted, 1480, 1478},
    {1478, 1478, LessNeighbour, 1479},
    {1511, 1511, LessNeighbour, 1512},
    {1305, 1324, Complement},
    {1724, 1729, RemoveSpacesAndCodes},
    {1770, 1775, RemoveSpacesAndCodes},
    {1996, 1996, RemoveSpacesAndCodes},
    {1785, 1790, EmptyWhenCa},
    {1815, 1829, ScaleByHundred},
    {1860, 1874, ScaleByHundred},
    {2285, 2287, ScaleByHundred},
    {2319, 2328, ScaleByHundred},
    {2368, 2377, ScaleByHundred},
    {1831, 1835, EmptyWhenSameAsLower},
    {1898, 1898, TrueFalseCode},
    {1979, 1979, ProvinceNumber},
    {2255, 2255, ProvinceNumber},
    {2262, 2262, ProvinceNumber},
    {2269, 2269, ProvinceNumber},
    {2276, 2276, ProvinceNumber},
    {1999, 1999, AlwaysEmpty},
    {2000, 2000, EmptyWhenBlankForm},
    {2002, 2002, NeighbourWhenEmpty, 2288},
    {2160, 2169, RemoveBlanks},
    {2293, 2293, RemoveBlanks},
    {2295, 2295, RemoveBlanks},
    {2297, 2297, RemoveBlanks},
    {2299, 2305, RemoveBlanks},
    {2309, 2318, RemoveBlanks},
    {2339, 2339, RemoveBlanks},
    {2341, 2341, RemoveBlanks},
    {2343, 2343, RemoveBlanks},
    {2345, 2351, RemoveBlanks},
    {2230, 2231, TrimTrailingRule},
    {2248, 2248, TrimTrailingRule},
    {2242, 2242, CorporationType, 2381, 2291},
    {2245, 2245, YesFlag},
    {2280, 2280, YesFlag},
    {2291, 2291, YesFlag},
    {2381, 2381, YesFlag},
    {2384, 2384, YesFlag},
    {2249, 2249, ProvinceInCity, 2255, 2250},
    {2250, 2250, CityFromAddressLine, 2255, 2249},
    {2273, 2273, CityFromAddressLine, 2276, 2272},
    {2254, 2254, RepairPostalCode},
    {2268, 2268, RepairPostalCode},
    {2275, 2275, RepairPostalCode},
    {2259, 2259, ProvinceOrDefault},
    {2264, 2264, StreetLine},
    {2265, 2265, CountryLine, 2264},
    {2284, 2284, TypeInWords, 2242},
    {2382, 2382, ZeroRate},
};

}  // namespace

const std::span<const FieldRule> kTp2Rules = kRules;

void RemoveSpacesAndCodes(FieldConv& f) {
  RemoveSpaces(f.text);
  if (IsOneOfNoCase(f.text, {"NA", "NR", "RC"})) f.text[0] = 0;
}

void RemoveBlanks(FieldConv& f) { RemoveSpaces(f.text); }
