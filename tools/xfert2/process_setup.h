// What differs between the platforms for xfert2 as a process: where its executable is,
// and the standard streams it writes its lines to.
#ifndef XFERT2_PROCESS_SETUP_H
#define XFERT2_PROCESS_SETUP_H

#include <string>

namespace xfert2 {

// The path of the running executable, "" when it cannot be told.
std::string ExecutablePath();

// Makes standard output, standard error and the files xfert2 writes carry each line
// end as the one byte "\n" (Windows would write CR LF), and shows UTF-8 text as such on
// a console.
void PrepareStandardStreams();

}  // namespace xfert2

#endif  // XFERT2_PROCESS_SETUP_H
