// Splits an extraction file into client blocks by the loader's own line rules, so xfert2
// and the library agree on where a client starts and which position it has (the tests
// hold the two side by side). The bytes are scanned where they lie, eight at a time, not
// copied line by line.
#include "client_blocks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "extract/line_source.h"
#include "handed_file.h"
#include "extract/loader.h"
#include "sha256.h"
#include "write_all.h"

namespace xfert2 {

namespace {

constexpr size_t kHeaderShown = 80;  // bytes of the header line kept for messages

// The loader's line rules, applied to bytes as they come, in pieces of any size: the
// first CR or LF ends a line and a following partner (the other of the two) belongs to
// the same line end; a line has at least one byte or a line end. Which block a line
// belongs to needs only its first four bytes: "####" starts a separator, "#{" and "#["
// a marker (a long line's rest, which the loader skips, decides nothing). Byte 26, which
// the loader reads as '>', and byte 0 are no '#', '{' or '['.
class BlockScanner {
 public:
  BlockScanner(std::string* header, BlockList* blocks) : m_pHeader(header), m_pBlocks(blocks) {}

  void Feed(const unsigned char* p, size_t n) {
    const unsigned char* end = p + n;
    while (p < end) {
      if (m_bEnded) {
        // The byte after a line end: its partner is part of it.
        unsigned char partner = m_lastEnd == '\r' ? '\n' : '\r';
        if (*p == partner) {
          ++p;
          ++m_offset;
        }
        EndLine();
        continue;
      }
      // Most lines of an extraction file are empty or short data. A line that does not
      // start with '#' is a data line, so a run of such lines, each ending with its
      // partner at hand, is only counted.
      if (m_lineBytes == 0 && m_lineNo > 0) {
        const unsigned char* from = p;
        long lines = 0;
        const unsigned char* last = end - 1;  // a line end needs the byte after it at hand
        int slow = 0;  // lines to take one by one before trying whole blocks again
        for (;;) {
          if (slow == 0) p = CountBlockLines(p, last, &lines, &slow);
          if (p >= last || *p == '#') break;
          const unsigned char* q = p;
          for (;;) {
            while (q < last && *q > '\r') ++q;
            if (q >= last || *q == '\r' || *q == '\n') break;
            ++q;
          }
          if (q >= last) break;
          p = q + ((q[0] ^ q[1]) == ('\r' ^ '\n') ? 2 : 1);
          ++lines;
          if (slow > 0) --slow;
        }
        m_offset += static_cast<size_t>(p - from);
        m_lineNo += lines;
        m_block.dataLines += static_cast<unsigned>(lines);
        if (p == end) break;
      }
      const unsigned char* stop = FindLineEnd(p, end);
      Take(p, stop);
      m_offset += static_cast<size_t>(stop - p);
      p = stop;
      if (p == end) break;
      m_lastEnd = *p++;
      ++m_offset;
      m_bEnded = true;
    }
  }

  // The bits set in the low sixteen of x, counted in place: without the processor's own
  // count (not in the baseline instruction set) the compiler calls a library function.
  static unsigned BitsSet16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return (x + (x >> 8)) & 0x1Fu;
  }

  // From p, the start of a data line, over whole blocks of sixteen bytes before last
  // whose lines are all data lines: a block that holds one kind of line end only, not
  // ending in a line end whose partner is the next block's first byte, and no '#' where
  // a line starts (the next block's first byte is checked with the next block). Adds their lines to *lines and returns the start of the line after
  // them. A block with both CR and LF (a pair may be one line end or two) has its lines
  // taken one by one: *slow says how many before the next try.
  static const unsigned char* CountBlockLines(const unsigned char* p, const unsigned char* last,
                                              long* lines, int* slow) {
#ifdef __SSE2__
    const unsigned char* lineStart = p;
    bool atStart = true;  // the block's first byte starts a line
    while (last - p >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      unsigned lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
      unsigned cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
      unsigned hash = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('#'))));
      unsigned ends = lf | cr;
      if (lf != 0 && cr != 0) {
        *slow = 16;
        break;
      }
      unsigned starts = ((ends << 1) | (atStart ? 1u : 0u)) & 0xFFFFu;
      // A line end in the last byte with its partner after the block is left to the rules.
      bool endsBlock = (ends & 0x8000u) != 0;
      if ((endsBlock && (p[15] ^ p[16]) == ('\r' ^ '\n')) || (starts & hash) != 0) break;
      if (ends != 0) {
        *lines += BitsSet16(ends);
        lineStart = p + (32 - __builtin_clz(ends));
      }
      atStart = endsBlock;
      p += 16;
    }
    return lineStart;
#else
    (void)last;
    (void)lines;
    *slow = 16;
    return p;
#endif
  }

  // The end of the bytes: a line without a line end still counts when it has a byte.
  // False, with errno set, when the block list could not keep a block.
  bool Finish() {
    if (m_bEnded || m_lineBytes > 0) EndLine();
    if (m_lineNo > 0) CloseBlock();
    return !m_bListFailed;
  }

 private:
  // The first CR or LF from p, or end. Eight bytes at a time: a byte below 14 sets the
  // top bit of its lane (only CR, LF and the control bytes below them do), then the
  // lane is checked exactly.
  static const unsigned char* FindLineEnd(const unsigned char* p, const unsigned char* end) {
    while (end - p >= 8) {
      uint64_t x;
      std::memcpy(&x, p, sizeof x);
      uint64_t low = (x - 0x0E0E0E0E0E0E0E0EULL) & ~x & 0x8080808080808080ULL;
      if (low == 0) {
        p += 8;
        continue;
      }
      const unsigned char* lane = p + __builtin_ctzll(low) / 8;
      for (; lane < p + 8; ++lane)
        if (*lane == '\r' || *lane == '\n') return lane;
      p += 8;
    }
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
  }

  // Bytes of the current line before its line end.
  void Take(const unsigned char* from, const unsigned char* to) {
    if (m_lineNo == 0 && m_pHeader != nullptr)
      for (const unsigned char* b = from; b < to && m_pHeader->size() < kHeaderShown; ++b)
        *m_pHeader += static_cast<char>(*b);
    for (; from < to && m_lineBytes < 4; ++from) m_head[m_lineBytes++] = *from;
  }

  void EndLine() {
    ++m_lineNo;
    if (m_lineNo == 1) {
      m_block.begin = m_offset;
      m_block.firstLine = 2;
    } else if (m_lineBytes >= 4 && m_head[0] == '#' && m_head[1] == '#' && m_head[2] == '#' &&
               m_head[3] == '#') {
      CloseBlock();
    } else if (!(m_lineBytes >= 2 && m_head[0] == '#' && (m_head[1] == '{' || m_head[1] == '['))) {
      ++m_block.dataLines;
    }
    m_lineBytes = 0;
    m_bEnded = false;
  }

  void CloseBlock() {
    m_block.end = m_offset;
    if (m_block.dataLines > 0 && !m_bListFailed) {
      m_block.position = static_cast<int>(m_pBlocks->size()) + 1;
      if (!m_pBlocks->Append(m_block)) m_bListFailed = true;
    }
    m_block = ClientBlock{};
    m_block.begin = m_offset;
    m_block.firstLine = m_lineNo + 1;
  }

  std::string* m_pHeader;
  BlockList* m_pBlocks;
  bool m_bListFailed = false;  // the list could not keep a block (errno says why)
  ClientBlock m_block;
  size_t m_offset = 0;      // bytes fed so far
  long m_lineNo = 0;        // lines ended so far
  size_t m_lineBytes = 0;   // bytes of the current line, counted up to 4
  unsigned char m_head[4] = {};  // its first bytes
  unsigned char m_lastEnd = 0;   // the CR or LF that ended it
  bool m_bEnded = false;    // the current line has had its line end, its partner not yet
};

// Copies the bytes of in from offset `from` to `to` (to the end when to is SIZE_MAX).
bool CopyRange(int in, int out, size_t from, size_t to, std::vector<unsigned char>* buf) {
  while (from < to) {
    size_t want = to - from < buf->size() ? to - from : buf->size();
    long n = ReadAt(in, buf->data(), want, from);
    if (n < 0) return false;
    if (n == 0) return to == SIZE_MAX;
    if (!WriteAll(out, buf->data(), static_cast<size_t>(n))) return false;
    from += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<ClientBlock> SplitClientBlocks(const std::string& bytes) {
  // The bytes are in memory already: so are their blocks.
  BlockList list(SIZE_MAX);
  BlockScanner scanner(nullptr, &list);
  scanner.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  scanner.Finish();
  std::vector<ClientBlock> blocks;
  blocks.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) blocks.push_back(list[i]);
  return blocks;
}

namespace {

// The digest of fd's bytes from `from` to its end, read with pread, which leaves the
// descriptor's offset to the block scan beside it. False, with errno set, when a read fails.
bool DigestFrom(int fd, uint64_t from, size_t chunk, std::string* sha256) {
  Sha256 digest;
  std::vector<unsigned char> buf(chunk);
  for (;;) {
    long n = ReadAt(fd, buf.data(), buf.size(), from);
    if (n < 0) return false;
    if (n == 0) break;
    digest.Update(buf.data(), static_cast<size_t>(n));
    from += static_cast<uint64_t>(n);
  }
  *sha256 = digest.HexDigest();
  return true;
}

}  // namespace

bool ScanExtraction(int fd, size_t chunk, ExtractionScan* scan, size_t blocksInMemory) {
  scan->headerLine.clear();
  scan->blocks = BlockList(blocksInMemory);
  scan->listFailed = false;
  chunk = chunk > 0 ? chunk : 1;
  // The digest is made on a thread of its own beside the block scan, where reads by
  // offset leave the scan's offset alone: the two take about as long, and a run waits
  // for both before its first client is stored.
  std::string sha256;
  int digestError = -1;  // 0 once the digest is made
  std::thread digester;
  off_t start = ReadAtKeepsOffset() ? lseek(fd, 0, SEEK_CUR) : -1;
  if (start >= 0) {
    try {
      digester = std::thread([&, start] {
        digestError = DigestFrom(fd, static_cast<uint64_t>(start), chunk, &sha256) ? 0 : errno;
      });
    } catch (const std::system_error&) {
    }
  }
  Sha256 inLine;  // the digest where no thread could be had
  BlockScanner scanner(&scan->headerLine, &scan->blocks);
  std::vector<unsigned char> buf(chunk);
  int readError = 0;
  for (;;) {
    ssize_t n = read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      readError = errno;
      break;
    }
    if (n == 0) break;
    if (!digester.joinable()) inLine.Update(buf.data(), static_cast<size_t>(n));
    scanner.Feed(buf.data(), static_cast<size_t>(n));
  }
  bool threaded = digester.joinable();
  if (threaded) digester.join();
  if (readError != 0 || (threaded && digestError != 0)) {
    errno = readError != 0 ? readError : digestError;
    return false;
  }
  if (!scanner.Finish()) {
    scan->listFailed = true;
    return false;
  }
  scan->sha256 = threaded ? std::move(sha256) : inLine.HexDigest();
  return true;
}

bool CopyWithoutClients(int in, int out, const BlockList& blocks, const ClientPositions& kept) {
  std::vector<unsigned char> buf(1 << 16);
  size_t decided = 0;  // bytes before this offset are decided
  for (size_t i = 0; i < blocks.size(); ++i) {
    ClientBlock block = blocks[i];
    if (kept.Has(block.position)) continue;
    if (!CopyRange(in, out, decided, block.begin, &buf)) return false;
    decided = block.end;
  }
  return CopyRange(in, out, decided, SIZE_MAX, &buf);
}

namespace {

constexpr int kHeaderMax = 256;  // bytes of the header line the loader reads

// The file's bytes as a source for the loader's line reader.
struct ByteSource {
  const std::string& bytes;
  size_t pos = 0;
  int Get() { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : EOF; }
  int Peek() const { return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos]) : EOF; }
};

}  // namespace

std::string HeaderLineOf(const std::string& bytes) {
  ByteSource source{bytes};
  char line[kHeaderMax + 1];
  if (ReadLineFrom(source, line, kHeaderMax) == nullptr) return "";
  line[kHeaderMax] = 0;
  return line;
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
