// The interpreter bridge's bus on the real machine: ns per byte access of
// interpreted code to work RAM, the low-RAM mirror (watched by the value
// cache), ROM, a CPU register, per 16-bit register read, and per word
// inside a page (data reads and stores, operand fetches).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runtime/interp_bridge.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "tests/support/rom_fixture.h"

namespace {

// One machine for the whole program (the ROM loader reports every load).
void fresh_machine() {
  static const bool ready = [] {
    RomBuilder rom(RomBuilder::LoROM, 2 << 20);
    rom.sram_kb(8);
    const std::vector<uint8_t> image = rom.build();
    return SnesInit(image.data(), image.size()) != nullptr;
  }();
  if (!ready) std::abort();
  g_bridge->interp_bus_timing_active = 1;  // as while an instruction runs
}

void BM_BridgeReadWram(benchmark::State& state) {
  fresh_machine();
  uint32_t address = 0x7E0000, sum = 0;
  for (auto _ : state) {
    sum += bridge_bus_read(&g_cpu, address);
    address = 0x7E0000 | ((address + 7) & 0x1FFFF);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeReadWram);

void BM_BridgeReadLowRamMirror(benchmark::State& state) {
  fresh_machine();
  uint32_t offset = 0, sum = 0;
  for (auto _ : state) {
    sum += bridge_bus_read(&g_cpu, offset & 0x1FFF);
    offset += 7;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeReadLowRamMirror);

void BM_BridgeReadRom(benchmark::State& state) {
  fresh_machine();
  uint32_t offset = 0, sum = 0;
  for (auto _ : state) {
    sum += bridge_bus_read(&g_cpu, 0x808000 | (offset & 0x7FFF));
    offset += 7;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeReadRom);

void BM_BridgeReadRegister(benchmark::State& state) {
  fresh_machine();
  uint32_t sum = 0;
  for (auto _ : state) sum += bridge_bus_read(&g_cpu, 0x004214);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeReadRegister);

void BM_BridgeReadWordRegister(benchmark::State& state) {
  fresh_machine();
  uint32_t sum = 0;
  uint16_t v = 0;
  for (auto _ : state) {
    bridge_bus_read_word(&g_cpu, 0x004216, 0x004217, &v);
    sum += v;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeReadWordRegister);

void BM_BridgeWriteWram(benchmark::State& state) {
  fresh_machine();
  uint32_t address = 0x7E0000;
  uint8_t value = 0;
  for (auto _ : state) {
    bridge_bus_write(&g_cpu, address, value++);
    address = 0x7E0000 | ((address + 7) & 0x1FFFF);
  }
  benchmark::DoNotOptimize(g_ram[0]);
}
BENCHMARK(BM_BridgeWriteWram);

void BM_BridgeWriteLowRamMirror(benchmark::State& state) {
  fresh_machine();
  uint32_t offset = 0;
  uint8_t value = 0;
  for (auto _ : state) {
    bridge_bus_write(&g_cpu, offset & 0x1FFF, value++);
    offset += 7;
  }
  benchmark::DoNotOptimize(g_ram[0]);
}
BENCHMARK(BM_BridgeWriteLowRamMirror);

// Words inside one page: work-RAM reads and stores, ROM operand fetches.
void BM_BridgeReadWordWram(benchmark::State& state) {
  fresh_machine();
  uint32_t address = 0x7E0000, sum = 0;
  uint16_t v = 0;
  for (auto _ : state) {
    bridge_bus_read_word(&g_cpu, address, address + 1, &v);
    sum += v;
    address = 0x7E0000 | ((address + 6) & 0x1FFFE);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeReadWordWram);

void BM_BridgeWriteWordWram(benchmark::State& state) {
  fresh_machine();
  uint32_t address = 0x7E0000;
  uint16_t value = 0;
  for (auto _ : state) {
    bridge_bus_write_word(&g_cpu, address, address + 1, value++, false);
    address = 0x7E0000 | ((address + 6) & 0x1FFFE);
  }
  benchmark::DoNotOptimize(g_ram[0]);
}
BENCHMARK(BM_BridgeWriteWordWram);

void BM_BridgeFetchWordRom(benchmark::State& state) {
  fresh_machine();
  uint32_t offset = 0, sum = 0;
  uint16_t v = 0;
  for (auto _ : state) {
    const uint32_t at = 0x808000 | (offset & 0x7FFE);
    bridge_bus_fetch_word(&g_cpu, at, at + 1, &v);
    sum += v;
    offset += 6;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BridgeFetchWordRom);

}  // namespace
