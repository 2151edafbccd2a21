// The TP2 rules for addresses (city and province written in the wrong lines, street and
// country lines, postal codes, provinces) and for the corporation type of field 2242.
#include <cstring>

#include "converters/tp2_rules.h"
#include "extract/field_text.h"
#include "util/address.h"
#include "util/text.h"

namespace {

// Corporation type codes by the source's type number 0 to 5.
constexpr int kCorporationTypes[] = {0, 1, 2, 3, 4, 12};
constexpr int kTypeFirstFlag = 10;   // the first flag field (2381) is set
constexpr int kTypeSecondFlag = 6;   // the second flag field (2291) is set: wins over all
constexpr int kTypeInWords = 12;     // the type is described by a text (field 2284)
constexpr int kTypeDefault = 1;      // no type number, no flag, no text
constexpr int TYPE_IN_WORDS_FIELD = 2284;

constexpr unsigned POSTAL_CODE_MAX = 7;  // 'K1A 0B1'

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

void RemoveLeadingWord(char* text, const char* word) {
  size_t n = std::strlen(word);
  if (StartsWithNoCase(text, word)) std::memmove(text, text + n, std::strlen(text + n) + 1);
}

// Flag fields read through their own rule: "X" (or a source "Y...") is set.
bool FlagSet(int fieldNum) {
  char flag[FIELD_BUF_SIZE];
  ReadConverted(fieldNum, flag);
  return flag[0] == 'Y' || flag[0] == 'X';
}

int TypeFromWords() {
  char raw[FIELD_BUF_SIZE];
  if (!ReadRaw(TYPE_IN_WORDS_FIELD, raw)) return kTypeDefault;
  if (IsDigit(raw[0])) return static_cast<int>(TextToLong(raw));
  return kTypeInWords;
}

}  // namespace

// Field texts are at most FIELD_TEXT_MAX characters, so copies into the field buffer fit.
void ProvinceInCity(FieldConv& f) {
  char province[FIELD_BUF_SIZE];
  char city[FIELD_BUF_SIZE];
  // The city line names a province and the province line is empty: the city moved to
  // the city line from this one (CityFromAddressLine), so this line is dropped.
  if (!ReadRaw(f.neighbour, province) && ReadRaw(f.neighbour2, city) && ProvinceCode(city) > 0)
    f.text[0] = 0;
  StreetLine(f);
}

void CityFromAddressLine(FieldConv& f) {
  char province[FIELD_BUF_SIZE];
  char line[FIELD_BUF_SIZE];
  if (!ReadRaw(f.neighbour, province) && ProvinceCode(f.text) > 0) {
    ReadRaw(f.neighbour2, line);
    SetText(f.text, line);
  }
  TrimTrailing(f.text);
  if (CompareNoCase(f.text, "CANADA") == 0) f.text[0] = 0;
}

void StreetLine(FieldConv& f) {
  TrimTrailing(f.text);
  RemoveLeadingWord(f.text, "BUREAU ");
  RemoveLeadingWord(f.text, "SUITE ");
}

void CountryLine(FieldConv& f) {
  if (f.text[0] == 0 || CompareNoCase(f.text, "CANADA") == 0) ReadRaw(f.neighbour, f.text);
  TrimTrailing(f.text);
}

void RepairPostalCode(FieldConv& f) {
  char* t = f.text;
  if (t[0] == '-') {
    t[0] = 0;
    return;
  }
  // The second place of a postal code holds a digit, the sixth a letter: the letter O
  // and the digit 0 typed for each other are put back.
  if (t[0] != 0 && t[1] == 'O') t[1] = '0';
  size_t len = std::strlen(t);
  if (len == POSTAL_CODE_MAX && t[5] == '0') t[5] = 'O';
  if (len > POSTAL_CODE_MAX) t[POSTAL_CODE_MAX] = 0;
}

void ProvinceNumber(FieldConv& f) {
  int code = ProvinceCode(f.text);
  if (code > 0) SetDecimal(f.text, code);
}

void ProvinceOrDefault(FieldConv& f) {
  if (f.text[0] == 0) SetText(f.text, "1");
  else SetDecimal(f.text, ProvinceCode(f.text));
}

// The words of a type described by a text are kept with code 12 (CorporationType).
void TypeInWords(FieldConv& f) {
  char type[FIELD_BUF_SIZE];
  if (f.text[0] == 0 && ReadRaw(f.neighbour, type) && !IsDigit(type[0])) SetText(f.text, type);
}

void CorporationType(FieldConv& f) {
  // A type number outside the table counts as none.
  int code = (f.value >= 0 && f.value <= 5) ? kCorporationTypes[f.value] : 0;
  if (FlagSet(f.neighbour)) code = kTypeFirstFlag;
  int result = 0;
  if (FlagSet(f.neighbour2)) result = kTypeSecondFlag;
  else if (code != 0) result = code;
  else if (f.text[0] != 0) result = kTypeInWords;
  else result = TypeFromWords();
  SetDecimal(f.text, result);
}
