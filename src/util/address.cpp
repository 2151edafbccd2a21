// Province, country, postal-code and post-office-box recognition. The forms are tables
// in the order they are tried; where forms overlap the order decides.
#include "util/address.h"

#include <cstring>

#include "util/text.h"

namespace {

// One province or territory: the first group, in table order, with a matching form wins.
struct ProvinceGroup {
  int code;                 // the host's jurisdiction code
  const char* unlessWhole;  // the group is skipped when the whole text is this (or null)
  const char* prefixes[6];  // forms the text may begin with (unused entries null)
  const char* wholes[2];    // forms the whole text may equal (unused entries null)
};

// 'NEWFOUNDLAND' must meet group 3 before "NEW B", 'TERRE-NEUVE' before "TERRI".
constexpr ProvinceGroup kProvinceGroups[] = {
    {2, nullptr, {"(QU", "(QC", "QU", "PQ", "P.Q", "QC"}, {}},
    {9, nullptr, {"ON"}, {}},
    {6, nullptr, {"NOVA", "NS", "N.S", "N S", "NOUVELLE-E", "NOUVELLE E"}, {}},
    {3, nullptr, {"NFLD", "NEWF", "TERRE N", "TERRE-N"}, {"NF", "NL"}},
    {8, nullptr, {"NEW B", "NB", "N.B", "N B", "NOUVEAU-B", "NOUVEAU B"}, {}},
    {10, nullptr, {"MAN"}, {"MB"}},
    {11, "SASKATOON", {"SAS"}, {"SK"}},
    {12, nullptr, {"AL"}, {"AB"}},
    {13, nullptr, {"BRI", "BC", "B.C", "B C", "COLOMBIE"}, {}},
    {14, nullptr, {"YU"}, {"YT"}},
    {15, nullptr, {"NT", "NWT", "NORTH", "N.W.T", "TERRI"}, {}},
    {5, nullptr, {"PE", "PEI", "P.E.I", "PRINCE E", "ILE DU P", "ILE-DU-P"}, {}},
    {16, nullptr, {"NUNAVUT"}, {"NU"}},
};

struct CountryGroup {
  int code;                 // the host's country code
  const char* prefixes[5];  // forms the text may begin with (unused entries null)
};

// 0xC9 is the capital E acute of Windows-1252 ("ÉTATS").
constexpr CountryGroup kCountryGroups[] = {
    {COUNTRY_CANADA, {"CA"}},
    {COUNTRY_USA, {"US", "USA", "UNITED", "\xC9" "TATS", "ETATS"}},
};

// Tried in this order, each against what the earlier matches left. "CAISE POSTALE" is
// matched as written, with one S.
constexpr const char* kPOBoxPrefixes[] = {
    "PO BOX", "P.O.BOX", "P.O. BOX", "P.O.B.", "P. O. B.",
    "BOX",    "BOITE POSTALE", "C.P.", "C. P.", "CAISE POSTALE",
};

// Positions (from 0) of a postal code's letters and digits in one of its two forms.
struct PostalForm {
  int result;      // PostalCodeForm's result for this form
  size_t length;   // characters of the code
  int letters[3];  // positions holding a letter
  int digits[3];   // positions holding a digit
};
constexpr PostalForm kSpacedForm = {7, 7, {0, 2, 5}, {1, 4, 6}};
constexpr PostalForm kCompactForm = {6, 6, {0, 2, 4}, {1, 3, 5}};
constexpr int kPostalBlankPos = 3;  // the blank of the spaced form

// The forms are written in upper case; a text is read as upper case for a to z only,
// character by character where it is compared: accented bytes stay, so 'Québec' still
// begins "QU". A text shorter than a form differs from it at its end.
char FoldedAt(const char* text, size_t i) {
  char ch = text[i];
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// The length of form when text begins with it, else -1.
int FoldedPrefixLength(const char* text, const char* form) {
  size_t i = 0;
  for (; form[i] != 0; ++i)
    if (FoldedAt(text, i) != form[i]) return -1;
  return static_cast<int>(i);
}

bool StartsWith(const char* text, const char* form) { return FoldedPrefixLength(text, form) >= 0; }

bool Equals(const char* text, const char* form) {
  int n = FoldedPrefixLength(text, form);
  return n >= 0 && text[n] == 0;
}

template <size_t N>
bool AnyPrefix(const char* text, const char* const (&forms)[N]) {
  for (const char* form : forms) {
    if (form != nullptr && StartsWith(text, form)) return true;
  }
  return false;
}

template <size_t N>
bool AnyWhole(const char* text, const char* const (&forms)[N]) {
  for (const char* form : forms) {
    if (form != nullptr && Equals(text, form)) return true;
  }
  return false;
}

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

namespace {

struct FirstChars {
  bool can[256];
};

// The upper-case characters any province form begins with: a text beginning with any
// other character matches no form (nearly all texts asked about are empty or digits).
constexpr FirstChars ProvinceFirstChars() {
  FirstChars out{};
  for (const ProvinceGroup& group : kProvinceGroups) {
    for (const char* form : group.prefixes)
      if (form != nullptr) out.can[static_cast<unsigned char>(form[0])] = true;
    for (const char* form : group.wholes)
      if (form != nullptr) out.can[static_cast<unsigned char>(form[0])] = true;
  }
  return out;
}
constexpr FirstChars kProvinceFirstChars = ProvinceFirstChars();

}  // namespace

int ProvinceCode(const char* text) {
  // Every form is at least one character long, so an empty text matches none.
  if (!kProvinceFirstChars.can[static_cast<unsigned char>(UpperAscii(text[0]))]) return 0;
  for (const ProvinceGroup& group : kProvinceGroups) {
    if (group.unlessWhole != nullptr && Equals(text, group.unlessWhole)) continue;
    if (AnyPrefix(text, group.prefixes) || AnyWhole(text, group.wholes)) return group.code;
  }
  return 0;
}

int CountryCode(const char* text) {
  if (text == nullptr) return 0;
  for (const CountryGroup& group : kCountryGroups) {
    if (AnyPrefix(text, group.prefixes)) return group.code;
  }
  return 0;
}

int PostalCodeForm(const char* text) {
  // Never look past the terminator: a text shorter than the form is no postal code.
  size_t len = strnlen(text, kSpacedForm.length);
  const PostalForm& form =
      (len > kPostalBlankPos && text[kPostalBlankPos] == ' ') ? kSpacedForm : kCompactForm;
  if (len < form.length) return 0;
  for (int pos : form.digits) {
    if (!IsDigit(text[pos])) return 0;
  }
  for (int pos : form.letters) {
    if (!IsLetter(text[pos])) return 0;
  }
  return form.result;
}

bool NormalizePostalCode(char* text, int size) {
  int form = PostalCodeForm(text);
  if (form == kSpacedForm.result) {
    text[kPostalBlankPos] = ' ';
    return true;
  }
  if (form != kCompactForm.result) return false;
  // The whole rest moves, not only the code, so characters after the code are kept.
  if (size < static_cast<int>(kSpacedForm.length) + 1) return false;
  size_t newLen = std::strlen(text) + 1;
  if (newLen > static_cast<size_t>(size - 1)) newLen = static_cast<size_t>(size - 1);
  std::memmove(text + kPostalBlankPos + 1, text + kPostalBlankPos, newLen - kPostalBlankPos - 1);
  text[kPostalBlankPos] = ' ';
  text[newLen] = 0;
  return true;
}

bool StripPOBox(const char* src, char* dst, int dstSize) {
  const char* pos = src;
  while (*pos == ' ') ++pos;
  const char* rest = nullptr;
  // No stop at a match: a later prefix may match what the earlier one left.
  for (const char* prefix : kPOBoxPrefixes) {
    if (!StartsWithNoCase(pos, prefix)) continue;
    pos += std::strlen(prefix);
    while (*pos == ' ') ++pos;
    rest = pos;
  }
  // dst is written once, at the end, so it may be the source buffer.
  CopyBounded(dst, rest != nullptr ? rest : "", dstSize);
  return rest != nullptr;
}
