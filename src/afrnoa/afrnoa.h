// Shared pieces of the AFR and NOA exports: the corporate tax context, the argument
// checks and the allocation of the import library's partial-import wrapper.
#ifndef AFRNOA_AFRNOA_H
#define AFRNOA_AFRNOA_H

#include "qvrufx/qvrufx.h"

inline constexpr char AFR_SECTION[] = "[AFRT2]";  // section tag of AFR data
inline constexpr char NOA_SECTION[] = "[NOAT2]";  // section tag of NOA data

// The context of a corporate return: return kind 2, number cut to 16 bits, code plus
// one. It starts cleared, so every byte not set here (the flag at offset 5 included)
// is 0 and no stack contents reach the host.
TaxContext_t CorporateContext(int number, char code);

// Checks of the three partial-import exports: text1 and text2 readable strings, out and
// outLength not null.
bool PartialImportArgsValid(const char* text1, const char* text2, const char* out,
                            const int* outLength);

// A fresh wrapper for one operation. The class exports no destructor, so the object is
// freed with FreePartialImportWrapper, which releases the storage without calling one.
// Null when the storage cannot be allocated.
PartialImportWrapperCpp* NewPartialImportWrapper(TaxContext_t& context);
void FreePartialImportWrapper(PartialImportWrapperCpp* wrapper);

#endif  // AFRNOA_AFRNOA_H
