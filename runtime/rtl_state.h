// The rtl library's process-wide record: the audio output's state between
// callbacks (audio_output.cpp), the APU's pacing (common_rtl.cpp) and the
// present path's BMP dumps (widescreen.cpp). One plain record, defined
// constinit in rtl_state.cpp, so a field is reached as a loose variable was
// (the symbol's address plus an offset) and is set before any code runs.
// Only the rtl library's own files (and its tests) include it; others go
// through their functions.
#pragma once
#include <cstdint>

#include "runtime/audio_output.h"
#include "runtime/common_rtl.h"

namespace runtime_rtl {

// The APU's pacing: what the frame boundary cost, the estimate's state and
// the port observers.
struct ApuPacing {
  uint64_t apu_boundary_ns;
  uint64_t apu_boundary_calls;
  // VELKOR_APU_TOUCH_CYCLES / 256: APU clocks owed per port access unit.
  double touch_scale = -1.0;
  // The wall-clock part: the S-DSP ring's read position as last seen, when
  // it last changed, and when the catch-up last ran (milliseconds).
  uint32_t seen_ring_read;
  uint64_t ring_changed_ms;
  bool ring_changed_known;
  uint64_t prev_call_ms;
  bool prev_call_known;
  RtlApuPortObserver apu_port_observers[kRtlApuObserversMax];
  int apu_port_observer_count;
  RtlApuPortReadObserver apu_read_observers[kRtlApuObserversMax];
  int apu_read_observer_count;
};

struct BmpDumpConfig {
  bool read = false;
  const char* file = "";    // VELKOR_FRAME_BMP
  int64_t file_frame = -1;  // VELKOR_FRAME_BMP_FRAME
  bool file_done = false;
  uint64_t presentations = 0;
  const char* dir = "";  // VELKOR_FRAME_BMP_DIR
  int64_t next = 0;
  int64_t end = 2147483647;
  int64_t step = 60;
};

}  // namespace runtime_rtl

struct RtlRecord {
  AudioOutputState audio_output;
  runtime_rtl::ApuPacing pacing;
  runtime_rtl::BmpDumpConfig bmp;
};
extern RtlRecord g_rtl;
inline constexpr AudioOutputState& g_audio_output_state = g_rtl.audio_output;
inline constexpr AudioOutputState* g_audio_output = &g_rtl.audio_output;
