// Run-ahead: hides input latency by running frames ahead and rolling back.
//
// With n frames configured, each real frame is followed by n speculative
// frames whose picture is shown and whose state is then rolled back. The
// host asks `snes_runahead_run_frame` first; 0 means run-ahead did not run
// the frame and the host runs it itself. The capture callback lets the host
// render the picture at the right moment (phase 0 after the real frame,
// phase 1 when the picture to show is ready). `snes_runahead_active` is
// declared with the host services (base/host_services.h); the host installs
// `snes_runahead_is_active` as its handler. The frames run ahead leave no
// sound: the audio producer cursor is put back after them.
#pragma once
#include <cstdint>

// Clamped to 0..4.
void snes_runahead_set_frames(int n);
// VELKOR_RUNAHEAD's text as the environment gave it (null: unset), read by
// the host once at start-up; the next configure lets it override the
// configured count.
void snes_runahead_set_switch(const char* runahead);
void snes_runahead_configure();
int snes_runahead_frames();
void snes_runahead_set_capture(void (*callback)(void* context, int phase), void* context);
void snes_runahead_shutdown();
// 1 when run-ahead ran the frame and had the picture captured, else 0.
int snes_runahead_run_frame(uint32_t input);
// Frames above 0 and a machine exists (the runtime's APU accounting asks).
bool snes_runahead_is_active();
