// The country table of the related corporations: two-letter country codes and the
// host's country numbers.
#ifndef MAPPING_RELATED_PARTY_COUNTRIES_H
#define MAPPING_RELATED_PARTY_COUNTRIES_H

constexpr int RELPARTY_COUNTRY_ROWS = 249;  // rows of the table

// The host's country number of a two-letter code (exact, case-sensitive comparison of the
// whole text, first row in table order); 0 when the text is no code of the table.
int RelPartyCountryNumber(const char* text);

#endif  // MAPPING_RELATED_PARTY_COUNTRIES_H
