// romrun's speed: frames per second of a ROM with no native code (every
// instruction interpreted), each frame drawn and its sound rendered, the way
// the tool runs it. This is the speed of the emulation core alone. The ROMs
// come from the shared test data: the heaviest of the sample ROMs (the
// SPC700 sample: the S-CPU polls the APU ports while the SPC700 works
// through its tests, which keeps both processors busy), and gilyon's
// cputest for comparison. A run covers the ROM's busy part from power-on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/rom_session.h"

namespace {

const std::string kRoms = CYCLOVANE_SHARED_DIR "/testdata/roms/";

void BM_RomrunFrames(benchmark::State& state, const std::string& rom) {
  RomSession session;
  std::string error;
  if (!session.load(rom, &error)) {
    state.SkipWithError(("test ROM not available: " + error).c_str());
    return;
  }
  std::vector<int16_t> audio;
  audio.reserve(2 * RomSession::kAudioFramesPerFrame);
  for (auto _ : state) {
    session.run_frame(0);
    audio.clear();
    session.take_audio(audio);
    benchmark::DoNotOptimize(audio.data());
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_RomrunFrames, Spc700AdcSample, kRoms + "peterlemon/CPUTest/SPC700/ADC/SPC700ADC.sfc")
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RomrunFrames, GilyonCpuTest, kRoms + "gilyon/cputest.sfc")
    ->Iterations(1480)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
