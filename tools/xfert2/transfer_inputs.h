// The input files of a transfer, checked before the database is touched: the extraction
// file opened once (the library is then handed that same open file, or a copy made from
// it) and the keyword file loaded as the library loads it.
#ifndef XFERT2_TRANSFER_INPUTS_H
#define XFERT2_TRANSFER_INPUTS_H

#include <string>

namespace xfert2 {

// Reads the whole file. False, after a message naming it, when it cannot be opened or
// read (vanished, no permission, a directory).
bool ReadExtractionFile(const std::string& path, std::string* bytes);

// Opens the file for reading: its descriptor, or -1 after a message naming it when it
// cannot be opened or is not a regular file (vanished, no permission, a directory).
int OpenExtractionFile(const std::string& path);
// The message of a read of the extraction file that failed with errno; false.
bool ExtractionReadFailed(const std::string& path);
// The message of the list of the file's clients that its temporary file could not hold
// (errno says why); false.
bool BlockListFailed(const std::string& path);

// True when the keyword file holds definitions the library can use. False, after a
// message naming it, when it is missing or holds none (not a keyword file, cut short).
bool CheckKeywordFile(const std::string& path);

// Reads up to n bytes from the start of the open file fd into *bytes; false, with errno
// set, when the read fails.
bool ReadFileStart(int fd, size_t n, std::string* bytes);

// A private copy of bytes that the library can open by the path in *libraryPath
// (/proc/self/fd/N of a memory file, or of an already removed temporary file when
// there is none, so nothing is left behind even when the process is killed; on Windows
// a temporary file removed when the process ends). Returns its descriptor, to close
// after the run, or -1 after a message.
int PrivateCopy(const std::string& bytes, const std::string& shownName, std::string* libraryPath);

}  // namespace xfert2

#endif  // XFERT2_TRANSFER_INPUTS_H
