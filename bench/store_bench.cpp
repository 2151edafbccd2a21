// The keyword value store and its serializer on a client of realistic size: 300 groups,
// about 3,400 cells, a tenth of them with jurisdiction variants, some nested
// tables. Reports the time and the heap allocations per client.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "qvrkw/kwfile_writer.h"
#include "qvrkw/qvrkw.h"
#include "record/kw_def.h"
#include "record/kw_def_format.h"
#include "record/kw_def_table.h"
#include "record/kw_record.h"
#include "store/table_mgr.h"
#include "util/bytes.h"

// ---- Allocation counting: bench/alloc_count.h ----

namespace {

// ---- The client's keyword definitions ----
// 300 groups of ten keywords from 20000 on: the group keyword (a code) and nine members
// whose value types cycle as a return's do. 20 nested-table groups from 26000 on.
constexpr int kGroups = 300;
constexpr int kGroupBase = 20000;
constexpr int kNestedGroups = 20;
constexpr int kNestedBase = 26000;
constexpr int kStride = 10;

struct MemberType {
  int16_t type1, type2;
};
// Member n (1..9) of every group.
constexpr MemberType kMembers[] = {{4, 7}, {1, 0}, {4, 0}, {2, 0}, {5, 0},
                                   {7, 7}, {4, 0}, {1, 2}, {4, 0}};
constexpr int kMemberCount = static_cast<int>(sizeof kMembers / sizeof kMembers[0]);

KwDef Def(int keyword, int group, int type1, int type2) {
  KwDef def{};
  def.keyword = static_cast<int16_t>(keyword);
  def.group = static_cast<int16_t>(group);
  def.type1 = static_cast<int16_t>(type1);
  def.type2 = static_cast<int16_t>(type2);
  return def;
}

std::string DefinitionSection() {
  std::vector<KwDef> defs;
  for (int g = 0; g < kGroups; g++) {
    int group = kGroupBase + g * kStride;
    defs.push_back(Def(group, group, 2, 0));
    for (int m = 1; m <= kMemberCount; m++)
      defs.push_back(Def(group + m, group, kMembers[m - 1].type1, kMembers[m - 1].type2));
  }
  for (int g = 0; g < kNestedGroups; g++) {
    int group = kNestedBase + g * kStride;
    defs.push_back(Def(group, group, 7, 0));
    defs.push_back(Def(group + 1, group, 1, 0));
    defs.push_back(Def(group + 2, group, 4, 0));
  }
  std::string bytes(KWDEF_COUNT_SIZE + defs.size() * KWDEF_ENTRY_SIZE, '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  PutU16(p, static_cast<uint16_t>(defs.size()));
  for (size_t i = 0; i < defs.size(); i++)
    EncodeKwDef(defs[i], p + KWDEF_COUNT_SIZE + i * KWDEF_ENTRY_SIZE);
  return bytes;
}

// The definitions as the transfer reads them: a keyword file through SysFileIn.
class Definitions {
 public:
  Definitions() : m_path("/tmp/store_bench_" + std::to_string(getpid()) + ".kw") {
    if (!WriteKeywordFile(m_path.c_str(), {{"T1KW", KWDEF_SECTION, DefinitionSection()}}))
      std::abort();
    m_file.Init(m_path.c_str(), "T1KW", 0, 0, 0);
    m_table = new KwDefTable(m_file);
    std::remove(m_path.c_str());
  }
  ~Definitions() { delete m_table; }
  KwDefTable& Table() { return *m_table; }

 private:
  std::string m_path;
  SysFileIn m_file;
  KwDefTable* m_table;
};

Definitions& Defs() {
  static Definitions defs;
  return defs;
}

const char* const kTitles[] = {"President", "Secretary", "Treasurer", "Director", "Officer"};

// ---- Filling one client ----
// Each group gets one instance of its group cell and nine members; every tenth group is
// a repeated table of three rows. A third of the amount cells (a tenth of all cells) carry variants for the
// base, Quebec and Alberta; every fifteenth group has a nested table of four rows.
void FillClient(TableMgr& store) {
  int names[sizeof kTitles / sizeof kTitles[0]];
  for (size_t n = 0; n < sizeof kTitles / sizeof kTitles[0]; n++) names[n] = store.AddName(kTitles[n]);
  char text[64];
  int amountCells = 0;
  for (int g = 0; g < kGroups; g++) {
    int group = kGroupBase + g * kStride;
    int rows = g % 10 == 0 ? 3 : 1;
    int members = rows == 1 ? kMemberCount : 3;
    for (int row = 1; row <= rows; row++) {
      Column* column = store.AddColumn(group, row);
      column->AddCellNumbers(group, g % 5 == 0 ? PackCodeText(g % 100, names[g % 5]) : 1 + g % 7, 0);
      for (int m = 1; m <= members; m++) {
        int key = group + m;
        int number = 1000 + g * 13 + m * 7 + row;
        switch (kMembers[m - 1].type1) {
          case 1:
            std::snprintf(text, sizeof text, "Description of line %d row %d", key, row);
            column->AddCell(key, 0, text);
            break;
          case 5: {
            float rate = static_cast<float>(number) / 100.0f;
            int bits;
            std::memcpy(&bits, &rate, sizeof bits);
            column->AddCellNumbers(key, bits, 0);
            break;
          }
          case 4:
            column->AddCellNumbers(key, number, m);
            if (++amountCells % 3 == 0) {
              column->AddJCell(0, number, m);
              column->AddJCell(2, number + 50, m);
              column->AddJCell(12, number / 2, m);
            }
            break;
          default:
            column->AddCellNumbers(key, number % 120, row);
            break;
        }
      }
      if (g % 15 == 7 && row == 1) {
        int nestedGroup = kNestedBase + (g / 15) % kNestedGroups * kStride;
        for (int line = 1; line <= 4; line++) {
          Column* nested = store.NewColumn(nestedGroup, line);
          nested->AddCellNumbers(nestedGroup, line, 0);
          std::snprintf(text, sizeof text, "Nested entry %d", line);
          nested->AddCell(nestedGroup + 1, 0, text);
          nested->AddCellNumbers(nestedGroup + 2, 250 * line, 0);
          column->AddCellNumbers(group + kMemberCount, line * 11, 0, nested);
        }
      }
    }
  }
}

struct ClientFigures {
  int cells = 0, jcells = 0, columns = 0;
  unsigned recordBytes = 0;
};

// Counts what FillClient made, by walking the store as the serializer does.
void CountCells(Column* column, ClientFigures& f) {
  for (; column != nullptr; column = column->next) {
    f.columns++;
    for (Cell* cell = column->cells; cell != nullptr; cell = cell->next) {
      f.cells++;
      for (JCell* j = cell->jcells; j != nullptr; j = j->next) f.jcells++;
      if (cell->sub != nullptr) CountCells(cell->sub, f);
    }
  }
}

ClientFigures Figures() {
  TableMgr store(Defs().Table().GroupKeywords());
  FillClient(store);
  ClientFigures f;
  for (Column* first = store.FirstColumn(); first != nullptr; first = store.NextColumn())
    CountCells(first, f);
  KwRecord record(store, Defs().Table());
  if (!record.Serialize()) std::abort();
  f.recordBytes = record.m_nLen;
  return f;
}

void SetClientCounters(benchmark::State& state, unsigned long allocs, unsigned long bytes) {
  ClientFigures f = Figures();
  double clients = static_cast<double>(state.iterations());
  state.counters["allocs/client"] = static_cast<double>(allocs) / clients;
  state.counters["KiB/client"] = static_cast<double>(bytes) / clients / 1024.0;
  state.counters["cells"] = f.cells;
  state.counters["jcells"] = f.jcells;
  state.counters["columns"] = f.columns;
  state.counters["record_bytes"] = f.recordBytes;
}

// Runs one client's step per iteration and counts the allocations it makes.
template <typename Step>
void PerClient(benchmark::State& state, Step step) {
  unsigned long allocs = 0, bytes = 0;
  for (auto _ : state) {
    unsigned long a0 = g_allocs.load(), b0 = g_bytes.load();
    step();
    allocs += g_allocs.load() - a0;
    bytes += g_bytes.load() - b0;
  }
  SetClientCounters(state, allocs, bytes);
}

void Serialize(TableMgr& store, KwDefTable& defs) {
  KwRecord record(store, defs);
  bool ok = record.Serialize();
  benchmark::DoNotOptimize(ok);
  benchmark::DoNotOptimize(record.m_pData);
}

// One client step: a fresh store, filled, serialized, destroyed.
void BM_FillAndSerializeClient(benchmark::State& state) {
  KwDefTable& defs = Defs().Table();
  PerClient(state, [&] {
    TableMgr store(defs.GroupKeywords());
    FillClient(store);
    Serialize(store, defs);
  });
}
BENCHMARK(BM_FillAndSerializeClient)->Unit(benchmark::kMicrosecond);

// Filling alone: the store's share.
void BM_FillClient(benchmark::State& state) {
  KwDefTable& defs = Defs().Table();
  PerClient(state, [&] {
    TableMgr store(defs.GroupKeywords());
    FillClient(store);
    benchmark::DoNotOptimize(store.FirstColumn());
  });
}
BENCHMARK(BM_FillClient)->Unit(benchmark::kMicrosecond);

// Serializing a filled store: the serializer's share.
void BM_SerializeClient(benchmark::State& state) {
  KwDefTable& defs = Defs().Table();
  TableMgr store(defs.GroupKeywords());
  FillClient(store);
  PerClient(state, [&] { Serialize(store, defs); });
}
BENCHMARK(BM_SerializeClient)->Unit(benchmark::kMicrosecond);

}  // namespace
