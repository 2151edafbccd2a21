// The list of transferred clients that ends a transfer's output, made from the texts the
// library reports with progress code 11 ("%d %s": account number and name).
#ifndef XFERT2_TRANSFERRED_LIST_H
#define XFERT2_TRANSFERRED_LIST_H

#include <string>
#include <vector>

namespace xfert2 {

// "xfert2: transferred clients (account, name):\n" and one line per text, account right
// aligned: "           42  Maple Leaf Consulting Inc.\n". A text that does not start with
// a number is shown as it is. "" when nothing was transferred.
std::string FormatTransferredList(const std::vector<std::string>& texts);

}  // namespace xfert2

#endif  // XFERT2_TRANSFERRED_LIST_H
