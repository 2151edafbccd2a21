// Reads of empty fields answered from the loader's per-client bits: every field of every
// format must still read its own line, in each client of a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/text_bits.h"
#include "extract/xferprog.h"
#include "support/extraction_file.h"
#include "support/field_file.h"

namespace {

std::string LineTextOf(unsigned position) { return "L" + std::to_string(position); }

// RawField of every field up to the format's largest (and a few past it) against the
// text the test put on the field's line; lines in `filled` hold text, the rest are empty.
void ExpectEveryFieldReadsItsLine(int type, const std::vector<bool>& filled) {
  const XferProg* conv = CurrentConverter();
  ASSERT_NE(conv, nullptr);
  for (unsigned f = 1; f <= conv->MaxFieldNum() + 3; ++f) {
    unsigned position = conv->FieldPosition(f);
    bool has = position != 0 && position < filled.size() && filled[position];
    char buf[FIELD_BUF_SIZE];
    EXPECT_EQ(RawField(f, buf), has) << "type " << type << " field " << f;
    EXPECT_EQ(std::string(buf), has ? LineTextOf(position) : "") << "type " << type << " field " << f;
    // A field whose line is empty and whose text the converter keeps is the one the bits
    // may answer: it must read as empty through GetField too.
    if (!has && conv->KeepsFieldText(static_cast<int>(f))) {
      EXPECT_FALSE(GetField(static_cast<int>(f), buf)) << "type " << type << " field " << f;
      EXPECT_STREQ(buf, "");
      // Fields past the format's largest are not covered by the bits and read in full.
      if (f <= conv->MaxFieldNum()) {
        EXPECT_FALSE(FieldMayHaveText(f)) << "type " << type << " field " << f;
      }
    }
  }
}

TEST(TextBits, EveryFieldReadsItsOwnLineInEachClient) {
  for (int type : {CONV_TP2, CONV_CT2, CONV_PF2}) {
    int lines = ClientByField(type, {}).lines;
    // Client 1: every line holds text. Client 2: only every seventh line. Client 3:
    // nothing but its first line, in a block that ends early.
    ClientLines all, some, first;
    std::vector<bool> allFilled(lines + 1, true), someFilled(lines + 1, false),
        firstFilled(lines + 1, false);
    for (int p = 1; p <= lines; ++p) {
      all.text[p] = LineTextOf(p);
      if (p % 7 == 0) {
        some.text[p] = LineTextOf(p);
        someFilled[p] = true;
      }
    }
    some.lines = lines;
    first.text[1] = LineTextOf(1);
    firstFilled[1] = true;
    allFilled[0] = someFilled[0] = false;
    std::string path = WriteTempFile("bits.txt", BuildExtraction(ExtractionHeader(type), {all, some, first}));
    ASSERT_EQ(XferLdr(path.c_str()), 0);
    ASSERT_EQ(LoadClient(), lines);
    ExpectEveryFieldReadsItsLine(type, allFilled);
    ASSERT_EQ(LoadClient(), lines);
    ExpectEveryFieldReadsItsLine(type, someFilled);
    ASSERT_EQ(LoadClient(), 1);
    ExpectEveryFieldReadsItsLine(type, firstFilled);
    EXPECT_EQ(LoadClient(), 0);
    ReleaseLoader();
  }
}

// The marks answer for the converter they were made for, field by field, including the
// numbers outside them; another converter (one the loader did not prepare) is asked.
TEST(TextBits, ConverterKeepsTextAgreesWithTheConverter) {
  for (int type : {CONV_TP2, CONV_CT2, CONV_PF2}) {
    std::string path = WriteTempFile("keeps.txt", BuildExtraction(ExtractionHeader(type), {}));
    ASSERT_EQ(XferLdr(path.c_str()), 0);
    const XferProg* conv = CurrentConverter();
    ASSERT_NE(conv, nullptr);
    int rewritten = 0;
    for (int f = -1; f <= static_cast<int>(conv->MaxFieldNum()) + 3; ++f) {
      EXPECT_EQ(ConverterKeepsText(*conv, f), conv->KeepsFieldText(f)) << "type " << type << " field " << f;
      if (!conv->KeepsFieldText(f)) ++rewritten;
    }
    // A format without any rewritten field would leave the marks untested.
    if (type == CONV_TP2) {
      EXPECT_GT(rewritten, 0);
    }
    XferProg other;  // the base rewrites every field as far as a reader can know
    EXPECT_FALSE(ConverterKeepsText(other, 1));
    ReleaseLoader();
  }
}

// The list of fields that may have text holds what a field-by-field test gives: across
// word boundaries of the bits, at their end and past it, for runs of every length.
TEST(TextBits, ListFieldsMayHaveTextMatchesEachField) {
  ClientLines client;
  const int lines = ClientByField(CONV_TP2, {}).lines;
  for (int p = 1; p <= lines; ++p)
    if (p % 97 == 0 || p == 63 || p == 64 || p == 65 || p == 128) client.text[p] = "T";
  std::string path = WriteTempFile("next.txt", BuildExtraction(ExtractionHeader(CONV_TP2), {client}));
  ASSERT_EQ(XferLdr(path.c_str()), 0);
  ASSERT_GT(LoadClient(), 0);
  const unsigned top = CurrentConverter()->MaxFieldNum() + 70;
  auto expected = [](unsigned from, unsigned end) {
    std::vector<unsigned> list;
    for (unsigned f = from; f < end; ++f)
      if (FieldMayHaveText(f)) list.push_back(f);
    return list;
  };
  auto listed = [](unsigned from, unsigned end) {
    std::vector<unsigned> list(end > from ? end - from : 0);
    list.resize(ListFieldsMayHaveText(from, end, list.data()));
    return list;
  };
  size_t longest = 0;
  for (unsigned from = 0; from < top; from += 7)
    for (unsigned length : {0u, 1u, 2u, 63u, 64u, 65u, 200u, 1000u}) {
      EXPECT_EQ(listed(from, from + length), expected(from, from + length)) << from << " " << length;
      longest = std::max(longest, expected(from, from + length).size());
    }
  EXPECT_GT(longest, 5u);  // the client's own lines were found
  ReleaseLoader();
  EXPECT_EQ(listed(40, 43), (std::vector<unsigned>{40, 41, 42}));  // no bits: every field
  EXPECT_EQ(listed(40, 40), std::vector<unsigned>{});
}

TEST(TextBits, WithoutALoadedFileEveryFieldMayHaveText) {
  ReleaseLoader();
  EXPECT_TRUE(FieldMayHaveText(1000));
}

}  // namespace
