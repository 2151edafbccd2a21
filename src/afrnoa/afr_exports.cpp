// XferT2_GenerateAFRKeywords and XferT2_GetRawXMLValue: one partial-import operation on
// the client's AFR data, under the section tag "[AFRT2]"; false where the import library
// cannot be loaded.
#include "afrnoa/afrnoa.h"
#include "platform/platform.h"
#include "qvrxfrt2.h"

namespace {
using PartialOperation = bool (PartialImportWrapperCpp::*)(TaxContext_t&, const char*,
                                                           const char*, const char*, char*,
                                                           int*);

// Both exports run through here and differ only in the member function passed as operation. False
// can mean rejected arguments, no import library, no memory for the wrapper, or the operation's
// own false, and the caller cannot tell which.
bool RunAfrOperation(PartialOperation operation, const char* text1, int number, char code,
                     const char* text2, char* out, int* outLength) {
  // Nothing has been allocated yet, so this early return needs no cleanup.
  if (!PartialImportArgsValid(text1, text2, out, outLength) || !QvImportLibraryLoaded())
    return false;
  TaxContext_t context = CorporateContext(number, code);
  // The constructor takes context by reference, and the same object goes to the operation below;
  // as a local it outlives the wrapper.
  PartialImportWrapperCpp* wrapper = NewPartialImportWrapper(context);
  if (wrapper == nullptr) return false;
  bool result = (wrapper->*operation)(context, AFR_SECTION, text1, text2, out, outLength);
  // The result is held in a local so that the wrapper is freed whether the operation gave true or
  // false.
  FreePartialImportWrapper(wrapper);
  return result;
}
}  // namespace

extern "C" bool XferT2_GenerateAFRKeywords(const char* text1, int number, char code,
                                           const char* text2, char* out, int* outLength) {
  return RunAfrOperation(&PartialImportWrapperCpp::GetKeywords, text1, number, code, text2,
                         out, outLength);
}

extern "C" bool XferT2_GetRawXMLValue(const char* text1, int number, char code,
                                      const char* text2, char* out, int* outLength) {
  return RunAfrOperation(&PartialImportWrapperCpp::GetRawValue, text1, number, code, text2,
                         out, outLength);
}
