// The loader and the field access on a TP2 extraction file written by the benchmark
// itself: LoadClient over every client block, and GetField over every field of a client.
// Reports the time and the heap allocations per client and per field.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "alloc_count.h"
#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/xferprog.h"

namespace {

constexpr int kClients = 200;
constexpr int kLastField = 4600;  // beyond the highest field the TP2 sequence names

// Texts of the kinds a return carries, one in three lines filled.
const char* const kSamples[] = {"1,234",      "  Northern Holdings Inc.  ", "2024-06-30",
                                "(3,000)",    "123456789RC0001",            "0.25",
                                ("Montr\xe9" "al"), "12,345.67",             "Y"};

// The TP2 line count of a client block, from the converter the header selects.
unsigned Tp2Lines() {
  SelectConverter("TP2");
  unsigned lines = CurrentConverter()->FieldCount();
  ReleaseLoader();
  return lines;
}

// Written once per run into the temporary directory; removed at exit.
const std::string& BenchFile() {
  static std::string path;
  if (!path.empty()) return path;
  path = "/tmp/qv_extract_bench_" + std::to_string(getpid()) + ".txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return path;
  std::fputs("#{TP2 V2024\r\n", f);
  unsigned lines = Tp2Lines();
  for (int client = 0; client < kClients; ++client) {
    for (unsigned line = 1; line <= lines; ++line) {
      if ((line + client) % 3 == 0)
        std::fputs(kSamples[(line * 7 + client) % (sizeof kSamples / sizeof kSamples[0])], f);
      std::fputs("\r\n", f);
    }
    std::fputs("####\r\n", f);
  }
  std::fclose(f);
  std::atexit([] { std::remove(path.c_str()); });
  return path;
}

// Every client block of the file, as a transfer reads it.
void BM_LoadClient(benchmark::State& state) {
  const std::string& path = BenchFile();
  unsigned long allocs = 0, clients = 0;
  for (auto _ : state) {
    if (XferLdr(path.c_str()) != 0) {
      state.SkipWithError("the benchmark file does not load");
      return;
    }
    unsigned long a0 = g_allocs.load();
    while (LoadClient() != 0) ++clients;
    allocs += g_allocs.load() - a0;
    ReleaseLoader();
  }
  state.SetItemsProcessed(static_cast<int64_t>(clients));
  state.counters["allocs/client"] = clients > 0 ? static_cast<double>(allocs) / clients : 0;
}
BENCHMARK(BM_LoadClient)->Unit(benchmark::kMillisecond);

// GetField over field numbers 1 .. kLastField of one loaded client.
void BM_GetField(benchmark::State& state) {
  if (XferLdr(BenchFile().c_str()) != 0 || LoadClient() == 0) {
    state.SkipWithError("the benchmark file does not load");
    return;
  }
  char text[FIELD_BUF_SIZE];
  unsigned long allocs = 0, fields = 0, filled = 0;
  for (auto _ : state) {
    unsigned long a0 = g_allocs.load();
    for (int field = 1; field <= kLastField; ++field) filled += GetField(field, text) ? 1 : 0;
    allocs += g_allocs.load() - a0;
    fields += kLastField;
  }
  ReleaseLoader();
  benchmark::DoNotOptimize(filled);
  state.SetItemsProcessed(static_cast<int64_t>(fields));
  state.counters["allocs/field"] = fields > 0 ? static_cast<double>(allocs) / fields : 0;
}
BENCHMARK(BM_GetField)->Unit(benchmark::kMicrosecond);

// FieldText: GetField into the scratch ring, as the mapping reads most texts.
void BM_FieldText(benchmark::State& state) {
  if (XferLdr(BenchFile().c_str()) != 0 || LoadClient() == 0) {
    state.SkipWithError("the benchmark file does not load");
    return;
  }
  unsigned long allocs = 0, fields = 0;
  for (auto _ : state) {
    unsigned long a0 = g_allocs.load();
    for (int field = 1; field <= kLastField; ++field) benchmark::DoNotOptimize(FieldText(field));
    allocs += g_allocs.load() - a0;
    fields += kLastField;
  }
  ReleaseLoader();
  state.SetItemsProcessed(static_cast<int64_t>(fields));
  state.counters["allocs/field"] = fields > 0 ? static_cast<double>(allocs) / fields : 0;
}
BENCHMARK(BM_FieldText)->Unit(benchmark::kMicrosecond);

}  // namespace
