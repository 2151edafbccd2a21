// Formatting of the per-client lines and of the list of clients not transferred.
#include "run_summary.h"

#include "cp1252_text.h"
#include "library_log.h"

namespace xfert2 {

namespace {

std::string Placed(const ClientRow& row) {
  return "client " + std::to_string(row.position) + ", line " + std::to_string(row.firstLine) + ", " +
         QuotedText(row.name);
}

}  // namespace

std::string ClientLine(const ClientRow& row, int total) {
  std::string line = "client " + std::to_string(row.position) + "/" + std::to_string(total) + ", line " +
                     std::to_string(row.firstLine) + ", " + QuotedText(row.name) + ": ";
  if (row.transferred) return line + "account " + std::to_string(row.account);
  return line + "not transferred: " + row.reason;
}

std::string FormatNotTransferred(const std::vector<ClientRow>& rows, size_t shown,
                                 const std::string& reportPath) {
  if (rows.empty()) return "";
  std::string out = "xfert2: not transferred (" + GroupedNumber(static_cast<long>(rows.size())) +
                    (rows.size() == 1 ? " client" : " clients") + "):\n";
  for (size_t i = 0; i < rows.size() && i < shown; ++i)
    out += "  " + Placed(rows[i]) + ": " + rows[i].reason + "\n";
  if (rows.size() > shown)
    out += "  and " + GroupedNumber(static_cast<long>(rows.size() - shown)) + " more, " +
           (reportPath.empty() ? "listed with their reasons by --report FILE"
                               : "listed with their reasons in " + reportPath) +
           "\n";
  return out;
}

}  // namespace xfert2
