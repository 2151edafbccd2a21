// SHA-256 through OpenSSL's EVP interface, or on Windows through bcrypt.
#include "sha256.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace xfert2 {

namespace {

// Computes SHA-256 over data fed in pieces, through one of two platform backends chosen at compile
// time. The constructor creates the library's state and keeps it behind a void pointer, Update
// feeds it, and HexDigest has the backend's Finish write the raw bytes before spelling them out in
// hexadecimal. A state that cannot be set up ends the process, so callers have no failure to check
// after construction.
[[noreturn]] void NoDigest() {
  // Only memory can run out here; without a digest the ledger could name no file.
  std::fputs("xfert2: out of memory for the SHA-256 digest\n", stderr);
  std::abort();
}

constexpr unsigned kDigestBytes = 32;

}  // namespace

#ifdef _WIN32

Sha256::Sha256() : m_pCtx(nullptr) {
  // The algorithm is opened once for the process and kept.
  static BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (algorithm == nullptr && BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
    NoDigest();
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0) NoDigest();
  m_pCtx = hash;
}

Sha256::~Sha256() {
  if (m_pCtx != nullptr) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(m_pCtx));
}

void Sha256::Update(const void* data, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (n > 0) {
    // The length parameter is a 32-bit ULONG while n is a size_t, so input goes in pieces of at
    // most 1 GiB: 2.5 GiB makes two full pieces and one of 0.5 GiB.
    ULONG chunk = n < (1u << 30) ? static_cast<ULONG>(n) : (1u << 30);
    BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(m_pCtx), const_cast<PUCHAR>(bytes), chunk, 0);
    bytes += chunk;
    n -= chunk;
  }
}

namespace {
void Finish(void* ctx, unsigned char* digest) {
  BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(ctx), digest, kDigestBytes, 0);
}
}  // namespace

#else

Sha256::Sha256() : m_pCtx(EVP_MD_CTX_new()) {
  if (m_pCtx == nullptr || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(m_pCtx), EVP_sha256(), nullptr) != 1)
    NoDigest();
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(m_pCtx)); }

void Sha256::Update(const void* data, size_t n) {
  if (n > 0) EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(m_pCtx), data, n);
}

namespace {
void Finish(void* ctx, unsigned char* digest) {
  unsigned n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx), digest, &n);
}
}  // namespace

#endif

std::string Sha256::HexDigest() {
  unsigned char digest[kDigestBytes];
  Finish(m_pCtx, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    // The high four bits come first, so byte 0xA7 becomes "a7" and 32 bytes give 64 digits.
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

std::string Sha256Hex(const std::string& bytes) {
  Sha256 digest;
  // The explicit length makes zero bytes inside the string count as data.
  digest.Update(bytes.data(), bytes.size());
  return digest.HexDigest();
}

}  // namespace xfert2
