// Tests of the transferred-clients list that ends xfert2 transfer's output.
#include <gtest/gtest.h>

#include "tools/xfert2/transferred_list.h"

namespace {

TEST(TransferredList, OneAlignedLinePerReportedText) {
  EXPECT_EQ(xfert2::FormatTransferredList({}), "");
  EXPECT_EQ(xfert2::FormatTransferredList({"1 Maple Leaf Consulting Inc.", "2147483647 A  B", "42 ", "odd text"}),
            "xfert2: transferred clients (account, name):\n"
            "            1  Maple Leaf Consulting Inc.\n"
            "   2147483647  A  B\n"
            "           42  \n"
            "  odd text\n");
}

}  // namespace
