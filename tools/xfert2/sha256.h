// SHA-256 of a byte string, which names an extraction file in the transfer ledger
// whatever its path, so a renamed or copied file is still known as the same file. The
// digest is OpenSSL's (libcrypto), which uses the processor's SHA instructions; on
// Windows the system's (bcrypt).
#ifndef XFERT2_SHA256_H
#define XFERT2_SHA256_H

#include <cstddef>
#include <string>


namespace xfert2 {

// A digest made piece by piece, as a file is read.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t n);
  // The digest of everything given, as 64 lowercase hexadecimal digits; ends the digest.
  std::string HexDigest();

 private:
  void* m_pCtx;  // the library's digest state
};

// The digest of bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace xfert2

#endif  // XFERT2_SHA256_H
