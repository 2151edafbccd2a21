// The host's tax context: the structure the import library's wrappers receive by
// reference. 16 bytes: u8 return kind | u8 (unused) | u16 number | u8 code | u8 flag | 10 (unused)
#ifndef QVRUFX_TAX_CONTEXT_H
#define QVRUFX_TAX_CONTEXT_H

constexpr unsigned TAXCONTEXT_SIZE = 16;             // bytes in TaxContext_t
constexpr unsigned TAXCONTEXT_RETURN_KIND = 0;       // u8: 2 for a corporate return
constexpr unsigned TAXCONTEXT_NUMBER = 2;            // u16 little-endian
constexpr unsigned TAXCONTEXT_CODE = 4;              // u8
constexpr unsigned TAXCONTEXT_FLAG = 5;              // u8
constexpr unsigned char TAXCONTEXT_CORPORATE = 2;    // return kind of a corporate return

// Kept as bytes and filled field by field through the put helpers, so the layout does
// not depend on the compiler's member placement.
struct TaxContext_t {
  unsigned char m_aBytes[TAXCONTEXT_SIZE];  // the layout above
};

#endif  // QVRUFX_TAX_CONTEXT_H
