// The supported GIFI codes as a compact range table, their fixed source fields, and the
// code ranges of the statements.
#include <cstddef>

#include "mapping/gifi.h"

namespace {

struct CodeRange {
  int low;   // first code of the range
  int high;  // last code, inclusive
};

// Ascending and disjoint; position p of the expanded list reads field 365 + p, so the
// order of the ranges is binding, not only their content.
constexpr CodeRange kGifiCodeRanges[] = {
    {1000, 1007}, {1060, 1073}, {1120, 1127}, {1180, 1187}, {1240, 1244}, {1300, 1303},
    {1360, 1360}, {1380, 1380}, {1400, 1403}, {1460, 1460}, {1480, 1486}, {1600, 1602},
    {1620, 1633}, {1680, 1684}, {1740, 1788}, {1900, 1922}, {2008, 2027}, {2070, 2077},
    {2180, 2183}, {2190, 2190}, {2200, 2200}, {2220, 2220}, {2240, 2250}, {2280, 2280},
    {2300, 2311}, {2360, 2364}, {2420, 2427}, {2590, 2590}, {2600, 2600}, {2620, 2630},
    {2680, 2680}, {2700, 2707}, {2770, 2770}, {2780, 2783}, {2840, 2840}, {2860, 2863},
    {2920, 2920}, {2940, 2940}, {2960, 2966}, {3140, 3152}, {3200, 3200}, {3210, 3210},
    {3220, 3220}, {3240, 3240}, {3260, 3263}, {3270, 3270}, {3280, 3280}, {3300, 3302},
    {3320, 3328}, {3450, 3450}, {3500, 3500}, {3520, 3520}, {3540, 3543}, {3570, 3570},
    {3580, 3580}, {3600, 3600}, {3660, 3660}, {3680, 3680}, {3700, 3702}, {3720, 3720},
    {3740, 3745}, {8000, 8000}, {8020, 8020}, {8030, 8030}, {8040, 8053}, {8089, 8097},
    {8100, 8103}, {8120, 8121}, {8140, 8142}, {8150, 8150}, {8160, 8166}, {8210, 8212},
    {8220, 8224}, {8230, 8250}, {8300, 8303}, {8320, 8320}, {8340, 8340}, {8350, 8350},
    {8360, 8360}, {8370, 8370}, {8400, 8412}, {8435, 8441}, {8450, 8461}, {8500, 8503},
    {8518, 8518}, {8520, 8524}, {8570, 8571}, {8590, 8590}, {8610, 8611}, {8620, 8623},
    {8650, 8650}, {8670, 8670}, {8690, 8691}, {8710, 8717}, {8740, 8742}, {8760, 8764},
    {8790, 8790}, {8810, 8813}, {8860, 8877}, {8910, 8918}, {8960, 8964}, {9010, 9014},
    {9060, 9066}, {9110, 9110}, {9130, 9139}, {9150, 9152}, {9180, 9180}, {9200, 9201},
    {9220, 9225}, {9270, 9286}, {9370, 9379}, {9420, 9426}, {9470, 9480}, {9520, 9524},
    {9540, 9542}, {9544, 9546}, {9570, 9573}, {9600, 9617}, {9650, 9650}, {9660, 9664},
    {9710, 9714}, {9760, 9765}, {9790, 9836}, {9850, 9850}, {9870, 9870}, {9970, 9970},
    {9975, 9976}, {9980, 9980}, {9985, 9985}, {9990, 9990}, {9995, 9995}, {9999, 9999},
};

constexpr int CodesInRanges() {
  int count = 0;
  for (const CodeRange& range : kGifiCodeRanges) count += range.high - range.low + 1;
  return count;
}
static_assert(CodesInRanges() == GIFI_CODE_COUNT, "the range table must expand to 701 codes");

struct ExpandedCodes {
  int code[GIFI_CODE_COUNT];
};

// The ranges expanded once, at compile time: the statements ask for every position of
// every client, and a walk over the ranges per position costs more than the reading.
constexpr ExpandedCodes ExpandCodes() {
  ExpandedCodes out{};
  int p = 0;
  for (const CodeRange& range : kGifiCodeRanges)
    for (int code = range.low; code <= range.high; ++code) out.code[p++] = code;
  return out;
}
constexpr ExpandedCodes kExpandedCodes = ExpandCodes();

struct StatementRange {
  int statement;  // statement number
  int low;        // first code, inclusive
  int high;       // last code, inclusive
};

// 1 is the balance sheet, 3 the income statement; 9971 to 9974 belong to neither.
constexpr StatementRange kStatementRanges[] = {
    {1, 1000, 3999},
    {3, 8000, 9970},
    {3, 9975, 9999},
};

}  // namespace

int GifiCodeAt(int position) {
  if (position < 0 || position >= GIFI_CODE_COUNT) return 0;
  return kExpandedCodes.code[position];
}

bool GifiStatementBounds(int statement, int* low, int* high) {
  bool any = false;
  for (const StatementRange& range : kStatementRanges) {
    if (range.statement != statement) continue;
    if (!any || range.low < *low) *low = range.low;
    if (!any || range.high > *high) *high = range.high;
    any = true;
  }
  return any;
}

bool GifiInStatement(int statement, int code) {
  for (const StatementRange& range : kStatementRanges)
    if (range.statement == statement && code >= range.low && code <= range.high) return true;
  return false;
}
