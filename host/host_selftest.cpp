// Diagnostic and self-test switches (host/host_selftest.h).
#include "host/host_selftest.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_commands.h"
#include "host/host_main.h"
#include "host/host_present.h"
#include "host/key_map.h"
#include "host/snes_savestate_menu.h"

namespace {

constexpr uint32_t kSelectR = 0x804, kPadX = 0x200, kPadA = 0x100;

// A frame switch: -1 when unset or negative.
long FrameSwitch(const char* name) {
  const char* v = HostGetenv(name);
  if (!v) return -1;
  const long long n = strtoll(v, nullptr, 0);
  return n < 0 ? -1 : long(n);
}

long s_volume_demo = -1, s_selftest = -1, s_loadat = -1;

void KeymapDump() {
  struct Command {
    const char* name;
    int cmd;
  };
  static const Command kCommands[] = {{"VolumeUp", kCmdVolumeUp},   {"VolumeDown", kCmdVolumeDown},
                                      {"SaveStateMenu", kCmdSaveStateMenu}, {"Rewind", kCmdRewind},
                                      {"Screenshot", kCmdScreenshot}, {"DisplayPerf", kCmdDisplayPerf},
                                      {"Pause", kCmdPause},         {"Reset", kCmdReset},
                                      {"OpenLauncher", kCmdOpenLauncher}};
  static const SDL_Keycode kKeys[] = {SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_F11, SDLK_F12, SDLK_F,    SDLK_P,
                                      SDLK_EQUALS,  SDLK_MINUS,    SDLK_F7,  SDLK_F8,  SDLK_R,    SDLK_L};
  static const struct {
    SDL_Keymod mod;
    const char* prefix;
  } kMods[] = {{SDL_KMOD_NONE, ""}, {SDL_KMOD_LSHIFT, "Shift+"}, {SDL_KMOD_LCTRL, "Ctrl+"}};
  for (const Command& c : kCommands) {
    char found[64] = "";
    for (SDL_Keycode key : kKeys)
      for (const auto& m : kMods)
        if (FindCmdForSdlKey(key, m.mod) == c.cmd) snprintf(found, sizeof found, "%s%s", m.prefix, SDL_GetKeyName(key));
    fprintf(stderr, "[keymap] %s = %s\n", c.name, found[0] ? found : "(unbound among the probed keys)");
  }
}

void BrowserSelfTest(long frame) {
  fprintf(stderr, "[overlay_selftest] opening save-state browser at frame %ld\n", frame);
  snes_savestate_menu_poll_open(kSelectR);
  if (!snes_savestate_menu_is_open()) {
    fprintf(stderr, "[overlay_selftest] FAILED: gesture did not open it\n");
    return;
  }
  for (int i = 0; i < 30; i++) PresentFrozenWithOverlay();
  uint64_t t = SDL_GetTicks();
  if (HostGetenv("OVERLAY_SELFTEST_SAVEONLY")) {
    fprintf(stderr, "[overlay_selftest] pad X (save) only\n");
    snes_savestate_menu_poll_nav(kPadX, t++);
    snes_savestate_menu_poll_nav(0, t++);
  } else if (HostGetenv("OVERLAY_SELFTEST_SAVELOAD")) {
    fprintf(stderr, "[overlay_selftest] pad X (save)...\n");
    snes_savestate_menu_poll_nav(kPadX, t++);
    snes_savestate_menu_poll_nav(0, t++);
    PresentFrozenWithOverlay();
    fprintf(stderr, "[overlay_selftest] pad A (load)...\n");
    snes_savestate_menu_poll_nav(kPadA, t++);
    snes_savestate_menu_poll_nav(0, t++);
    fprintf(stderr, "[overlay_selftest] after load, menu is %s\n", snes_savestate_menu_is_open() ? "open" : "closed");
  }
  snes_savestate_menu_close();
  fprintf(stderr, "[overlay_selftest] pumped 30 present passes, closed: %s\n",
          snes_savestate_menu_is_open() ? "STILL OPEN" : "ok");
  HostRestoreEpilogue();
}

void BrowserLoad(long frame) {
  fprintf(stderr, "[overlay_selftest] loading the state saved earlier, at frame %ld\n", frame);
  snes_savestate_menu_poll_open(kSelectR);
  if (snes_savestate_menu_is_open()) {
    const uint64_t t = SDL_GetTicks();
    snes_savestate_menu_poll_nav(kPadA, t);
    snes_savestate_menu_poll_nav(0, t + 1);
    snes_savestate_menu_close();
  }
  HostRestoreEpilogue();
  fprintf(stderr, "[overlay_selftest] load issued\n");
}

}  // namespace

void HostSelfTestStart() {
  s_volume_demo = FrameSwitch("VOLUME_DEMO");
  s_selftest = FrameSwitch("OVERLAY_SELFTEST");
  s_loadat = FrameSwitch("OVERLAY_SELFTEST_LOADAT");
  if (HostGetenv("KEYMAP_DUMP")) KeymapDump();
}

void HostSelfTestFrame(uint32_t frame_counter) {
  const long frame = long(frame_counter);
  if (frame == s_volume_demo) {
    s_volume_demo = -1;
    HostStepVolume(-5);
  }
  if (frame == s_selftest) {
    s_selftest = -1;
    BrowserSelfTest(frame);
  }
  if (frame == s_loadat) {
    s_loadat = -1;
    BrowserLoad(frame);
  }
}
