// Writing a whole buffer to a descriptor: write() may take fewer bytes than it is given,
// or be interrupted by a signal before it takes any.
#ifndef XFERT2_WRITE_ALL_H
#define XFERT2_WRITE_ALL_H

#include <cstddef>

namespace xfert2 {

// Writes the n bytes at data to fd, again and again until all are written; false (errno
// set by write) when a write fails or takes nothing.
bool WriteAll(int fd, const void* data, size_t n);

}  // namespace xfert2

#endif  // XFERT2_WRITE_ALL_H
