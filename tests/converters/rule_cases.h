// Test support for the per-field conversions: one client built from a field-number-to-text
// map, loaded, and one field read back through FieldText as the mapping reads it.
#ifndef TESTS_CONVERTERS_RULE_CASES_H
#define TESTS_CONVERTERS_RULE_CASES_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "extract/fields.h"
#include "extract/loader.h"
#include "support/field_file.h"

// One conversion: field read with `text` on its own line (none when empty, so fields no
// line carries can be read) and the neighbouring raw fields `others`.
struct RuleCase {
  int field;
  std::string text;
  FieldTexts others;
  std::string expected;
};

inline std::ostream& operator<<(std::ostream& os, const RuleCase& c) {
  os << "field " << c.field << " text '" << c.text << "'";
  for (const auto& [f, t] : c.others) os << " [" << f << "]='" << t << "'";
  return os;
}

// The converted text of c.field in a client of the given format.
inline std::string ConvertedField(int type, const RuleCase& c) {
  FieldTexts fields = c.others;
  if (!c.text.empty()) fields[c.field] = c.text;
  if (OpenByField(type, {fields}) != 0 || LoadClient() <= 0) {
    ADD_FAILURE() << "client not loaded: " << c;
    ReleaseLoader();
    return "<not loaded>";
  }
  std::string out = FieldText(c.field);
  ReleaseLoader();
  return out;
}

inline void ExpectConversions(int type, const RuleCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(ConvertedField(type, cases[i]), cases[i].expected) << cases[i];
}

template <size_t N>
void ExpectConversions(int type, const RuleCase (&cases)[N]) {
  ExpectConversions(type, cases, N);
}

#endif  // TESTS_CONVERTERS_RULE_CASES_H
