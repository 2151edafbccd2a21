// Stand-in for the host's AFR and NOA import library: the two wrappers as this library
// calls them. They do no import work; every call is recorded (see ufx_calls.h).
#ifndef QVRUFX_QVRUFX_H
#define QVRUFX_QVRUFX_H

#include "qvrufx/tax_context.h"

// Partial import of AFR or NOA data, one operation per object. The class declares no
// destructor: callers free it without a destructor call, so it must stay trivially
// destructible.
class PartialImportWrapperCpp {
 public:
  explicit PartialImportWrapperCpp(TaxContext_t& context);

  // Both return the result set by QvUfxSetResult (true unless set) and write nothing
  // into out or outLength; their size and meaning belong to this library's contract.
  bool GetKeywords(TaxContext_t& context, const char* section, const char* text1,
                   const char* text2, char* out, int* outLength);
  bool GetRawValue(TaxContext_t& context, const char* section, const char* text1,
                   const char* text2, char* out, int* outLength);
};

// Generation of NOA data; out is an input text here.
class NOAWrapperCpp {
 public:
  NOAWrapperCpp();
  ~NOAWrapperCpp();
  NOAWrapperCpp(const NOAWrapperCpp&) = delete;
  NOAWrapperCpp& operator=(const NOAWrapperCpp&) = delete;

  // Returns the result set by QvUfxSetResult (true unless set).
  bool GenerateNOA(TaxContext_t& context, const char* text1, const char* text2,
                   const char* out);
};

#endif  // QVRUFX_QVRUFX_H
