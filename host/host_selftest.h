// Diagnostic and self-test switches of the running host (VELKOR_<name> or
// the game's own prefix, read once at start-up into the host state's
// `switches`, host/host_switches.h; the last one is the launcher bridge's):
//
//   KEYMAP_DUMP                 after config.ini: which probed key runs each
//                               menu-side command ("[keymap] ...")
//   VOLUME_DEMO=<frame>         the volume falls by 5 at that frame
//   OVERLAY_SELFTEST=<frame>    opens the save-state browser with Select+R,
//                               presents it 30 times and closes it; with
//                               OVERLAY_SELFTEST_SAVEONLY it saves (X) first,
//                               with OVERLAY_SELFTEST_SAVELOAD it saves and
//                               loads (X, then A)
//   OVERLAY_SELFTEST_LOADAT=<f> loads the selected slot through the browser
//   OVERLAY_SELFTEST_PAD=<f>    a virtual gamepad ("velkor self-test pad",
//                               the only pad accepted, player 1) holds
//                               Select+R at that frame and Select+R3 60
//                               frames later; inside each overlay it moves
//                               and closes it with B; the verdict comes 120
//                               frames after the start
//   INGAME_LAUNCHER_SELFTEST=<f> opens the in-game launcher at that frame
//                               (games with the in-game launcher); a return
//                               that applied the settings live requests a
//                               screenshot
//   INGAME_LAUNCHER_SELFTEST_RESTART  every return with play takes the
//                               restart path (the reason "the self-test");
//                               both switches are removed from the
//                               environment the restarted program gets
//
// Frame numbers are the loop's frame counter before the frame runs (0 before
// the first), in any base (0x..., 0...); negative values switch them off.
// The capture switches (SCREENSHOT*, PRESENT_LOG, OVERLAY_DUMP, REWIND_DUMP)
// live with the presentation (host/host_present.cpp).
#pragma once
#include <cstdint>

#include "host/host_state.h"

// At start, after config.ini was read.
void HostSelfTestStart(HostState& host);
// Before each emulated frame with the loop's frame counter.
void HostSelfTestFrame(HostState& host, uint32_t frame_counter);
// Every pass of an overlay loop, before its events are read.
void HostSelfTestOverlayPump(bool rewind, uint32_t pump);
