// SHA-256 through OpenSSL's EVP interface.
#include "sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace xfert2 {

Sha256::Sha256() : m_pCtx(EVP_MD_CTX_new()) {
  // Only memory can run out here; without a digest the ledger could name no file.
  if (m_pCtx == nullptr || EVP_DigestInit_ex(m_pCtx, EVP_sha256(), nullptr) != 1) {
    std::fputs("xfert2: out of memory for the SHA-256 digest\n", stderr);
    std::abort();
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_pCtx); }

void Sha256::Update(const void* data, size_t n) {
  if (n > 0) EVP_DigestUpdate(m_pCtx, data, n);
}

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  EVP_DigestFinal_ex(m_pCtx, digest, &n);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned i = 0; i < n; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::string Sha256Hex(const std::string& bytes) {
  Sha256 digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.HexDigest();
}

}  // namespace xfert2
