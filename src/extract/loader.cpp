// The loader: opens the extraction file, selects the converter from its header and
// reads one client block at a time into CltBuff and CltFieldIdx.
#include "extract/loader.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "converters/converters.h"
#include "extract/line_source.h"
#include "extract/notes.h"
#include "extract/scratch.h"
#include "extract/text_bits.h"
#include "extract/transfer_context.h"
#include "extract/xferprog.h"
#include "util/log.h"

namespace {

constexpr unsigned HEADER_MAX = 256;   // bytes of the header line that are read
constexpr unsigned MARKERS_KEPT = 64;  // marker lines of a block whose places are kept

FILE* g_pFile = nullptr;               // the open extraction file
// An offset into CltBuff. Two bytes, so that the index entries a client's reads look up
// take half the cache lines they took as four.
using LineOffset = uint16_t;
static_assert(CLTBUFF_SIZE + CLTBUFF_SLACK <= 65536, "every offset of CltBuff fits a LineOffset");

char* CltBuff = nullptr;               // CLTBUFF_SIZE bytes and the slack; offset 0 holds an empty text
LineOffset* CltFieldIdx = nullptr;     // CLT_FIELD_IDX_SIZE offsets into CltBuff; 0 = no line
unsigned g_lineCount = 0;              // data lines of the current client
unsigned g_clientOrdinal = 0;          // position of the current client in the file
XferProg* g_pConverter = nullptr;      // the converter of this transfer
int g_conversionType = 0;              // 1 TP2, 5 CT2, 7 PF2
unsigned g_nextFileLine = 0;           // line number of the next line read (the header is 1)
unsigned g_blockFirstLine = 0;         // line number of the current block's first line
unsigned g_markerAt[MARKERS_KEPT];     // data lines before each marker line of the block
unsigned g_nMarkers = 0;               // marker lines of the block

struct ConverterKind {
  const char* type;       // header type text
  int code;               // conversion type code
  XferProg* (*create)();  // factory
};

const ConverterKind kConverterKinds[] = {
    {"TP2", CONV_TP2, NewXferTP2},
    {"CT2", CONV_CT2, NewXferCT2},
    {"PF2", CONV_PF2, NewXferPF2},
};

// The two kinds of line a block treats apart, of len bytes at text (not terminated): a
// separator ("####" first) ends the block; a marker ("#{" or "#[" first) is skipped.
constexpr char kSeparator[] = "####";
constexpr size_t kSeparatorLen = sizeof kSeparator - 1;

inline bool IsSeparator(const char* text, size_t len) {
  return len >= kSeparatorLen && std::memcmp(text, kSeparator, kSeparatorLen) == 0;
}

inline bool IsMarker(const char* text, size_t len) {
  return len >= 2 && text[0] == '#' && (text[1] == '{' || text[1] == '[');
}

// The same tests of a terminated line, which need only its first bytes.
inline bool IsSeparatorLine(const char* line) { return IsSeparator(line, strnlen(line, kSeparatorLen)); }
inline bool IsMarkerLine(const char* line) { return IsMarker(line, strnlen(line, 2)); }

// Resets the index entries the previous block set (up to stale) that the block just read
// (up to the highest entry it set) did not set again; the rest are still 0. Entries a
// block sets are written whatever they held, so clearing them first would be wasted:
// blocks of one file mostly have the same number of lines.
void ClearStaleFieldIndex(unsigned stale) {
  unsigned highest = Transfer().highestIdx;
  if (stale > highest)
    std::memset(CltFieldIdx + highest + 1, 0, (stale - highest) * sizeof CltFieldIdx[0]);
}

// After a block ended early, drops its remaining lines up to and including the
// separator, so they cannot be taken for the next client.
// Each dropped data line with text is noted with the field its place would have carried.
void DiscardRestOfBlock(char* line) {
  unsigned dropped = 0;
  unsigned position = g_lineCount;
  while (ReadLineFrom(*Transfer().source, line, MAX_LINE_CHARS) != nullptr) {
    line[MAX_LINE_CHARS] = 0;
    ++g_nextFileLine;
    if (IsSeparatorLine(line)) break;
    ++dropped;
    if (!NotesOn() || IsMarkerLine(line)) continue;
    const char* text = line + std::strspn(line, " ");
    ++position;
    if (*text != 0) NoteBlockLine(NOTE_DROPPED, position, g_nextFileLine - 1, text, std::strlen(text), 0);
  }
  if (dropped > 0) LogLine("Client %u: %u lines dropped after the block ended early\n", g_clientOrdinal, dropped);
}

enum class BlockEnd { Separator, EndOfFile, Overflow };

// The next line of the block: its bytes (not terminated) and length, or false at the end
// of the file. Most lines are taken where they lie in the source's buffer; the others are
// read into line under the full line rules.
// *cutLength: as ReadLineFrom gives it.
inline bool NextLine(BufferedSource& source, char* line, const char** text, size_t* len,
                     size_t* cutLength) {
  *cutLength = 0;
  if (source.EmptyLine()) {
    *text = line;  // not read: the length is 0
    *len = 0;
    return true;
  }
  if (source.PlainLine(text, len, MAX_LINE_CHARS)) return true;
  if (ReadLineFrom(source, line, MAX_LINE_CHARS, cutLength) == nullptr) return false;
  line[MAX_LINE_CHARS] = 0;
  *text = line;
  *len = std::strlen(line);
  return true;
}

// The loader's counters while a block is read, kept in locals: every byte written into
// CltBuff could otherwise alias them and force them to be read again per line.
struct BlockState {
  char* buff;
  LineOffset* index;    // CltFieldIdx, with the lines' lengths after its entries
  unsigned fieldCount;  // the converter's data lines per block
  unsigned plainUpTo;   // data lines up to this one are stored and the block goes on:
                        // the smaller of fieldCount and the index's last entry
  unsigned fastUpTo;    // TakeShortLine takes lines up to this one: plainUpTo, held below
                        // the text marks' positions (0 when there are no marks)
  unsigned count;       // data lines so far
  unsigned highest;     // index entries set
  unsigned written;     // TakeEmptyRun wrote index entries up to this one (0 for none)
  unsigned writePos;    // next free byte of CltBuff
  LineTextMarks marks;  // where the lines with text are noted
};

// The lines' lengths (Transfer().lineLen), which follow the index's entries: the loader
// reaches both from the one place.
inline uint8_t* LineLengths(const BlockState& b) {
  return reinterpret_cast<uint8_t*>(b.index + CLT_FIELD_IDX_SIZE);
}

// Line number of the block's data line that was counted last.
unsigned LastDataLine(const BlockState& b) { return g_blockFirstLine + b.count - 1 + g_nMarkers; }

// The rare turns of a block's lines, apart from the loop that takes them so that they
// cost it nothing: a marker line after `count` data lines, and a data line (the
// `count`-th) that ended the block without being stored.
[[gnu::cold, gnu::noinline]] void CountMarkerLine(unsigned count) {
  if (g_nMarkers < MARKERS_KEPT) g_markerAt[g_nMarkers] = count;
  ++g_nMarkers;
}

[[gnu::cold, gnu::noinline]] void LoseLine(const char* message, unsigned count, const char* text, size_t len) {
  LogLine("%s", message);
  if (len > 0) NoteBlockLine(NOTE_DROPPED, count, g_blockFirstLine + count - 1 + g_nMarkers, text, len, 0);
}

enum class LineStep { Next, Separator, Overflow };

// Stores the block's line `b.count` (len bytes at text, which fit) into CltBuff and the
// index. kWide: the line lies in the source's window, which holds more than
// MAX_LINE_CHARS + SCAN_SLACK bytes from its start, and CltBuff has MAX_LINE_CHARS bytes
// of room past the line's place; a line of up to eight bytes, an empty one too, is then
// copied as eight bytes whole, and its text bit set without a test of its length: which
// lines are empty follows no pattern a branch could foresee. The bytes copied past the
// line's end are overwritten by the lines after it or lie past the block's last line,
// where nothing reads.
template <bool kWide>
[[gnu::always_inline]] inline void StoreLine(const char* text, size_t len, BlockState& b) {
  if constexpr (kWide) {
    if (len <= sizeof(uint64_t)) [[likely]] {
      uint64_t lane;
      std::memcpy(&lane, text, sizeof lane);
      std::memcpy(b.buff + b.writePos, &lane, sizeof lane);
    } else {
      std::memcpy(b.buff + b.writePos, text, len);
    }
    NoteLineTextIf(b.marks, b.count, len > 0);
  } else if (len > 0) {
    std::memcpy(b.buff + b.writePos, text, len);
    NoteLineText(b.marks, b.count);
  }
  b.buff[b.writePos + len] = 0;
  b.index[b.count] = static_cast<LineOffset>(b.writePos);
  LineLengths(b)[b.count] = static_cast<uint8_t>(len);  // len <= MAX_LINE_CHARS
  b.highest = b.count;
  b.writePos += static_cast<unsigned>(len) + 1;
}

// One line of the block (len bytes at text, not terminated) into CltBuff and the index.
// kInWindow: the line lies in the source's window as the walk takes it (text[len] is its
// line end, so the first byte tells a separator or marker and a blank run stops there);
// kRoomKnown: the caller knows the line fits CltBuff with MAX_LINE_CHARS to spare, which
// is then not tested.
template <bool kInWindow = false, bool kRoomKnown = false>
inline LineStep TakeLine(const char* text, size_t len, BlockState& b) {
  if (!kInWindow || text[0] == '#') [[unlikely]] {
    if (IsSeparator(text, len)) return LineStep::Separator;
    if (IsMarker(text, len)) {
      CountMarkerLine(b.count);
      return LineStep::Next;
    }
  }
  ++b.count;
  while ((kInWindow || len > 0) && *text == ' ') {
    ++text;
    --len;
  }
  if (!kRoomKnown && b.writePos + len + 1 >= CLTBUFF_SIZE) {
    LoseLine("\n*** Warning *** CltBuff too small some data lost\n\n", b.count, text, len);
    return LineStep::Overflow;
  }
  constexpr bool kWide = kInWindow && kRoomKnown;
  // One test for the two limits of the count, which nearly every line is below.
  if (b.count > b.plainUpTo) [[unlikely]] {
    if (b.count >= CLT_FIELD_IDX_SIZE) {
      LoseLine("\n*** Warning *** CltFieldIdx array too small some data lost\n\n", b.count, text, len);
      return LineStep::Overflow;
    }
    StoreLine<kWide>(text, len, b);
    return b.count > b.fieldCount ? LineStep::Overflow : LineStep::Next;
  }
  StoreLine<kWide>(text, len, b);
  return LineStep::Next;
}

// The walk's common line in few instructions and one predictable branch: shorter than
// eight bytes (two lines in three are empty, most others short amounts), ended by CR or
// LF, neither '#' nor a blank first, and the block's count below b.fastUpTo. It is what
// ScanPlainLine and TakeLine<true, true> make of such a line. at has more than
// MAX_LINE_CHARS + SCAN_SLACK bytes after it and CltBuff MAX_LINE_CHARS bytes of room.
// Returns the bytes taken with the line end; 0, nothing stored, for any other line.
[[gnu::always_inline]] inline size_t TakeShortLine(const unsigned char* at, BlockState& b) {
  uint64_t lane;
  std::memcpy(&lane, at, sizeof lane);
  // A byte below 27 sets the top bit of its lane (as in ScanPlainLine).
  uint64_t low = (lane - 0x1B1B1B1B1B1B1B1BULL) & ~lane & 0x8080808080808080ULL;
  unsigned char first = static_cast<unsigned char>(lane);
  if ((low == 0) | (first == '#') | (first == ' ') | (b.count >= b.fastUpTo)) return 0;
  unsigned len = static_cast<unsigned>(__builtin_ctzll(low)) / 8;
  unsigned char end = at[len];
  if (end != '\r' && end != '\n') return 0;  // 0, 26 and the like: the full rules
  bool pair = (end ^ at[len + 1]) == ('\r' ^ '\n');
  unsigned count = ++b.count;
  std::memcpy(b.buff + b.writePos, &lane, sizeof lane);
  b.buff[b.writePos + len] = 0;
  b.index[count] = static_cast<LineOffset>(b.writePos);
  LineLengths(b)[count] = static_cast<uint8_t>(len);
  unsigned field = b.marks.positionField[count];
  b.marks.bits[field / 64] |= static_cast<uint64_t>((len != 0) & (field != 0)) << (field % 64);
  b.highest = count;
  b.writePos += len + 1;
  return len + 1 + (pair ? 1 : 0);
}

// The run of empty lines (LF alone) at `at`, up to seven of them, taken at once: their
// ends, index entries and lengths are stored eight at a time whatever the run's length,
// so that no branch depends on it (runs of empty lines are short and of every length).
// Entries past the run are overwritten by the lines after it, or cleared when the block
// ends (b.written). An LF before CR is a line end with its partner, left to the line
// path. Needs what TakeShortLine needs and eight more index entries below b.fastUpTo.
// Returns the bytes taken, 0 to 7.
[[gnu::always_inline]] inline size_t TakeEmptyRun(const unsigned char* at, BlockState& b) {
  if (b.count + 8 > b.fastUpTo) return 0;
  uint64_t lane;
  std::memcpy(&lane, at, sizeof lane);
  uint64_t other = lane ^ 0x0A0A0A0A0A0A0A0AULL;  // 0 in the lanes that hold LF
  // The top bit of every lane that is not 0 (exact: no carry crosses a lane).
  uint64_t notLf = (((other & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | other) & 0x8080808080808080ULL;
  // Up to seven: the top lane's bit set keeps the count clear of a test for none.
  unsigned run = static_cast<unsigned>(__builtin_ctzll(notLf | 0x8000000000000000ULL)) / 8;
  run -= static_cast<unsigned>((run > 0) & (at[run] == '\r'));
  unsigned count = b.count;
  unsigned writePos = b.writePos;
  const uint64_t zeros = 0;
  std::memcpy(b.buff + writePos, &zeros, sizeof zeros);
  // The entries writePos to writePos + 7, four to a 64-bit store (little-endian; none
  // reaches 65536, so no lane carries into the next).
  uint64_t four = writePos * 0x0001000100010001ULL + 0x0003000200010000ULL;
  std::memcpy(b.index + count + 1, &four, sizeof four);
  four += 0x0004000400040004ULL;
  std::memcpy(b.index + count + 5, &four, sizeof four);
  std::memcpy(LineLengths(b) + count + 1, &zeros, sizeof zeros);
  b.written = count + 8;
  b.count = count + run;
  b.highest = count + run;
  b.writePos = writePos + run;
  return run;
}

// Reads the lines of one block into CltBuff; returns how the block ended. Most lines are
// taken where they lie in the source's buffer, walked with the position in a local; the
// lines this cannot take, and those near the end of the buffered bytes, go through
// NextLine.
BlockEnd ReadBlock(char* line) {
  TransferContext& context = Transfer();
  BufferedSource& source = *context.source;
  unsigned fieldCount = g_pConverter->FieldCount();
  unsigned plainUpTo = fieldCount < CLT_FIELD_IDX_SIZE - 1 ? fieldCount : CLT_FIELD_IDX_SIZE - 1;
  LineTextMarks marks = MarksForBlock();
  unsigned fastUpTo = marks.positions == 0 ? 0 : std::min(plainUpTo, marks.positions - 1);
  BlockState b{CltBuff, CltFieldIdx, fieldCount, plainUpTo, fastUpTo, g_lineCount,
               context.highestIdx, 0, 1, marks};
  LineStep step = LineStep::Next;
  for (;;) {
    size_t available;
    const unsigned char* window = source.Window(&available);
    // The walk goes on while more than a line and the scan's slack are left after it: up
    // to `last`, worked out once per window rather than per line.
    constexpr size_t kKeep = MAX_LINE_CHARS + SCAN_SLACK;
    const unsigned char* at = window;
    const unsigned char* last = available > kKeep ? window + (available - kKeep) : window;
    // A line takes no more of CltBuff than its bytes in the window with its line end, and
    // a line of the walk is shorter than MAX_LINE_CHARS, so a line that begins fewer than
    // `room` bytes into the walk cannot reach CltBuff's end: up to `roomy` the walk leaves
    // that test out.
    const unsigned char* roomy = at;
    if (b.writePos + MAX_LINE_CHARS < CLTBUFF_SIZE) {
      size_t room = CLTBUFF_SIZE - MAX_LINE_CHARS - b.writePos;
      roomy = room < static_cast<size_t>(last - at) ? at + room : last;
    }
    // The lines up to end; false when the walk stopped at a line it cannot take or at the
    // block's end. Each turn of the outer loop begins with step at Next.
    auto walk = [&]<bool kRoomKnown>(const unsigned char* end) {
      while (at < end) {
        if constexpr (kRoomKnown) {
          if (size_t took = TakeShortLine(at, b)) {
            at += took;
            at += TakeEmptyRun(at, b);
            continue;
          }
        }
        size_t len, taken;
        if (!BufferedSource::ScanPlainLine(at, MAX_LINE_CHARS, &len, &taken)) return false;
        const char* text = reinterpret_cast<const char*>(at);
        at += taken;
        step = TakeLine<true, kRoomKnown>(text, len, b);
        if (step != LineStep::Next) return false;
      }
      return true;
    };
    if (walk.template operator()<true>(roomy)) walk.template operator()<false>(last);
    source.Consume(static_cast<size_t>(at - window));
    if (step != LineStep::Next) break;
    const char* text;
    size_t len, cutLength;
    if (!NextLine(source, line, &text, &len, &cutLength)) break;
    unsigned counted = b.count;
    step = TakeLine(text, len, b);
    if (cutLength > 0 && b.count != counted && step != LineStep::Overflow)
      NoteBlockLine(NOTE_CUT, b.count, LastDataLine(b), text, len, static_cast<int>(cutLength));
    if (step != LineStep::Next) break;
  }
  g_lineCount = b.count;
  // Entries TakeEmptyRun wrote past the block's last line hold no line.
  if (b.written > b.highest)
    std::memset(b.index + b.highest + 1, 0, (b.written - b.highest) * sizeof b.index[0]);
  // The line past the format's fields that ended the block is stored, yet carries no field.
  if (step == LineStep::Overflow && b.count > b.fieldCount && b.highest == b.count && LineLengths(b)[b.count] > 0)
    NoteBlockLine(NOTE_DROPPED, b.count, LastDataLine(b), b.buff + b.index[b.count], LineLengths(b)[b.count], 0);
  context.highestIdx = b.highest;
  switch (step) {
    case LineStep::Separator:
      return BlockEnd::Separator;
    case LineStep::Overflow:
      return BlockEnd::Overflow;
    case LineStep::Next:
      break;
  }
  return BlockEnd::EndOfFile;
}

}  // namespace

int SelectConverter(const char* typeText) {
  for (const ConverterKind& kind : kConverterKinds) {
    if (strncasecmp(typeText, kind.type, 3) != 0) continue;
    g_pConverter = kind.create();
    if (g_pConverter == nullptr) FatalExit(kFatalExitStatus, "malloc failure in XferLdr\n");
    g_conversionType = kind.code;
    return kind.code;
  }
  return 0;
}

int XferLdr(const char* path) {
  g_pFile = std::fopen(path, "rb");
  if (g_pFile == nullptr) FatalExit(kFatalExitStatus, "Couldn't open file %s\n", path);
  g_clientOrdinal = 0;
  g_nextFileLine = 2;

  // A header longer than HEADER_MAX bytes is cut there.
  char header[HEADER_MAX + 1];
  if (ReadLine(header, HEADER_MAX, g_pFile) == nullptr) header[0] = 0;
  header[HEADER_MAX] = 0;
  if (!IsMarkerLine(header)) FatalExit(kFatalExitStatus, "No header at top of input file to indicate conversion type\n");
  if (SelectConverter(header + 2) == 0) FatalExit(kFatalExitStatus, "Unknown conversion type >%s<\n", header + 2);

  const char* tag = g_pConverter->Version();
  if (tag[0] != 0) {
    const char* v = std::strchr(header + 2, 'V');
    if (v == nullptr || strcasecmp(v, tag) != 0) return XFERLDR_VERSION_MISMATCH;
  }

  TransferContext& context = Transfer();
  context.source = new (std::nothrow) BufferedSource(g_pFile);
  CltBuff = static_cast<char*>(std::calloc(CLTBUFF_SIZE + CLTBUFF_SLACK, 1));
  // The index and, after its entries, the lines' lengths: one allocation.
  CltFieldIdx = static_cast<LineOffset*>(
      std::calloc(CLT_FIELD_IDX_SIZE * (sizeof(LineOffset) + sizeof(uint8_t)), 1));
  context.lineLen =
      CltFieldIdx == nullptr ? nullptr : reinterpret_cast<uint8_t*>(CltFieldIdx + CLT_FIELD_IDX_SIZE);
  if (context.source == nullptr || CltBuff == nullptr || CltFieldIdx == nullptr ||
      context.lineLen == nullptr || !AllocScratchRing() || !PrepareTextBits(*g_pConverter))
    FatalExit(kFatalExitStatus, "malloc failure in XferLdr\n");
  context.highestIdx = CLT_FIELD_IDX_SIZE - 1;
  g_lineCount = 0;
  return 0;
}

int LoadClient() {
  if (g_pConverter == nullptr || CltBuff == nullptr) FatalExit(kFatalExitStatus, "XP Failure in LoadClient\n");
  char line[LINE_BUFF_SIZE];
  for (;;) {
    unsigned stale = Transfer().highestIdx;
    Transfer().highestIdx = 0;
    ResetTextBits();
    ResetScratchRing();
    CltBuff[0] = 0;
    g_lineCount = 0;
    ++g_clientOrdinal;
    g_blockFirstLine = g_nextFileLine;
    g_nMarkers = 0;
    BeginClientNotes();
    BlockEnd end = ReadBlock(line);
    g_nextFileLine += g_lineCount + g_nMarkers + (end == BlockEnd::Separator ? 1 : 0);
    ClearStaleFieldIndex(stale);
    if (end == BlockEnd::Overflow) DiscardRestOfBlock(line);
    if (g_lineCount > 0) break;
    // An empty block (a separator after a separator or after the header) is no client;
    // only the end of the file ends the transfer.
    --g_clientOrdinal;
    if (end == BlockEnd::EndOfFile) return 0;
  }
  g_pConverter->PrepareClient();
  return static_cast<int>(g_lineCount);
}

void ReleaseLoader() {
  if (!NullBuffIntact()) LogLine("\n!!ERROR!! NullBuff was overwritten \n");
  TransferContext& context = Transfer();
  delete context.source;
  context.source = nullptr;
  if (g_pFile != nullptr) std::fclose(g_pFile);
  g_pFile = nullptr;
  FreeScratchRing();
  FreeTextBits();
  std::free(CltFieldIdx);  // the lines' lengths with it
  CltFieldIdx = nullptr;
  context.lineLen = nullptr;
  std::free(CltBuff);
  CltBuff = nullptr;
  delete g_pConverter;
  g_pConverter = nullptr;
  g_lineCount = 0;
  context.highestIdx = 0;
}

int GetConversionType() { return g_conversionType; }

XferProg* CurrentConverter() { return g_pConverter; }

char* ClientLineText(unsigned position) {
  if (CltBuff == nullptr) return nullptr;
  if (position == 0 || position >= CLT_FIELD_IDX_SIZE) return CltBuff;
  return CltBuff + CltFieldIdx[position];
}

unsigned ClientLineLength(unsigned position) {
  if (CltBuff == nullptr || position == 0 || position >= CLT_FIELD_IDX_SIZE || CltFieldIdx[position] == 0)
    return 0;
  return Transfer().lineLen[position];
}

char* FieldLineAndLength(unsigned fieldNum, uint8_t** length) {
  *length = nullptr;
  if (g_pConverter == nullptr || CltBuff == nullptr) return nullptr;
  unsigned position = g_pConverter->FieldPosition(fieldNum);
  if (position == 0) return nullptr;
  if (position >= CLT_FIELD_IDX_SIZE) return CltBuff;
  uint32_t offset = CltFieldIdx[position];
  if (offset == 0) return CltBuff;
  *length = &Transfer().lineLen[position];
  return CltBuff + offset;
}

unsigned ClientLineCount() { return g_lineCount; }

unsigned ClientOrdinal() { return g_clientOrdinal; }

unsigned ClientFileLine(unsigned position) {
  unsigned markers = 0;
  for (unsigned i = 0; i < g_nMarkers && i < MARKERS_KEPT; ++i)
    if (g_markerAt[i] < position) ++markers;
  // Markers past the kept ones are taken to follow the line.
  return g_blockFirstLine + position - 1 + markers;
}
