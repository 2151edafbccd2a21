// The stand-in wrappers: each constructor, operation and destructor records itself in
// the call record and the operations answer the result tests have set.
#include <cstring>

#include "qvrufx/qvrufx.h"
#include "qvrufx/ufx_calls.h"

namespace {
// Turns each wrapper call into one record and answers with a preset result. A record starts with
// the operation's name and the object's address, gains the context and arguments where the
// operation has them, and is then moved into the shared call list. Fields an operation does not
// set keep their defaults.
UfxCall NewCall(const char* operation, const void* object) {
  UfxCall call;
  call.m_sOperation = operation;
  call.m_pObject = object;
  return call;
}

void CopyContext(UfxCall& call, const TaxContext_t& context) {
  call.m_bHasContext = true;
  // Copies the bytes, so later changes to the caller's context leave the record as it was.
  std::memcpy(call.m_aContext, context.m_aBytes, sizeof call.m_aContext);
}

// Shared body of GetKeywords and GetRawValue, which differ only in the recorded name.
bool RecordPartialOperation(const char* operation, const void* object,
                            const TaxContext_t& context, const char* section,
                            const char* text1, const char* text2, char* out,
                            int* outLength) {
  UfxCall call = NewCall(operation, object);
  CopyContext(call, context);
  // A std::string cannot be built from null, so a null section is recorded as "", the same as an
  // empty one.
  call.m_sSection = section != nullptr ? section : "";
  // Only the addresses are kept from here on: the record does not keep the texts alive.
  call.m_pText1 = text1;
  call.m_pText2 = text2;
  call.m_pOut = out;
  call.m_pOutLength = outLength;
  QvUfxRecord(std::move(call));
  return QvUfxResult();
}
}  // namespace

PartialImportWrapperCpp::PartialImportWrapperCpp(TaxContext_t& context) {
  UfxCall call = NewCall("PartialImportWrapperCpp", this);
  CopyContext(call, context);
  QvUfxRecord(std::move(call));
}

bool PartialImportWrapperCpp::GetKeywords(TaxContext_t& context, const char* section,
                                          const char* text1, const char* text2,
                                          char* out, int* outLength) {
  return RecordPartialOperation("GetKeywords", this, context, section, text1, text2, out,
                                outLength);
}

bool PartialImportWrapperCpp::GetRawValue(TaxContext_t& context, const char* section,
                                          const char* text1, const char* text2,
                                          char* out, int* outLength) {
  return RecordPartialOperation("GetRawValue", this, context, section, text1, text2, out,
                                outLength);
}

NOAWrapperCpp::NOAWrapperCpp() { QvUfxRecord(NewCall("NOAWrapperCpp", this)); }

// Carries the same address as the constructor's record, so the two can be paired.
NOAWrapperCpp::~NOAWrapperCpp() { QvUfxRecord(NewCall("~NOAWrapperCpp", this)); }

bool NOAWrapperCpp::GenerateNOA(TaxContext_t& context, const char* text1,
                                const char* text2, const char* out) {
  UfxCall call = NewCall("GenerateNOA", this);
  CopyContext(call, context);
  // Section and output length stay "" and null, as this operation takes neither.
  call.m_pText1 = text1;
  call.m_pText2 = text2;
  call.m_pOut = out;
  QvUfxRecord(std::move(call));
  return QvUfxResult();
}
