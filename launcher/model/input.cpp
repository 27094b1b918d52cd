// Players' input sources and binding capture of the launcher model
// (model/launcher_model.h).
//
// Capture states: idle; a button capture (key or pad, one target, maybe one
// step of a map-all sequence); an assist capture; a hotkey capture; a camera
// capture. A captured code is stored without ending the capture: the pages
// cancel it or move to the next map-all step.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Sources and tuning
// [SECTION] Skip-launcher switch
// [SECTION] Capture
// [SECTION] Resets
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {

// The settings are indexed with the result, so a wrong number reaches an existing player and not
// foreign memory: -1 becomes 0 and 12 becomes 7.
int Player(int player) { return Clamp(player, 0, 7); }

// When this is true, pad modes are ids from the profile's table, and the fixed pairing of keyboard
// with 2 and gamepad with 1 is not applied.
bool HasPadModeTable(const LauncherModel* m) {
  return m->profile && m->profile->pad_modes && m->profile->pad_mode_count > 0;
}

// The button limit of a player: its pad mode's button count in the profile's
// table, else the profile's count; at most 24, 12 without a profile.
int PlayerButtonLimit(const LauncherModel* m, int player) {
  if (!m->profile) return 12;
  if (HasPadModeTable(m)) {
    // Only the first two players have a mode of their own here, as in launcher_model_set_pad_mode;
    // players 2 to 7 are measured by the mode of player 1.
    const int mode = m->settings.pad_mode[Clamp(player, 0, 1)];
    for (int i = 0; i < m->profile->pad_mode_count; ++i)
      if (m->profile->pad_modes[i].id == mode) return Clamp(m->profile->pad_modes[i].button_count, 0, 24);
  }
  // Also reached when the stored mode is not in the table, so an unknown mode gives the profile's
  // limit and not zero.
  return ProfileButtonLimit(m);
}

// Forgets the pad's identity but leaves the player's source alone; setting that is up to the
// caller.
void ClearGamepad(LauncherModel* m, int p) {
  m->pad_instance[p] = 0;
  m->settings.gamepad_slot[p] = 0;
  m->pad_name[p][0] = '\0';
  m->settings.pad_guid[p][0] = '\0';
}

// After a source change: with per-player pad modes and no profile table a
// keyboard player takes mode 2 and a gamepad player mode 1. Returns the mode
// set, 0 when none, the table's count when the profile has a table.
int AdjustPadMode(LauncherModel* m, int p) {
  if (HasPadModeTable(m)) return m->profile->pad_mode_count;
  if (!m->per_player_pad_modes) return 0;
  const int source = m->settings.player_source[p];
  if (source == 1) return m->settings.pad_mode[p] = 2;
  if (source == 2) return m->settings.pad_mode[p] = 1;
  return 0;
}

// A gamepad without a GUID does not count, so map-all listens for keys in that case.
bool KnownGamepad(const LauncherModel* m, int p) {
  return m->settings.player_source[p] == 2 && m->settings.pad_guid[p][0];
}

int AssistCount(const LauncherModel* m) { return Clamp(m->assist_binding_count, 0, 8); }

// Arms a button capture for target `i` (checked by the caller).
void ArmButtonCapture(LauncherModel* m, int i, int slot, bool pad) {
  // Switches the other capture kinds off, so a code has one place to go. The map-all flags are
  // left alone on purpose: launcher_model_map_all_advance arms each step through here while the
  // sequence goes on. The assist flag is cleared, so an assist capture has to set it after this
  // call.
  m->capture_active = 1;
  m->capture_index = i;
  m->capture_alt = slot == 1 ? 1 : 0;
  m->capture_pad = pad ? 1 : 0;
  m->capture_mouse = 0;
  m->capture_camera = 0;
  m->capture_assist = 0;
  m->hk_capture_armed = 0;
}

// Uses the profile's limit, not that of the player's pad mode; the narrower limit is applied when
// the captured code is stored.
bool ValidTarget(const LauncherModel* m, int i) { return i >= 0 && i < ProfileButtonLimit(m); }

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Sources and tuning
//-----------------------------------------------------------------------------

int launcher_model_set_source(LauncherModel* m, int player, int kind, int instance, const char* label,
                              const char* guid) {
  if (!m) return 0;
  const int p = Player(player);
  // An unknown kind is pulled to the nearest one, so 5 selects a gamepad and -1 selects none.
  const int source = Clamp(kind, 0, 2);
  m->settings.player_source[p] = source;
  if (source == 2) {
    m->pad_instance[p] = instance;
    // Slots count from 1 because 0 means no slot: instance 0 is stored as slot 1. Negative
    // instances give 0, and INT_MAX is excluded because adding 1 to it would overflow.
    m->settings.gamepad_slot[p] = instance >= 0 && instance < INT_MAX ? instance + 1 : 0;
    CopyText(m->pad_name[p], label ? label : "Gamepad");
    CopyText(m->settings.pad_guid[p], guid);
  } else {
    ClearGamepad(m, p);
  }
  // Must follow the new source, which decides the mode.
  return AdjustPadMode(m, p);
}

void launcher_model_cycle_player_src(LauncherModel* m, int player) {
  if (!m) return;
  const int p = Player(player);
  // The remainder of a negative number is negative in C++, so a stored -1 is lifted to 2 before it
  // moves on to 0. Valid values go round as 0, 1, 2, 0. The pad's name and GUID are kept, so
  // cycling past the gamepad and back finds the same pad.
  int r = m->settings.player_source[p] % 3;
  if (r < 0) r += 3;
  m->settings.player_source[p] = (r + 1) % 3;
  AdjustPadMode(m, p);
}

void launcher_model_set_pad_mode(LauncherModel* m, int player, int mode) {
  if (!m || !m->per_player_pad_modes) return;
  const int p = Clamp(player, 0, 1);
  if (HasPadModeTable(m)) {
    // With a table only a listed id is taken; another one leaves the current mode in place and is
    // not rounded to a neighbour.
    for (int i = 0; i < m->profile->pad_mode_count; ++i) {
      if (m->profile->pad_modes[i].id == mode) {
        m->settings.pad_mode[p] = mode;
        return;
      }
    }
    return;
  }
  // A keyboard player can only have mode 2, so a request for another mode is ignored.
  if (m->settings.player_source[p] == 1) {
    if (mode == 2) m->settings.pad_mode[p] = 2;
    return;
  }
  // For the other sources an out-of-range mode is limited, so 0 becomes 1 and 7 becomes 2.
  m->settings.pad_mode[p] = Clamp(mode, 1, 2);
}

int launcher_model_active_button_count(const LauncherModel* m, int player) {
  return m ? PlayerButtonLimit(m, player) : 0;
}

void launcher_model_set_deadzone(LauncherModel* m, int player, int percent) {
  if (m) m->settings.player_deadzone[Player(player)] = Clamp(percent, 0, 100);
}

void launcher_model_deadzone_delta(LauncherModel* m, int player, int delta) {
  if (!m) return;
  int32_t& v = m->settings.player_deadzone[Player(player)];
  // Added in 64 bits, because a large delta could overflow an int before the limits apply. A value
  // of 95 with a delta of 10 ends at 100.
  const int64_t sum = int64_t(v) + delta;
  v = sum < 0 ? 0 : sum > 100 ? 100 : int32_t(sum);
}

void launcher_model_set_mouse_source(LauncherModel* m, int on) {
  if (!m || !m->mouse_offered) return;
  // The first player moves to the keyboard when the pointer is switched off too, and loses any
  // gamepad; the argument decides only whether the mouse takes part.
  m->settings.player_source[0] = 1;
  ClearGamepad(m, 0);
  // Repeats the keyboard rule of AdjustPadMode, since the source was written directly and not
  // through launcher_model_set_source.
  if (m->per_player_pad_modes && !HasPadModeTable(m)) m->settings.pad_mode[0] = 2;
  m->settings.mouse_pointer = on ? 1 : 0;
}

// A value that is not a number leaves the setting as it was.
void launcher_model_set_mouse_sensitivity(LauncherModel* m, float value) {
  if (!m || std::isnan(value)) return;
  // Infinite values are caught by the limits: positive infinity becomes 0.5. A NaN would pass both
  // comparisons and be stored, which is why it is turned away above.
  m->settings.mouse_sensitivity = value < 0.01f ? 0.01f : value > 0.5f ? 0.5f : value;
}

void launcher_model_toggle_mouse_invert_x(LauncherModel* m) {
  if (m) m->settings.mouse_invert_x = m->settings.mouse_invert_x ? 0 : 1;
}

void launcher_model_toggle_mouse_invert_y(LauncherModel* m) {
  if (m) m->settings.mouse_invert_y = m->settings.mouse_invert_y ? 0 : 1;
}

void launcher_model_set_mouse_bind(LauncherModel* m, int mouse_button, int pad_button) {
  if (!m || mouse_button < 0 || mouse_button > 2) return;
  // All negative targets are stored as -1, so later code has one value to test for.
  m->settings.mouse_binds[mouse_button] = pad_button < 0 ? -1 : pad_button;
}

void launcher_model_set_gyro_sensitivity(LauncherModel* m, float value) {
  if (!m || !m->motion_offered || std::isnan(value)) return;
  m->settings.gyro_sensitivity = value < 0.25f ? 0.25f : value > 4.0f ? 4.0f : value;
}

// The text may be the model's own buffer, so it changes with the next source change; copy it to
// keep it.
const char* launcher_model_player_src_label(const LauncherModel* m, int player) {
  if (!m) return "";
  const int p = Player(player);
  const int source = m->settings.player_source[p];
  if (source < 1) return "None";
  if (source == 1) {
    // Tests the number as passed, not the limited one; negative numbers count too, because they
    // stand for the first player.
    return m->mouse_offered && player <= 0 && m->settings.mouse_pointer ? "Keyboard + Mouse" : "Keyboard";
  }
  // "Gamepad" is the filler that launcher_model_set_source stores when it gets no label, so it is
  // passed over in favour of the GUID, which tells two pads apart.
  if (m->pad_name[p][0] && strcmp(m->pad_name[p], "Gamepad") != 0) return m->pad_name[p];
  if (m->settings.pad_guid[p][0]) return m->settings.pad_guid[p];
  return "Gamepad";
}

//-----------------------------------------------------------------------------
// [SECTION] Skip-launcher switch
//-----------------------------------------------------------------------------

void launcher_model_request_skip_toggle(LauncherModel* m) {
  if (!m) return;
  // Switching off takes effect at once. Switching on only opens the question, and the setting
  // changes in launcher_model_skip_confirm, so a cancelled question leaves it off.
  if (m->settings.SkipLauncher) {
    m->settings.SkipLauncher = 0;
  } else {
    m->skip_confirm_open = 1;
  }
}

void launcher_model_skip_confirm(LauncherModel* m) {
  if (!m) return;
  m->settings.SkipLauncher = 1;
  m->skip_confirm_open = 0;
}

void launcher_model_skip_cancel(LauncherModel* m) {
  if (m) m->skip_confirm_open = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Capture
//-----------------------------------------------------------------------------

void launcher_model_begin_capture(LauncherModel* m, int button) {
  if (m && ValidTarget(m, button)) ArmButtonCapture(m, button, 0, false);
}

void launcher_model_begin_capture_slot(LauncherModel* m, int button, int slot) {
  // Slot 1 marks the alternative binding; every other number counts as the main one.
  if (m && ValidTarget(m, button)) ArmButtonCapture(m, button, slot, false);
}

int launcher_model_begin_pad_capture(LauncherModel* m, int button) {
  if (!m) return 0;
  if (ValidTarget(m, button)) {
    ArmButtonCapture(m, button, 0, true);
    return 1;
  }
  // With an invalid button, a capture already running is switched from key to pad and keeps its
  // target. The result is 0 only when nothing ends up listening for a pad.
  if (!m->capture_active) return 0;
  m->capture_pad = 1;
  return 1;
}

int launcher_model_begin_map_all(LauncherModel* m) {
  if (!m || !ProfileIs(m, "psx")) return 0;
  const int p = Player(m->config_player);
  const bool pad = KnownGamepad(m, p);
  // The sequence starts at button 0; the order table is read from the next step on.
  ArmButtonCapture(m, 0, 0, pad);
  m->capture_map_all = 1;
  m->capture_map_all_step = 0;
  m->capture_map_all_pad = pad ? 1 : 0;
  return 1;
}

void launcher_model_map_all_advance(LauncherModel* m) {
  if (!m || !m->capture_map_all) return;
  const int step = m->capture_map_all_step + 1;
  // There are 24 steps, 0 to 23, so advancing from 23 ends the sequence and clears its flags. The
  // check stands before the table is indexed, so an out-of-range step never reaches it.
  if (step > 23 || step < 0) {
    m->capture_map_all = 0;
    m->capture_active = 0;
    m->capture_pad = 0;
    m->capture_map_all_pad = 0;
    m->capture_map_all_step = 0;
    return;
  }
  m->capture_map_all_step = step;
  const int target = kPsxGamepadBindOrder[step];
  // Asked again at every step, so a source changed in the middle of the sequence decides whether
  // the next step listens for a key or a pad.
  if (KnownGamepad(m, Player(m->config_player))) {
    launcher_model_begin_pad_capture(m, target);
    m->capture_map_all_pad = 1;
  } else {
    launcher_model_begin_capture(m, target);
    m->capture_map_all_pad = 0;
  }
}

void launcher_model_begin_assist_capture(LauncherModel* m, int action, int from_pad) {
  if (!m || !m->host_bindings || action < 0 || action >= AssistCount(m)) return;
  ArmButtonCapture(m, action, 0, from_pad != 0);
  // Must come after arming, which clears this flag; set earlier, the code would be stored as a
  // player's button.
  m->capture_assist = 1;
}

void launcher_model_set_captured_key(LauncherModel* m, int key_code) {
  // A key is ignored while a pad button is awaited, and launcher_model_set_captured_pad ignores
  // pads in the opposite case, so a stray press does not fill the wrong table.
  if (!m || !m->capture_active || m->capture_pad) return;
  const int i = m->capture_index;
  if (m->capture_assist) {
    if (i >= 0 && i < AssistCount(m)) m->settings.assist_keys[i] = key_code;
    return;
  }
  // The player is read when the code arrives, not when the capture was armed, so a change of the
  // configured player in between redirects the code.
  const int p = Player(m->config_player);
  // The limit here follows the player's pad mode and may be lower than the one checked at arming.
  // With 16 buttons in the profile and 14 in the mode, a code for button 15 is dropped.
  if (i >= 0 && i < PlayerButtonLimit(m, p)) m->settings.key_bindings[p][i] = key_code;
}

void launcher_model_set_captured_pad(LauncherModel* m, int code) {
  if (!m || !m->capture_active || !m->capture_pad) return;
  const int i = m->capture_index;
  if (m->capture_assist) {
    if (i >= 0 && i < AssistCount(m)) m->settings.assist_pads[i] = code;
    return;
  }
  const int p = Player(m->config_player);
  if (i >= 0 && i < PlayerButtonLimit(m, p)) m->settings.pad_bindings[p][i] = code;
}

// 1000 plus the button's bit for the assist pad slot (the bit of button 31
// wraps to the sign, as the stored code has always been 32 bits).
int launcher_model_assist_pad_button_capture_binding(const LauncherModel* m, int binding, int button) {
  if (!m || button < 0 || button >= 32) return 0;
  // For button 4 the assist pad slot gets 1000 + 16 = 1016 and other bindings get 5. The added 1
  // keeps button 0 apart from the 0 returned for invalid input.
  if (binding == m->assist_pad_slot) return static_cast<int>(1000u + (1u << button));
  return button + 1;
}

// Ends button, assist and map-all captures; codes already stored stay. Hotkey and camera captures
// have their own cancel calls.
void launcher_model_cancel_capture(LauncherModel* m) {
  if (!m) return;
  m->capture_active = 0;
  m->capture_assist = 0;
  m->capture_pad = 0;
  m->capture_map_all = 0;
  m->capture_map_all_pad = 0;
  m->capture_map_all_step = 0;
  m->capture_release_wait = 0;
}

void launcher_model_begin_hk_capture(LauncherModel* m, int index) {
  // An invalid index returns before anything is changed, so a capture that is already running goes
  // on.
  if (!m || index < 0 || index >= 18) return;
  m->capture_active = 0;
  m->capture_pad = 0;
  m->capture_camera = 0;
  m->hk_capture_armed = 1;
  m->hk_capture_index = index;
}

void launcher_model_cancel_hk_capture(LauncherModel* m) {
  if (m) m->hk_capture_armed = 0;
}

void launcher_model_begin_camera_capture(LauncherModel* m, int action) {
  if (!m || action < 0 || action >= 12) return;
  // Switches off the button and hotkey captures before arming, just as the hotkey capture does
  // with its rivals, so one kind of input is awaited at a time.
  m->capture_active = 0;
  m->capture_pad = 0;
  m->hk_capture_armed = 0;
  m->capture_camera = 1;
  m->capture_camera_index = action;
}

void launcher_model_cancel_camera_capture(LauncherModel* m) {
  if (m) m->capture_camera = 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Resets
//-----------------------------------------------------------------------------

void launcher_model_reset_player_bindings(LauncherModel* m, int player) {
  // Without the host's defaults the copy would overwrite the player's bindings with the zeros left
  // by the init, so nothing is done.
  if (!m || !m->host_bindings || !m->defaults_present) return;
  const int p = Player(player);
  // Replaces this player's codes only; the label texts are not touched here.
  memcpy(m->settings.key_bindings[p], m->defaults.key_bindings[p], sizeof m->settings.key_bindings[p]);
  memcpy(m->settings.pad_bindings[p], m->defaults.pad_bindings[p], sizeof m->settings.pad_bindings[p]);
}

void launcher_model_reset_assist_bindings(LauncherModel* m) {
  if (!m || !m->host_bindings) return;
  // The source is filled by launcher_model_init: the host's tables when both were given, else the
  // bindings as they were when the window opened.
  memcpy(m->settings.assist_keys, m->default_assist_keys, sizeof m->settings.assist_keys);
  memcpy(m->settings.assist_pads, m->default_assist_pads, sizeof m->settings.assist_pads);
}
