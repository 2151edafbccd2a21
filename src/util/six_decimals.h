// A double written as printf's "%f" writes it (six decimals, rounded to nearest, ties to
// even), without the cost of a printf for the ordinary values.
#ifndef UTIL_SIX_DECIMALS_H
#define UTIL_SIX_DECIMALS_H

// Writes value into out as snprintf(out, size, "%f", value) does, cut to size - 1
// characters and always ended when size > 0.
void SixDecimalsText(double value, char* out, unsigned size);

#endif  // UTIL_SIX_DECIMALS_H
