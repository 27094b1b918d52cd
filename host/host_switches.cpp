// The host's diagnostic switches (host/host_switches.h).
#include "host/host_switches.h"

#include <cstdlib>

#include "host/host_state.h"

namespace {

// A frame number in any base; -1 when unset or negative.
long FrameOrOff(const char* name) {
  const char* v = HostGetenv(name);
  if (!v) return -1;
  // Base 0 lets the prefix choose: 0x10 is frame 16, 010 is frame 8. Text without digits parses as
  // 0, so it selects frame 0 rather than switching off.
  const long long n = strtoll(v, nullptr, 0);
  return n < 0 ? -1 : long(n);
}

// A frame number in any base, `fallback` when unset; a negative value gives
// `fallback` and sets *negative.
uint32_t FrameOr(const char* name, uint32_t fallback, bool* negative) {
  const char* v = HostGetenv(name);
  if (!v) return fallback;
  const long long n = strtoll(v, nullptr, 0);
  if (n < 0) {
    // The return value alone cannot tell a negative setting from an unset one, hence the flag.
    // Callers that treat both alike pass null.
    if (negative) *negative = true;
    return fallback;
  }
  return uint32_t(n);
}

bool NonzeroNumber(const char* name) {
  const char* v = HostGetenv(name);
  // Base 10 here, unlike the frame switches: 0x1 stops at the x and reads as 0, so it counts as
  // off, as does a word like yes; -1 counts as on.
  return v && strtol(v, nullptr, 10) != 0;
}

// The VELKOR_ name alone, empty counting as unset.
const char* OwnName(const char* full_name) {
  // Bypasses HostGetenv, so the game's prefixed name has no effect and the caller passes the whole
  // variable name.
  const char* v = getenv(full_name);
  return v && *v ? v : nullptr;
}

}  // namespace

// Descriptive text only: HostSwitchesRead does not consult this table. A new switch needs a field
// in HostSwitches, a read below and a row here.
const HostSwitchInfo kHostSwitchList[] = {
    {"RUN_FRAMES", "end the run after this many frames"},
    {"STATE_TRACE", "write a CSV line per frame: work RAM's CRC-32 and the CPU registers"},
    {"OSD_FPS", "a nonzero number shows the frame rate on screen"},
    {"NO_LAUNCHER", "any value: start without the launcher window (VELKOR_ name only)"},
    {"DEBUG_PORT", "a port 1-65535; anything else is reported and ignored (VELKOR_ name only)"},
    {"DUMP_DIR", "the folder input scripts' dump lines write to (VELKOR_ name only)"},
    {"SCREENSHOT", "write the presented picture as PPM to this path, once"},
    {"SCREENSHOT_FRAME", "...at the first presentation from this frame (default 1; negative: never)"},
    {"SCREENSHOT_DIR", "write every presentation as PPM into this folder, with presents.csv"},
    {"PRESENT_LOG", "write the presentations' CSV (frame, alpha, CRC-32, luma) to this path"},
    {"SCREENSHOT_FROM", "first frame the two above cover"},
    {"SCREENSHOT_TO", "last frame the two above cover"},
    {"OVERLAY_DUMP", "write the first save-state browser picture as PPM to this path"},
    {"REWIND_DUMP", "write the first rewind filmstrip picture as PPM to this path"},
    {"FRAME_TIMING", "profile the loop's stages and write one CSV row per presentation at exit"},
    {"HOST_PROFILE", "a nonzero number profiles the loop's stages (totals in the run report)"},
    {"HOST_PROFILE_START_FRAME", "the first frame profiled"},
    {"VOLUME_DEMO", "at this frame, step the volume down once"},
    {"OVERLAY_SELFTEST", "at this frame, open the save-state browser, present it 30 times, close it"},
    {"OVERLAY_SELFTEST_SAVEONLY", "the browser self-test saves a slot"},
    {"OVERLAY_SELFTEST_SAVELOAD", "the browser self-test saves a slot and loads it back"},
    {"OVERLAY_SELFTEST_LOADAT", "at this frame, load the slot through the browser"},
    {"OVERLAY_SELFTEST_PAD", "from this frame, drive both overlays from a virtual gamepad"},
    {"INGAME_LAUNCHER_SELFTEST", "at this frame, open the in-game launcher"},
    {"KEYMAP_DUMP", "print which key runs each command"},
    {"REWIND", "a value starting with 0 turns rewind off (VELKOR_ name only)"},
    {"REWIND_DEPTH", "snapshots rewind keeps, 4-240 (VELKOR_ name only)"},
    {"REWIND_INTERVAL", "frames between rewind snapshots, 1-60 (VELKOR_ name only)"},
    {"RUNAHEAD", "frames run ahead, 0-4, over the settings' count (VELKOR_ name only)"},
    {"FRAMEDUMP_START", "first frame --framedump writes (VELKOR_ name only)"},
    {"FRAMEDUMP_END", "last frame --framedump writes (VELKOR_ name only)"},
    {"FRAMEDUMP_PIXELS", "1: --framedump also writes the presented picture (VELKOR_ name only)"},
    {"FRAMEDUMP_VIDEO", "1, with FRAMEDUMP_PIXELS: also the PPU's memories and registers (VELKOR_ name only)"},
};
// The header declares the array without a bound, so its size can be taken only here, where the
// rows are visible.
const int kHostSwitchCount = int(sizeof(kHostSwitchList) / sizeof(kHostSwitchList[0]));

// Fills a local record and copies it out in one step at the end. The text fields point straight at
// the strings getenv returned, so they stay usable only while those environment variables are left
// unchanged.
void HostSwitchesRead(HostSwitches* out) {
  HostSwitches s{};  // every field without an initialiser starts at zero
  // Decimal only: 0x10 reads as 0, which means no frame limit.
  if (const char* n = HostGetenv("RUN_FRAMES")) s.run_frames = uint32_t(strtoul(n, nullptr, 10));
  s.state_trace = HostGetenv("STATE_TRACE");
  s.osd_fps = NonzeroNumber("OSD_FPS");
  // Presence decides, not the value: even 0 skips the launcher.
  s.no_launcher = OwnName("VELKOR_NO_LAUNCHER") != nullptr;
  s.debug_port = OwnName("VELKOR_DEBUG_PORT");
  // Plain getenv keeps a variable that is set but empty as a non-null empty string, which OwnName
  // would turn into null.
  s.dump_dir = getenv("VELKOR_DUMP_DIR");

  s.screenshot = HostGetenv("SCREENSHOT");
  bool never = false;
  s.screenshot_frame = FrameOr("SCREENSHOT_FRAME", 1, &never);
  // With SCREENSHOT_FRAME=-1, FrameOr still returns the fallback 1, so dropping the path is what
  // stops the capture. This has to follow the read of SCREENSHOT above.
  if (never) s.screenshot = nullptr;
  s.screenshot_dir = HostGetenv("SCREENSHOT_DIR");
  s.present_log = HostGetenv("PRESENT_LOG");
  // A negative bound just falls back, so the default range 0 to 0xFFFFFFFF covers every frame
  // number.
  s.screenshot_from = FrameOr("SCREENSHOT_FROM", 0, nullptr);
  s.screenshot_to = FrameOr("SCREENSHOT_TO", 0xFFFFFFFFu, nullptr);
  s.overlay_dump = HostGetenv("OVERLAY_DUMP");
  s.rewind_dump = HostGetenv("REWIND_DUMP");

  s.frame_timing = HostGetenv("FRAME_TIMING");
  s.host_profile = NonzeroNumber("HOST_PROFILE");
  if (const char* v = HostGetenv("HOST_PROFILE_START_FRAME")) {
    const long n = strtol(v, nullptr, 10);
    // Zero, negative or non-numeric text leaves the field at 0, its unset value.
    if (n > 0) s.host_profile_start_frame = uint32_t(n);
  }

  // Frame 0 is a valid choice for these five, so off has to be -1: a value of 0 means the first
  // frame, not disabled.
  s.volume_demo = FrameOrOff("VOLUME_DEMO");
  s.overlay_selftest = FrameOrOff("OVERLAY_SELFTEST");
  s.overlay_selftest_loadat = FrameOrOff("OVERLAY_SELFTEST_LOADAT");
  s.overlay_selftest_pad = FrameOrOff("OVERLAY_SELFTEST_PAD");
  s.ingame_launcher_selftest = FrameOrOff("INGAME_LAUNCHER_SELFTEST");
  // These three flags also go by presence, so a value of 0 turns them on.
  s.overlay_selftest_saveonly = HostGetenv("OVERLAY_SELFTEST_SAVEONLY") != nullptr;
  s.overlay_selftest_saveload = HostGetenv("OVERLAY_SELFTEST_SAVELOAD") != nullptr;
  s.keymap_dump = HostGetenv("KEYMAP_DUMP") != nullptr;

  // Raw texts from here on: an empty value arrives as an empty string, not null, and no range is
  // checked here.
  s.rewind = getenv("VELKOR_REWIND");
  s.rewind_depth = getenv("VELKOR_REWIND_DEPTH");
  s.rewind_interval = getenv("VELKOR_REWIND_INTERVAL");
  s.runahead = getenv("VELKOR_RUNAHEAD");
  s.framedump_start = getenv("VELKOR_FRAMEDUMP_START");
  s.framedump_end = getenv("VELKOR_FRAMEDUMP_END");
  s.framedump_pixels = getenv("VELKOR_FRAMEDUMP_PIXELS");
  s.framedump_video = getenv("VELKOR_FRAMEDUMP_VIDEO");
  *out = s;
}
