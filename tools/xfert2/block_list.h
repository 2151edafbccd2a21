// The client blocks of a file in order, in the same memory for a file of any length: the
// newest blocks are held in memory and the older ones in a temporary file, read back a
// window at a time.
#ifndef XFERT2_BLOCK_LIST_H
#define XFERT2_BLOCK_LIST_H

#include <cstddef>
#include <string>
#include <vector>

namespace xfert2 {

// One client: a block of at least one data line, ended by a "####" separator line or by
// the end of the file. Blocks without data lines (two separators in a row) are no client.
struct ClientBlock {
  int position = 0;        // clients before it + 1
  long firstLine = 0;      // line number (from 1) of the block's first line in the file
  unsigned dataLines = 0;  // lines that are neither markers (#{, #[) nor the separator
  size_t begin = 0;        // offset of the block's first byte
  size_t end = 0;          // offset just past its separator line and line end
};

// Blocks held in memory before they go to the temporary file, and read back at a time.
constexpr size_t kBlocksInMemory = 512;

class BlockList {
 public:
  explicit BlockList(size_t inMemory = kBlocksInMemory);
  ~BlockList();  // closes the temporary file, which goes with it
  BlockList(BlockList&& other) noexcept;
  BlockList& operator=(BlockList&& other) noexcept;
  BlockList(const BlockList&) = delete;
  BlockList& operator=(const BlockList&) = delete;

  // False, with errno set, when the temporary file cannot be made or written; the list
  // then keeps no further block.
  bool Append(const ClientBlock& block);
  size_t size() const { return m_written + m_tail.size(); }
  bool empty() const { return size() == 0; }
  // The block at index (below size()). Reading back in order, or near the last block read,
  // reads the file once a window. A block the temporary file cannot give back ends the
  // process with kExitFile after a message: the list would be wrong.
  ClientBlock operator[](size_t index) const;
  // True when a block went to a temporary file.
  bool Spilled() const { return m_fd >= 0; }

 private:
  void Close();

  size_t m_inMemory;                 // blocks of the tail and of the window
  std::vector<ClientBlock> m_tail;   // the newest blocks, not written yet
  size_t m_written = 0;              // blocks in the file: indexes below it
  int m_fd = -1;                     // the temporary file, -1 before the first write
  mutable std::vector<ClientBlock> m_window;  // blocks read back from the file
  mutable size_t m_windowStart = 0;           // index of m_window[0]
};

}  // namespace xfert2

#endif  // XFERT2_BLOCK_LIST_H
