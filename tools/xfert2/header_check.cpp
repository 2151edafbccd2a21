// The loader's header rules: a marker line "#{" or "#[", a conversion type it knows in
// its first three letters, and the converters' version tag from the first 'V' on.
#include "header_check.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "client_blocks.h"
#include "commands.h"
#include "converters/converter_common.h"
#include "cp1252_text.h"

namespace xfert2 {

namespace {

// The library's own log lines for the two ends before the first client.
constexpr char kNoHeader[] = "No header at top of input file to indicate conversion type";
// Only these three letters are compared, ignoring case, so "tp2" and "TP2024" both pass as TP2.
constexpr const char* kTypes[] = {"TP2", "CT2", "PF2"};

// `bytes` is what the file is matched against, `shown` the same bytes spelled in hex for the
// message. The length comes from strlen, so a mark holding a zero byte would be cut short there.
struct ByteOrderMark {
  const char* bytes;
  const char* shown;
  const char* encoding;
};
constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", "EF BB BF", "UTF-8"},
    {"\xFF\xFE", "FF FE", "UTF-16"},
    {"\xFE\xFF", "FE FF", "UTF-16"},
};

// A type shorter than three letters, even the empty one of a bare "#{", matches nothing, because
// the comparison stops at the terminating zero.
bool KnownType(const char* type) {
  for (const char* known : kTypes)
    if (strncasecmp(type, known, 3) == 0) return true;
  return false;
}

// `why` has to be a verb phrase, since it follows the file's name in the sentence. The exit code
// is returned so that a caller can print and leave in one statement.
int Refuse(const std::string& shownName, const std::string& why, const std::string& libraryLine,
           const std::string& advice, const char* outcome) {
  std::fprintf(stderr,
               "xfert2: %s %s, so the transfer library would stop before its first client "
               "(\"%s\"). %s %s\n",
               shownName.c_str(), why.c_str(), libraryLine.c_str(), advice.c_str(), outcome);
  return kExitFile;
}

}  // namespace

// The tests run from the first byte onwards and the first failure decides the message. Byte-order
// marks come before the marker test: with one in front, the line no longer starts with '#', and
// the user would be told only that the header is missing.
int CheckExtractionHeader(const std::string& shownName, const std::string& bytes,
                          const char* outcome) {
  for (const ByteOrderMark& mark : kMarks)
    if (bytes.compare(0, std::strlen(mark.bytes), mark.bytes) == 0)
      return Refuse(shownName,
                    std::string("starts with a ") + mark.encoding + " byte-order mark (bytes " +
                        mark.shown + ") before its header line",
                    kNoHeader,
                    "Save the file again as Windows-1252 (ANSI) text without a byte-order "
                    "mark, or make it again with the extraction utility.",
                    outcome);
  std::string header = HeaderLineOf(bytes);
  bool marker = header.size() >= 2 && header[0] == '#' && (header[1] == '{' || header[1] == '[');
  if (!marker)
    return Refuse(shownName,
                  header.empty() && bytes.empty() ? "is empty"
                                                  : "has no header line (its first line reads \"" +
                                                        DisplayText(header.substr(0, 40)) + "\")",
                  kNoHeader,
                  "An extraction file starts with a line such as \"#{TP2 V2024\"; make it again "
                  "with the extraction utility.",
                  outcome);
  // The marker test has ensured two characters, so this points at worst to the terminating zero.
  // It points into `header`, which must stay unchanged while `type` and `v` are in use.
  const char* type = header.c_str() + 2;
  if (!KnownType(type))
    return Refuse(shownName, "names a conversion type the transfer does not know",
                  "Unknown conversion type >" + DisplayText(type) + "<",
                  "The types are TP2, CT2 and PF2; make the file again with the extraction "
                  "utility.",
                  outcome);
  // Only a capital 'V' is found, and everything from it to the end of the line must equal the
  // version, ignoring case. "#{TP2 V2024" yields "V2024"; a header without a 'V' is treated as a
  // version mismatch.
  const char* v = std::strchr(type, 'V');
  if (v != nullptr && strcasecmp(v, kConverterVersion) == 0) return 0;
  std::fprintf(stderr,
               "xfert2: %s was made for another version of the transfer (its header reads "
               "\"%s\", this transfer reads %s); make the extraction again with the extraction "
               "utility of this version. %s\n",
               shownName.c_str(), DisplayText(header.substr(0, 80)).c_str(), kConverterVersion, outcome);
  return kExitVersionMismatch;
}

}  // namespace xfert2
