// Host commands, hotkeys and pad gestures.
//
// [SECTION] Commands
// [SECTION] Pad gestures
#include "host/host_commands.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

#include "host/host_audio.h"
#include "host/game_descriptor.h"
#include "host/host_present.h"
#include "host/key_map.h"
#include "host/opengl.h"
#include "host/snes_osd.h"
#include "host/snes_savestate_menu.h"
#include "host/vyx_config.h"
#include "runtime/common_rtl.h"
#include "runtime/save_ram.h"
#include "runtime/snapshot.h"
#include "base/host_services.h"

// ===========================================================================
// [SECTION] Commands
// ===========================================================================

const uint8_t kKbdRemap[12] = {4, 5, 6, 7, 2, 3, 8, 0, 9, 1, 10, 11};

void HostStepVolume(HostState& host, int delta) {
  int volume = g_config.volume + delta;
  // Steps stop at the ends: 98 plus 5 gives 100.
  volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  g_config.volume = volume;
  host.volume_changed = 1;
  HostAudioSetVolume(volume);
  snes_osd_note_volume(volume);
}

void HostSetFullscreen(HostState& host, bool on) {
  if (on) host.win_flags |= SDL_WINDOW_FULLSCREEN;
  else host.win_flags &= ~uint32_t(SDL_WINDOW_FULLSCREEN);
  // The flag is recorded even when there is no window. ToggleFullscreen reads the current state
  // from win_flags, not from the window.
  if (host.window) SDL_SetWindowFullscreen(host.window, on);
  host.cursor = on ? 0 : 1;
  if (host.cursor) SDL_ShowCursor();
  else SDL_HideCursor();
}

// Slots are numbered for the player as the save-state browser shows them:
// slot 0 (saves/save0.sav) is "Slot 1".
bool HostLoadSlot(HostState& host, int slot) {
  const bool ok = RtlSaveLoad(2, slot);
  if (ok) {
    snes_osd_push_slot_loaded(slot + 1);
  } else {
    const char* why = RtlSnapshotLoadError();
    // The reason is matched by its exact text, so a changed wording in the runtime would turn the
    // empty-slot message into the general failure one.
    if (!strcmp(why, "nothing saved there")) {
      snes_osd_push_slot_empty(slot + 1);
    } else {
      char text[128];
      snprintf(text, sizeof text, "Slot %d did not load: %s", slot + 1, *why ? why : "see the terminal");
      snes_osd_say(text, 4000);
    }
  }
  // Runs after a failed load as well as after a good one.
  HostRestoreEpilogue(host);
  return ok;
}

bool HostSaveSlot(int slot) {
  const bool ok = RtlSaveLoad(1, slot);
  if (ok) {
    snes_savestate_menu_slot_saved(slot);
    snes_osd_push_slot_saved(slot + 1);
  } else {
    char path[256], text[320];
    if (RtlSaveSlotPath(slot, path, sizeof path)) snprintf(text, sizeof text, "Slot %d not saved: cannot write %s", slot + 1, path);
    else snprintf(text, sizeof text, "Slot %d not saved", slot + 1);
    snes_osd_say(text, 4000);
  }
  return ok;
}

namespace {

// The hotkey's change is not in config.ini yet: it is written on exit.
void ToggleFullscreen(HostState& host) {
  const bool on = !(host.win_flags & SDL_WINDOW_FULLSCREEN);
  HostSetFullscreen(host, on);
  host.fullscreen_changed = 1;
  g_config.fullscreen = on ? 1 : 0;
}

}  // namespace

// Splits the command number by range, and the checks rely on the enum order: player buttons, then
// load slots, save slots, and the single commands from kCmdFullscreen up. Moving a command across
// these bounds changes how it is handled.
void HandleCommand(HostState& host, uint32_t command, bool pressed) {
  if (command == 0 || command >= uint32_t(kCmdCount)) return;
  if (command < uint32_t(kCmdLoadFirst)) {
    const bool p2 = command >= uint32_t(kCmdP2First);
    // Player 2 uses the same remap, 12 bits higher: the third key of player 2 has index 2, which
    // maps to 6, so it drives bit 18.
    const uint32_t bit = 1u << (kKbdRemap[command - (p2 ? kCmdP2First : kCmdP1First)] + (p2 ? 12 : 0));
    if (pressed) host.input.input_state |= bit;
    else host.input.input_state &= ~bit;
    return;
  }
  if (command == uint32_t(kCmdTurbo)) {
    host.turbo = pressed ? 1 : 0;
    return;
  }
  // Buttons and turbo above need the release to end; the commands below act on the press alone.
  if (!pressed) return;
  if (command < uint32_t(kCmdSaveFirst)) {
    HostLoadSlot(host, int(command - kCmdLoadFirst));
    return;
  }
  if (command < uint32_t(kCmdFullscreen)) {
    HostSaveSlot(int(command - kCmdSaveFirst));
    return;
  }
  switch (command) {
    case kCmdFullscreen: ToggleFullscreen(host); break;
    case kCmdReset:
      host_report_breadcrumb("console reset");
      RtlReset(1);
      HostRestoreEpilogue(host);
      snes_osd_push("Console reset", 2000);
      break;
    case kCmdPause:
    case kCmdPauseDimmed:
      host.paused = !host.paused;
      // Either pause key resumes a paused game, and resuming clears the dimming. It is set only
      // when this press pauses through kCmdPauseDimmed.
      host.pause_dimmed = host.paused && command == uint32_t(kCmdPauseDimmed);
      break;
    case kCmdWindowBigger: ChangeWindowScale(host, 1); break;
    case kCmdWindowSmaller: ChangeWindowScale(host, -1); break;
    case kCmdDisplayPerf: snes_osd_toggle_fps(); break;
    case kCmdToggleRenderer: HostToggleRenderer(host); break;
    case kCmdToggleWidescreen:
      printf("Widescreen is a per-title presentation setting; see the launcher's Mods page.\n");
      snes_osd_push(host.game && host.game->widescreen ? "Widescreen: see the launcher's Mods page"
                                                       : "No widescreen picture for this game",
                    3000);
      break;
    case kCmdVolumeUp: HostStepVolume(host, 5); break;
    case kCmdVolumeDown: HostStepVolume(host, -5); break;
    case kCmdSaveStateMenu: host.savestate_menu_hotkey = 1; break;
    case kCmdRewind: host.rewind_hotkey = 1; break;
    case kCmdScreenshot: ScreenshotCommand(); break;
    case kCmdOpenLauncher:
      if (host.game && host.game->ingame_launcher) host.open_launcher_hotkey = 1;
      break;
    default: break;
  }
}

// Return and Space share a code; 0 means the key has no part in rewinding.
int RewindKeyDown(uint32_t key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_SPACE: return 1;
    case SDLK_ESCAPE: return 2;
    case SDLK_RIGHT: return 3;
    case SDLK_LEFT: return 4;
    default: return 0;
  }
}

// ===========================================================================
// [SECTION] Pad gestures
// ===========================================================================

namespace {

struct GestureName {
  // Kept in lower case, because the token is lowered before the comparison. Two names may share a
  // bit, as select and back do.
  const char* name;
  uint16_t bit;
};
// The SNES buttons by name, InputWord bit positions.
constexpr GestureName kNames[] = {
    {"b", 1 << 0},     {"y", 1 << 1},    {"select", 1 << 2}, {"back", 1 << 2}, {"start", 1 << 3},
    {"up", 1 << 4},    {"down", 1 << 5}, {"left", 1 << 6},   {"right", 1 << 7}, {"a", 1 << 8},
    {"x", 1 << 9},     {"l", 1 << 10},   {"r", 1 << 11},
};

void LowerAscii(char* s) {
  for (; *s; s++)
    if (*s >= 'A' && *s <= 'Z') *s = char(*s - 'A' + 'a');
}

}  // namespace

// Splits on spaces and plus signs in any mix. SNES buttons go to gesture->buttons, while l3 and r3
// go to *pad_buttons as bits 7 and 8, since the name table has no bit for them. Returns the number
// of names read, 0 for null or empty text, and -1 when a name is unknown. For example, "Select +
// R3" gives buttons 4, pad_buttons 256 and the result 2.
int PadGestureParse(const char* text, PadGesture* gesture, uint32_t* pad_buttons, const char* name,
                    const char* key_name) {
  // Both masks are cleared first, so a second parse into the same gesture keeps nothing of a
  // failed one.
  gesture->buttons = 0;
  *pad_buttons = 0;
  if (!text || !*text) return 0;
  int count = 0;
  bool bad = false;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '+') p++;
    if (!*p) break;
    char token[24];
    size_t n = 0;
    while (*p && *p != ' ' && *p != '+') {
      // Characters past 23 are dropped but still consumed, so an overlong name stays one token.
      if (n < sizeof(token) - 1) token[n++] = *p;
      p++;
    }
    token[n] = 0;
    LowerAscii(token);
    if (!strcmp(token, "r3")) {
      *pad_buttons |= 1u << 8;
      count++;
      continue;
    }
    if (!strcmp(token, "l3")) {
      *pad_buttons |= 1u << 7;
      count++;
      continue;
    }
    bool found = false;
    for (const GestureName& g : kNames) {
      if (!strcmp(token, g.name)) {
        gesture->buttons |= g.bit;
        found = true;
        break;
      }
    }
    if (found) {
      count++;
    } else {
      fprintf(stderr, "[%s] unknown button \"%s\" in [Controller] %s\n", name, token, key_name);
      bad = true;
    }
  }
  return bad ? -1 : count;
}

// Null or empty text takes the default, and so does text that does not parse to at least two
// buttons. default_text must be non-null and itself a usable gesture, because the result of
// parsing it as the fallback is not checked.
void PadGestureConfigure(PadGesture* gesture, const char* configured, const char* default_text, const char* name,
                         const char* key_name) {
  *gesture = PadGesture{};
  char text[64];
  snprintf(text, sizeof(text), "%s", configured && *configured ? configured : default_text);
  LowerAscii(text);
  if (!strcmp(text, "none")) {
    fprintf(stderr, "[%s] pad gesture disabled ([Controller] %s = none)\n", name, key_name);
    // configured stays 0 here, so PadGestureFired returns false for this gesture.
    return;
  }
  uint32_t pad = 0;
  int n = PadGestureParse(text, gesture, &pad, name, key_name);
  // Below 2 covers an unknown name (-1), blank text (0) and a single button (1).
  if (n < 2) {
    char fallback[64];
    snprintf(fallback, sizeof(fallback), "%s", default_text);
    LowerAscii(fallback);
    fprintf(stderr, "[%s] \"%s\" is not a usable gesture; using %s\n", name, text, fallback);
    PadGestureParse(fallback, gesture, &pad, name, key_name);
  }
  gesture->pad_buttons = pad;
  gesture->configured = 1;
}

// Fires once per hold: true on the first call that finds the whole set down, then false until one
// of its buttons is released and the set is completed again.
bool PadGestureFired(PadGesture* gesture, uint32_t held_buttons, uint32_t held_pad_buttons) {
  if (!gesture->configured) return false;
  // Extra held buttons do not prevent a match, since only the gesture's own bits are compared.
  const bool complete = (held_buttons & gesture->buttons) == gesture->buttons &&
                        (held_pad_buttons & gesture->pad_buttons) == gesture->pad_buttons;
  if (!complete) {
    gesture->latched = 0;
    return false;
  }
  if (gesture->latched) return false;
  gesture->latched = 1;
  return true;
}
