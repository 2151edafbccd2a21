// Heap allocation counting for the benchmarks: include in exactly one file of a benchmark
// binary. Counts every malloc, calloc and realloc call (operator new comes through malloc).
#ifndef BENCH_ALLOC_COUNT_H
#define BENCH_ALLOC_COUNT_H

#include <atomic>
#include <cstddef>

// The heap is glibc's; these wrappers count every block asked for and hand the request
// on unchanged.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

inline std::atomic<unsigned long> g_allocs{0};  // malloc, calloc and realloc calls
inline std::atomic<unsigned long> g_bytes{0};   // bytes they asked for

extern "C" void* malloc(size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(size, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(count * size, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(size, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
extern "C" void free(void* block) { __libc_free(block); }

#endif  // BENCH_ALLOC_COUNT_H
