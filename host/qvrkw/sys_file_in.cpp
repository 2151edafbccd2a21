// SysFileIn: reads one set of a keyword file. Init checks the whole directory against
// the file size, so a damaged file fails at once instead of part way through a read.
#include <cstring>
#include <utility>

#include "host_bytes.h"
#include "qvrkw/qvrkw.h"

using namespace host_bytes;

namespace {

// The file's size in bytes, or false when it cannot be learned.
bool FileSize(FILE* file, uint64_t* size) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  if (end < 0) return false;
  *size = static_cast<uint64_t>(end);
  return std::fseek(file, 0, SEEK_SET) == 0;
}

bool ReadExactly(FILE* file, unsigned char* buffer, size_t n) {
  return std::fread(buffer, 1, n, file) == n;
}

// The set name as it appears in a directory entry: NUL padded to 8 bytes. False when
// the name does not fit.
bool PadSetName(const char* name, unsigned char padded[KWFILE_SET_NAME_SIZE]) {
  size_t length = std::strlen(name);
  if (length > KWFILE_SET_NAME_SIZE) return false;
  std::memset(padded, 0, KWFILE_SET_NAME_SIZE);
  std::memcpy(padded, name, length);
  return true;
}

}  // namespace

SysFileIn::SysFileIn() = default;

SysFileIn::~SysFileIn() { Reset(); }

void SysFileIn::Reset() {
  if (m_pFile != nullptr) std::fclose(m_pFile);
  m_pFile = nullptr;
  m_sections.clear();
  m_nPos = 0;
  m_nEnd = 0;
  m_bSectionOpen = false;
}

bool SysFileIn::Init(const char* path, const char* section, long, long, int) {
  Reset();
  unsigned char wanted[KWFILE_SET_NAME_SIZE];
  if (path == nullptr || section == nullptr || !PadSetName(section, wanted)) return false;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;

  uint64_t size = 0;
  unsigned char header[KWFILE_HEADER_SIZE];
  bool ok = FileSize(file, &size) && ReadExactly(file, header, sizeof header) &&
            std::memcmp(header, KWFILE_MAGIC, KWFILE_MAGIC_SIZE) == 0;
  uint64_t count = ok ? GetU32(header + KWFILE_COUNT) : 0;
  // The directory must fit before any entry is read, so a huge count costs nothing.
  if (ok && KWFILE_HEADER_SIZE + count * KWFILE_DIR_ENTRY_SIZE > size) ok = false;

  std::vector<Section> sections;
  for (uint64_t i = 0; ok && i < count; ++i) {
    unsigned char entry[KWFILE_DIR_ENTRY_SIZE];
    if (!ReadExactly(file, entry, sizeof entry)) {
      ok = false;
      break;
    }
    Section s{GetU32(entry + KWFILE_ENTRY_NUMBER), GetU32(entry + KWFILE_ENTRY_OFFSET),
              GetU32(entry + KWFILE_ENTRY_LENGTH)};
    // Any section past the end condemns the whole file, not only the set asked for.
    if (static_cast<uint64_t>(s.offset) + s.length > size) ok = false;
    if (std::memcmp(entry + KWFILE_ENTRY_NAME, wanted, KWFILE_SET_NAME_SIZE) == 0)
      sections.push_back(s);
  }
  if (!ok || sections.empty()) {
    std::fclose(file);
    return false;
  }
  m_pFile = file;
  m_sections = std::move(sections);
  return true;
}

bool SysFileIn::OpenSectionRead(unsigned n) {
  m_bSectionOpen = false;
  if (m_pFile == nullptr) return false;
  for (const Section& s : m_sections) {
    if (s.number != n) continue;
    if (std::fseek(m_pFile, static_cast<long>(s.offset), SEEK_SET) != 0) return false;
    m_nPos = s.offset;
    m_nEnd = static_cast<uint64_t>(s.offset) + s.length;
    m_bSectionOpen = true;
    return true;
  }
  return false;
}

bool SysFileIn::Read(void* buffer, unsigned n) {
  if (!m_bSectionOpen || n > m_nEnd - m_nPos) return false;
  if (n == 0) return true;
  if (buffer == nullptr) return false;
  if (std::fread(buffer, 1, n, m_pFile) != n) {
    // The file changed under us: the position is no longer known, so stop reading.
    m_bSectionOpen = false;
    return false;
  }
  m_nPos += n;
  return true;
}
