// RelatedParty: one related or associated corporation gathered from the two source lists,
// the list that owns the records while XferRelParty merges them, and the writing of one
// record as an instance of group 25100.
#ifndef MAPPING_RELATED_PARTY_H
#define MAPPING_RELATED_PARTY_H

class TableMgr;

// Sizes of the record's text buffers (each holds at most size - 1 characters).
constexpr int RELPARTY_HOLDING_SIZE = 20;   // holding texts
constexpr int RELPARTY_HOLDING_CHARS = 12;  // characters of a holding text that are kept
constexpr int RELPARTY_NAME_SIZE = 36;
constexpr int RELPARTY_COUNTRY_SIZE = 128;
constexpr int RELPARTY_ACCOUNT_SIZE = 12;
constexpr int RELPARTY_RELATION_SIZE = 40;

// What is known of a corporation; SetKind combines the kinds.
constexpr int RELPARTY_KIND_NONE = 0;
constexpr int RELPARTY_KIND_RELATION = 1;  // a relationship was given
constexpr int RELPARTY_KIND_ACCOUNT = 2;   // an account number was given
constexpr int RELPARTY_KIND_BOTH = 3;

struct RelatedParty {
  // All texts empty and numbers 0, then the name cut to 35 characters.
  explicit RelatedParty(const char* name);

  // 0 takes k; another kind than k makes 3 (both).
  void SetKind(int k);
  // Keeps the text (cut to 127 characters) and, when it is a code of the country table,
  // its country number; an unknown text leaves the number as it was.
  void SetCountry(const char* text);
  // Keeps the text (cut to 39 characters); kind 1.
  void SetRelationship(const char* text);
  // Kind 2; keeps the text cut to 11 characters, spaces removed.
  void SetAccountNumber(const char* text);

  char m_szHolding1Rate[RELPARTY_HOLDING_SIZE];    // decimal text, percent
  char m_szHolding1Count[RELPARTY_HOLDING_SIZE];   // integer text, commas allowed
  char m_szHolding2Rate[RELPARTY_HOLDING_SIZE];    // decimal text, percent
  char m_szHolding2Count[RELPARTY_HOLDING_SIZE];   // integer text, commas allowed
  char m_szHolding1Amount[RELPARTY_HOLDING_SIZE];  // integer text
  int m_nKind;                                     // RELPARTY_KIND_*
  char m_szName[RELPARTY_NAME_SIZE];               // the corporation's name
  char m_szCountry[RELPARTY_COUNTRY_SIZE];         // country text as given, or empty
  int m_nCountry;                                  // host country number, 0 when unknown
  char m_szAccount[RELPARTY_ACCOUNT_SIZE];         // account number without spaces
  char m_szRelationship[RELPARTY_RELATION_SIZE];   // relationship code text
  int m_n22113;                                    // field 1754, first record of list 1 only
  int m_n22885;                                    // value of keyword 22885, 0 when none
};

// The ordered list of records; it owns them.
struct RelatedPartyList;

// An empty list; ends the process (status 1) with "Malloc error in XferRelParty\n" when
// it cannot be allocated.
RelatedPartyList* NewRelatedPartyList();
// Makes a record with the name and appends it; returns it. A failed allocation ends the
// process like the list's.
RelatedParty* AppendRelatedParty(RelatedPartyList* list, const char* name);
// The first record whose name equals the name cut to the 35 characters a record keeps,
// letter case ignored; null when there is none.
RelatedParty* FindRelatedParty(RelatedPartyList* list, const char* name);
// Records in list order: the first, then the one after a record; null at the end.
RelatedParty* FirstRelatedParty(RelatedPartyList* list);
RelatedParty* NextRelatedParty(RelatedPartyList* list, const RelatedParty* record);
// Frees every record and the list.
void FreeRelatedPartyList(RelatedPartyList* list);

// One instance of group 25100 for the record (nothing when its kind is 0), with the
// share holdings as 22502 tables under 25175 Cells. The holding counts lose their commas.
void WriteRelatedParty(RelatedParty* record, TableMgr* store);

#endif  // MAPPING_RELATED_PARTY_H
