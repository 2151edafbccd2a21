// Every field of every format converted from the longest line texts: nothing is written
// past the 81-byte field buffer and no converted text is longer than a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "extract/fields.h"
#include "extract/loader.h"
#include "support/field_file.h"

namespace {

constexpr int LAST_LINE_FIELD = 2385;
constexpr int kDerivedFields[] = {4503, 4519};
constexpr char CANARY = 'Z';

std::string Repeat(const std::string& unit, const std::string& head = "") {
  std::string text = head;
  while (text.size() < FIELD_TEXT_MAX) text += unit;
  text.resize(FIELD_TEXT_MAX);
  return text;
}

// Fields first to last that the format carries, all holding text. A client block must
// fit the loader's 60000-byte buffer, so a client holds a run of CHUNK_FIELDS fields.
constexpr int CHUNK_FIELDS = 500;

FieldTexts FieldRun(int type, int first, int last, const std::string& text) {
  FieldTexts fields;
  for (int f = first; f <= last; ++f)
    if (LineOfField(type, f) > 0) fields[f] = text;
  return fields;
}

// The converted text of fieldNum in a buffer whose bytes past the field are a canary.
void ExpectBounded(int fieldNum, const std::string& pattern) {
  char buf[FIELD_BUF_SIZE];
  std::memset(buf, CANARY, sizeof buf);
  GetField(fieldNum, buf);
  EXPECT_LE(strnlen(buf, FIELD_BUF_SIZE), FIELD_TEXT_MAX) << fieldNum << " '" << pattern << "'";
  for (unsigned i = FIELD_TEXT_MIN_BUF; i < FIELD_BUF_SIZE; ++i) {
    if (buf[i] != CANARY) {
      ADD_FAILURE() << "field " << fieldNum << " wrote byte " << i << " from '" << pattern << "'";
      break;
    }
  }
}

TEST(ConversionBounds, LongestTextsStayInTheField) {
  const std::string patterns[] = {
      Repeat("9"),
      Repeat("1234567890"),
      Repeat("1 "),
      Repeat("9", "-"),
      Repeat("9", "(") .substr(0, FIELD_TEXT_MAX - 1) + ")",
      Repeat("9", "Dec 31, "),
      Repeat("9", "2023-12-31"),
      Repeat("Z", "BUREAU SUITE R"),
      Repeat(" - ", "A"),
      Repeat("9", "0."),
  };
  for (int type : {CONV_TP2, CONV_CT2, CONV_PF2}) {
    for (const std::string& pattern : patterns) {
      for (int first = 1; first <= LAST_LINE_FIELD; first += CHUNK_FIELDS) {
        int last = std::min(first + CHUNK_FIELDS - 1, LAST_LINE_FIELD);
        ASSERT_EQ(OpenByField(type, {FieldRun(type, first, last, pattern)}), 0);
        ASSERT_GT(LoadClient(), 0);
        char probe[FIELD_BUF_SIZE];
        RawField(static_cast<unsigned>(last), probe);  // the whole run was loaded
        EXPECT_TRUE(LineOfField(type, last) == 0 || std::string(probe).size() > 0) << last;
        for (int f = first; f <= last; ++f) ExpectBounded(f, pattern);
        for (int f : kDerivedFields) ExpectBounded(f, pattern);
        ReleaseLoader();
      }
    }
  }
}

}  // namespace
