// Test support for the AFR and NOA exports: the four exports by name and a fixture that
// starts every test with an empty call record, result true and zero COM counts.
#ifndef TESTS_AFRNOA_AFRNOA_FIXTURE_H
#define TESTS_AFRNOA_AFRNOA_FIXTURE_H

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "qvrufx/ufx_calls.h"
#include "qvrxfrt2.h"

using AfrNoaExport = bool (*)(const char* text1, int number, char code, const char* text2,
                              char* out, int* outLength);

struct NamedExport {
  const char* m_sName;  // export name, for messages
  AfrNoaExport m_pFn;
};

inline constexpr NamedExport kAfrNoaExports[] = {
    {"XferT2_GenerateAFRKeywords", XferT2_GenerateAFRKeywords},
    {"XferT2_GetRawXMLValue", XferT2_GetRawXMLValue},
    {"XferT2_GenerateNOAKeywords", XferT2_GenerateNOAKeywords},
    {"XferT2_GenerateNOA", XferT2_GenerateNOA},
};

class AfrNoaTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

 private:
  static void Reset() {
    QvUfxClearCalls();
    QvUfxSetResult(true);
    QvResetComCounts();
  }
};

#endif  // TESTS_AFRNOA_AFRNOA_FIXTURE_H
