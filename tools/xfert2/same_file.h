// Whether two paths name one file, whatever their spelling: the same volume and file
// number. A path that cannot be looked at (an output not made yet) matches only its own text.
#pragma once

#include <string>

namespace xfert2 {

bool SameFile(const std::string& a, const std::string& b);

}  // namespace xfert2
