// The per-field rules of the TP2 format. The CT2 and PF2 converters search their own
// tables first and fall back on kTp2Rules, so the rules they share exist only here.
#ifndef CONVERTERS_TP2_RULES_H
#define CONVERTERS_TP2_RULES_H

#include <span>

#include "converters/field_rules.h"

// The TP2 rule table, searched by XferTP2 alone and behind the CT2 and PF2 tables.
extern const std::span<const FieldRule> kTp2Rules;

// Amounts and codes (tp2_rules.cpp).
void RemoveSpacesAndCodes(FieldConv& f);  // blanks removed; "NA", "NR", "RC" become empty
void RemoveBlanks(FieldConv& f);          // every blank removed

// Addresses and the corporation type (tp2_address_rules.cpp).
void CityFromAddressLine(FieldConv& f);  // neighbour: province field, neighbour2: address line
void ProvinceInCity(FieldConv& f);       // neighbour: province field, neighbour2: city field
void StreetLine(FieldConv& f);           // trailing blanks, "BUREAU " and "SUITE " removed
void CountryLine(FieldConv& f);          // neighbour: the line that replaces "CANADA"
void RepairPostalCode(FieldConv& f);
void ProvinceNumber(FieldConv& f);       // a recognised province becomes its code
void ProvinceOrDefault(FieldConv& f);    // empty becomes "1", any other its code
void TypeInWords(FieldConv& f);          // neighbour: the corporation type field
void CorporationType(FieldConv& f);      // neighbour, neighbour2: the flag fields; then 2284

#endif  // CONVERTERS_TP2_RULES_H
