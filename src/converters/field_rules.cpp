// The table search of the per-field rules and the small reads and writes the rules of
// every converter share.
#include "converters/field_rules.h"

#include <cassert>
#include <cstdio>
#include <new>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "util/text.h"

namespace {

const FieldRule* FindRule(std::span<const std::span<const FieldRule>> tables, int fieldNum) {
  for (std::span<const FieldRule> table : tables) {
    for (const FieldRule& rule : table) {
      if (fieldNum >= rule.first && fieldNum <= rule.last) return &rule;
    }
  }
  return nullptr;
}

}  // namespace

void ApplyFieldRule(const FieldRule& rule, int fieldNum, char* text) {
  // Rules that rewrite the text and then test it again must still see the value of the
  // text that came in, so it is taken here, once.
  // Most texts that reach a rule are empty, whose value is 0.
  long value = text[0] == '\0' ? 0 : TextToLong(text);
  FieldConv f{fieldNum, text, value, rule.neighbour, rule.neighbour2};
  rule.apply(f);
}

FieldRuleIndex::FieldRuleIndex(std::initializer_list<std::span<const FieldRule>> tables)
    : m_nTables(0), m_ppRules(nullptr), m_nSize(0) {
  int last = -1;
  for (std::span<const FieldRule> table : tables) {
    if (m_nTables < MAX_TABLES) m_tables[m_nTables++] = table;
    for (const FieldRule& rule : table)
      if (rule.last > last) last = rule.last;
  }
  assert(tables.size() <= MAX_TABLES);
  if (last < 0) return;
  // Without the memory for the index every read searches the tables, as before.
  m_ppRules = new (std::nothrow) const FieldRule*[static_cast<size_t>(last) + 1];
  if (m_ppRules == nullptr) return;
  m_nSize = last + 1;
  // Each rule's run is filled where no earlier rule holds the field: the first rule of
  // the tables in order that holds a field is FindRule's answer, without a search of the
  // tables for every field number.
  for (int f = 0; f < m_nSize; ++f) m_ppRules[f] = nullptr;
  for (int t = 0; t < m_nTables; ++t)
    for (const FieldRule& rule : m_tables[t])
      for (int f = rule.first < 0 ? 0 : rule.first; f <= rule.last; ++f)
        if (m_ppRules[f] == nullptr) m_ppRules[f] = &rule;
}

const FieldRule* FieldRuleIndex::Search(int fieldNum) const {
  return FindRule({m_tables, static_cast<size_t>(m_nTables)}, fieldNum);
}

FieldRuleIndex::~FieldRuleIndex() { delete[] m_ppRules; }

void SetDecimal(char* text, long long n) {
  // "%lld" without a printf: at most 20 characters, which every field buffer holds.
  static_assert(FIELD_TEXT_MIN_BUF > 20, "the digits of a long long fit a field text");
  char digits[20];
  char* first = digits + sizeof digits;
  unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) *--first = '-';
  size_t len = static_cast<size_t>(digits + sizeof digits - first);
  for (size_t i = 0; i < len; ++i) text[i] = first[i];
  text[len] = '\0';
}

void SetText(char* text, const char* src) { CopyBounded(text, src, FIELD_TEXT_MIN_BUF); }

bool ReadRaw(int fieldNum, char* buf) { return RawField(static_cast<unsigned>(fieldNum), buf); }

long RawValue(int fieldNum) {
  char buf[FIELD_BUF_SIZE];
  ReadRaw(fieldNum, buf);
  return TextToLong(buf);
}

bool ReadConverted(int fieldNum, char* buf) { return GetField(fieldNum, buf); }

bool IsOneOfNoCase(const char* text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (CompareNoCase(text, word) == 0) return true;
  }
  return false;
}
