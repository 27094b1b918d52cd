// Diagnostic and self-test switches (host/host_selftest.h).
#include "host/host_selftest.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_commands.h"
#include "host/game_descriptor.h"
#include "host/host_present.h"
#include "host/key_map.h"
#include "host/host_input.h"
#include "host/snes_rewind.h"
#include "host/snes_savestate_menu.h"

namespace {

// Drives the overlays, the volume and the launcher from inside the normal loop at frames chosen by
// switches. HostSelfTestStart copies those frame numbers, and HostSelfTestFrame compares them with
// the loop's counter. The browser tests hand pad bits straight to the menu's poll functions, while
// the pad test presses buttons on a virtual SDL gamepad. That test is shared by two callers:
// PadFrame makes the opening gestures and gives the verdict, HostSelfTestOverlayPump plays the
// buttons inside an open overlay, and they meet in the phase and opened fields of s_test.pad.
constexpr uint32_t kSelectR = 0x804, kPadX = 0x200, kPadA = 0x100;

// ---- the virtual gamepad self-test
constexpr int kPadButtons = 15;
// The indexes follow the order of SDL_GamepadButton, so they can go straight to the virtual
// joystick.
constexpr int kBack = 4, kRightStick = 8, kRightShoulder = 10, kSouth = 0, kDpadDown = 12, kDpadLeft = 13;
struct PadTest {
  long start = -1;
  SDL_Joystick* joystick;
  int phase;  // 1 the browser, 2 rewind
  // Indexed by phase, so entry 0 stays unused.
  bool opened[3];
  // Set when the pad cannot be attached or an overlay does not close in time, and not cleared
  // until the next start.
  bool failed;
  bool done;
};

// The frames the switches name (-1: off) and the pad test, in one record.
struct SelfTest {
  long volume_demo = -1, selftest = -1, loadat = -1, launcher = -1;
  PadTest pad;
};
SelfTest s_test;

// Does nothing without an attached pad. SDL applies the new state at its next joystick update.
void PadButton(int button, bool down) {
  if (s_test.pad.joystick) SDL_SetJoystickVirtualButton(s_test.pad.joystick, button, down);
}
void PadReleaseAll() {
  for (int b = 0; b < kPadButtons; b++) PadButton(b, false);
}

void PadAttach(HostInput& input) {
  SDL_VirtualJoystickDesc desc;
  // Clears the description and fills in its version, so it has to come before the fields are set.
  SDL_INIT_INTERFACE(&desc);
  desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  desc.naxes = 6;
  desc.nbuttons = kPadButtons;
  desc.name = "velkor self-test pad";
  const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
  // An id of 0 means that attaching failed. The opened handle is kept, since the button calls need
  // it.
  s_test.pad.joystick = id ? SDL_OpenJoystick(id) : nullptr;
  if (s_test.pad.joystick) HostInputSetExclusiveDevice(input, int32_t(id));
  else s_test.pad.failed = true;
  fprintf(stderr, "[overlay_selftest_pad] virtual gamepad %s\n", s_test.pad.joystick ? "attached" : "FAILED to attach");
}

// The timetable of the pad test. With a start of 100, Select+R goes down at frame 100, Select+R3
// at 160, and the verdict comes at 220; every other frame until then releases all buttons.
void PadFrame(long frame) {
  if (s_test.pad.start < 0 || s_test.pad.done) return;
  const long p = s_test.pad.start;
  if (frame == p) {
    fprintf(stderr, "[overlay_selftest_pad] frame %ld: holding Select+R on the pad\n", frame);
    s_test.pad.phase = 1;
    PadButton(kBack, true);
    PadButton(kRightShoulder, true);
  } else if (frame == p + 60) {
    fprintf(stderr, "[overlay_selftest_pad] frame %ld: holding Select+R3 on the pad\n", frame);
    s_test.pad.phase = 2;
    PadButton(kBack, true);
    PadButton(kRightStick, true);
  } else if (frame == p + 120) {
    s_test.pad.done = true;
    // Opening is proved by the overlay pump having run in each phase; failed then tells whether an
    // overlay had to be closed by force.
    if (s_test.pad.opened[1] && s_test.pad.opened[2]) {
      fprintf(stderr, "[overlay_selftest_pad] %s\n",
              s_test.pad.failed ? "FAIL" : "ok: browser and rewind both opened and closed from the pad");
    } else {
      fprintf(stderr, "[overlay_selftest_pad] FAIL: %s never opened from the pad gesture\n",
              s_test.pad.opened[1] ? "rewind" : "the save-state browser");
      s_test.pad.failed = true;
      fprintf(stderr, "[overlay_selftest_pad] FAIL\n");
    }
  } else {
    // Ends a gesture one frame after it began, and also lets go of the closing button, which the
    // overlay pump leaves pressed.
    PadReleaseAll();
  }
}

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

// Opens the browser by its pad gesture, presents it 30 times, then saves or saves and loads if a
// switch asks for it. Save-only wins when both switches are set.
void BrowserSelfTest(HostState& host, long frame) {
  fprintf(stderr, "[overlay_selftest] opening save-state browser at frame %ld\n", frame);
  snes_savestate_menu_poll_open(kSelectR);
  if (!snes_savestate_menu_is_open()) {
    fprintf(stderr, "[overlay_selftest] FAILED: gesture did not open it\n");
    return;
  }
  for (int i = 0; i < 30; i++) PresentFrozenWithOverlay(host);
  uint64_t t = SDL_GetTicks();
  if (host.switches.overlay_selftest_saveonly) {
    fprintf(stderr, "[overlay_selftest] pad X (save) only\n");
    // Each press is followed by a poll with no buttons, and t++ gives each poll a later time than
    // the one before.
    snes_savestate_menu_poll_nav(kPadX, t++);
    snes_savestate_menu_poll_nav(0, t++);
  } else if (host.switches.overlay_selftest_saveload) {
    fprintf(stderr, "[overlay_selftest] pad X (save)...\n");
    snes_savestate_menu_poll_nav(kPadX, t++);
    snes_savestate_menu_poll_nav(0, t++);
    PresentFrozenWithOverlay(host);
    fprintf(stderr, "[overlay_selftest] pad A (load)...\n");
    snes_savestate_menu_poll_nav(kPadA, t++);
    snes_savestate_menu_poll_nav(0, t++);
    fprintf(stderr, "[overlay_selftest] after load, menu is %s\n", snes_savestate_menu_is_open() ? "open" : "closed");
  }
  snes_savestate_menu_close();
  fprintf(stderr, "[overlay_selftest] pumped 30 present passes, closed: %s\n",
          snes_savestate_menu_is_open() ? "STILL OPEN" : "ok");
  HostRestoreEpilogue(host);
}

// Loads without saving first, so the selected slot must already hold a state, for instance from an
// earlier OVERLAY_SELFTEST_SAVEONLY run.
void BrowserLoad(HostState& host, long frame) {
  fprintf(stderr, "[overlay_selftest] loading the state saved earlier, at frame %ld\n", frame);
  snes_savestate_menu_poll_open(kSelectR);
  if (snes_savestate_menu_is_open()) {
    const uint64_t t = SDL_GetTicks();
    snes_savestate_menu_poll_nav(kPadA, t);
    snes_savestate_menu_poll_nav(0, t + 1);
    snes_savestate_menu_close();
  }
  HostRestoreEpilogue(host);
  fprintf(stderr, "[overlay_selftest] load issued\n");
}

}  // namespace

void HostSelfTestStart(HostState& host) {
  const HostSwitches& sw = host.switches;
  s_test.volume_demo = sw.volume_demo;
  s_test.selftest = sw.overlay_selftest;
  s_test.loadat = sw.overlay_selftest_loadat;
  // Stays off for a game without the in-game launcher, whatever the switch says.
  s_test.launcher = host.game && host.game->ingame_launcher ? sw.ingame_launcher_selftest : -1;
  if (sw.keymap_dump) KeymapDump();
  s_test.pad = PadTest{};
  s_test.pad.start = sw.overlay_selftest_pad;
  // Attached only when the test is on, because the virtual pad then becomes the only accepted
  // device.
  if (s_test.pad.start >= 0) PadAttach(host.input);
}

// Plays one overlay session by pump number: the opening gesture is released at 2, a direction is
// held from 6 to 9, and the closing button goes down at 14. Down is used in the browser and left
// in rewind.
void HostSelfTestOverlayPump(bool rewind, uint32_t pump) {
  if (s_test.pad.start < 0 || s_test.pad.done || s_test.pad.phase == 0) return;
  switch (pump) {
    case 0: s_test.pad.opened[s_test.pad.phase] = true; break;
    case 2: PadReleaseAll(); break;
    case 6: PadButton(s_test.pad.phase == 1 ? kDpadDown : kDpadLeft, true); break;
    case 9: PadButton(s_test.pad.phase == 1 ? kDpadDown : kDpadLeft, false); break;
    case 14: PadButton(kSouth, true); break;
    // Still being here at pump 40 means that the button did not close the overlay. It is closed
    // directly, so the run can go on to its verdict.
    case 40:
      fprintf(stderr, "[overlay_selftest_pad] FAIL: %s did not close from the pad within 40 pumps\n",
              rewind ? "rewind" : "save-state browser");
      s_test.pad.failed = true;
      if (rewind) snes_rewind_close();
      else snes_savestate_menu_close();
      break;
    default: break;
  }
}

void HostSelfTestFrame(HostState& host, uint32_t frame_counter) {
  // Widened to a signed long, so no frame number can equal the -1 that marks a switch as off.
  const long frame = long(frame_counter);
  if (frame == s_test.volume_demo) {
    // Each entry is switched off before its action runs, so the action cannot start a second time
    // if the same frame number comes round again.
    s_test.volume_demo = -1;
    HostStepVolume(host, -5);
  }
  if (frame == s_test.selftest) {
    s_test.selftest = -1;
    BrowserSelfTest(host, frame);
  }
  if (frame == s_test.loadat) {
    s_test.loadat = -1;
    BrowserLoad(host, frame);
  }
  if (frame == s_test.launcher) {
    s_test.launcher = -1;
    fprintf(stderr, "[ingame_launcher_selftest] opening the launcher at frame %ld\n", frame);
    host.open_launcher_hotkey = 1;  // as from its hotkey
  }
  PadFrame(frame);
}
