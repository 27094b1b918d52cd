// Binding capture in the front-end loop (binds/capture.h).
//
// [SECTION] Helpers
// [SECTION] Keys
// [SECTION] Mouse and pads
// [SECTION] Dispatch
#include "launcher/binds/capture.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keycode.h>

#include <bit>
#include <cstring>

#include "launcher/binds/launcher_binds.h"
#include "launcher/model/launcher_model.h"

bool s_pad_nav_armed = false;

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {

constexpr int kAxisThreshold = 19999;
constexpr int kFirstDpadButton = SDL_GAMEPAD_BUTTON_DPAD_UP;  // 11..14: up, down, left, right

int Player(const LauncherModel* m) { return m->config_player < 0 ? 0 : m->config_player > 7 ? 7 : m->config_player; }

bool ProfileIs(const LauncherModel* m, const char* id) {
  return m->profile && m->profile->id && std::strcmp(m->profile->id, id) == 0;
}

bool TwoKeySlots(const LauncherModel* m) { return m->profile && m->profile->bind_slots > 1; }

// The pad the player's capture listens to: its known instance, else the
// connected pad with its chosen GUID; 0 when none is known.
uint32_t PlayerPad(const LauncherModel* m, const LauncherGamepadInfo* pads, int count) {
  const int p = Player(m);
  if (m->pad_instance[p] != 0) return uint32_t(m->pad_instance[p]);
  if (m->settings.player_source[p] != 2 || !m->settings.pad_guid[p][0]) return 0;
  for (int i = 0; pads && i < count; ++i)
    if (std::strcmp(pads[i].guid, m->settings.pad_guid[p]) == 0) return pads[i].instance_id;
  return 0;
}

// After a stored binding: the next map-all entry, else the end of the capture.
void Advance(LauncherModel* m) {
  if (m->capture_map_all)
    launcher_model_map_all_advance(m);
  else
    launcher_model_cancel_capture(m);
}

void BindPad(LauncherModel* m, int kind, int number, int direction) {
  launcher_binds_set_pad_button(m, Player(m) + 1, m->capture_index, kind, number, direction);
  Advance(m);
}

// A player key capture's store: the armed slot on two-slot profiles.
void StoreKey(LauncherModel* m, int code) {
  if (m->capture_assist)
    launcher_model_set_captured_key(m, code);
  else if (TwoKeySlots(m))
    launcher_binds_set_button_slot(m, Player(m) + 1, m->capture_index, m->capture_alt, code);
  else
    launcher_binds_set_button(m, Player(m) + 1, m->capture_index, code);
  Advance(m);
}

//-----------------------------------------------------------------------------
// [SECTION] Keys
//-----------------------------------------------------------------------------

// Backspace: the armed binding becomes unbound.
void ClearArmed(LauncherModel* m) {
  if (m->capture_camera) {
    launcher_binds_set_camera(m, m->capture_camera_index, 0);
    launcher_model_cancel_camera_capture(m);
  } else if (m->hk_capture_armed) {
    launcher_binds_set_hotkey(m, m->hk_capture_index, 0, 0);
    launcher_model_cancel_hk_capture(m);
  } else if (m->capture_active && m->capture_pad) {
    if (m->capture_assist) {
      launcher_model_set_captured_pad(m, 0);
      Advance(m);
    } else {
      BindPad(m, 0, 0, 0);
    }
  } else if (m->capture_active) {
    StoreKey(m, 0);
  }
}

void KeyDown(LauncherModel* m, const SDL_KeyboardEvent& k) {
  if (k.key == SDLK_ESCAPE) {
    launcher_model_cancel_capture(m);
    launcher_model_cancel_hk_capture(m);
    launcher_model_cancel_camera_capture(m);
    return;
  }
  if (k.key == SDLK_BACKSPACE) {
    if (!k.repeat) ClearArmed(m);
    return;
  }
  if (m->capture_camera) {
    launcher_binds_set_camera(m, m->capture_camera_index, int(k.scancode));
    launcher_model_cancel_camera_capture(m);
    return;
  }
  if (m->hk_capture_armed) {
    if (k.scancode >= SDL_SCANCODE_LCTRL && k.scancode <= SDL_SCANCODE_RGUI) return;  // modifiers wait
    launcher_binds_set_hotkey(m, m->hk_capture_index, int(k.key), int(k.mod));
    launcher_model_cancel_hk_capture(m);
    return;
  }
  if (!m->capture_active || m->capture_pad) return;
  if (k.repeat && m->capture_map_all) return;
  StoreKey(m, int(k.scancode));
}

//-----------------------------------------------------------------------------
// [SECTION] Mouse and pads
//-----------------------------------------------------------------------------

void MouseDown(LauncherModel* m, const SDL_MouseButtonEvent& b) {
  if (!TwoKeySlots(m) || !m->capture_mouse || m->capture_assist || b.button < 1 || b.button > 5) return;
  launcher_binds_set_button_slot(m, Player(m) + 1, m->capture_index, m->capture_alt, 512 + int(b.button));
  Advance(m);
}

// An assist binding from a pad: a chord of held buttons, a single button, or
// a stick direction.
void AssistPad(LauncherModel* m, const SDL_Event& e) {
  int code = 0;
  if (e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
    const int button = e.gbutton.button;
    if (button < 0 || button >= 32) return;
    const uint32_t chord = launcher_input_gamepad_button_mask(e.gbutton.which) | (1u << button);
    if (std::popcount(chord) > 1)
      code = int(1000u + chord);
    else if (button == SDL_GAMEPAD_BUTTON_BACK)
      return;  // select alone only starts a chord
    else
      code = launcher_model_assist_pad_button_capture_binding(m, m->capture_index, button);
  } else if (e.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
    const int v = e.gaxis.value;
    if (v >= -kAxisThreshold && v <= kAxisThreshold) return;
    code = (int(e.gaxis.axis) + 50) * 2 + (v > 0 ? 1 : 0);
  } else {
    return;
  }
  launcher_model_set_captured_pad(m, code);
  launcher_model_cancel_capture(m);
}

// A player's pad binding, from the player's pad (any pad when none is known,
// except on "psx" and "n64").
void PlayerPadEvent(LauncherModel* m, const SDL_Event& e, const LauncherGamepadInfo* pads, int count) {
  uint32_t which = 0;
  if (e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || e.type == SDL_EVENT_GAMEPAD_BUTTON_UP)
    which = e.gbutton.which;
  else if (e.type == SDL_EVENT_GAMEPAD_AXIS_MOTION)
    which = e.gaxis.which;
  else
    return;
  const bool psx = ProfileIs(m, "psx");
  const uint32_t source = PlayerPad(m, pads, count);
  if (source == 0 ? psx || ProfileIs(m, "n64") : which != source) return;
  if (m->capture_release_wait) {
    if (launcher_input_gamepad_at_rest(which)) m->capture_release_wait = 0;
    return;
  }
  const int index = m->capture_index;
  const bool direction_entry = index >= 0 && index <= 3;
  if (e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
    const int button = e.gbutton.button;
    if (psx) {
      const bool dpad = button >= kFirstDpadButton && button <= kFirstDpadButton + 3;
      if (direction_entry ? button != index + kFirstDpadButton : dpad) return;
    }
    BindPad(m, 1, button, 0);
  } else if (e.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
    const int v = e.gaxis.value;
    const int axis = e.gaxis.axis;
    if (v >= -kAxisThreshold && v <= kAxisThreshold) return;
    const bool trigger = axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    if (psx && !(index >= 16 && index <= 23) && !trigger) return;
    BindPad(m, 2, axis, v > 0 ? 1 : -1);
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Dispatch
//-----------------------------------------------------------------------------

bool launcher_capture_armed(const LauncherModel* m) {
  return m && (m->capture_active || m->hk_capture_armed || m->capture_camera);
}

bool launcher_capture_event(LauncherModel* m, const SDL_Event& e, const LauncherGamepadInfo* pads, int pad_count) {
  if (!m) return true;
  if (!m->capture_active && !m->hk_capture_armed) {
    if (!m->capture_camera) {
      if (e.type == SDL_EVENT_JOYSTICK_BUTTON_DOWN || e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) s_pad_nav_armed = true;
      return true;
    }
    if (e.type == SDL_EVENT_KEY_DOWN) KeyDown(m, e.key);
    return false;
  }
  if (e.type == SDL_EVENT_KEY_DOWN) {
    // Escape that cancels a button capture also reaches Dear ImGui, so that
    // a page walking several captures (the controller page's auto map) sees
    // it and stops instead of arming the next one.
    const bool passes = e.key.key == SDLK_ESCAPE && m->capture_active;
    KeyDown(m, e.key);
    return passes;
  }
  if (!m->capture_active || m->capture_camera) return false;
  if (!m->capture_pad) {
    if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN) MouseDown(m, e.button);
  } else if (m->capture_assist) {
    AssistPad(m, e);
  } else {
    PlayerPadEvent(m, e, pads, pad_count);
  }
  return false;
}

void launcher_capture_poll(LauncherModel* m, const LauncherGamepadInfo* pads, int pad_count) {
  if (!m || !m->capture_active || !m->capture_pad || m->capture_assist) return;
  const uint32_t source = PlayerPad(m, pads, pad_count);
  if (m->capture_release_wait) {
    if (!launcher_input_gamepad_at_rest(source)) return;
    m->capture_release_wait = 0;
  }
  const int index = m->capture_index;
  if (!ProfileIs(m, "psx") || index < 0 || index > 3) return;
  if (launcher_input_gamepad_button_mask(source) & (1u << (index + kFirstDpadButton)))
    BindPad(m, 1, index + kFirstDpadButton, 0);
}
