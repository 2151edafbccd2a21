// SHA-256 of a byte string, which names an extraction file in the transfer ledger
// whatever its path, so a renamed or copied file is still known as the same file.
#ifndef XFERT2_SHA256_H
#define XFERT2_SHA256_H

#include <string>

namespace xfert2 {

// The digest of bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace xfert2

#endif  // XFERT2_SHA256_H
