// The block list's temporary file: blocks as this process lays them out in memory, in
// order, written a tail at a time and read back a window at a time.
#include "block_list.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "commands.h"
#include "handed_file.h"

namespace xfert2 {

BlockList::BlockList(size_t inMemory) : m_inMemory(inMemory > 0 ? inMemory : 1) {}

BlockList::~BlockList() { Close(); }

BlockList::BlockList(BlockList&& other) noexcept { *this = std::move(other); }

BlockList& BlockList::operator=(BlockList&& other) noexcept {
  if (this == &other) return *this;
  Close();
  m_inMemory = other.m_inMemory;
  m_tail = std::move(other.m_tail);
  m_written = other.m_written;
  m_fd = other.m_fd;
  m_window = std::move(other.m_window);
  m_windowStart = other.m_windowStart;
  other.m_tail.clear();
  other.m_written = 0;
  other.m_fd = -1;
  other.m_window.clear();
  return *this;
}

void BlockList::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool BlockList::Append(const ClientBlock& block) {
  if (m_tail.size() < m_inMemory) {
    m_tail.push_back(block);
    return true;
  }
  if (m_fd < 0 && (m_fd = ScratchFile()) < 0) return false;
  const char* data = reinterpret_cast<const char*>(m_tail.data());
  size_t n = m_tail.size() * sizeof(ClientBlock);
  while (n > 0) {
    ssize_t done = write(m_fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = ENOSPC;
      return false;
    }
    data += done;
    n -= static_cast<size_t>(done);
  }
  m_written += m_tail.size();
  m_tail.clear();
  m_tail.push_back(block);
  return true;
}

ClientBlock BlockList::operator[](size_t index) const {
  if (index >= m_written) return m_tail[index - m_written];
  if (index >= m_windowStart && index - m_windowStart < m_window.size()) return m_window[index - m_windowStart];
  size_t count = m_written - index < m_inMemory ? m_written - index : m_inMemory;
  m_window.resize(count);
  m_windowStart = index;
  size_t want = count * sizeof(ClientBlock), got = 0;
  char* into = reinterpret_cast<char*>(m_window.data());
  while (got < want) {
    long n = ReadAt(m_fd, into + got, want - got, static_cast<uint64_t>(index) * sizeof(ClientBlock) + got);
    if (n <= 0) {
      // _Exit, not exit: this may run inside the exit handlers already. What is lost is
      // the open group, which the ledger does not hold either, so --resume redoes it.
      std::fprintf(stderr,
                   "xfert2: cannot read back the list of the extraction file's clients from its "
                   "temporary file: %s\n",
                   n < 0 ? std::strerror(errno) : "it is shorter than written");
      std::fflush(stderr);
      std::_Exit(kExitFile);
    }
    got += static_cast<size_t>(n);
  }
  return m_window[0];
}

}  // namespace xfert2
