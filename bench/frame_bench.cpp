// Snapshots and rollback blobs: what rewind, save slots and run-ahead pay
// per state. The machine is a synthetic LoROM cartridge with 8 KB of save
// RAM after a few frames, registered the way the game registers itself
// (execution extension and a frame driver block).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "tests/support/rom_fixture.h"

namespace {

uint32_t s_resume = 0x008000;
uint8_t s_halted;
void driver_state(StateStream* ss) {
  ss_u32(ss, s_resume);
  ss_u8(ss, s_halted);
}
void frame() {
  RtlApuWrite(0x2140, uint8_t(g_cpu.master_cycles));
  g_cpu.master_cycles += kSnesClocksPerFrame;
  snes_sync_master_clock(g_snes, g_cpu.master_cycles);
}

GameInfo s_game;

void machine() {
  static bool s_ready;
  if (s_ready) return;
  s_ready = true;
  RomBuilder rom(RomBuilder::LoROM, 1 << 20);
  rom.sram_kb(8);
  static std::vector<uint8_t> image = rom.build();
  s_game.id = "cyclovane";
  s_game.run_one_frame = frame;
  s_game.save_extension = RtlSaveExecutionExtension;
  s_game.load_extension = RtlLoadExecutionExtension;
  RtlSetFrameDriverStateHook(driver_state);
  RtlRegisterGame(&s_game);
  if (!SnesInit(image.data(), image.size())) std::abort();
  for (int i = 0; i < 10; i++) RtlRunFrame(0);
  for (uint32_t i = 0; i < kWorkRamSize; i++) g_ram[i] = uint8_t(i * 7);
}

void BM_SnapshotSaveToMemory(benchmark::State& state) {
  machine();
  std::vector<uint8_t> buffer(RtlSaveSnapshotToMemory(nullptr, 0));
  for (auto _ : state) benchmark::DoNotOptimize(RtlSaveSnapshotToMemory(buffer.data(), buffer.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_SnapshotSaveToMemory);

// Includes keeping the state before the load (put back if it failed).
void BM_SnapshotLoadFromMemory(benchmark::State& state) {
  machine();
  std::vector<uint8_t> buffer(RtlSaveSnapshotToMemory(nullptr, 0));
  RtlSaveSnapshotToMemory(buffer.data(), buffer.size());
  for (auto _ : state) benchmark::DoNotOptimize(RtlLoadSnapshotFromMemory(buffer.data(), buffer.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_SnapshotLoadFromMemory);

void BM_RollbackSave(benchmark::State& state) {
  machine();
  std::vector<uint8_t> buffer(RtlRollbackSnapshotBound());
  for (auto _ : state) benchmark::DoNotOptimize(RtlRollbackSaveToMemory(buffer.data(), buffer.size()));
}
BENCHMARK(BM_RollbackSave);

void BM_RollbackLoad(benchmark::State& state) {
  machine();
  std::vector<uint8_t> buffer(RtlRollbackSnapshotBound());
  buffer.resize(RtlRollbackSaveToMemory(buffer.data(), buffer.size()));
  for (auto _ : state) benchmark::DoNotOptimize(RtlRollbackLoadFromMemory(buffer.data(), buffer.size()));
}
BENCHMARK(BM_RollbackLoad);

// One run-ahead step: save, one speculative frame, roll back.
void BM_RunAheadStep(benchmark::State& state) {
  machine();
  std::vector<uint8_t> buffer(RtlRollbackSnapshotBound());
  for (auto _ : state) {
    const uint64_t n = RtlRollbackSaveToMemory(buffer.data(), buffer.size());
    RtlSetSpeculativeFrame(1);
    RtlRunFrame(0);
    RtlSetSpeculativeFrame(0);
    benchmark::DoNotOptimize(RtlRollbackLoadFromMemory(buffer.data(), n));
  }
}
BENCHMARK(BM_RunAheadStep);

}  // namespace
