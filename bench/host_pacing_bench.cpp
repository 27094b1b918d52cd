// Frame pacing of the desktop host: 600 frames run against the pacing clock
// (SDL's dummy video driver, so no vsync, and dummy audio), the frame itself
// a double that does nothing. Reported: the average period between frame
// starts and its deviation from 1 / 60.098811862 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_main.h"
#include "tests/host/run_doubles.h"

namespace {

std::vector<double> s_times;

void NoteFrame(uint32_t, double seconds, double, double) { s_times.push_back(seconds); }

void BM_PacedFrames(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIO_DRIVER", "dummy", 1);
  setenv("VELKOR_RUN_FRAMES", "600", 1);
  char tmpl[] = "/tmp/cyc_pacing_XXXXXX";
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(mkdtemp(tmpl));
  setenv("APPIMAGE", (std::filesystem::current_path() / "bench").c_str(), 1);
  FILE* f = fopen("config.ini", "w");
  fputs("[Sound]\nEnableAudio = 1\n[Graphics]\nVSync = 0\n", f);
  fclose(f);
  f = fopen("game.sfc", "wb");
  fputs("0123456789", f);
  fclose(f);
  double period = 0;
  for (auto _ : state) {
    s_times.clear();
    rundouble::Reset();
    GameDescriptor d = rundouble::TestDescriptor();
    d.on_frame_timing = NoteFrame;
    rundouble::RunHost(d, {"--config", "config.ini", "--no-launcher", "game.sfc"});
    if (s_times.size() == 600) period = (s_times[599] - s_times[0]) / 599.0;
  }
  const double ideal = 1.0 / 60.098811862;
  state.counters["avg_period_ms"] = period * 1000.0;
  state.counters["ideal_period_ms"] = ideal * 1000.0;
  state.counters["deviation_pct"] = (period - ideal) / ideal * 100.0;
  std::filesystem::current_path(old);
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_PacedFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
