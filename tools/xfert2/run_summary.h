// The texts that sum a transfer up for the user: one line per client (for --verbose)
// and the list of the clients not transferred with their reasons.
#ifndef XFERT2_RUN_SUMMARY_H
#define XFERT2_RUN_SUMMARY_H

#include <string>
#include <vector>

#include "client_report.h"

namespace xfert2 {

// 'client 3/4, line 40, "Coopérative Ltée": account 3' for a transferred client,
// 'client 2/4, line 21, "": not transferred: no name' for another; the name in UTF-8
// with control bytes escaped.
std::string ClientLine(const ClientRow& row, int total);

// "xfert2: not transferred (N):" with N = total, a line per client of `shown` (the first
// ones, kept by the run), then how many more and where to find them all. "" when every
// client was transferred.
std::string FormatNotTransferred(const std::vector<ClientRow>& shown, long total,
                                 const std::string& reportPath);

}  // namespace xfert2

#endif  // XFERT2_RUN_SUMMARY_H
