// romrun's speed: frames per second of a ROM with no native code (every
// instruction interpreted), each frame drawn and its sound rendered (romrun
// itself draws only the pictures it writes; the draw of a frame without a
// picture runs too, drawing nowhere). This is the speed of the emulation
// core alone. The ROMs
// come from the shared test data: the heaviest of the sample ROMs (the
// SPC700 sample: the S-CPU polls the APU ports while the SPC700 works
// through its tests, which keeps both processors busy), and gilyon's
// cputest for comparison. A run covers the ROM's busy part from power-on.
// Counters: frames per second, the multiple of real time, and the frame's
// whole time per interpreted instruction.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "runtime/cpu_state.h"
#include "tools/rom_session.h"

namespace {
constexpr double kSnesFramesPerSecond = 21477272.0 / 357368.0;
}  // namespace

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
  const uint64_t steps_before = g_bridge->interp_bridge_steps;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    session.run_frame(0);
    audio.clear();
    session.take_audio(audio);
    benchmark::DoNotOptimize(audio.data());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double steps = double(g_bridge->interp_bridge_steps - steps_before);
  const double frames = double(state.iterations());
  state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // Real time is 60.0988 frames a second.
  state.counters["real_time_multiple"] = frames / seconds / kSnesFramesPerSecond;
  // The whole frame's time (picture and sound included) over the
  // interpreted instructions in it.
  state.counters["ns_per_step"] = steps > 0 ? seconds * 1e9 / steps : 0;
  state.counters["steps_per_frame"] = steps / double(state.iterations());
}

BENCHMARK_CAPTURE(BM_RomrunFrames, Spc700AdcSample, kRoms + "peterlemon/CPUTest/SPC700/ADC/SPC700ADC.sfc")
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RomrunFrames, GilyonCpuTest, kRoms + "gilyon/cputest.sfc")
    ->Iterations(1480)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
