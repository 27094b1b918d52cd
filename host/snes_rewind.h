// Rewind: a ring of recent snapshots and the filmstrip to go back to one.
//
// After every emulated frame the host hands rewind the picture just drawn
// (for thumbnails) and lets it take a snapshot when one is due. The
// filmstrip is a modal overlay: while it is open the guest is frozen, the
// selection moves with Left/Right and a commit loads the chosen point.
//
// Built-in defaults: enabled, 60 snapshots, one every 6 frames. The host's
// [Rewind] values (`snes_rewind_set_defaults`) and the switches
// VELKOR_REWIND ("0..." disables), VELKOR_REWIND_DEPTH (4-240) and
// VELKOR_REWIND_INTERVAL (1-60), which the host reads once at start-up and
// hands over (`snes_rewind_set_switches`), change them at the next configure. Every
// slot's buffer is sized once (the measured snapshot plus 12.5 % and 4096
// bytes), so steady capture allocates nothing.
#pragma once
#include <cstdint>

// Host defaults ([Rewind] Enabled, Depth, Interval); a depth or interval of 0
// or less keeps the previous one.
void snes_rewind_set_defaults(int enabled, int depth, int interval);
// The switches' texts as the environment gave them (null: unset).
struct SnesRewindSwitches {
  const char* rewind = nullptr;    // VELKOR_REWIND
  const char* depth = nullptr;     // VELKOR_REWIND_DEPTH
  const char* interval = nullptr;  // VELKOR_REWIND_INTERVAL
};
void snes_rewind_set_switches(const SnesRewindSwitches& switches);
// Builds the ring (no-op when it exists).
void snes_rewind_configure();
// Frees the ring; the host defaults survive.
void snes_rewind_shutdown();
int snes_rewind_enabled();
// Pixels stored tightly, width pixels per row.
void snes_rewind_note_framebuffer(const uint32_t* pixels, int width, int height);
void snes_rewind_note_frame();
// Opens the filmstrip; 1 when it opened.
int snes_rewind_open();
int snes_rewind_is_open();
// +1 one point newer, -1 one point older.
void snes_rewind_step(int direction);
float snes_rewind_selected_seconds();
// Goes back to the selected point and closes the filmstrip.
void snes_rewind_commit();
void snes_rewind_close();
// The filmstrip image while open (512 x 176); 0 when closed.
int snes_rewind_overlay_image(const uint32_t** pixels, int* width, int* height);

// What the ring holds, for diagnostics and tests.
struct SnesRewindStats {
  int enabled, configured;
  int depth, interval;
  int count, head, selected;
  uint64_t snapshot_bytes;  // measured size, 0 before the first snapshot
};
void snes_rewind_stats(SnesRewindStats* out);
