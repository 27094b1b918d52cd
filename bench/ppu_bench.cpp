// DMA and HDMA on the real machine: a whole frame of beam stepping with all
// eight HDMA channels busy on every visible line, and 64 KiB transfers into
// VRAM (from work RAM, from ROM) started through MDMAEN.
#include <benchmark/benchmark.h>

#include <vector>

#include "snes/cart.h"
#include "snes/dma.h"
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
    snes_reset(snes, 1);
    snes_set_hdma_beam_enabled(snes, 1);
  }
  ~Machine() {
    snes_free(snes);
    g_snes = nullptr;
    g_ppu = nullptr;
  }
  void write(uint32_t addr, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) snes_write(snes, addr++, b);
  }
  void run_frame() {
    uint32_t left = kSnesClocksPerFrame;
    while (left) {
      uint64_t before = snes->master_clock;
      snes_advance_master_cycles(snes, left);
      left -= uint32_t(snes->master_clock - before);
    }
  }
};

// Eight channels, every transfer mode, direct and indirect, each writing a
// unit on every visible line (repeat entries of 112 lines, twice).
void BM_BeamFrameEightHdmaChannels(benchmark::State& state) {
  Machine m;
  static const uint8_t kRegs[8] = {0x0D, 0x0F, 0x26, 0x11, 0x2C, 0x13, 0x32, 0x23};
  static const uint8_t kLen[8] = {1, 2, 2, 4, 4, 4, 2, 4};
  for (int c = 0; c < 8; c++) {
    bool indirect = c & 1;
    uint16_t table = uint16_t(0x2000 + c * 0x800);
    uint16_t data = uint16_t(0x6000 + c * 0x400);
    std::vector<uint8_t> t;
    for (int half = 0; half < 2; half++) {
      t.push_back(0x80 | 112);
      if (indirect) {
        uint16_t at = uint16_t(data + half * 112 * kLen[c]);
        t.push_back(uint8_t(at));
        t.push_back(uint8_t(at >> 8));
      } else {
        for (int i = 0; i < 112 * kLen[c]; i++) t.push_back(uint8_t(i * 7 + c));
      }
    }
    t.push_back(0);
    for (size_t i = 0; i < t.size(); i++) m.wram[table + i] = t[i];
    for (int i = 0; i < 224 * kLen[c]; i++) m.wram[data + i] = uint8_t(i * 3 + c);
    uint8_t dmap = uint8_t(c | (indirect ? 0x40 : 0));
    uint16_t base = uint16_t(0x4300 | c << 4);
    m.write(base, {dmap, kRegs[c], uint8_t(table), uint8_t(table >> 8), 0x7E});
    m.write(base + 7, {0x7E});
  }
  m.write(0x420C, {0xFF});
  m.run_frame();  // the tables load from the next frame start on
  for (auto _ : state) {
    m.run_frame();
    benchmark::DoNotOptimize(m.snes->ppu->bg_hofs[0]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 225 * 8);  // channel lines
}
BENCHMARK(BM_BeamFrameEightHdmaChannels)->Unit(benchmark::kMicrosecond);

// MDMAEN with one channel of 65536 bytes (count 0), mode 1 into VRAM.
void BM_Dma64KiBToVram(benchmark::State& state) {
  Machine m;
  for (size_t i = 0; i < 0x10000; i++) m.wram[0x10000 + i] = uint8_t(i * 5);
  m.write(0x2115, {0x80});
  for (auto _ : state) {
    m.write(0x2116, {0x00, 0x00});
    m.write(0x4300, {0x01, 0x18, 0x00, 0x00, 0x7F, 0x00, 0x00});
    m.write(0x420B, {0x01});
    benchmark::DoNotOptimize(m.snes->ppu->vram[0x7FFF]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_Dma64KiBToVram)->Unit(benchmark::kMicrosecond);

// The same from the ROM of a plain LoROM board: two channels of 32 KiB
// (one half-bank each) run by one MDMAEN write.
void BM_Dma64KiBRomToVram(benchmark::State& state) {
  Machine m;
  std::vector<uint8_t> rom(0x100000);
  for (size_t i = 0; i < rom.size(); i++) rom[i] = uint8_t(i * 7);
  cart_load(m.snes->cart, kCartLoRom, rom.data(), uint32_t(rom.size()), 0);
  m.write(0x2115, {0x80});
  for (auto _ : state) {
    m.write(0x2116, {0x00, 0x00});
    m.write(0x4300, {0x01, 0x18, 0x00, 0x80, 0x82, 0x00, 0x80});
    m.write(0x4310, {0x01, 0x18, 0x00, 0x80, 0x83, 0x00, 0x80});
    m.write(0x420B, {0x03});
    benchmark::DoNotOptimize(m.snes->ppu->vram[0x7FFF]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_Dma64KiBRomToVram)->Unit(benchmark::kMicrosecond);

}  // namespace
