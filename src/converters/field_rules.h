// Per-field conversion rules kept as tables: a rule names a run of field numbers and the
// function that rewrites their text, and the reads of neighbouring fields that rules share.
#ifndef CONVERTERS_FIELD_RULES_H
#define CONVERTERS_FIELD_RULES_H

#include <initializer_list>
#include <span>

// What one rule works on. text is the field buffer of GetField, at least
// FIELD_TEXT_MIN_BUF bytes; every rule writes at most FIELD_TEXT_MAX characters into it.
struct FieldConv {
  int fieldNum;    // internal field number being converted
  char* text;      // the text, rewritten in place
  long value;      // integer value of the incoming text, taken before any rule ran
  int neighbour;   // first neighbouring field of the rule entry, 0 when none
  int neighbour2;  // second neighbouring field of the rule entry, 0 when none
};

using FieldRuleFn = void (*)(FieldConv& f);

// Fields first to last (both included) are converted by apply; a null apply means the
// fields have no rule in this format and pass unchanged, whatever later tables say.
struct FieldRule {
  int first;
  int last;
  FieldRuleFn apply;
  int neighbour = 0;
  int neighbour2 = 0;
};

// The rule of every field number: entry f is the first entry of the tables, searched in
// the given order, whose run holds field f (or null: the field passes unchanged). A
// converter builds its index once, so a field read costs one array access instead of a
// walk over the tables. The tables must outlive the index (they are the converters'
// constant tables).
class FieldRuleIndex {
 public:
  static constexpr int MAX_TABLES = 4;
  explicit FieldRuleIndex(std::initializer_list<std::span<const FieldRule>> tables);
  ~FieldRuleIndex();
  FieldRuleIndex(const FieldRuleIndex&) = delete;
  FieldRuleIndex& operator=(const FieldRuleIndex&) = delete;
  const FieldRule* Find(int fieldNum) const {
    if (m_ppRules == nullptr) return Search(fieldNum);
    return fieldNum >= 0 && fieldNum < m_nSize ? m_ppRules[fieldNum] : nullptr;
  }

 private:
  const FieldRule* Search(int fieldNum) const;  // the tables searched, without the index

  std::span<const FieldRule> m_tables[MAX_TABLES];  // searched when the index is missing
  int m_nTables;                                      // tables kept in m_tables
  const FieldRule** m_ppRules;  // m_nSize entries by field number; null if it could not be made
  int m_nSize;                  // one more than the last field any rule names
};

// Takes the value of the text and applies rule (which has a function) to fieldNum.
void ApplyFieldRule(const FieldRule& rule, int fieldNum, char* text);

// Takes the value of the text, then applies the index's rule for fieldNum, if any.
// Inline: every field read passes here, and most fields have no rule.
inline void ApplyFieldRules(const FieldRuleIndex& index, int fieldNum, char* text) {
  const FieldRule* rule = index.Find(fieldNum);
  if (rule != nullptr && rule->apply != nullptr) ApplyFieldRule(*rule, fieldNum, text);
}

// True when the index gives fieldNum no rule function: ApplyFieldRules leaves its text.
inline bool KeepsText(const FieldRuleIndex& index, int fieldNum) {
  const FieldRule* rule = index.Find(fieldNum);
  return rule == nullptr || rule->apply == nullptr;
}

// Replaces the text by the decimal form of n.
void SetDecimal(char* text, long long n);
// Replaces the text by src, cut to FIELD_TEXT_MAX characters; src may be any text.
void SetText(char* text, const char* src);

// RawField of fieldNum into buf (FIELD_TEXT_MIN_BUF bytes at least): the cleaned line
// text, not converted. True when it is not empty.
bool ReadRaw(int fieldNum, char* buf);
// The integer value of the raw text of fieldNum (0 when empty or without digits).
long RawValue(int fieldNum);
// GetField of fieldNum into buf: the text after fieldNum's own rule.
bool ReadConverted(int fieldNum, char* buf);

// True when text equals one of the words, ignoring the case of a to z.
bool IsOneOfNoCase(const char* text, std::initializer_list<const char*> words);

#endif  // CONVERTERS_FIELD_RULES_H
