// Giving back to the system the memory the heap keeps after blocks are freed, which
// differs between the platforms' allocators.
#ifndef XFERT2_FREED_MEMORY_H
#define XFERT2_FREED_MEMORY_H

namespace xfert2 {

// Clients between two calls of ReleaseFreedMemory in a run.
constexpr int kClientsBetweenReleases = 1000;

// Returns the whole pages of the heap's free blocks to the system. A run frees each
// group's writes once the group is committed, while other blocks stay in use between
// them: the allocator keeps the holes resident, and over a long run they add up to a few
// hundred KiB that a short run never has.
void ReleaseFreedMemory();

}  // namespace xfert2

#endif  // XFERT2_FREED_MEMORY_H
