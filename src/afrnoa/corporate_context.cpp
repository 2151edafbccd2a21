// The tax context the AFR and NOA exports hand to the import library: a corporate
// return with the caller's number and code.
#include "afrnoa/afrnoa.h"
#include "util/bytes.h"

TaxContext_t CorporateContext(int number, char code) {
  TaxContext_t context{};
  context.m_aBytes[TAXCONTEXT_RETURN_KIND] = TAXCONTEXT_CORPORATE;
  PutU16(context.m_aBytes + TAXCONTEXT_NUMBER, static_cast<uint16_t>(number));
  // The byte wraps: code 255 (or -1) gives 0, whatever the signedness of char.
  context.m_aBytes[TAXCONTEXT_CODE] = static_cast<unsigned char>(code + 1);
  return context;
}
