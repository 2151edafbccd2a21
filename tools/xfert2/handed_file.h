// The platform's part of handing the extraction file to the library: reads at an offset,
// the path by which the library opens the file xfert2 has open, the temporary file that
// holds the copy a --resume run hands over, and the scratch file of the file's block list.
#ifndef XFERT2_HANDED_FILE_H
#define XFERT2_HANDED_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace xfert2 {

// Reads up to n bytes at offset without moving the file's position: the bytes read, 0 at
// the end, -1 (errno set) on an error.
long ReadAt(int fd, void* buffer, size_t n, uint64_t offset);

// True where ReadAt leaves the descriptor's offset alone (pread), so that one thread may
// read a file by offset while another reads on from the offset; on Windows it seeks.
bool ReadAtKeepsOffset();

// The path by which the library opens the open file fd named `path`: on Linux
// /proc/self/fd/N, the very file read even when its name has been given to another file
// meanwhile; on Windows the path itself.
std::string LibraryPathOf(int fd, const std::string& path);

// An empty temporary file in the directory of dbPath for the copy of the extraction file,
// never left behind (on Linux removed at once, on Windows when xfert2 ends); its
// descriptor and in *libraryPath the path the library opens it by, or -1 after a message
// naming shownName.
int TemporaryCopyFile(const std::string& dbPath, const std::string& shownName, std::string* libraryPath);

// An empty temporary file in the system's temporary directory (TMPDIR or /tmp, TMP on
// Windows) that goes when it is closed or xfert2 ends; its descriptor, or -1 with errno set.
int ScratchFile();

}  // namespace xfert2

#endif  // XFERT2_HANDED_FILE_H
