// The field sequences of the TP2, CT2 and PF2 extraction formats as range tables, and
// their expansion into the field list that a converter's constructor hands to the base.
#include "converters/field_sequences.h"

#include "extract/loader.h"

namespace {

// Both ends of a pair are included, and a number between pairs has no place in the sequence. Here
// 18 is left out: {1, 17} fills entries 0 to 16 of the expanded list, so entry 17 is field 19.
constexpr FieldRange kTp2[] = {
    {1, 17},       {19, 40},      {42, 63},      {65, 76},      {78, 144},     {154, 154},
    {174, 211},    {215, 265},    {267, 296},    {305, 1065},   {1278, 1282},  {1285, 1558},
    {1561, 1898},  {1900, 1987},  {1996, 2229},  {2234, 2235},  {2237, 2237},  {2240, 2251},
    {2253, 2255},  {2257, 2265},  {2267, 2276},  {2278, 2279},  {2281, 2383},  {2385, 2385},
};

// The gaps begin at once here: the expanded list starts 1, 3, 5, 6, 7, 11.
constexpr FieldRange kCt2[] = {
    {1, 1},        {3, 3},        {5, 7},        {11, 17},      {19, 40},      {42, 63},
    {65, 76},      {78, 144},     {154, 154},    {174, 204},    {212, 265},    {268, 269},
    {275, 277},    {285, 296},    {305, 1065},   {1282, 1282},  {1295, 1473},  {1476, 1476},
    {1478, 1479},  {1496, 1496},  {1498, 1498},  {1500, 1503},  {1513, 1543},  {1546, 1548},
    {1551, 1551},  {1554, 1555},  {1557, 1558},  {1561, 1898},  {1906, 1906},  {1910, 1987},
    {1996, 2229},  {2234, 2235},  {2237, 2237},  {2240, 2243},  {2245, 2251},  {2253, 2255},
    {2257, 2265},  {2267, 2276},  {2278, 2279},  {2281, 2291},  {2293, 2382},  {2385, 2385},
};

constexpr FieldRange kPf2[] = {
    {1, 93},       {114, 133},    {144, 205},    {212, 243},    {265, 365},    {593, 593},
    {669, 669},    {677, 679},    {690, 690},    {707, 707},    {762, 762},    {807, 807},
    {931, 931},    {993, 993},    {1058, 1281},  {1283, 1304},  {1335, 1364},  {1386, 1575},
    {1596, 1616},  {1638, 1708},  {1754, 1942},  {1973, 1975},  {1978, 2256},  {2258, 2259},
    {2261, 2269},  {2271, 2277},  {2279, 2385},
};

// A table must name its fields in strictly ascending order, from 1 to at most 2385,
// or later lines would be taken for the wrong fields.
constexpr bool IsAscendingTable(std::span<const FieldRange> ranges) {
  // Starting from 0 makes the first comparison reject field 0 and negative numbers.
  int previous = 0;
  for (const FieldRange& r : ranges) {
    // Refuses overlaps, repeats and reversed pairs; adjoining pairs such as {1, 5} and {6, 9}
    // pass.
    if (r.first <= previous || r.last < r.first) return false;
    previous = r.last;
  }
  // The empty test comes first because front() and back() need an element. Ascending fields that
  // end within MAX_SEQUENCE_FIELDS also cannot outnumber it, so the array in InitFieldRanges holds
  // a whole expansion.
  return !ranges.empty() && ranges.front().first == 1 &&
         ranges.back().last <= static_cast<int>(MAX_SEQUENCE_FIELDS);
}

// Checked at compile time, so an edit that breaks the order stops the build.
static_assert(IsAscendingTable(kTp2) && IsAscendingTable(kCt2) && IsAscendingTable(kPf2));

struct SequenceOfType {
  int conversionType;                  // conversion type code
  std::span<const FieldRange> ranges;  // its field sequence
};

constexpr SequenceOfType kSequencesByType[] = {
    {CONV_TP2, kTp2},
    {CONV_CT2, kCt2},
    {CONV_PF2, kPf2},
};

}  // namespace

// With constinit these spans are set before any run-time initialisation, so constructors of static
// objects elsewhere can already use them.
constinit const std::span<const FieldRange> kTp2FieldRanges(kTp2);
constinit const std::span<const FieldRange> kCt2FieldRanges(kCt2);
constinit const std::span<const FieldRange> kPf2FieldRanges(kPf2);

unsigned CountFieldRanges(std::span<const FieldRange> ranges) {
  unsigned count = 0;
  // The 1 counts the closing field: {1, 17} adds 17 and {154, 154} adds 1.
  for (const FieldRange& r : ranges) count += static_cast<unsigned>(r.last - r.first + 1);
  return count;
}

// Returns the number of entries written. When out is too small the list is cut at outSize without
// an error; comparing with CountFieldRanges shows it.
unsigned ExpandFieldRanges(std::span<const FieldRange> ranges, int* out, unsigned outSize) {
  unsigned n = 0;
  for (const FieldRange& r : ranges)
    for (int field = r.first; field <= r.last && n < outSize; ++field) out[n++] = field;
  return n;
}

std::span<const FieldRange> FieldRangesOf(int conversionType) {
  for (const SequenceOfType& s : kSequencesByType)
    if (s.conversionType == conversionType) return s.ranges;
  // An unknown type gives an empty span, which counts and expands to 0 fields.
  return {};
}
