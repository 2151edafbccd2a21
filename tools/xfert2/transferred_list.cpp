// Formatting of the transferred-clients list.
#include "transferred_list.h"

#include <cstdio>
#include <cstdlib>

namespace xfert2 {

std::string FormatTransferredList(const std::vector<std::string>& texts) {
  if (texts.empty()) return "";
  std::string out = "xfert2: transferred clients (account, name):\n";
  for (const std::string& text : texts) {
    char* end = nullptr;
    long account = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) {
      out += "  " + text + "\n";
      continue;
    }
    // The library separates account and name with one blank.
    const char* name = *end == ' ' ? end + 1 : end;
    char number[32];
    std::snprintf(number, sizeof number, "%13ld", account);
    out += std::string(number) + "  " + name + "\n";
  }
  return out;
}

}  // namespace xfert2
