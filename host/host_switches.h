// The host's diagnostic switches, read once at start-up into one record.
//
// Each switch is an environment variable VELKOR_<name>, or <prefix>_<name>
// with the game descriptor's `env_prefix` (HostGetenv, host/host_state.h);
// an empty value counts as unset. `velkor_desktop_main` reads them all into
// the host state's `switches` as soon as it knows the descriptor; the steps
// of the loop read the record, never the environment. `kHostSwitchList`
// names every one with its effect (the "Host switches" table of
// docs/SWITCHES.md lists the same). Frame numbers are the loop's frame counter before the frame
// runs, in any base (0x..., 0...); a negative value switches a frame switch
// off.
#pragma once
#include <cstdint>

struct HostSwitches {
  // The loop.
  uint32_t run_frames;      // RUN_FRAMES: end after this many frames (0: never)
  const char* state_trace;  // STATE_TRACE: CSV of work RAM's CRC and the registers per frame
  bool osd_fps;             // OSD_FPS: a nonzero number shows the frame rate
  bool no_launcher;         // VELKOR_NO_LAUNCHER (no game prefix): no start-up launcher
  const char* debug_port;   // VELKOR_DEBUG_PORT (no game prefix): checked, warned about when invalid
  const char* dump_dir;     // VELKOR_DUMP_DIR (no game prefix, empty counts): input scripts' dump folder

  // Presentation captures (host/host_present.cpp).
  const char* screenshot;          // SCREENSHOT: one PPM of the presented picture...
  uint32_t screenshot_frame = 1;   // SCREENSHOT_FRAME: ...at the first presentation from this frame
  const char* screenshot_dir;      // SCREENSHOT_DIR: every presentation as PPM, and presents.csv
  const char* present_log;         // PRESENT_LOG: the presentations' CSV at this path
  uint32_t screenshot_from = 0;    // SCREENSHOT_FROM / SCREENSHOT_TO: the frames the two above cover
  uint32_t screenshot_to = 0xFFFFFFFFu;
  const char* overlay_dump;        // OVERLAY_DUMP: the first save-state browser picture as PPM
  const char* rewind_dump;         // REWIND_DUMP: the first rewind filmstrip picture as PPM

  // The stage profile (host/host_profile.h).
  const char* frame_timing;            // FRAME_TIMING: per-presentation timing CSV (turns profiling on)
  bool host_profile;                   // HOST_PROFILE: a nonzero number turns profiling on
  uint32_t host_profile_start_frame;   // HOST_PROFILE_START_FRAME: first profiled frame (0: unset)

  // Self-tests (host/host_selftest.h); frames, -1 when off.
  long volume_demo = -1;               // VOLUME_DEMO
  long overlay_selftest = -1;          // OVERLAY_SELFTEST
  long overlay_selftest_loadat = -1;   // OVERLAY_SELFTEST_LOADAT
  long overlay_selftest_pad = -1;      // OVERLAY_SELFTEST_PAD
  long ingame_launcher_selftest = -1;  // INGAME_LAUNCHER_SELFTEST
  bool overlay_selftest_saveonly;      // OVERLAY_SELFTEST_SAVEONLY
  bool overlay_selftest_saveload;      // OVERLAY_SELFTEST_SAVELOAD
  bool keymap_dump;                    // KEYMAP_DUMP

  // Rewind, run-ahead and frame dumps (VELKOR_ names only): the texts as
  // given, null when unset; the host hands them to their parts, which parse
  // them as before (host/snes_rewind.h, snes_runahead.h, framedump.h).
  const char* rewind;            // REWIND: a value starting with 0 turns rewind off
  const char* rewind_depth;      // REWIND_DEPTH: snapshots kept (4-240)
  const char* rewind_interval;   // REWIND_INTERVAL: frames between snapshots (1-60)
  const char* runahead;          // RUNAHEAD: frames run ahead (0-4), over the settings' count
  const char* framedump_start;   // FRAMEDUMP_START / FRAMEDUMP_END: the frames --framedump writes
  const char* framedump_end;
  const char* framedump_pixels;  // FRAMEDUMP_PIXELS: 1 also writes the presented picture
  const char* framedump_video;   // FRAMEDUMP_VIDEO: 1, with the above, also the PPU's memories
};

// Fills `out` from the environment (through HostGetenv, so the descriptor in
// `g_host` must be set first).
void HostSwitchesRead(HostSwitches* out);

struct HostSwitchInfo {
  const char* name;    // without VELKOR_
  const char* effect;
};
extern const HostSwitchInfo kHostSwitchList[];
extern const int kHostSwitchCount;
