// XferT2_GenerateNOAKeywords and XferT2_GenerateNOA: the NOA operations, each inside
// its own COM initialisation; COM is released before the wrapper is freed. Where the
// import library cannot be loaded, both give false.
#include <new>

#include "afrnoa/afrnoa.h"
#include "platform/platform.h"
#include "qvrxfrt2.h"

extern "C" bool XferT2_GenerateNOAKeywords(const char* text1, int number, char code,
                                           const char* text2, char* out, int* outLength) {
  if (!PartialImportArgsValid(text1, text2, out, outLength) || !QvImportLibraryLoaded())
    return false;
  TaxContext_t context = CorporateContext(number, code);
  QvCoInitialize();
  PartialImportWrapperCpp* wrapper = NewPartialImportWrapper(context);
  bool result = wrapper != nullptr && wrapper->GetKeywords(context, NOA_SECTION, text1,
                                                           text2, out, outLength);
  QvCoUninitialize();
  if (wrapper != nullptr) FreePartialImportWrapper(wrapper);
  return result;
}

// out is an input text here and outLength is neither checked nor used.
extern "C" bool XferT2_GenerateNOA(const char* text1, int number, char code,
                                   const char* text2, char* out, int* /*outLength*/) {
  if (!QvIsReadableString(text1) || !QvIsReadableString(text2) || !QvIsReadableString(out) ||
      !QvImportLibraryLoaded())
    return false;
  TaxContext_t context = CorporateContext(number, code);
  QvCoInitialize();
  // nothrow: a failed allocation must not throw through the C export.
  NOAWrapperCpp* wrapper = new (std::nothrow) NOAWrapperCpp();
  bool result = wrapper != nullptr && wrapper->GenerateNOA(context, text1, text2, out);
  QvCoUninitialize();
  delete wrapper;
  return result;
}
