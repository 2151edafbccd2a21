// The RelatedParty record's setters and the list that owns the records while the two
// source lists are merged by name.
#include <new>

#include "mapping/related_party.h"
#include "mapping/related_party_countries.h"
#include "util/log.h"
#include "util/text.h"

// Fills the records of related corporations and keeps them in a singly linked list in the order
// they were appended. FindRelatedParty and AppendRelatedParty hand out pointers into the list's
// nodes, so the setters change a record in place. The record's kind follows from which setters
// were called. The pointers hold until FreeRelatedPartyList deletes the nodes.
RelatedParty::RelatedParty(const char* name)
    : m_szHolding1Rate{},
      m_szHolding1Count{},
      m_szHolding2Rate{},
      m_szHolding2Count{},
      m_szHolding1Amount{},
      m_nKind(RELPARTY_KIND_NONE),
      m_szName{},
      m_szCountry{},
      m_nCountry(0),
      m_szAccount{},
      m_szRelationship{},
      m_n22113(0),
      m_n22885(0) {
  CopyBounded(m_szName, name, RELPARTY_NAME_SIZE);
}

// The first kind is taken as it is; a different one turns it into RELPARTY_KIND_BOTH, which later
// calls keep, so the order of account number and relationship does not matter.
void RelatedParty::SetKind(int k) {
  if (m_nKind == RELPARTY_KIND_NONE)
    m_nKind = k;
  else if (m_nKind != k)
    m_nKind = RELPARTY_KIND_BOTH;
}

void RelatedParty::SetCountry(const char* text) {
  int number = RelPartyCountryNumber(text);
  // A text that is no code of the table leaves an earlier call's number standing: "CA" and then ""
  // keeps 36.
  if (number != 0) m_nCountry = number;
  CopyBounded(m_szCountry, text, RELPARTY_COUNTRY_SIZE);
}

void RelatedParty::SetRelationship(const char* text) {
  CopyBounded(m_szRelationship, text, RELPARTY_RELATION_SIZE);
  SetKind(RELPARTY_KIND_RELATION);
}

void RelatedParty::SetAccountNumber(const char* text) {
  SetKind(RELPARTY_KIND_ACCOUNT);
  CopyBounded(m_szAccount, text, RELPARTY_ACCOUNT_SIZE);
  RemoveSpaces(m_szAccount);
}

struct RelatedPartyNode {
  RelatedPartyNode* next;
  RelatedParty record;
};

// Both pointers are null in an empty list; otherwise last is the tail, whose next is null.
struct RelatedPartyList {
  RelatedPartyNode* first;
  RelatedPartyNode* last;
};

RelatedPartyList* NewRelatedPartyList() {
  auto* list = new (std::nothrow) RelatedPartyList{nullptr, nullptr};
  if (list == nullptr) FatalExit(kFatalExitStatus, "Malloc error in XferRelParty\n");
  return list;
}

RelatedParty* AppendRelatedParty(RelatedPartyList* list, const char* name) {
  // No exception may leave the library, so a failed allocation ends the process as the
  // list's own does.
  auto* node = new (std::nothrow) RelatedPartyNode{nullptr, RelatedParty(name)};
  if (node == nullptr) FatalExit(kFatalExitStatus, "Malloc error in XferRelParty\n");
  if (list->last == nullptr)
    list->first = node;
  else
    list->last->next = node;
  list->last = node;
  return &node->record;
}

RelatedParty* FindRelatedParty(RelatedPartyList* list, const char* name) {
  // Compared as the record keeps it: a name longer than 35 characters matches its record.
  char cut[RELPARTY_NAME_SIZE];
  CopyBounded(cut, name, RELPARTY_NAME_SIZE);
  for (RelatedPartyNode* node = list->first; node != nullptr; node = node->next)
    if (CompareNoCase(node->record.m_szName, cut) == 0) return &node->record;
  return nullptr;
}

RelatedParty* FirstRelatedParty(RelatedPartyList* list) {
  return list->first == nullptr ? nullptr : &list->first->record;
}

// Searches for the record by address from the front on each call, so walking 10 records visits 1 +
// 2 + ... + 10 = 55 nodes.
RelatedParty* NextRelatedParty(RelatedPartyList* list, const RelatedParty* record) {
  for (RelatedPartyNode* node = list->first; node != nullptr; node = node->next)
    if (&node->record == record) return node->next == nullptr ? nullptr : &node->next->record;
  return nullptr;
}

void FreeRelatedPartyList(RelatedPartyList* list) {
  if (list == nullptr) return;
  for (RelatedPartyNode* node = list->first; node != nullptr;) {
    // Read before the delete, as the node's memory is gone afterwards.
    RelatedPartyNode* next = node->next;
    delete node;
    node = next;
  }
  delete list;
}
