// The byte sources ReadLine reads from: a stdio stream directly, or the loader's own
// buffer over it, so a client block is one buffered scan instead of a read and a seek
// per line. Both give the same lines: the line rules live once, in ReadLineFrom.
#ifndef EXTRACT_LINE_SOURCE_H
#define EXTRACT_LINE_SOURCE_H

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

// A stream read byte by byte; what is peeked is pushed back.
struct StreamSource {
  FILE* stream;
  int Get() { return std::fgetc(stream); }
  int Peek() {
    int ch = std::fgetc(stream);
    if (ch != EOF) std::ungetc(ch, stream);
    return ch;
  }
};

static_assert(std::endian::native == std::endian::little, "PlainLine reads lanes in memory order");

// ScanPlainLine reads a line's bytes in lanes of eight, the last of which may start just
// before the line's limit of max bytes: a caller keeps more than max + SCAN_SLACK bytes
// buffered before it asks.
constexpr size_t SCAN_SLACK = 8;

// The common case of ReadLineFrom without a call per byte, over the `avail` bytes at p: a
// line that ends, with its possible partner, inside them, copied into buffer and ended.
// Returns the bytes it took, line end included; 0, nothing copied or taken, when the
// line may run past them or is max bytes long or more (the byte-wise rules then apply).
inline size_t FastLineIn(const unsigned char* p, size_t avail, char* buffer, int max) {
  if (max <= 0 || avail <= static_cast<size_t>(max) + 1) return 0;
  for (int n = 0; n < max; ++n) {
    unsigned char ch = p[n];
    if (ch <= 26) {  // one test keeps ordinary text on the short path
      if (ch == '\r' || ch == '\n') {
        buffer[n] = 0;
        unsigned char partner = p[n + 1];
        return static_cast<size_t>(n) + ((partner == '\r' || partner == '\n') && partner != ch ? 2 : 1);
      }
      if (ch == 26) ch = '>';
    }
    buffer[n] = static_cast<char>(ch);
  }
  return 0;
}

// A stream read in large blocks. The stream must not be read otherwise while this reads it.
class BufferedSource {
 public:
  static constexpr size_t BLOCK_SIZE = 1 << 16;
  explicit BufferedSource(FILE* stream) : m_pStream(stream) {}
  int Get() {
    if (m_nPos == m_nLen && !Fill()) return EOF;
    return m_buf[m_nPos++];
  }
  int Peek() {
    if (m_nPos == m_nLen && !Fill()) return EOF;
    return m_buf[m_nPos];
  }
  // ReadLineFrom's common case over the bytes already buffered (FastLineIn).
  bool FastLine(char* buffer, int max) {
    size_t used = FastLineIn(m_buf + m_nPos, m_nLen - m_nPos, buffer, max);
    m_nPos += used;
    return used != 0;
  }
  // An empty line (a line end first, with its possible partner) taken when both bytes
  // are buffered: most lines of an extraction file are empty. False, nothing consumed,
  // otherwise.
  bool EmptyLine() {
    if (m_nLen - m_nPos < 2) return false;
    unsigned char ch = m_buf[m_nPos];
    if (ch != '\r' && ch != '\n') return false;
    unsigned char partner = m_buf[m_nPos + 1];
    bool pair = (partner == '\r' || partner == '\n') && partner != ch;
    m_nPos += pair ? 2 : 1;
    return true;
  }

  // The loader's path, without even the copy into a line buffer: the bytes of a line that
  // ends (with its possible partner) inside the buffer, shorter than max bytes and holding
  // no byte 0 or 26, stay where they are; *start and *len give them and the line is
  // consumed. False, nothing consumed, for any other line: ReadLineFrom then reads it, so
  // the line rules stay in one place.
  bool PlainLine(const char** start, size_t* len, int max) {
    if (max <= 0 || m_nLen - m_nPos <= static_cast<size_t>(max) + SCAN_SLACK) return false;
    size_t taken;
    if (!ScanPlainLine(m_buf + m_nPos, max, len, &taken)) return false;
    *start = reinterpret_cast<const char*>(m_buf + m_nPos);
    m_nPos += taken;
    return true;
  }

  // PlainLine for a caller that walks the buffered bytes itself, keeping its position in
  // a register: the bytes from the current position on, and how many of them there are.
  // Consume then gives back how far the caller took them.
  const unsigned char* Window(size_t* available) const {
    *available = m_nLen - m_nPos;
    return m_buf + m_nPos;
  }
  void Consume(size_t n) { m_nPos += n; }

  // PlainLine's test of the line at p, more than max + SCAN_SLACK bytes of which are
  // buffered: its length and the bytes it takes with its line end, or false for a line
  // that needs the full rules.
  static bool ScanPlainLine(const unsigned char* p, int max, size_t* len, size_t* taken) {
    // Eight bytes at a time: a byte below 27 sets the top bit of its lane in `low` (the
    // lowest lane set is exact; borrows only run upwards). The last read ends before
    // max + SCAN_SLACK bytes. An empty line takes the same way as a short one, found in
    // the first lane: two lines in three are empty, in no order a branch could foresee.
    unsigned at = 0;
    for (int n = 0;; n += 8) {
      if (n >= max) return false;
      uint64_t x;
      std::memcpy(&x, p + n, sizeof x);
      uint64_t low = (x - 0x1B1B1B1B1B1B1B1BULL) & ~x & 0x8080808080808080ULL;
      if (low == 0) [[unlikely]] continue;
      at = static_cast<unsigned>(n) + static_cast<unsigned>(__builtin_ctzll(low)) / 8;
      break;
    }
    if (at >= static_cast<unsigned>(max)) return false;  // a line of max bytes or more
    if (p[at] != '\r' && p[at] != '\n') return false;  // 0, 26 and the like: the full rules
    // The partner is the other of CR and LF: of the two, only that pair differs by 7.
    bool pair = (p[at] ^ p[at + 1]) == ('\r' ^ '\n');
    *len = at;
    *taken = at + (pair ? 2 : 1);
    return true;
  }

 private:
  bool Fill() {
    m_nPos = 0;
    m_nLen = std::fread(m_buf, 1, BLOCK_SIZE, m_pStream);
    return m_nLen > 0;
  }

  FILE* m_pStream;
  unsigned char m_buf[BLOCK_SIZE];
  size_t m_nPos = 0;  // next byte of m_buf to give
  size_t m_nLen = 0;  // bytes in m_buf
};

inline bool IsLineEndByte(int ch) { return ch == '\r' || ch == '\n'; }

// One line of at most max bytes: byte 26 reads as '>', the first CR or LF ends the line
// and a following partner (the other of CR and LF) belongs to the same line end; CR CR
// and LF LF end two lines. A line of max bytes or more keeps its first max bytes (the
// caller terminates it) and the rest of it is skipped with its line end, so the next
// line starts at its own beginning. Null, buffer empty, at the end of the stream.
// *cutLength, when given, becomes the length of a line longer than max, else 0.
template <typename Source>
char* ReadLineFrom(Source& source, char* buffer, int max, size_t* cutLength = nullptr) {
  if (cutLength != nullptr) *cutLength = 0;
  if (max <= 0) return nullptr;
  if constexpr (requires { source.FastLine(buffer, max); }) {
    if (source.FastLine(buffer, max)) return buffer;
  }
  int n = 0;
  int ch = 0;
  while (n < max) {
    ch = source.Get();
    if (ch == EOF) {
      buffer[n] = 0;
      return n == 0 ? nullptr : buffer;
    }
    if (IsLineEndByte(ch)) break;
    buffer[n++] = static_cast<char>(ch == 26 ? '>' : ch);
  }
  if (n == max) {
    size_t rest = 0;
    while ((ch = source.Get()) != EOF && !IsLineEndByte(ch)) ++rest;
    if (cutLength != nullptr && rest > 0) *cutLength = static_cast<size_t>(max) + rest;
    if (ch == EOF) return buffer;
  } else {
    buffer[n] = 0;
  }
  int partner = source.Peek();
  if (IsLineEndByte(partner) && partner != ch) source.Get();
  return buffer;
}

#endif  // EXTRACT_LINE_SOURCE_H
