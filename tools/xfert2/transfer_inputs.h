// The input files of a transfer, checked before the database is touched: the extraction
// file read once into memory (the library is then handed exactly those bytes) and the
// keyword file loaded as the library loads it.
#ifndef XFERT2_TRANSFER_INPUTS_H
#define XFERT2_TRANSFER_INPUTS_H

#include <string>

namespace xfert2 {

// Reads the whole file. False, after a message naming it, when it cannot be opened or
// read (vanished, no permission, a directory).
bool ReadExtractionFile(const std::string& path, std::string* bytes);

// True when the keyword file holds definitions the library can use. False, after a
// message naming it, when it is missing or holds none (not a keyword file, cut short).
bool CheckKeywordFile(const std::string& path);

// A private copy of bytes that the library can open by the path in *libraryPath
// (/proc/self/fd/N of a memory file, or of an already removed temporary file when
// there is none, so nothing is left behind even when the process is killed; on Windows
// a temporary file removed when the process ends). Returns its descriptor, to close
// after the run, or -1 after a message.
int PrivateCopy(const std::string& bytes, const std::string& shownName, std::string* libraryPath);

}  // namespace xfert2

#endif  // XFERT2_TRANSFER_INPUTS_H
