// The table search of the per-field rules and the small reads and writes the rules of
// every converter share.
#include "converters/field_rules.h"

#include <cstdio>

#include "extract/field_text.h"
#include "extract/fields.h"
#include "util/text.h"

namespace {

const FieldRule* FindRule(std::initializer_list<std::span<const FieldRule>> tables, int fieldNum) {
  for (std::span<const FieldRule> table : tables) {
    for (const FieldRule& rule : table) {
      if (fieldNum >= rule.first && fieldNum <= rule.last) return &rule;
    }
  }
  return nullptr;
}

}  // namespace

void ApplyFieldRules(std::initializer_list<std::span<const FieldRule>> tables, int fieldNum,
                     char* text) {
  const FieldRule* rule = FindRule(tables, fieldNum);
  if (rule == nullptr || rule->apply == nullptr) return;
  // Rules that rewrite the text and then test it again must still see the value of the
  // text that came in, so it is taken here, once.
  FieldConv f{fieldNum, text, TextToLong(text), rule->neighbour, rule->neighbour2};
  rule->apply(f);
}

void SetDecimal(char* text, long long n) { std::snprintf(text, FIELD_TEXT_MIN_BUF, "%lld", n); }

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
