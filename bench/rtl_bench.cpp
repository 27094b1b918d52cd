// The audio output's render of one 1024-frame block (what the host's audio
// callback asks for), and the APU's cost of one emulated frame through the
// port layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/audio_lock.h"
#include "runtime/audio_output.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "snes/apu.h"
#include "snes/dsp.h"
#include "snes/snes.h"

namespace {

struct Machine {
  Snes* snes;
  Machine() {
    cpu_state_init(&g_cpu, g_ram);
    snes = snes_init(g_ram);
    g_snes = snes;
    snes_set_apu_port_layer(&g_rtl_apu_port_layer);
    snes_reset(snes, 1);
    rtl_apu_reset_pacing();
  }
  ~Machine() {
    snes_free(snes);
    g_snes = nullptr;
  }
  // Tops the ring up to `frames` with a 440 Hz tone, as the S-DSP would.
  void fill(uint32_t frames) {
    Dsp* dsp = snes->apu->dsp;
    static uint32_t t = 0;
    while (dsp_available(dsp) < frames) {
      const int16_t v = int16_t(8000 * std::sin(t++ * 2 * M_PI * 440 / 32040));
      dsp->ring[dsp->ring_write & kDspRingMask] = DspFrame{v, int16_t(-v)};
      dsp->ring_write++;
    }
  }
};

void BM_RenderAudio1024(benchmark::State& state) {
  Machine m;
  RtlSetAudioOutputRate(double(state.range(0)));
  std::vector<int16_t> block(2 * 1024);
  m.fill(4000);
  RtlRenderAudio(block.data(), 1024, 2);  // past priming
  for (auto _ : state) {
    state.PauseTiming();
    m.fill(kAudioFillTarget + 700);
    state.ResumeTiming();
    RtlRenderAudio(block.data(), 1024, 2);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_RenderAudio1024)->Arg(48000)->Arg(44100)->Arg(32040);

void BM_RenderAudio1024Priming(benchmark::State& state) {
  Machine m;
  std::vector<int16_t> block(2 * 1024);
  for (auto _ : state) {
    RtlRenderAudio(block.data(), 1024, 2);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_RenderAudio1024Priming);

// One frame: 64 port writes spread over it, then the frame-boundary sync
// (17088 APU steps, 534 S-DSP samples).
void BM_FrameOfPortTraffic(benchmark::State& state) {
  Machine m;
  uint32_t frame = 0;
  for (auto _ : state) {
    rtl_apu_frame_timeline_begin();
    for (int i = 0; i < 64; i++) {
      g_cpu.master_cycles += kSnesClocksPerFrame / 64;
      RtlApuWrite(uint16_t(0x2140 + (i & 3)), uint8_t(i));
    }
    snes_frame_counter = ++frame;
    rtl_apu_frame_boundary_sync();
    state.PauseTiming();
    RtlApuLock();
    dsp_trimSamples(m.snes->apu->dsp, 0);  // an audio device drains it
    RtlApuUnlock();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameOfPortTraffic);

}  // namespace
