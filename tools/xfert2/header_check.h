// The extraction file's header line checked as the library's loader checks it, before
// any database file is made: a file the library would stop on before its first client
// is refused with the library's own reason, and a byte-order mark is named as the cause.
#ifndef XFERT2_HEADER_CHECK_H
#define XFERT2_HEADER_CHECK_H

#include <string>

namespace xfert2 {

// 0 when the library reads the file's clients; otherwise, after a message naming
// shownName and ending with `outcome` ("Nothing was transferred."), kExitFile (no
// header, an unknown conversion type) or kExitVersionMismatch.
int CheckExtractionHeader(const std::string& shownName, const std::string& bytes,
                          const char* outcome);

}  // namespace xfert2

#endif  // XFERT2_HEADER_CHECK_H
