// The corporate identification's shared pieces: the identification store the names of
// titles go into, the people of group 20530 and the text routines of names and addresses.
#ifndef MAPPING_OFFICERS_H
#define MAPPING_OFFICERS_H

class TableMgr;

// The store MapIdentification is filling; TitleCode adds its names there. Set first by
// MapIdentification and replaced by the next client's call; null before any.
void SetIdentificationStore(TableMgr* store);
TableMgr* IdentificationStore();

// The officers, signing persons and contact person as instances of group 20530 (person
// types 1 officer, 4 signing person, 5 contact, 7 signing contact, 8 officer that is a
// corporation), matched against each other by name.
void MapPeople(TableMgr* store);

// The title code of a field's text: 1 "Pres...", 2 "Vice...", 4 "Tre...", 3 exactly
// "Secretary" or "Secretaire" (case ignored), otherwise code 5 packed with the text's
// name index in the identification store. 0 when the field is empty.
int TitleCode(int fieldNum);

// True when text, of which at most 19 characters are taken, fits the mask "123-456-789".
// out, when not null, receives (in at least NINE_DIGITS_SIZE bytes) at most 11
// characters of the masked text, or of the blank-trimmed text when it did not fit.
constexpr int NINE_DIGITS_SIZE = 12;
bool FormatNineDigits(const char* text, char* out);

// Splits a person's name in place. "SMITH, JOHN": surname SMITH, given names JOHN (the
// name ends at the first comma; the commas and blanks after it are skipped). "JOHN A
// SMITH": the word after the last blank is the surname, the text before it the given
// names. A single word is all surname, and *given then points at the same text as
// *surname. Both outputs point into name.
void SplitName(char* name, char** given, char** surname);

// Removes a leading unit word ("BUREAU", "SUITE", "OFFICE", "APT", compared folded) and
// the blanks and colons after it, in place; any other text is left as it is.
void StripUnitWord(char* text);

#endif  // MAPPING_OFFICERS_H
