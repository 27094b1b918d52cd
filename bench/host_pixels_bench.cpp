// The host's pixel parts per frame, rewind's capture per due frame and
// run-ahead's cost as a ratio to running without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/recomp_flash_guard.h"
#include "host/recomp_frame_blend.h"
#include "host/snes_color_lut.h"
#include "host/snes_overlay_draw.h"
#include "host/snes_rewind.h"
#include "host/snes_runahead.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/snapshot.h"
#include "runtime/snes_setup.h"
#include "snes/snes.h"
#include "tests/support/rom_fixture.h"

namespace {

// ---------------------------------------------------------------- pictures

std::vector<uint32_t> Frame(int w, int h, uint32_t seed) {
  std::vector<uint32_t> f(size_t(w) * h);
  for (size_t i = 0; i < f.size(); i++) f[i] = 0xFF000000u | uint32_t((i + seed) * 2654435761u >> 8);
  return f;
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({256, 224})->Args({800, 240}); }

// Applies an in-place filter to frames a and b in turn (the copy untimed).
template <typename Apply>
void AlternatingFrames(benchmark::State& state, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                       Apply apply) {
  auto f = a;
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    f = odd ? a : b;
    odd = !odd;
    state.ResumeTiming();
    benchmark::DoNotOptimize(apply(f.data()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}

void BM_FrameBlend(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  RecompFrameBlend* blend = recomp_frame_blend_create();
  AlternatingFrames(state, Frame(w, h, 1), Frame(w, h, 2),
                    [&](uint32_t* px) { return recomp_frame_blend_apply(blend, px, w, h, w * 4); });
  recomp_frame_blend_destroy(blend);
}
BENCHMARK(BM_FrameBlend)->Apply(Sizes);

// Worst case: a flashing picture, every frame softened.
void BM_FlashGuard(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  RecompFlashGuard* guard = recomp_flash_guard_create();
  AlternatingFrames(state, std::vector<uint32_t>(size_t(w) * h, 0xFF000000u),
                    std::vector<uint32_t>(size_t(w) * h, 0xFFFFFFFFu),
                    [&](uint32_t* px) { return recomp_flash_guard_apply(guard, px, w, h, w * 4); });
  recomp_flash_guard_destroy(guard);
}
BENCHMARK(BM_FlashGuard)->Apply(Sizes);

void BM_ColorLutMap(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  snes_color_lut_setup_kind(1);
  const auto src = Frame(w, h, 3);
  std::vector<uint32_t> dst(src.size());
  for (auto _ : state) benchmark::DoNotOptimize(snes_color_lut_map(src.data(), dst.data(), int(src.size())));
  snes_color_lut_setup_kind(0);
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_ColorLutMap)->Apply(Sizes);

// The browser's 512 x 448 panel, translucent, fitted over the frame.
void BM_PanelBlit(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  std::vector<uint32_t> panel(512 * 448);
  for (size_t i = 0; i < panel.size(); i++) panel[i] = (i % 3 ? 0xE0000000u : 0xFF000000u) | uint32_t(i);
  auto f = Frame(w, h, 4);
  for (auto _ : state) {
    snes_ovl_blit_panel(f.data(), w * 4, w, h, panel.data(), 512, 448);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_PanelBlit)->Apply(Sizes);

// ---------------------------------------------------------------- states on the real machine

// A cartridge with save RAM, its work RAM filled, and a frame that moves
// the clock and talks to the APU.
void BenchFrame() {
  RtlApuWrite(0x2140, uint8_t(g_cpu.master_cycles));
  g_ram[g_cpu.master_cycles % kWorkRamSize]++;
  g_cpu.master_cycles += kSnesClocksPerFrame;
  snes_sync_master_clock(g_snes, g_cpu.master_cycles);
}

void Machine() {
  static GameInfo game;
  static std::vector<uint8_t> image;
  if (!image.empty()) return;
  RomBuilder rom(RomBuilder::LoROM, 1 << 20);
  rom.sram_kb(8);
  image = rom.build();
  game.id = "benchgame";
  game.run_one_frame = BenchFrame;
  RtlRegisterGame(&game);
  if (!SnesInit(image.data(), image.size())) std::abort();
  for (uint32_t i = 0; i < kWorkRamSize; i++) g_ram[i] = uint8_t(i * 13);
  RtlRunFrame(0);
}

// One due frame: the thumbnail and the snapshot into its slot.
void BM_RewindCapture(benchmark::State& state) {
  Machine();
  std::freopen("/dev/null", "w", stderr);
  snes_rewind_shutdown();
  snes_rewind_set_defaults(1, 60, 1);
  snes_rewind_configure();
  const auto pic = Frame(256, 224, 5);
  for (int i = 0; i < 60; i++) snes_rewind_note_frame();  // every slot's buffer in place
  for (auto _ : state) {
    snes_rewind_note_framebuffer(pic.data(), 256, 224);
    snes_rewind_note_frame();
  }
  SnesRewindStats st{};
  snes_rewind_stats(&st);
  state.counters["snapshot_bytes"] = double(st.snapshot_bytes);
  snes_rewind_shutdown();
}
BENCHMARK(BM_RewindCapture);

void NoCapture(void*, int) {}

double SecondsPerFrame(int ahead, int frames) {
  snes_runahead_set_frames(ahead);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; i++)
    if (!snes_runahead_run_frame(uint32_t(i))) RtlRunFrame(uint32_t(i));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// Frames per second with 0-4 frames run ahead; "x_of_off" is the time of a
// frame against one without run-ahead.
void BM_RunAheadFrame(benchmark::State& state) {
  Machine();
  std::freopen("/dev/null", "w", stderr);
  snes_runahead_set_capture(NoCapture, nullptr);
  const int ahead = int(state.range(0));
  snes_runahead_set_frames(ahead);
  uint32_t input = 0;
  for (auto _ : state)
    if (!snes_runahead_run_frame(++input)) RtlRunFrame(input);
  // The ratio from alternating runs with and without, the median of seven.
  std::vector<double> ratios;
  for (int i = 0; i < 7; i++) {
    const double off = SecondsPerFrame(0, 100);
    ratios.push_back(SecondsPerFrame(ahead, 100) / off);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_of_off"] = ratios[3];
  snes_runahead_set_frames(0);
}
BENCHMARK(BM_RunAheadFrame)->DenseRange(0, 4);

}  // namespace
