// XferRelParty: the related and associated corporations of the two source lists, merged
// by name into RelatedParty records and written as instances of group 25100.
#include <cstring>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "mapping/related_party.h"
#include "mapping/schedules.h"
#include "util/text.h"

namespace {

constexpr int RELPARTY_ENTRIES = 15;  // entries of each source list

// Field of entry i of the first list is base + i.
constexpr int F1_NAME = 1830;
constexpr int F1_RELATIONSHIP = 1875;
constexpr int F1_COUNTRY = 1785;
constexpr int F1_ACCOUNT = 1770;
constexpr int F1_HOLDING1_RATE = 1815;
constexpr int F1_HOLDING1_COUNT = 1800;
constexpr int F1_HOLDING2_RATE = 1860;
constexpr int F1_HOLDING2_COUNT = 1845;
constexpr int F1_HOLDING1_AMOUNT = 1755;
// The second list.
constexpr int F2_NAME = 1739;
constexpr int F2_ACCOUNT = 1724;
constexpr int F2_22885 = 1709;
// Read once, for the first corporation of the first list.
constexpr int F_22113 = 1754;

// The first relationship code of entry i or of the unnamed entries after it, up to the
// next named entry: an unnamed line continues the named one above it.
void ReadRelationship(int i, char* text) {
  char buf[FIELD_BUF_SIZE];
  text[0] = 0;
  for (int j = i; j < RELPARTY_ENTRIES; ++j) {
    if (j > i && GetField(F1_NAME + j, buf)) break;
    if (text[0] == 0) GetField(F1_RELATIONSHIP + j, text);
  }
}

bool IsRelationship(const char* text) {
  return text[0] != 0 && (std::strcmp(text, "AC") == 0 || TextToLong(text) != 0);
}

// Copies at most 12 characters of the field's text into the record's holding text.
void ReadHolding(int field, char* holding) {
  char buf[FIELD_BUF_SIZE];
  if (!GetField(field, buf)) return;
  CopyBounded(holding, buf, RELPARTY_HOLDING_CHARS + 1);
}

void ReadFirstList(RelatedPartyList* list) {
  char buf[FIELD_BUF_SIZE];
  char relationship[FIELD_BUF_SIZE];
  bool taken22113 = false;
  for (int i = 0; i < RELPARTY_ENTRIES; ++i) {
    if (!GetField(F1_NAME + i, buf)) continue;
    RelatedParty* record = AppendRelatedParty(list, buf);
    ReadRelationship(i, relationship);
    if (GetField(F1_COUNTRY + i, buf)) record->SetCountry(buf);
    if (IsRelationship(relationship)) record->SetRelationship(relationship);
    if (!taken22113 && GetField(F_22113, buf)) {
      record->m_n22113 = static_cast<int>(TextToLong(buf));
      taken22113 = true;
    }
    long n = FieldLong(F1_RELATIONSHIP + i);
    if (n == 3) {
      record->SetKind(RELPARTY_KIND_BOTH);
      record->m_n22885 = 1;
    } else if (n == 4) {
      record->SetKind(RELPARTY_KIND_RELATION);
    }
    if (GetField(F1_ACCOUNT + i, buf)) record->SetAccountNumber(buf);
    ReadHolding(F1_HOLDING1_RATE + i, record->m_szHolding1Rate);
    ReadHolding(F1_HOLDING1_COUNT + i, record->m_szHolding1Count);
    ReadHolding(F1_HOLDING2_RATE + i, record->m_szHolding2Rate);
    ReadHolding(F1_HOLDING2_COUNT + i, record->m_szHolding2Count);
    ReadHolding(F1_HOLDING1_AMOUNT + i, record->m_szHolding1Amount);
  }
}

void ReadSecondList(RelatedPartyList* list) {
  char buf[FIELD_BUF_SIZE];
  for (int i = 0; i < RELPARTY_ENTRIES; ++i) {
    if (!GetField(F2_NAME + i, buf)) continue;
    RelatedParty* record = FindRelatedParty(list, buf);
    if (record == nullptr) record = AppendRelatedParty(list, buf);
    if (GetField(F2_ACCOUNT + i, buf)) record->SetAccountNumber(buf);
    if (GetField(F2_22885 + i, buf)) record->m_n22885 = static_cast<int>(TextToLong(buf));
  }
}

}  // namespace

void XferRelParty(TableMgr* store) {
  RelatedPartyList* list = NewRelatedPartyList();
  ReadFirstList(list);
  ReadSecondList(list);
  for (RelatedParty* record = FirstRelatedParty(list); record != nullptr;
       record = NextRelatedParty(list, record))
    WriteRelatedParty(record, store);
  FreeRelatedPartyList(list);
}
