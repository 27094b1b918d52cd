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

int s_frames;
void (*s_capture)(void*, int);
void* s_capture_context;
uint8_t* s_blob;
uint64_t s_cap;
int s_unrewindable;
int s_warned;  // one of the two one-time messages was printed

int ClampFrames(int n) { return n < 0 ? 0 : n > 4 ? 4 : n; }

void Store(int n) {
  const int clamped = ClampFrames(n);
  if (clamped == s_frames) return;
  s_frames = clamped;
  fprintf(stderr, "[runahead] %d frame(s)%s\n", clamped, n <= 0 ? " (off)" : "");
}

void Capture(int phase) { s_capture(s_capture_context, phase); }

}  // namespace

void snes_runahead_set_frames(int n) { Store(n); }

void snes_runahead_configure() {
  const char* v = getenv("VELKOR_RUNAHEAD");
  if (v && *v) Store(int(strtol(v, nullptr, 10)));
}

int snes_runahead_frames() { return s_frames; }

void snes_runahead_set_capture(void (*callback)(void* context, int phase), void* context) {
  s_capture = callback;
  s_capture_context = context;
}

bool snes_runahead_is_active() { return s_frames > 0 && g_snes != nullptr; }

void snes_runahead_shutdown() {
  free(s_blob);
  s_blob = nullptr;
  s_cap = 0;
}

int snes_runahead_run_frame(uint32_t input) {
  if (s_frames == 0 || !g_snes) return 0;
  if (!s_capture) {
    if (!s_warned) fprintf(stderr, "[runahead] host provided no frame capture; disabling run-ahead\n");
    s_warned = 1;
    s_frames = 0;
    return 0;
  }
  RtlRunFrame(input);

  const GameInfo* info = g_rtl_game_info;
  if (info && info->rollback_extra_bound && info->rollback_extra_bound() == 0) {
    if (++s_unrewindable > 119) {
      fprintf(stderr,
              "[runahead] this build cannot rewind the game's execution position; disabling run-ahead\n");
      s_frames = 0;
    }
    Capture(1);
    return 1;
  }
  s_unrewindable = 0;

  const uint64_t bound = RtlRollbackSnapshotBound();
  if (bound == 0 || s_cap < bound) {
    auto* grown = bound ? static_cast<uint8_t*>(realloc(s_blob, size_t(bound))) : nullptr;
    if (!grown) {
      if (!s_warned) fprintf(stderr, "[runahead] no snapshot buffer; running normally\n");
      s_warned = 1;
      Capture(1);
      return 1;
    }
    s_blob = grown;
    s_cap = bound;
    fprintf(stderr, "[runahead] snapshot buffer is %zu bytes\n", size_t(bound));
  }

  Capture(0);
  const uint64_t length = RtlRollbackSaveToMemory(s_blob, s_cap);
  if (length == 0) {
    Capture(1);
    return 1;
  }
  const uint32_t frame_counter = snes_frame_counter;
  const uint32_t cursor = RtlAudioProducerCursor();
  RtlSetSpeculativeFrame(1);
  const int ahead = s_frames;
  for (int i = 1; i <= ahead; i++) RtlRunFrame(input);
  Capture(1);
  RtlSetSpeculativeFrame(0);
  RtlAudioRewindProducer(cursor);
  if (!RtlRollbackLoadFromMemory(s_blob, length)) {
    fprintf(stderr,
            "[runahead] rollback load FAILED; disabling run-ahead (the guest has advanced %d extra frame(s))\n",
            ahead);
    s_frames = 0;
  }
  snes_frame_counter = frame_counter;
  return 1;
}
