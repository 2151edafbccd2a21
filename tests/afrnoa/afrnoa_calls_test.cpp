// The calls the four AFR and NOA exports make into the import library: operations and
// their order around COM, the context bytes, the section tag, the arguments passed
// through and the result handed back.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "afrnoa/afrnoa_fixture.h"

namespace {

struct ExpectedCall {
  const char* m_sOperation;
  const char* m_sSection;  // "" for operations without a tag
  bool m_bHasContext;
  int m_nComInits;         // COM counts the operation sees
  int m_nComUninits;
};

struct CallCase {
  const char* m_sExport;
  AfrNoaExport m_pFn;
  std::vector<ExpectedCall> m_calls;  // in order
  int m_nComAfter;                    // CoInitialize and CoUninitialize calls in all
  bool m_bPassesOutLength;            // outLength reaches the operation
};

const std::vector<CallCase>& CallCases() {
  static const std::vector<CallCase> cases = {
      {"XferT2_GenerateAFRKeywords", XferT2_GenerateAFRKeywords,
       {{"PartialImportWrapperCpp", "", true, 0, 0}, {"GetKeywords", "[AFRT2]", true, 0, 0}},
       0, true},
      {"XferT2_GetRawXMLValue", XferT2_GetRawXMLValue,
       {{"PartialImportWrapperCpp", "", true, 0, 0}, {"GetRawValue", "[AFRT2]", true, 0, 0}},
       0, true},
      // COM is initialised before the wrapper exists and released after the operation.
      {"XferT2_GenerateNOAKeywords", XferT2_GenerateNOAKeywords,
       {{"PartialImportWrapperCpp", "", true, 1, 0}, {"GetKeywords", "[NOAT2]", true, 1, 0}},
       1, true},
      // The destructor runs after CoUninitialize.
      {"XferT2_GenerateNOA", XferT2_GenerateNOA,
       {{"NOAWrapperCpp", "", false, 1, 0},
        {"GenerateNOA", "", true, 1, 0},
        {"~NOAWrapperCpp", "", false, 1, 1}},
       1, false},
  };
  return cases;
}

std::string Hex(const unsigned char* bytes) {
  std::ostringstream os;
  os << std::hex;
  for (unsigned i = 0; i < TAXCONTEXT_SIZE; ++i) os << (i ? " " : "") << int(bytes[i]);
  return os.str();
}

TEST_F(AfrNoaTest, OperationsOrderAndArguments) {
  char text1[] = "<afr>1</afr>";
  char text2[] = "BN 123456789";
  char out[32] = "noa input";
  int outLength = 32;
  for (const CallCase& c : CallCases()) {
    SCOPED_TRACE(c.m_sExport);
    QvUfxClearCalls();
    QvResetComCounts();
    ASSERT_TRUE(c.m_pFn(text1, 7, 'A', text2, out, &outLength));

    const std::vector<UfxCall>& calls = QvUfxCalls();
    ASSERT_EQ(calls.size(), c.m_calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      const UfxCall& got = calls[i];
      const ExpectedCall& want = c.m_calls[i];
      SCOPED_TRACE(want.m_sOperation);
      EXPECT_EQ(got.m_sOperation, want.m_sOperation);
      EXPECT_EQ(got.m_sSection, want.m_sSection);
      EXPECT_EQ(got.m_bHasContext, want.m_bHasContext);
      EXPECT_EQ(got.m_nComInits, want.m_nComInits);
      EXPECT_EQ(got.m_nComUninits, want.m_nComUninits);
      // One wrapper, created for this call, serves every operation of it.
      EXPECT_EQ(got.m_pObject, calls[0].m_pObject);
    }
    // The operation (second call) gets the caller's pointers, not copies.
    const UfxCall& op = calls[1];
    EXPECT_EQ(op.m_pText1, text1);
    EXPECT_EQ(op.m_pText2, text2);
    EXPECT_EQ(op.m_pOut, out);
    EXPECT_EQ(op.m_pOutLength, c.m_bPassesOutLength ? &outLength : nullptr);
    EXPECT_STREQ(out, "noa input");
    EXPECT_EQ(outLength, 32);
    EXPECT_EQ(QvCoInitializeCount(), c.m_nComAfter);
    EXPECT_EQ(QvCoUninitializeCount(), c.m_nComAfter);
  }
}

TEST_F(AfrNoaTest, EachCallUsesAFreshWrapper) {
  char out[8] = "x";
  int outLength = 8;
  for (const CallCase& c : CallCases()) {
    SCOPED_TRACE(c.m_sExport);
    QvUfxClearCalls();
    ASSERT_TRUE(c.m_pFn("a", 1, 'A', "b", out, &outLength));
    ASSERT_TRUE(c.m_pFn("a", 1, 'A', "b", out, &outLength));
    // Two calls: the whole sequence twice, each starting with its own constructor.
    const std::vector<UfxCall>& calls = QvUfxCalls();
    size_t n = c.m_calls.size();
    ASSERT_EQ(calls.size(), 2 * n);
    EXPECT_EQ(calls[0].m_sOperation, c.m_calls[0].m_sOperation);
    EXPECT_EQ(calls[n].m_sOperation, c.m_calls[0].m_sOperation);
  }
}

struct ContextCase {
  int m_nNumber;
  char m_cCode;
  unsigned char m_aExpected[TAXCONTEXT_SIZE];
};

TEST_F(AfrNoaTest, ContextBytesOfACorporateReturn) {
  static const ContextCase kCases[] = {
      {7, 'A', {2, 0, 0x07, 0x00, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Only the low 16 bits of the number are kept.
      {0x12345, 'A', {2, 0, 0x45, 0x23, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0x10000, '0', {2, 0, 0x00, 0x00, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-1, 0, {2, 0, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // The code byte wraps: 127 + 1 is 0x80, 255 + 1 is 0.
      {2024, 127, {2, 0, 0xE8, 0x07, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-32768, static_cast<char>(0xFF), {2, 0, 0x00, 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  char out[8] = "x";
  int outLength = 8;
  for (const CallCase& c : CallCases()) {
    for (const ContextCase& k : kCases) {
      SCOPED_TRACE(std::string(c.m_sExport) + " number " + std::to_string(k.m_nNumber) +
                   " code " + std::to_string(int(k.m_cCode)));
      QvUfxClearCalls();
      ASSERT_TRUE(c.m_pFn("a", k.m_nNumber, k.m_cCode, "b", out, &outLength));
      int withContext = 0;
      for (const UfxCall& call : QvUfxCalls()) {
        if (!call.m_bHasContext) continue;
        ++withContext;
        EXPECT_EQ(Hex(call.m_aContext), Hex(k.m_aExpected)) << call.m_sOperation;
      }
      EXPECT_GT(withContext, 0);
    }
  }
}

TEST_F(AfrNoaTest, ResultOfTheOperationIsTheResult) {
  char out[8] = "x";
  int outLength = 8;
  for (const CallCase& c : CallCases()) {
    for (bool result : {false, true}) {
      SCOPED_TRACE(std::string(c.m_sExport) + (result ? " true" : " false"));
      QvUfxClearCalls();
      QvResetComCounts();
      QvUfxSetResult(result);
      EXPECT_EQ(c.m_pFn("a", 1, 'A', "b", out, &outLength), result);
      // A false answer changes nothing in the sequence: the wrapper is still freed and
      // COM still released.
      EXPECT_EQ(QvUfxCalls().size(), c.m_calls.size());
      EXPECT_EQ(QvCoUninitializeCount(), c.m_nComAfter);
    }
  }
}

}  // namespace
