// The machine core's hot paths: moving the beam through a frame (in one go,
// and in the small steps with which the runtime keeps it level with the
// guest clock), and mixes of bus reads and writes as DMA and the interpreter
// issue them.
#include <benchmark/benchmark.h>

#include <vector>

#include "snes/cart.h"
#include "snes/ppu.h"
#include "snes/snes.h"

namespace {

struct Machine {
  std::vector<uint8_t> wram = std::vector<uint8_t>(kSnesWramSize, 0);
  Snes* snes;
  Machine() {
    snes = snes_init(wram.data());
    g_snes = snes;
    g_ppu = snes->ppu;
    snes_set_master_clock_charge_hook(nullptr);
    std::vector<uint8_t> rom(0x100000);
    for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i * 13);
    cart_load(snes->cart, kCartLoRom, rom.data(), uint32_t(rom.size()), 0x2000);
    snes_reset(snes, 1);
    snes_set_hdma_beam_enabled(snes, 1);
  }
  ~Machine() {
    snes_free(snes);
    g_snes = nullptr;
    g_ppu = nullptr;
  }
};

// A whole frame by one request (the beam stops at every HDMA point and line end).
void BM_FrameOneRequest(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    uint32_t left = kSnesClocksPerFrame;
    while (left) {
      uint64_t before = m.snes->master_clock;
      snes_advance_master_cycles(m.snes, left);
      left -= uint32_t(m.snes->master_clock - before);
    }
    benchmark::DoNotOptimize(m.snes->v_pos);
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOneRequest);

// A whole frame synced in steps of `range(0)` master clocks, as the bus keeps
// the beam level with recompiled code.
void BM_FrameSyncSteps(benchmark::State& state) {
  Machine m;
  const uint64_t step = uint64_t(state.range(0));
  for (auto _ : state) {
    uint64_t end = m.snes->master_clock + kSnesClocksPerFrame;
    for (uint64_t t = m.snes->master_clock + step; t < end; t += step) snes_sync_master_clock(m.snes, t);
    snes_sync_master_clock(m.snes, end);
    benchmark::DoNotOptimize(m.snes->h_pos);
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameSyncSteps)->Arg(8)->Arg(64)->Arg(1364);

// 16 reads: work RAM (both banks and the mirror), ROM in slow and fast banks,
// save RAM, multiplier results, the NMI/IRQ flags.
void BM_BusReadMix(benchmark::State& state) {
  Machine m;
  static const uint32_t kAddresses[16] = {0x7E0010, 0x7F8000, 0x001FFF, 0x808000, 0x01C123, 0xC01234,
                                          0x700010, 0x004216, 0x004217, 0x7E0100, 0x80FFFC, 0x9F8000,
                                          0x004214, 0x004211, 0x7E1E72, 0x3F0000};
  uint32_t sum = 0;
  for (auto _ : state) {
    for (uint32_t address : kAddresses) sum += snes_read(m.snes, address);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 16);
}
BENCHMARK(BM_BusReadMix);

// 16 writes: work RAM, the mirror, save RAM, PPU registers (CGRAM and VRAM
// data), the multiplier, and the WRAM data port.
void BM_BusWriteMix(benchmark::State& state) {
  Machine m;
  static const uint32_t kAddresses[16] = {0x7E0010, 0x7F8000, 0x001FFF, 0x700010, 0x002121, 0x002122,
                                          0x002122, 0x002116, 0x002118, 0x002119, 0x004202, 0x004203,
                                          0x002180, 0x7E0200, 0x770123, 0x000100};
  uint8_t value = 0;
  for (auto _ : state) {
    for (uint32_t address : kAddresses) snes_write(m.snes, address, value++);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 16);
}
BENCHMARK(BM_BusWriteMix);

}  // namespace
