// Splits an extraction file into client blocks with the line reader the loader uses
// (extract/line_source.h), so xfert2 and the library always agree on where a client
// starts and which position it has.
#include "client_blocks.h"

#include <cstring>

#include "extract/line_source.h"
#include "extract/loader.h"

namespace xfert2 {

namespace {

constexpr int kHeaderMax = 256;  // bytes of the header line the loader reads

// The file's bytes as a source for ReadLineFrom, with the offset of the next byte.
struct ByteSource {
  const std::string& bytes;
  size_t pos = 0;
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

// The loader's own tests of a line, on the same text.
bool IsSeparator(const char* line) { return std::strncmp(line, "####", 4) == 0; }
bool IsMarker(const char* line) { return line[0] == '#' && (line[1] == '{' || line[1] == '['); }

}  // namespace

std::vector<ClientBlock> SplitClientBlocks(const std::string& bytes) {
  std::vector<ClientBlock> blocks;
  ByteSource source{bytes};
  char line[kHeaderMax + 1];
  if (ReadLineFrom(source, line, kHeaderMax) == nullptr) return blocks;
  long lineNo = 1;
  ClientBlock block;
  block.begin = source.pos;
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
      block.end = source.pos;
      if (block.dataLines > 0) {
        block.position = static_cast<int>(blocks.size()) + 1;
        blocks.push_back(block);
      }
      if (!more) break;
      block = ClientBlock{};
      block.begin = source.pos;
      block.firstLine = lineNo + 1;
    }
  }
  return blocks;
}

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
