// WriteRelatedParty: one related or associated corporation as an instance of group 25100,
// numbered by its kind, with its share holdings as nested 22502 tables.
#include <bit>
#include <cctype>
#include <cstdint>

#include "extract/field_text.h"
#include "mapping/related_party.h"
#include "store/table_mgr.h"
#include "util/number_text.h"
#include "util/text.h"

namespace {

constexpr int KW_RELPARTY = 25100;      // group: one instance per corporation, by kind
constexpr int KW_NAME = 22880;          // the corporation's name
constexpr int KW_RELATIONSHIP = 25170;  // the host's relationship number
constexpr int KW_ACCOUNT = 21700;       // the corporation's account number
constexpr int KW_22885 = 22885;
constexpr int KW_COUNTRY = 20271;       // the host's country number
constexpr int KW_22113 = 22113;
constexpr int KW_HOLDING = 25175;       // 1 or 2, carrying its 22502 table
constexpr int KW_HOLDING_TABLE = 22502; // group of the holding tables; its cell is the count
constexpr int KW_HOLDING_RATE = 22503;  // the rate as a float bit pattern
constexpr int KW_HOLDING_AMOUNT = 22504;

// The host's relationship number by the source's relationship code 0 .. 4.
constexpr int kRelationshipNumbers[] = {0, 2, 4, 1, 7};
constexpr int RELATIONSHIP_CODES = sizeof kRelationshipNumbers / sizeof kRelationshipNumbers[0];

// The text's leading decimal number (blanks, sign, digits, fraction, exponent); 0 when it
// has none. Only that form is read, so texts such as "inf" or "0x1A" give 0 and 0.
double LeadingDecimal(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  if (*p == '.') ++p;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  if (p == digits || (p == digits + 1 && *digits == '.')) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (std::isdigit(static_cast<unsigned char>(*exponent))) {
      p = exponent;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
  }
  char number[RELPARTY_HOLDING_SIZE * 2];
  int length = static_cast<int>(p - start);
  if (length >= static_cast<int>(sizeof number)) length = sizeof number - 1;
  for (int i = 0; i < length; ++i) number[i] = start[i];
  number[length] = 0;
  return TextToDouble(number);  // strtod's value
}

int FloatBits(double value) { return std::bit_cast<int32_t>(static_cast<float>(value)); }

int RelationshipNumber(const RelatedParty& record) {
  int r = 0;
  if (record.m_szRelationship[0] != 0) {
    long n = TextToLong(record.m_szRelationship);  // "AC" reads as 0
    if (n >= 0 && n < RELATIONSHIP_CODES) r = kRelationshipNumbers[n];
  } else if (record.m_nKind == RELPARTY_KIND_ACCOUNT) {
    r = 1;
  } else if (record.m_nKind == RELPARTY_KIND_RELATION) {
    r = 7;
  }
  // A corporation of another country has numbers of its own for the two relationships.
  if (record.m_szCountry[0] != 0) {
    if (r == 2) r = 3;
    if (r == 4) r = 5;
  }
  return r;
}

// A 22502 table for one holding, hung under a 25175 Cell of the record's column. The
// count text loses its commas first.
void WriteHolding(TableMgr* store, Column* column, int holding, const char* rateText,
                  char* countText, const char* amountText) {
  RemoveCommas(countText);
  double rate = LeadingDecimal(rateText);
  int count = static_cast<int>(TextToLong(countText));
  if (!(rate > 0) && count == 0) return;
  Column* sub = store->AddColumn(KW_HOLDING_TABLE, 0);
  if (sub == nullptr) return;
  sub->AddCell(KW_HOLDING_TABLE, count, "");
  sub->AddCell(KW_HOLDING_RATE, FloatBits(rate), "");
  if (amountText != nullptr)
    sub->AddCell(KW_HOLDING_AMOUNT, static_cast<int>(TextToLong(amountText)), "");
  column->AddCell(KW_HOLDING, holding, "", sub);
}

}  // namespace

void WriteRelatedParty(RelatedParty* record, TableMgr* store) {
  if (record == nullptr || store == nullptr || record->m_nKind == RELPARTY_KIND_NONE) return;
  Column* column = store->AddColumn(KW_RELPARTY, record->m_nKind);
  if (column == nullptr) return;
  column->AddCell(KW_RELPARTY, record->m_nKind, "");
  if (record->m_szName[0] != 0) column->AddCell(KW_NAME, 0, record->m_szName);
  int r = RelationshipNumber(*record);
  if (r != 0) column->AddCell(KW_RELATIONSHIP, r, "");
  if (record->m_szAccount[0] != 0) column->AddCell(KW_ACCOUNT, 0, record->m_szAccount);
  if (record->m_n22885 != 0) column->AddCell(KW_22885, record->m_n22885, "");
  if (record->m_nCountry != 0) column->AddCell(KW_COUNTRY, record->m_nCountry, "");
  if (record->m_n22113 != 0) column->AddCell(KW_22113, record->m_n22113, "");
  WriteHolding(store, column, 1, record->m_szHolding1Rate, record->m_szHolding1Count,
               record->m_szHolding1Amount);
  WriteHolding(store, column, 2, record->m_szHolding2Rate, record->m_szHolding2Count, nullptr);
}
