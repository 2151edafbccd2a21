// The client blocks of an extraction file as the library's loader reads them, with the
// byte range of each, so a copy of the file can leave out the blocks already transferred.
#ifndef XFERT2_CLIENT_BLOCKS_H
#define XFERT2_CLIENT_BLOCKS_H

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "block_list.h"
#include "client_positions.h"

namespace xfert2 {

// The clients of the file's bytes, read line by line with the loader's own line rules
// (the first line is the header; CR, LF, CR LF and LF CR each end one line).
std::vector<ClientBlock> SplitClientBlocks(const std::string& bytes);

// What one pass over an extraction file gives, in memory bounded by its read size and
// the block list's: the SHA-256 of its bytes, its first line and its client blocks.
struct ExtractionScan {
  std::string sha256;
  std::string headerLine;  // the first line's bytes before its line end, at most 80
  BlockList blocks;
  bool listFailed = false;  // the blocks' temporary file failed, not the read
};

// Reads fd from its current offset to its end, `chunk` bytes a read (at least 1), and
// finds the same blocks SplitClientBlocks finds in those bytes; a second thread reads the
// same bytes for the digest meanwhile. False, with errno set,
// when a read fails or (listFailed) the block list cannot be kept.
bool ScanExtraction(int fd, size_t chunk, ExtractionScan* scan, size_t blocksInMemory = kBlocksInMemory);

// Writes the bytes of `in` without the blocks whose positions `kept` leaves out to `out`,
// as WithoutClients does with bytes in memory, reading and writing a piece at a time.
// False, with errno set, when a read or a write fails.
bool CopyWithoutClients(int in, int out, const BlockList& blocks, const ClientPositions& kept);

// The header line as the loader reads it (at most its first 256 bytes, byte 26 read as
// '>'); "" for an empty file.
std::string HeaderLineOf(const std::string& bytes);

// The file's bytes without the blocks of the given positions: every other byte (the
// header, marker lines, separators, empty blocks, the other clients) copied as it is.
std::string WithoutClients(const std::string& bytes, const std::vector<ClientBlock>& blocks,
                           const std::set<int>& dropped);

}  // namespace xfert2

#endif  // XFERT2_CLIENT_BLOCKS_H
