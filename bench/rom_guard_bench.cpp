// The ROM guard's cost at start-up: every guarded routine family's bytes
// compared with a ROM laid from the same listings (nothing differs, so every
// byte is compared).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game_bench_image.h"
#include "runtime/program_module.h"
#include "runtime/rom_guard.h"

extern ProgramModule g_program_module;  // the game's (game/module.cpp)

namespace {

std::vector<uint8_t> g_image(4 << 20);
std::vector<const RomGuardFamily*> g_families;

const uint8_t* image_byte(void*, uint32_t addr24) {
  if ((addr24 & 0xFFFF) < 0x8000 || (addr24 >> 16 & 0x7F) >= 0x7E) return nullptr;
  return &g_image[game_bench::lorom(addr24)];
}

void BM_RomGuardCheck(benchmark::State& state) {
  if (g_families.empty())
    for (uint32_t i = 0; i < g_program_module.rom_guard_count; i++) {
      g_families.push_back(g_program_module.rom_guards[i]);
      game_bench::place(g_image, *g_families.back()->listing);
    }
  uint64_t bytes = 0;
  for (auto _ : state) {
    const RomGuardReport report = rom_guard_check(g_families.data(), g_families.size(), image_byte, nullptr);
    bytes = report.bytes;
    benchmark::DoNotOptimize(report.withdrawn.size());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["families"] = double(g_families.size());
}
BENCHMARK(BM_RomGuardCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
