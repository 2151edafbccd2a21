// The argument checks of the four AFR and NOA exports: a failing argument gives false
// and no call into the import library, not even the COM initialisation.
#include <sstream>
#include <vector>

#include "afrnoa/afrnoa_fixture.h"

namespace {

char g_text1[] = "<afr>1</afr>";
char g_text2[] = "BN 123456789";
char g_out[64] = "input";
int g_outLength = 64;

struct CheckCase {
  const char* m_sExport;   // which export
  AfrNoaExport m_pFn;
  const char* m_sWhat;     // the argument under test
  const char* m_pText1;
  const char* m_pText2;
  char* m_pOut;
  int* m_pOutLength;
  bool m_bCalls;           // the checks pass and the import library is called
};

std::ostream& operator<<(std::ostream& os, const CheckCase& c) {
  return os << c.m_sExport << " with " << c.m_sWhat;
}

std::vector<CheckCase> BuildCheckCases() {
  std::vector<CheckCase> cases;
  for (const NamedExport& e : kAfrNoaExports) {
    // XferT2_GenerateNOA reads out as an input text and never looks at outLength.
    bool usesOutLength = e.m_pFn != XferT2_GenerateNOA;
    cases.push_back({e.m_sName, e.m_pFn, "all arguments", g_text1, g_text2, g_out, &g_outLength, true});
    cases.push_back({e.m_sName, e.m_pFn, "empty texts", "", "", g_out, &g_outLength, true});
    cases.push_back({e.m_sName, e.m_pFn, "null text1", nullptr, g_text2, g_out, &g_outLength, false});
    cases.push_back({e.m_sName, e.m_pFn, "null text2", g_text1, nullptr, g_out, &g_outLength, false});
    cases.push_back({e.m_sName, e.m_pFn, "null out", g_text1, g_text2, nullptr, &g_outLength, false});
    cases.push_back({e.m_sName, e.m_pFn, "null outLength", g_text1, g_text2, g_out, nullptr,
                     !usesOutLength});
    cases.push_back({e.m_sName, e.m_pFn, "all null", nullptr, nullptr, nullptr, nullptr, false});
  }
  return cases;
}

TEST_F(AfrNoaTest, ChecksDecideWhetherTheImportLibraryIsCalled) {
  for (const CheckCase& c : BuildCheckCases()) {
    QvUfxClearCalls();
    QvResetComCounts();
    bool result = c.m_pFn(c.m_pText1, 7, 'A', c.m_pText2, c.m_pOut, c.m_pOutLength);
    if (c.m_bCalls) {
      EXPECT_TRUE(result) << c;
      EXPECT_FALSE(QvUfxCalls().empty()) << c;
    } else {
      EXPECT_FALSE(result) << c;
      EXPECT_TRUE(QvUfxCalls().empty()) << c;
      EXPECT_EQ(QvCoInitializeCount(), 0) << c;
      EXPECT_EQ(QvCoUninitializeCount(), 0) << c;
    }
  }
}

}  // namespace
