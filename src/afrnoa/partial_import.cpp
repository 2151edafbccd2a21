// Argument checks and wrapper lifetime for the exports that use the import library's
// partial-import wrapper.
#include <new>
#include <type_traits>

#include "afrnoa/afrnoa.h"
#include "platform/platform.h"

// Freeing without a destructor call ends the object's lifetime soundly only while the
// destructor is trivial.
static_assert(std::is_trivially_destructible_v<PartialImportWrapperCpp>,
              "PartialImportWrapperCpp is freed without a destructor call");

bool PartialImportArgsValid(const char* text1, const char* text2, const char* out,
                            const int* outLength) {
  return QvIsReadableString(text1) && QvIsReadableString(text2) && out != nullptr &&
         outLength != nullptr;
}

// The storage is taken from ::operator new directly (not through a new-expression,
// whose allocation the compiler may merge or elide), so handing it back to
// ::operator delete is always the matching release. The nothrow form keeps a failed
// allocation from throwing through the C exports.
PartialImportWrapperCpp* NewPartialImportWrapper(TaxContext_t& context) {
  void* storage = ::operator new(sizeof(PartialImportWrapperCpp), std::nothrow);
  if (storage == nullptr) return nullptr;
  return ::new (storage) PartialImportWrapperCpp(context);
}

void FreePartialImportWrapper(PartialImportWrapperCpp* wrapper) {
  ::operator delete(static_cast<void*>(wrapper));
}
