// Hot paths of the runtime kit: ns per paced work-RAM read and write, per
// block header, per protocol call and return, per dispatch lookup on a table
// of 1475 rows (the size of the game's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "game/screen/fades_listing.h"
#include "runtime/recomp_kit.h"
#include "tests/support/kit_doubles.h"

namespace {

void fresh_cpu() {
  std::memset(g_ram, 0, sizeof g_ram);
  cpu_state_init(&g_cpu, g_ram);
  g_cpu.e = 0;
  cpu_bus_connect(nullptr);
  recomp_protocol_frame_start();
  interp_bridge_sched_reset();
  kit_doubles::reset();
}

// ---------------------------------------------------------------- paced bus

void BM_PacedRead8Wram(benchmark::State& state) {
  fresh_cpu();
  uint16_t offset = 0;
  uint32_t sum = 0;
  for (auto _ : state) {
    sum += cpu_read8_paced(&g_cpu, 0x7E, offset);
    offset += 7;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PacedRead8Wram);

void BM_PacedRead8LowMirror(benchmark::State& state) {
  fresh_cpu();
  uint16_t offset = 0;
  uint32_t sum = 0;
  for (auto _ : state) {
    sum += cpu_read8_paced(&g_cpu, 0x80, offset & 0x1FFF);
    offset += 7;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PacedRead8LowMirror);

void BM_PacedRead16Wram(benchmark::State& state) {
  fresh_cpu();
  uint16_t offset = 0;
  uint32_t sum = 0;
  for (auto _ : state) {
    sum += cpu_read16_paced(&g_cpu, 0x7F, offset);
    offset += 7;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PacedRead16Wram);

void BM_PacedWrite8Wram(benchmark::State& state) {
  fresh_cpu();
  uint16_t offset = 0;
  for (auto _ : state) {
    cpu_write8_paced(&g_cpu, 0x7E, offset, uint8_t(offset));
    offset += 7;
  }
  benchmark::DoNotOptimize(g_ram[100]);
}
BENCHMARK(BM_PacedWrite8Wram);

void BM_PacedWrite16Wram(benchmark::State& state) {
  fresh_cpu();
  uint16_t offset = 0;
  for (auto _ : state) {
    cpu_write16_paced(&g_cpu, 0x7E, offset, offset);
    offset += 7;
  }
  benchmark::DoNotOptimize(g_ram[100]);
}
BENCHMARK(BM_PacedWrite16Wram);

// For comparison: a ROM read (region time computed, RomPtr called).
void BM_PacedRead8Rom(benchmark::State& state) {
  fresh_cpu();
  kit_doubles::set_rom(std::vector<uint8_t>(0x80000, 1));
  uint16_t offset = 0x8000;
  uint32_t sum = 0;
  for (auto _ : state) {
    sum += cpu_read8_paced(&g_cpu, 0x80, uint16_t(offset | 0x8000));
    offset += 7;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PacedRead8Rom);

// ---------------------------------------------------------------- protocol

void BM_BlockHeader(benchmark::State& state) {
  fresh_cpu();
  RecompStackPush("bench");
  Routine k(&g_cpu);
  for (auto _ : state) benchmark::DoNotOptimize(k.block(0x8000, 12, 80, 64));
}
BENCHMARK(BM_BlockHeader);

RoutineResult Bench_Leaf(Routine& k, uint16_t at) {
  KIT_BLOCK(0x8100, 6, 26, 24);
  return k.rts(0x8100);
}
KIT_ENTRY(Bench_Leaf_M1X1, 0x8100, Bench_Leaf)
constexpr RoutineVariants kBench_Leaf{{nullptr, nullptr, nullptr, Bench_Leaf_M1X1}};

// JSR from a running routine into a one-block leaf and back: return-address
// push, shadow push, prologue, block header, the pulls and return ladder,
// shadow pop.
void BM_CallAndReturn(benchmark::State& state) {
  fresh_cpu();
  g_cpu.S = 0x01FF;
  RecompStackPush("bench");
  Routine k(&g_cpu);
  for (auto _ : state) benchmark::DoNotOptimize(k.jsr(0x8000, 0x8100, kBench_Leaf));
  if (g_cpu.S != 0x01FF || g_recomp_stack_top != 1) state.SkipWithError("unbalanced");
}
BENCHMARK(BM_CallAndReturn);

// The same two in the game's form: the block's figures derived from a
// listing at compile time (the fades' blocks: a JSR, 6 cycles / 30 / 24;
// the RTS, 6 / 26 / 24 as the leaf above), the callee named by its variants
// alone.
KIT_LISTING(listing::screen_fades);

void BM_BlockHeaderFromListing(benchmark::State& state) {
  fresh_cpu();
  RecompStackPush("bench");
  Routine k(&g_cpu);
  for (auto _ : state) benchmark::DoNotOptimize(k.block<kit_listing_block(kit_listing_, nullptr, 0, 0x986E)>(0x986E));
}
BENCHMARK(BM_BlockHeaderFromListing);

RoutineResult Bench_ListedLeaf(Routine& k, uint16_t at) {
  KIT_BLOCK(0x9880);
  return k.rts(0x9880);
}
RoutineResult Bench_ListedLeaf_Native(CpuState* s) { return kit_enter(s, "Bench_ListedLeaf", 0x9880, Bench_ListedLeaf); }
constexpr RoutineVariants kBench_ListedLeaf = kit_variants(0x009880, kM1X1, Bench_ListedLeaf_Native);

void BM_CallAndReturnByCallee(benchmark::State& state) {
  fresh_cpu();
  g_cpu.S = 0x01FF;
  RecompStackPush("bench");
  Routine k(&g_cpu);
  for (auto _ : state) benchmark::DoNotOptimize(k.jsr(0x8000, kBench_ListedLeaf));
  if (g_cpu.S != 0x01FF || g_recomp_stack_top != 1) state.SkipWithError("unbalanced");
}
BENCHMARK(BM_CallAndReturnByCallee);

// The same call to a family's call row, which has an entry for calls that
// pushed the return address in line (RoutineVariants::called): the
// prologue takes the return address and the kind from the call.
RoutineResult Bench_ListedLeaf_Called(CpuState* s, KitCalled called) {
  return kit_enter_body(s, "Bench_ListedLeaf", 0x9880, Bench_ListedLeaf, false, called);
}
constexpr RoutineVariants kBench_ListedLeafRow =
    kit_variants(0x009880, kM1X1, Bench_ListedLeaf_Native, nullptr, "Bench_ListedLeaf", Bench_ListedLeaf_Called);

void BM_CallAndReturnByRow(benchmark::State& state) {
  fresh_cpu();
  g_cpu.S = 0x01FF;
  RecompStackPush("bench");
  Routine k(&g_cpu);
  for (auto _ : state) benchmark::DoNotOptimize(k.jsr(0x8000, kBench_ListedLeafRow));
  if (g_cpu.S != 0x01FF || g_recomp_stack_top != 1) state.SkipWithError("unbalanced");
}
BENCHMARK(BM_CallAndReturnByRow);

// The same call through a dispatch table of the game's size (the leaf one
// of its rows): with the entry the call keeps (kept:1), and with the
// table's lookup at every call (kept:0).
RoutineResult bench_table_entry(CpuState*) { return 0; }
RoutineResult bench_lookup_each_time(CpuState* s) {
  return kit_call_through_table(s, uint32_t(s->PB) << 16 | 0x9880);
}
constexpr RoutineVariants kBench_Kept{{kit_call_through_table_at<0x009880>, kit_call_through_table_at<0x009880>,
                                       kit_call_through_table_at<0x009880>, kit_call_through_table_at<0x009880>},
                                      nullptr,
                                      0x009880};
constexpr RoutineVariants kBench_LookedUp{
    {bench_lookup_each_time, bench_lookup_each_time, bench_lookup_each_time, bench_lookup_each_time},
    nullptr,
    0x009880};

void BM_CallThroughTable(benchmark::State& state) {
  fresh_cpu();
  std::vector<DispatchEntry> table(1475);
  std::mt19937 rng(1475);
  uint32_t pc = 0x008000;
  for (DispatchEntry& row : table) {
    pc += 4 + rng() % 96;
    row = DispatchEntry{pc, {bench_table_entry, bench_table_entry, bench_table_entry, bench_table_entry}, 0};
  }
  table[table.size() / 3] = DispatchEntry{0x009880, {nullptr, nullptr, nullptr, Bench_ListedLeaf_Native}, 0};
  std::sort(table.begin(), table.end(), [](const DispatchEntry& a, const DispatchEntry& b) { return a.pc24 < b.pc24; });
  cpu_select_program(table.data(), uint32_t(table.size()), nullptr, 0);
  const RoutineVariants& callee = state.range(0) ? kBench_Kept : kBench_LookedUp;
  g_cpu.S = 0x01FF;
  RecompStackPush("bench");
  Routine k(&g_cpu);
  for (auto _ : state) benchmark::DoNotOptimize(k.jsr(0x8000, callee));
  if (g_cpu.S != 0x01FF || g_recomp_stack_top != 1) state.SkipWithError("unbalanced");
  cpu_select_program(nullptr, 0, nullptr, 0);
}
BENCHMARK(BM_CallThroughTable)->Arg(1)->Arg(0)->ArgName("kept");

// ---------------------------------------------------------------- dispatch

RoutineResult bench_entry(CpuState*) { return 0; }

void BM_DispatchLookup(benchmark::State& state) {
  fresh_cpu();
  const bool hits = state.range(0) != 0;
  std::vector<DispatchEntry> table(1475);
  std::mt19937 rng(1475);
  uint32_t pc = 0x008000;
  for (DispatchEntry& row : table) {
    pc += 4 + rng() % 96;
    row = DispatchEntry{pc, {bench_entry, bench_entry, bench_entry, bench_entry}, 0};
  }
  cpu_select_program(table.data(), uint32_t(table.size()), nullptr, 0);
  std::vector<uint32_t> probes(4096);
  for (uint32_t& p : probes) p = table[rng() % table.size()].pc24 + (hits ? 0 : 1);
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    found += cpu_dispatch_has_entry(&g_cpu, probes[i]);
    i = (i + 1) & 4095;
  }
  benchmark::DoNotOptimize(found);
  cpu_select_program(nullptr, 0, nullptr, 0);
}
BENCHMARK(BM_DispatchLookup)->Arg(1)->Arg(0)->ArgName("hit");

}  // namespace
