// The keyword file container, little-endian, no padding:
// "QVKWFILE" | u32 count | count x (name[8] u32 number u32 offset u32 length) | section data
#ifndef QVRKW_KWFILE_FORMAT_H
#define QVRKW_KWFILE_FORMAT_H

constexpr char KWFILE_MAGIC[] = "QVKWFILE";    // first 8 bytes (no terminator in the file)
constexpr unsigned KWFILE_MAGIC_SIZE = 8;
constexpr unsigned KWFILE_COUNT = 8;           // u32: number of directory entries
constexpr unsigned KWFILE_HEADER_SIZE = 12;    // magic and count; the directory follows

// One directory entry; offset and length locate the section's bytes from the file start.
constexpr unsigned KWFILE_DIR_ENTRY_SIZE = 20;
constexpr unsigned KWFILE_ENTRY_NAME = 0;      // set name, NUL padded ("T1KW\0\0\0\0")
constexpr unsigned KWFILE_SET_NAME_SIZE = 8;
constexpr unsigned KWFILE_ENTRY_NUMBER = 8;    // u32: section number within the set
constexpr unsigned KWFILE_ENTRY_OFFSET = 12;   // u32: first byte of the section
constexpr unsigned KWFILE_ENTRY_LENGTH = 16;   // u32: bytes in the section

#endif  // QVRKW_KWFILE_FORMAT_H
