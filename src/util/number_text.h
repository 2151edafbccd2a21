// Numbers read from texts: atol's and atof's values, read without the C library's
// calls since the mapping converts tens of thousands of texts per client.
#ifndef UTIL_NUMBER_TEXT_H
#define UTIL_NUMBER_TEXT_H

// atol semantics (leading white space, optional sign, leading digits; 0 without
// digits), held to the signed 32-bit range that amounts have.
long TextToLong(const char* text);
// std::atof's value of text: the same double, bit for bit, for every text.
double TextToDouble(const char* text);
// TextToLong of the text with every comma removed (RemoveCommas, then TextToLong), read
// in one pass and without changing the text: the commas are passed over wherever they are.
long TextToLongWithoutCommas(const char* text);

// Called with the text and the value kept whenever a reading of TextToLong or
// TextToLongWithoutCommas is held to the 32-bit range (the review notes listen); null,
// as at load, for none.
using HeldNumberHook = void (*)(const char* text, long kept);
void SetHeldNumberHook(HeldNumberHook hook);

#endif  // UTIL_NUMBER_TEXT_H
