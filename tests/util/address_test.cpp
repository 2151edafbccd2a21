// Province, country, postal-code and post-office-box recognition, case by case.
// Accented letters are Windows-1252 bytes (é 0xE9, É 0xC9, Î 0xCE).
#include <gtest/gtest.h>

#include <string>

#include "tests/util/exact_buffer.h"
#include "util/address.h"

namespace {

struct CodeCase {
  std::string text;
  int code;
};

TEST(ProvinceCode, EveryForm) {
  const CodeCase cases[] = {
      // 2 Quebec
      {"(Quebec)", 2}, {"(QC)", 2}, {"Quebec", 2}, {"PQ", 2}, {"P.Q.", 2}, {"Qc", 2},
      {"Qu\xE9" "bec", 2},  // "QU" ends before the accent
      // 9 Ontario
      {"Ontario", 9}, {"ON", 9},
      // 6 Nova Scotia
      {"Nova Scotia", 6}, {"NS", 6}, {"N.S.", 6}, {"N S", 6}, {"NOUVELLE-ECOSSE", 6},
      {"Nouvelle Ecosse", 6}, {"NOUVELLE-\xC9" "COSSE", 0},
      // 3 Newfoundland and Labrador
      {"NFLD", 3}, {"Newfoundland", 3}, {"Terre Neuve", 3}, {"TERRE-NEUVE", 3}, {"NF", 3},
      {"NL", 3}, {"NLX", 0}, {"NFX", 0},
      // 8 New Brunswick
      {"New Brunswick", 8}, {"NB", 8}, {"N.B.", 8}, {"N B", 8}, {"NOUVEAU-BRUNSWICK", 8},
      {"Nouveau Brunswick", 8},
      // 10 Manitoba
      {"Manitoba", 10}, {"MB", 10}, {"MBX", 0},
      // 11 Saskatchewan, but not its largest city alone
      {"Saskatchewan", 11}, {"SASK", 11}, {"SK", 11}, {"SKX", 0}, {"SASKATOON", 0},
      {"Saskatoon", 0}, {"SASKATOON SK", 11},
      // 12 Alberta
      {"Alberta", 12}, {"AB", 12}, {"ABX", 0},
      // 13 British Columbia
      {"British Columbia", 13}, {"BC", 13}, {"B.C.", 13}, {"B C", 13},
      {"Colombie-Britannique", 13},
      // 14 Yukon
      {"Yukon", 14}, {"YT", 14}, {"YTX", 0},
      // 15 Northwest Territories
      {"NT", 15}, {"NWT", 15}, {"Northwest Territories", 15}, {"N.W.T.", 15},
      {"Territoires du Nord-Ouest", 15},
      // 5 Prince Edward Island
      {"PE", 5}, {"PEI", 5}, {"P.E.I.", 5}, {"Prince Edward Island", 5},
      {"Ile du Prince-Edouard", 5}, {"ILE-DU-PRINCE-EDOUARD", 5},
      {"\xCELE-DU-PRINCE-\xC9" "DOUARD", 0},
      // 16 Nunavut
      {"NU", 16}, {"Nunavut", 16}, {"NUN", 0}, {"NUNAVU", 0},
      // nothing
      {"", 0}, {"France", 0}, {" ONTARIO", 0}, {"1", 0}, {"Ottawa", 0},
  };
  for (const CodeCase& c : cases) {
    auto buf = ExactBuffer(c.text);
    EXPECT_EQ(ProvinceCode(buf.get()), c.code) << "text '" << c.text << "'";
    EXPECT_EQ(std::string(buf.get()), c.text) << "text changed";
  }
}

TEST(ProvinceCode, OrderOfGroupsDecidesOverlaps) {
  const CodeCase cases[] = {
      {"NEWFOUNDLAND", 3},           // group 3 before "NEW B"
      {"TERRE-NEUVE", 3},            // group 3 before "TERRI"
      {"NORTHWEST TERRITORIES", 15}, // reaches "NORTH"
      {"PEI", 5},
      {"ONE WAY", 9},                // any text beginning "ON"
      {"ALGOMA", 12},
      {"NSK", 6},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(ProvinceCode(c.text.c_str()), c.code) << c.text;
}

TEST(ProvinceCode, LongTexts) {
  EXPECT_EQ(ProvinceCode(ExactBuffer("ONTARIO" + std::string(73, 'X')).get()), 9);
  EXPECT_EQ(ProvinceCode(ExactBuffer(std::string(80, 'X')).get()), 0);
  // Long texts: the prefixes still decide, and no whole form matches.
  EXPECT_EQ(ProvinceCode(ExactBuffer("QC" + std::string(200, 'X')).get()), 2);
  EXPECT_EQ(ProvinceCode(ExactBuffer("NU" + std::string(200, ' ')).get()), 0);
}

TEST(CountryCode, Cases) {
  const CodeCase cases[] = {
      {"Canada", 36}, {"CA", 36}, {"can", 36},
      {"CAMEROON", 36},  // a prefix, like every form
      {"United States", 218}, {"US", 218}, {"usa", 218}, {"U.S.A.", 0},
      {"\xC9TATS-UNIS", 218}, {"ETATS-UNIS", 218}, {"Etats-Unis", 218},
      {"\xE9tats-Unis", 0},  // a small accented letter is not upper-cased
      {"France", 0}, {"", 0}, {" CANADA", 0},
      {"UNITED" + std::string(74, 'X'), 218},
  };
  for (const CodeCase& c : cases) {
    auto buf = ExactBuffer(c.text);
    EXPECT_EQ(CountryCode(buf.get()), c.code) << "text '" << c.text << "'";
    EXPECT_EQ(std::string(buf.get()), c.text) << "text changed";
  }
}

TEST(PostalCodeForm, Cases) {
  const CodeCase cases[] = {
      {"K1A 0B1", 7}, {"k1a 0b1", 7}, {"K1A 0B1 OTTAWA", 7},
      {"k1a0b1", 6}, {"K1A0B1", 6}, {"K1A0B1X", 6},
      {"K1A-0B1", 0}, {"K1A 0B", 0}, {"K1A0B", 0}, {"K1A ", 0}, {"K1A", 0}, {"K", 0}, {"", 0},
      {"11A0B1", 0}, {"KKA0B1", 0}, {"K1A0BB", 0}, {"K1A 0BB", 0}, {"K1A 001", 0},
      {"K1A  0B1", 0}, {" K1A0B1", 0}, {"\xC9" "1A0B1", 0},
  };
  for (const CodeCase& c : cases) {
    auto buf = ExactBuffer(c.text);  // nothing past the terminator may be read
    EXPECT_EQ(PostalCodeForm(buf.get()), c.code) << "text '" << c.text << "'";
  }
}

TEST(NormalizePostalCode, Cases) {
  struct Case {
    std::string in;
    size_t size;  // bytes of the buffer
    std::string out;
    bool result;
  };
  const std::string k80 = "K1A0B1" + std::string(74, 'X');
  const Case cases[] = {
      {"H3Z2Y7", 81, "H3Z 2Y7", true},
      {"k1a0b1", 81, "k1a 0b1", true},  // letters keep their case
      {"K1A 0B1", 81, "K1A 0B1", true},
      {"ABC DEF", 81, "ABC DEF", false},
      {"K1A-0B1", 81, "K1A-0B1", false},
      {"", 81, "", false},
      {"K1A0B1 OTTAWA", 81, "K1A 0B1 OTTAWA", true},  // what follows the code moves along
      {"K1A0B1XYZ", 81, "K1A 0B1XYZ", true},
      {"K1A0B1", 8, "K1A 0B1", true},                 // just room for the blank
      {"K1A0B1X", 8, "K1A 0B1", true},                // no room: the last character goes
      {"K1A0B1", 7, "K1A0B1", false},                 // no room for the spaced form
      {"K1A 0B1", 8, "K1A 0B1", true},
      {k80, 81, "K1A 0B1" + std::string(73, 'X'), true},
  };
  for (const Case& c : cases) {
    auto buf = ExactBuffer(c.in, c.size);
    EXPECT_EQ(NormalizePostalCode(buf.get(), static_cast<int>(c.size)), c.result)
        << "text '" << c.in << "' size " << c.size;
    EXPECT_EQ(std::string(buf.get()), c.out) << "text '" << c.in << "' size " << c.size;
  }
}

TEST(StripPOBox, Cases) {
  struct Case {
    std::string src;
    bool result;
    std::string rest;
  };
  const Case cases[] = {
      {"PO BOX 123", true, "123"},
      {"  C.P. 45", true, "45"},
      {"BOITE POSTALE 9", true, "9"},
      {"BOX 7", true, "7"},
      {"po box 5", true, "5"},
      {"P.O.BOX12", true, "12"},
      {"P.O. BOX   3", true, "3"},
      {"P.O.B. 4", true, "4"},
      {"P. O. B. 6", true, "6"},
      {"C. P. 1", true, "1"},
      {"CAISE POSTALE 2", true, "2"},
      {"CAISSE POSTALE 2", false, ""},  // only the one spelling
      {"PO BOX", true, ""},
      {"BOXWOOD ST", true, "WOOD ST"},  // a prefix needs no word break after it
      // The search goes on after a match; a later prefix replaces the rest.
      {"PO BOX BOX 5", true, "5"},
      {"BOX C.P. 12", true, "12"},
      {"C.P. PO BOX 8", true, "PO BOX 8"},  // "PO BOX" was tried before "C.P."
      {"BOULEVARD ST-JOSEPH", false, ""},
      {"123 MAIN ST", false, ""},
      {"", false, ""},
      {"   ", false, ""},
  };
  for (const Case& c : cases) {
    char dst[81] = "STALE";
    EXPECT_EQ(StripPOBox(c.src.c_str(), dst, sizeof dst), c.result) << "src '" << c.src << "'";
    EXPECT_EQ(std::string(dst), c.rest) << "src '" << c.src << "'";
  }
}

TEST(StripPOBox, DestinationBounded) {
  auto dst = ExactBuffer("", 4);
  EXPECT_TRUE(StripPOBox("PO BOX 123456", dst.get(), 4));
  EXPECT_STREQ(dst.get(), "123");
  const std::string longBox = "BOX " + std::string(76, '9');  // an 80-character field text
  auto field = ExactBuffer("", 81);
  EXPECT_TRUE(StripPOBox(longBox.c_str(), field.get(), 81));
  EXPECT_EQ(std::string(field.get()), std::string(76, '9'));
}

TEST(StripPOBox, SameBufferAsSource) {
  char text[81] = "  PO BOX 77";
  EXPECT_TRUE(StripPOBox(text, text, sizeof text));
  EXPECT_STREQ(text, "77");
  char plain[81] = "12 MAIN ST";
  EXPECT_FALSE(StripPOBox(plain, plain, sizeof plain));
  EXPECT_STREQ(plain, "");
}

}  // namespace
