// Writes keyword files in the container layout of kwfile_format.h, for tests and tools
// that need a keyword file of their own.
#ifndef QVRKW_KWFILE_WRITER_H
#define QVRKW_KWFILE_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

struct KwFileSection {
  std::string setName;  // at most 8 bytes ("T1KW")
  uint32_t number;      // section number within the set
  std::string bytes;    // the section's data
};

// The file's bytes: header, directory in the order given, then each section's data in
// that order. False when a set name is longer than 8 bytes or the file would not fit
// 32-bit offsets.
bool BuildKeywordFile(const std::vector<KwFileSection>& sections, std::string* out);

// Builds the file and writes it under a temporary name next to path, then renames it,
// so path never holds a partial file. False (path untouched) on any failure.
bool WriteKeywordFile(const char* path, const std::vector<KwFileSection>& sections);

#endif  // QVRKW_KWFILE_WRITER_H
