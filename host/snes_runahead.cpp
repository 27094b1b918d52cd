// Run-ahead (host/snes_runahead.h).
#include "host/snes_runahead.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/audio_output.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"
#include "runtime/game_info.h"
#include "runtime/snapshot.h"
#include "snes/snes.h"

namespace {

using CaptureFn = void (*)(void*, int);

// Run-ahead's settings, its snapshot buffer and the capture callback, in one record.
struct RunaheadState {
  int frames;
  CaptureFn capture;
  void* capture_context;
  uint8_t* blob;
  // Size of `blob` in bytes; the two change together, so 0 goes with a null `blob` and the first
  // frame's size test allocates.
  uint64_t cap;
  // Frames in a row whose rollback bound came back 0. One frame that passes that test resets the
  // count; the 120th turns run-ahead off.
  int unrewindable;
  int warned;  // one of the two one-time messages was printed
  const char* runahead_switch;  // VELKOR_RUNAHEAD, null when unset
};
RunaheadState s_ra_state;
constexpr RunaheadState* s_ra = &s_ra_state;

int ClampFrames(int n) { return n < 0 ? 0 : n > 4 ? 4 : n; }

void Store(int n) {
  const int clamped = ClampFrames(n);
  if (clamped == s_ra->frames) return;
  s_ra->frames = clamped;
  fprintf(stderr, "[runahead] %d frame(s)%s\n", clamped, n <= 0 ? " (off)" : "");
}

void Capture(int phase) { s_ra->capture(s_ra->capture_context, phase); }

}  // namespace

void snes_runahead_set_frames(int n) { Store(n); }

void snes_runahead_set_switch(const char* runahead) { s_ra->runahead_switch = runahead; }

void snes_runahead_configure() {
  const char* v = s_ra->runahead_switch;
  // Unset or empty text keeps the configured count. Text without a leading number parses as 0 and
  // switches run-ahead off; "9" ends up as 4.
  if (v && *v) Store(int(strtol(v, nullptr, 10)));
}

int snes_runahead_frames() { return s_ra->frames; }

void snes_runahead_set_capture(void (*callback)(void* context, int phase), void* context) {
  s_ra->capture = callback;
  s_ra->capture_context = context;
}

bool snes_runahead_is_active() { return s_ra->frames > 0 && g_snes != nullptr; }

void snes_runahead_shutdown() {
  free(s_ra->blob);
  s_ra->blob = nullptr;
  s_ra->cap = 0;
}

int snes_runahead_run_frame(uint32_t input) {
  // A return of 0 makes the host run the frame itself, so such exits must come before
  // `RtlRunFrame`. Past that call every path returns 1, or the guest would advance twice for one
  // input.
  if (s_ra->frames == 0 || !g_snes) return 0;
  if (!s_ra->capture) {
    if (!s_ra->warned) fprintf(stderr, "[runahead] host provided no frame capture; disabling run-ahead\n");
    s_ra->warned = 1;
    s_ra->frames = 0;
    return 0;
  }
  RtlRunFrame(input);

  const GameInfo* info = g_rtl_game_info;
  if (info && info->rollback_extra_bound && info->rollback_extra_bound() == 0) {
    if (++s_ra->unrewindable > 119) {
      fprintf(stderr,
              "[runahead] this build cannot rewind the game's execution position; disabling run-ahead\n");
      s_ra->frames = 0;
    }
    Capture(1);
    return 1;
  }
  s_ra->unrewindable = 0;

  const uint64_t bound = RtlRollbackSnapshotBound();
  // The buffer only grows. The result of realloc goes to `grown` first because a failed realloc
  // leaves the old block allocated, and `blob` must still own it.
  if (bound == 0 || s_ra->cap < bound) {
    auto* grown = bound ? static_cast<uint8_t*>(realloc(s_ra->blob, size_t(bound))) : nullptr;
    if (!grown) {
      if (!s_ra->warned) fprintf(stderr, "[runahead] no snapshot buffer; running normally\n");
      s_ra->warned = 1;
      Capture(1);
      return 1;
    }
    s_ra->blob = grown;
    s_ra->cap = bound;
    fprintf(stderr, "[runahead] snapshot buffer is %zu bytes\n", size_t(bound));
  }

  Capture(0);
  const uint64_t length = RtlRollbackSaveToMemory(s_ra->blob, s_ra->cap);
  // Without a snapshot there is nothing to return to, so no speculative frame may run and the real
  // frame's picture is shown.
  if (length == 0) {
    Capture(1);
    return 1;
  }
  const uint32_t frame_counter = snes_frame_counter;
  const uint32_t cursor = RtlAudioProducerCursor();
  RtlSetSpeculativeFrame(1);
  const int ahead = s_ra->frames;
  for (int i = 1; i <= ahead; i++) RtlRunFrame(input);
  // The picture must be taken before the rollback: with 2 frames configured it shows the machine
  // two frames past the real one, both run with the same input.
  Capture(1);
  RtlSetSpeculativeFrame(0);
  RtlAudioRewindProducer(cursor);
  if (!RtlRollbackLoadFromMemory(s_ra->blob, length)) {
    fprintf(stderr,
            "[runahead] rollback load FAILED; disabling run-ahead (the guest has advanced %d extra frame(s))\n",
            ahead);
    s_ra->frames = 0;
  }
  // Put back by hand after the load, so the speculative frames are not counted even when the load
  // fails.
  snes_frame_counter = frame_counter;
  return 1;
}
