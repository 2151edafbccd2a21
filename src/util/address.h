// Recognition of provinces, countries, postal codes and post-office boxes written as
// free text, in English or French. Single-byte texts; nothing allocates.
#ifndef UTIL_ADDRESS_H
#define UTIL_ADDRESS_H

constexpr int COUNTRY_CANADA = 36;
constexpr int COUNTRY_USA = 218;

// The host's jurisdiction code of the province or territory the text names (2 Quebec ...
// 16 Nunavut), 0 when not recognised; never 1, 4 or 7. Generous: any text beginning "ON",
// "AL" or "PE" is Ontario, Alberta or Prince Edward Island, so apply it to province fields.
int ProvinceCode(const char* text);

// COUNTRY_CANADA, COUNTRY_USA or 0 for anything else.
int CountryCode(const char* text);

// 7 when the text begins with a postal code in the spaced form ('K1A 0B1'), 6 in the
// compact form ('K1A0B1'), 0 otherwise. Characters after the code are not looked at.
int PostalCodeForm(const char* text);

// Puts a postal code at the start of text into the spaced form in place (a blank is
// inserted as fourth character of a compact code; what follows the code moves along, and
// a text that no longer fits in size bytes loses its last character). Returns true when
// the text begins with a postal code, now spaced; false (text unchanged) otherwise, and
// also for a compact code when size cannot hold the spaced form (8 bytes).
bool NormalizePostalCode(char* text, int size);

// True when src, after leading blanks, begins with a post-office-box prefix ("PO BOX",
// "C.P." ...); dst (dstSize bytes) then holds what follows the prefix and its blanks.
// dst is always written, empty when there is no match; src and dst may be one buffer.
bool StripPOBox(const char* src, char* dst, int dstSize);

#endif  // UTIL_ADDRESS_H
