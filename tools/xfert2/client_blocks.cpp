// Splits an extraction file into client blocks with the line reader the loader uses
// (extract/line_source.h), so xfert2 and the library always agree on where a client
// starts and which position it has.
#include "client_blocks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "extract/line_source.h"
#include "extract/loader.h"
#include "sha256.h"

namespace xfert2 {

namespace {

constexpr int kHeaderMax = 256;     // bytes of the header line the loader reads
constexpr size_t kHeaderShown = 80;  // bytes of it kept for messages

// The file's bytes as a source for ReadLineFrom, with the offset of the next byte.
struct ByteSource {
  const std::string& bytes;
  size_t pos = 0;
  size_t Offset() const { return pos; }
  int Get() { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : EOF; }
  int Peek() const { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos]) : EOF; }
  // Most lines are taken without a call per byte, as the loader takes them.
  bool FastLine(char* buffer, int max) {
    size_t used = FastLineIn(reinterpret_cast<const unsigned char*>(bytes.data()) + pos,
                             bytes.size() - pos, buffer, max);
    pos += used;
    return used != 0;
  }
};

// A file read a piece at a time, each piece added to the digest as it is read, and the
// first line's bytes kept for messages.
class FileSource {
 public:
  FileSource(int fd, size_t chunk, Sha256* digest, std::string* header)
      : m_fd(fd), m_buf(chunk > 0 ? chunk : 1), m_pDigest(digest), m_pHeader(header) {}
  size_t Offset() const { return m_base + m_at; }
  bool Failed() const { return m_bFailed; }
  int Get() {
    if (m_at == m_len && !Fill()) return EOF;
    return m_buf[m_at++];
  }
  int Peek() {
    if (m_at == m_len && !Fill()) return EOF;
    return m_buf[m_at];
  }
  bool FastLine(char* buffer, int max) {
    size_t used = FastLineIn(m_buf.data() + m_at, m_len - m_at, buffer, max);
    m_at += used;
    return used != 0;
  }

 private:
  bool Fill() {
    m_base += m_len;
    m_at = 0;
    m_len = 0;
    ssize_t n;
    do {
      n = read(m_fd, m_buf.data(), m_buf.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) m_bFailed = true;
    if (n <= 0) return false;
    m_len = static_cast<size_t>(n);
    m_pDigest->Update(m_buf.data(), m_len);
    for (size_t i = 0; i < m_len && !m_bHeaderDone; ++i) {
      unsigned char ch = m_buf[i];
      if (ch == '\r' || ch == '\n' || m_pHeader->size() == kHeaderShown)
        m_bHeaderDone = true;
      else
        *m_pHeader += static_cast<char>(ch);
    }
    return true;
  }

  int m_fd;
  std::vector<unsigned char> m_buf;
  Sha256* m_pDigest;
  std::string* m_pHeader;
  size_t m_base = 0;  // file offset of m_buf[0]
  size_t m_at = 0;    // next byte of m_buf to give
  size_t m_len = 0;   // bytes in m_buf
  bool m_bFailed = false;
  bool m_bHeaderDone = false;
};

// The loader's own tests of a line, on the same text.
bool IsSeparator(const char* line) { return std::strncmp(line, "####", 4) == 0; }
bool IsMarker(const char* line) { return line[0] == '#' && (line[1] == '{' || line[1] == '['); }

// The blocks of what source gives, line by line as the loader reads them.
template <typename Source>
std::vector<ClientBlock> SplitFrom(Source& source) {
  std::vector<ClientBlock> blocks;
  char line[kHeaderMax + 1];
  if (ReadLineFrom(source, line, kHeaderMax) == nullptr) return blocks;
  long lineNo = 1;
  ClientBlock block;
  block.begin = source.Offset();
  block.firstLine = 2;
  for (;;) {
    bool more = ReadLineFrom(source, line, MAX_LINE_CHARS) != nullptr;
    if (more) {
      line[MAX_LINE_CHARS] = 0;
      ++lineNo;
    }
    bool ends = !more || IsSeparator(line);
    if (more && !ends && !IsMarker(line)) ++block.dataLines;
    if (ends) {
      block.end = source.Offset();
      if (block.dataLines > 0) {
        block.position = static_cast<int>(blocks.size()) + 1;
        blocks.push_back(block);
      }
      if (!more) break;
      block = ClientBlock{};
      block.begin = source.Offset();
      block.firstLine = lineNo + 1;
    }
  }
  return blocks;
}

bool WriteAll(int fd, const unsigned char* data, size_t n) {
  while (n > 0) {
    ssize_t done = write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

// Copies the bytes of in from offset `from` to `to` (to the end when to is SIZE_MAX).
bool CopyRange(int in, int out, size_t from, size_t to, std::vector<unsigned char>* buf) {
  while (from < to) {
    size_t want = to - from < buf->size() ? to - from : buf->size();
    ssize_t n = pread(in, buf->data(), want, static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return to == SIZE_MAX;
    if (!WriteAll(out, buf->data(), static_cast<size_t>(n))) return false;
    from += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<ClientBlock> SplitClientBlocks(const std::string& bytes) {
  ByteSource source{bytes};
  return SplitFrom(source);
}

bool ScanExtraction(int fd, size_t chunk, ExtractionScan* scan) {
  Sha256 digest;
  scan->headerLine.clear();
  FileSource source(fd, chunk, &digest, &scan->headerLine);
  scan->blocks = SplitFrom(source);
  if (source.Failed()) return false;
  scan->sha256 = digest.HexDigest();
  return true;
}

bool CopyWithoutClients(int in, int out, const std::vector<ClientBlock>& blocks,
                        const std::set<int>& dropped) {
  std::vector<unsigned char> buf(1 << 16);
  size_t kept = 0;  // bytes before this offset are decided
  for (const ClientBlock& block : blocks) {
    if (dropped.count(block.position) == 0) continue;
    if (!CopyRange(in, out, kept, block.begin, &buf)) return false;
    kept = block.end;
  }
  return CopyRange(in, out, kept, SIZE_MAX, &buf);
}

std::string WithoutClients(const std::string& bytes, const std::vector<ClientBlock>& blocks,
                           const std::set<int>& dropped) {
  std::string copy;
  copy.reserve(bytes.size());
  size_t kept = 0;  // bytes before this offset are decided
  for (const ClientBlock& block : blocks) {
    if (dropped.count(block.position) == 0) continue;
    copy.append(bytes, kept, block.begin - kept);
    kept = block.end;
  }
  copy.append(bytes, kept, std::string::npos);
  return copy;
}

}  // namespace xfert2
