// Where xfert2 looks for the keyword file when --keywords is not given.
#ifndef XFERT2_KEYWORD_PATH_H
#define XFERT2_KEYWORD_PATH_H

#include <string>

namespace xfert2 {

// QV_DEFAULT_KWFILE when the build defines it, else "t2.kw" in the executable's
// directory (just "t2.kw" when that directory cannot be found), where the build
// compiles data/t2-keywords.tsv (data/CMakeLists.txt); when that file is missing and
// the installed one (share/qvrxfrt2/t2.kw, QV_INSTALLED_KWFILE relative to the
// executable) exists, that one.
std::string DefaultKeywordPath();

}  // namespace xfert2

#endif  // XFERT2_KEYWORD_PATH_H
