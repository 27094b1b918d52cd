// Recording costs of the always-on audio trace (one call per S-DSP output
// frame, one per port access) and of coverage costing (one call per
// interpreted instruction while capture is on).
#include <benchmark/benchmark.h>

#include "base/audio_trace.h"
#include "base/tier2_capture.h"

static void BM_AudioTraceSample(benchmark::State& state) {
  int16_t v = 0;
  for (auto _ : state) {
    audio_trace_on_sample(v, int16_t(-v), (v & 63) == 0, 512);
    v++;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_AudioTraceSample);

static void BM_AudioTracePortAccess(benchmark::State& state) {
  uint8_t v = 0;
  for (auto _ : state) {
    audio_trace_on_cpu_port_write(v & 3, v);
    audio_trace_on_cpu_port_apply(v & 3, v);
    audio_trace_on_spc_port_read(v & 3, v);
    v++;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 3);
}
BENCHMARK(BM_AudioTracePortAccess);

// A working set of interpreted places, as a game loop run in the
// interpreter would show (state.range(0) distinct addresses).
static void BM_CoverageCosting(benchmark::State& state) {
  tier2_capture_set_identity("bench", "main", "", "lorom");
  tier2_capture_configure(0, -1, 1);
  const uint32_t places = uint32_t(state.range(0));
  uint32_t i = 0;
  for (auto _ : state) {
    tier2_capture_instruction(0x808000 + (i % places) * 3, 3, 0, 6);
    i++;
  }
  tier2_capture_configure(0, -1, 0);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CoverageCosting)->Arg(256)->Arg(16384);
