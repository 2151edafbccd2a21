// The keyword file writer: lays out the directory and the section data, and replaces
// the target file in one rename.
#include "qvrkw/kwfile_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host_bytes.h"
#include "qvrkw/kwfile_format.h"
#include "qvrkw/replace_file.h"

using namespace host_bytes;

// Lays out a keyword file in memory, then puts it on disk. One pass fills the directory while a
// running offset assigns each section its place; a second appends the data in the same order,
// which keeps those offsets true. The write step puts the finished bytes in a temporary file and
// renames it only after every step succeeded.
bool BuildKeywordFile(const std::vector<KwFileSection>& sections, std::string* out) {
  // Data starts right after the directory: with two sections, 12 + 20 * 2 = 52 is the first one's
  // offset.
  uint64_t offset = KWFILE_HEADER_SIZE + uint64_t{KWFILE_DIR_ENTRY_SIZE} * sections.size();
  std::string bytes(offset, '\0');
  unsigned char* p = reinterpret_cast<unsigned char*>(bytes.data());
  std::memcpy(p, KWFILE_MAGIC, KWFILE_MAGIC_SIZE);
  PutU32(p + KWFILE_COUNT, static_cast<uint32_t>(sections.size()));
  unsigned char* entry = p + KWFILE_HEADER_SIZE;
  for (const KwFileSection& s : sections) {
    if (s.setName.size() > KWFILE_SET_NAME_SIZE) return false;
    if (offset + s.bytes.size() > UINT32_MAX) return false;
    // The zero fill pads shorter names; an 8-byte name has no terminator.
    std::memcpy(entry + KWFILE_ENTRY_NAME, s.setName.data(), s.setName.size());
    PutU32(entry + KWFILE_ENTRY_NUMBER, s.number);
    PutU32(entry + KWFILE_ENTRY_OFFSET, static_cast<uint32_t>(offset));
    PutU32(entry + KWFILE_ENTRY_LENGTH, static_cast<uint32_t>(s.bytes.size()));
    offset += s.bytes.size();
    entry += KWFILE_DIR_ENTRY_SIZE;
  }
  for (const KwFileSection& s : sections) bytes += s.bytes;
  *out = std::move(bytes);
  return true;
}

bool WriteKeywordFile(const char* path, const std::vector<KwFileSection>& sections) {
  std::string bytes;
  if (path == nullptr || !BuildKeywordFile(sections, &bytes)) return false;
  std::string temp;
  FILE* file = CreateFileBeside(path, &temp);
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = FlushToDisk(file) && ok;
  // The call stands before "&& ok" so the file is closed even after an earlier failure.
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = ReplaceWithFile(temp.c_str(), path);
  if (!ok) std::remove(temp.c_str());
  return ok;
}
