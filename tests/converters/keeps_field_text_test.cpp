// KeepsFieldText: a converter says a field's text is kept only for fields its conversion
// leaves alone, and the base converter never says so.
#include <gtest/gtest.h>

#include "converters/xfer_ct2.h"
#include "converters/xfer_pf2.h"
#include "converters/xfer_tp2.h"
#include "extract/fields.h"

namespace {

constexpr int kLastFieldTried = 5000;

// Every kept field's text comes out of ConvertField as it went in; some fields are
// kept and some are not.
void ExpectKeptFieldsUnchanged(XferProg& conv) {
  int kept = 0;
  int converted = 0;
  for (int f = 0; f <= kLastFieldTried; ++f) {
    if (!conv.KeepsFieldText(f)) {
      ++converted;
      continue;
    }
    ++kept;
    char text[FIELD_BUF_SIZE] = "Abc 1,234";
    conv.ConvertField(f, text);
    EXPECT_STREQ(text, "Abc 1,234") << "field " << f;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(converted, 0);
}

TEST(KeepsFieldText, KeptFieldsPassTheConversionUnchanged) {
  XferTP2 tp2;
  XferCT2 ct2;
  XferPF2 pf2;
  ExpectKeptFieldsUnchanged(tp2);
  ExpectKeptFieldsUnchanged(ct2);
  ExpectKeptFieldsUnchanged(pf2);
}

TEST(KeepsFieldText, FieldsWithARuleAreNotKept) {
  XferTP2 tp2;
  EXPECT_FALSE(tp2.KeepsFieldText(267));   // falls back on its neighbour
  EXPECT_FALSE(tp2.KeepsFieldText(4503));  // derived from a neighbour
}

TEST(KeepsFieldText, TheBaseConverterKeepsNothing) {
  XferProg base;
  for (int f : {0, 1, 267, 365, kLastFieldTried}) EXPECT_FALSE(base.KeepsFieldText(f)) << f;
}

}  // namespace
