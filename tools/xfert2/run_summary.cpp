// Formatting of the per-client lines and of the list of clients not transferred.
#include "run_summary.h"

#include "cp1252_text.h"
#include "library_log.h"

namespace xfert2 {

namespace {

// Builds the wording of a run's results as strings and prints nothing itself. Both kinds of line
// place a client by position, first line and quoted name; the list gives the reason for each
// client shown and closes with a count of those it leaves out.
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

std::string FormatNotTransferred(const std::vector<ClientRow>& shown, long total,
                                 const std::string& reportPath) {
  if (total <= 0) return "";
  std::string out = "xfert2: not transferred (" + GroupedNumber(total) + (total == 1 ? " client" : " clients") +
                    "):\n";
  for (const ClientRow& row : shown) out += "  " + Placed(row) + ": " + row.reason + "\n";
  // The rows may be fewer than total: with total 12 and 10 rows, more is 2 and the closing line
  // appears; with equal numbers it is 0 and the line is left out.
  long more = total - static_cast<long>(shown.size());
  if (more > 0)
    out += "  and " + GroupedNumber(more) + " more, " +
           (reportPath.empty() ? "listed with their reasons by --report FILE"
                               : "listed with their reasons in " + reportPath) +
           "\n";
  return out;
}

}  // namespace xfert2
