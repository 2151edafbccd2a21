// The stand-in import library's call record: every wrapper call is appended here so
// tests can see which operations were made, in which order, with which arguments.
#ifndef QVRUFX_UFX_CALLS_H
#define QVRUFX_UFX_CALLS_H

#include <string>
#include <vector>

#include "qvrufx/tax_context.h"

struct UfxCall {
  std::string m_sOperation;                  // "PartialImportWrapperCpp", "GetKeywords",
                                             // "GetRawValue", "NOAWrapperCpp", "GenerateNOA"
                                             // or "~NOAWrapperCpp"
  const void* m_pObject = nullptr;           // the wrapper the call was made on
  bool m_bHasContext = false;                // the operation received a context
  unsigned char m_aContext[TAXCONTEXT_SIZE] = {};  // copy of its bytes at the call
  std::string m_sSection;                    // section tag, "" when the operation has none
  const char* m_pText1 = nullptr;            // arguments as passed (null when absent)
  const char* m_pText2 = nullptr;
  const char* m_pOut = nullptr;
  int* m_pOutLength = nullptr;
  int m_nComInits = 0;                       // CoInitialize calls counted at the call
  int m_nComUninits = 0;                     // CoUninitialize calls counted at the call
};

// The calls since the last clear, oldest first.
const std::vector<UfxCall>& QvUfxCalls();
void QvUfxClearCalls();

// Result of GetKeywords, GetRawValue and GenerateNOA from now on (true at load).
void QvUfxSetResult(bool result);

// Appends a call (used by the wrappers); stamps the COM counts of the moment.
void QvUfxRecord(UfxCall call);
bool QvUfxResult();

#endif  // QVRUFX_UFX_CALLS_H
