// The country table of the related corporations: ISO 3166-1 alpha-2 codes and the host's
// country numbers, searched in table order with an exact, case-sensitive comparison.
#include "mapping/related_party_countries.h"

namespace {

// Looks up the host's country number by a linear scan over a constant table, with no state and no
// setup call. Two compile-time checks guard the table: its row count must equal the constant in
// the header, and each code must be two characters long. RelPartyCountryNumber depends on the
// second check, as it first turns away texts of other lengths and then compares just two
// characters per row.
struct CountryRow {
  // A longer code such as "USA" would need four bytes with its terminator and does not compile; a
  // shorter one does, and is left to AllCodesOfTwo to reject.
  char code[3];  // two-letter code and terminator
  // The numbers run up to 256, one more than an 8-bit unsigned type holds; 0 must stay unused,
  // since the lookup returns it for no match.
  short number;  // the host's country number
};

// The host's row order, which follows the country names rather than the codes.
constexpr CountryRow kCountryTable[] = {
    {"AF", 3}, {"AX", 237}, {"AL", 6}, {"DZ", 58}, {"AS", 12}, {"AD", 1}, {"AO", 9}, {"AI", 5},
    {"AQ", 10}, {"AG", 4}, {"AR", 11}, {"AM", 7}, {"AW", 15}, {"AU", 14}, {"AT", 13},
    {"AZ", 16}, {"BS", 30}, {"BH", 23}, {"BD", 19}, {"BB", 18}, {"BY", 34}, {"BE", 20},
    {"BZ", 35}, {"BJ", 25}, {"BM", 26}, {"BT", 31}, {"BO", 28}, {"BQ", 253}, {"BA", 17},
    {"BW", 33}, {"BV", 32}, {"BR", 29}, {"IO", 99}, {"BN", 27}, {"BG", 22}, {"BF", 21},
    {"BI", 24}, {"KH", 109}, {"CM", 44}, {"CA", 36}, {"CV", 49}, {"KY", 116}, {"CF", 38},
    {"TD", 200}, {"CL", 43}, {"CN", 45}, {"CX", 50}, {"CC", 37}, {"CO", 46}, {"KM", 111},
    {"CG", 39}, {"CD", 238}, {"CK", 42}, {"CR", 47}, {"HR", 92}, {"CU", 48}, {"CW", 254},
    {"CY", 51}, {"CZ", 52}, {"DK", 55}, {"DJ", 54}, {"DM", 56}, {"DO", 57}, {"EC", 59},
    {"EG", 61}, {"SV", 196}, {"GQ", 83}, {"ER", 240}, {"EE", 60}, {"ET", 64}, {"FK", 67},
    {"FO", 69}, {"FJ", 66}, {"FI", 65}, {"FR", 70}, {"GF", 76}, {"PF", 164}, {"TF", 201},
    {"GA", 72}, {"GM", 80}, {"GE", 75}, {"DE", 53}, {"GH", 77}, {"GI", 78}, {"GR", 84},
    {"GL", 79}, {"GD", 74}, {"GP", 82}, {"GU", 86}, {"GT", 85}, {"GG", 247}, {"GN", 81},
    {"GW", 87}, {"GY", 88}, {"HT", 93}, {"HM", 90}, {"VA", 221}, {"HN", 91}, {"HK", 89},
    {"HU", 94}, {"IS", 102}, {"IN", 98}, {"ID", 95}, {"IR", 101}, {"IQ", 100}, {"IE", 96},
    {"IM", 248}, {"IL", 97}, {"IT", 103}, {"CI", 41}, {"JM", 104}, {"JP", 106}, {"JE", 249},
    {"JO", 105}, {"KZ", 117}, {"KE", 107}, {"KI", 110}, {"KP", 113}, {"KR", 114}, {"KW", 115},
    {"KG", 108}, {"LA", 118}, {"LV", 127}, {"LB", 119}, {"LS", 124}, {"LR", 123}, {"LY", 128},
    {"LI", 121}, {"LT", 125}, {"LU", 126}, {"MO", 136}, {"MK", 243}, {"MG", 131}, {"MW", 144},
    {"MY", 146}, {"MV", 143}, {"ML", 133}, {"MT", 141}, {"MH", 132}, {"MQ", 138}, {"MR", 139},
    {"MU", 142}, {"YT", 231}, {"MX", 145}, {"FM", 68}, {"MD", 242}, {"MC", 130}, {"MN", 135},
    {"ME", 250}, {"MS", 140}, {"MA", 129}, {"MZ", 147}, {"MM", 134}, {"NA", 148}, {"NR", 157},
    {"NP", 156}, {"NL", 154}, {"NC", 149}, {"NZ", 160}, {"NI", 153}, {"NE", 150}, {"NG", 152},
    {"NU", 159}, {"NF", 151}, {"MP", 137}, {"NO", 155}, {"OM", 161}, {"PK", 167}, {"PW", 173},
    {"PS", 244}, {"PA", 162}, {"PG", 165}, {"PY", 174}, {"PE", 163}, {"PH", 166}, {"PN", 170},
    {"PL", 168}, {"PT", 172}, {"PR", 171}, {"QA", 175}, {"RE", 176}, {"RO", 177}, {"RU", 178},
    {"RW", 179}, {"BL", 251}, {"KN", 112}, {"LC", 120}, {"SX", 256}, {"MF", 252}, {"PM", 169},
    {"VC", 222}, {"WS", 229}, {"SM", 190}, {"ST", 194}, {"SA", 180}, {"SN", 191}, {"RS", 239},
    {"SC", 182}, {"SL", 245}, {"SG", 185}, {"SK", 189}, {"SI", 187}, {"SB", 181}, {"SO", 192},
    {"ZA", 233}, {"GS", 241}, {"SS", 255}, {"ES", 63}, {"LK", 122}, {"SH", 186}, {"SD", 183},
    {"SR", 193}, {"SJ", 188}, {"SZ", 198}, {"SE", 184}, {"CH", 40}, {"SY", 197}, {"TW", 213},
    {"TJ", 204}, {"TZ", 214}, {"TH", 203}, {"TL", 246}, {"TG", 202}, {"TK", 205}, {"TO", 208},
    {"TT", 211}, {"TN", 207}, {"TR", 210}, {"TM", 206}, {"TC", 199}, {"TV", 212}, {"UG", 216},
    {"UA", 215}, {"AE", 2}, {"GB", 73}, {"US", 218}, {"UM", 217}, {"UY", 219}, {"UZ", 220},
    {"VU", 227}, {"VE", 223}, {"VN", 226}, {"VG", 224}, {"VI", 225}, {"WF", 228}, {"EH", 62},
    {"YE", 230}, {"ZM", 234}, {"ZW", 236},
};

// Adding or removing a row stops the build until RELPARTY_COUNTRY_ROWS is changed with it.
static_assert(sizeof kCountryTable / sizeof kCountryTable[0] == RELPARTY_COUNTRY_ROWS);

}  // namespace

namespace {

// Being constexpr, it can run inside the static_assert during the build; a one-letter row fails on
// code[1], which initialization fills with zero.
constexpr bool AllCodesOfTwo() {
  for (const CountryRow& row : kCountryTable)
    if (row.code[0] == '\0' || row.code[1] == '\0' || row.code[2] != '\0') return false;
  return true;
}
// With every code two characters long, only a text of two characters can equal one, and
// comparing it is comparing those two characters: most texts asked about are empty.
static_assert(AllCodesOfTwo(), "the country codes are two characters long");

}  // namespace

int RelPartyCountryNumber(const char* text) {
  // The tests run left to right and stop at the first that holds, so nothing is read past the
  // terminator: "C" ends at text[1], "CAN" is refused at text[2].
  if (text == nullptr || text[0] == '\0' || text[1] == '\0' || text[2] != '\0') return 0;
  // "CA" stops at its row and gives 36, while "ca" runs through the whole table.
  for (const CountryRow& row : kCountryTable)
    if (row.code[0] == text[0] && row.code[1] == text[1]) return row.number;
  // Reached by two-character texts without a row, such as "UK": the United Kingdom stands under
  // "GB".
  return 0;
}
