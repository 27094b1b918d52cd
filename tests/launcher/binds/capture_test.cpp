// Binding capture fed synthetic SDL events: what reaches Dear ImGui, what is
// stored (through the SNES stores' labels and files) and how the capture
// ends or advances.
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keycode.h>

#include <string>

#include "launcher/binds/stores.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/binds/capture.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

SDL_Event Key(SDL_Keycode key, SDL_Scancode scancode, SDL_Keymod mod = SDL_KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_EVENT_KEY_DOWN;
  e.key.key = key;
  e.key.scancode = scancode;
  e.key.mod = mod;
  e.key.repeat = repeat;
  e.key.down = true;
  return e;
}

SDL_Event PadButton(uint32_t pad, int button, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
  e.gbutton.which = pad;
  e.gbutton.button = Uint8(button);
  e.gbutton.down = down;
  return e;
}

SDL_Event PadAxis(uint32_t pad, int axis, int value) {
  SDL_Event e{};
  e.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  e.gaxis.which = pad;
  e.gaxis.axis = Uint8(axis);
  e.gaxis.value = Sint16(value);
  return e;
}

SDL_Event MouseDown(int button) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
  e.button.button = Uint8(button);
  e.button.down = true;
  return e;
}

const SDL_Event kEscape = Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
const SDL_Event kBackspace = Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);

// SNES button rows of the model: 4 is A, 6 is X.
constexpr int kA = 4, kX = 6;

class Capture : public testing::Test {
 protected:
  void SetUp() override {
    holvek_keybinds_reset_player(1);
    holvek_keybinds_reset_player(2);
    Use("snes");
    s_pad_nav_armed = false;
  }
  void Use(const char* profile) {
    m = MakeModel(profile);
    launcher_binds_load(m.get(), config_.c_str(), keybinds_.c_str());
  }
  bool Feed(const SDL_Event& e) { return launcher_capture_event(m.get(), e, nullptr, 0); }

  TempDir temp_;
  std::string config_ = temp_ / "config.ini";
  std::string keybinds_ = temp_ / "keybinds.ini";
  std::unique_ptr<LauncherModel> m;
};

TEST_F(Capture, WithoutCaptureEverythingGoesToImGuiAndPadsArmNavigation) {
  EXPECT_TRUE(Feed(kEscape));
  EXPECT_TRUE(Feed(MouseDown(1)));
  EXPECT_FALSE(s_pad_nav_armed);
  EXPECT_TRUE(Feed(PadButton(3, SDL_GAMEPAD_BUTTON_SOUTH)));
  EXPECT_TRUE(s_pad_nav_armed);
  s_pad_nav_armed = false;
  SDL_Event joy{};
  joy.type = SDL_EVENT_JOYSTICK_BUTTON_DOWN;
  EXPECT_TRUE(Feed(joy));
  EXPECT_TRUE(s_pad_nav_armed);
}

// Escape ends every kind of capture and stores nothing; only a button
// capture's Escape is handed on (so a page's auto map can stop), never a
// hotkey's or camera key's.
TEST_F(Capture, EscapeCancelsEveryCaptureAndReachesOnlyButtonPages) {
  const std::string key_before = m->key_labels[0][kA], pad_before = m->pad_labels[0][kA];
  const std::string hotkey_before = m->hotkey_labels[1];
  void (*arm[])(LauncherModel*) = {
      [](LauncherModel* m) { launcher_model_begin_capture(m, kA); },
      [](LauncherModel* m) { launcher_model_begin_pad_capture(m, kA); },
      [](LauncherModel* m) { launcher_model_begin_hk_capture(m, 1); },
      [](LauncherModel* m) { launcher_model_begin_camera_capture(m, 2); },
  };
  for (auto* a : arm) {
    a(m.get());
    ASSERT_TRUE(launcher_capture_armed(m.get()));
    const bool button_capture = m->capture_active && !m->capture_camera;
    EXPECT_EQ(Feed(kEscape), button_capture) << "only a cancelled button capture tells Dear ImGui";
    EXPECT_FALSE(launcher_capture_armed(m.get()));
  }
  EXPECT_EQ(m->key_labels[0][kA], key_before);
  EXPECT_EQ(m->pad_labels[0][kA], pad_before);
  EXPECT_EQ(m->hotkey_labels[1], hotkey_before);
  EXPECT_FALSE(s_pad_nav_armed);
}

TEST_F(Capture, KeyCaptureStoresTheScancodeForThePagesPlayer) {
  m->config_player = 1;
  launcher_model_begin_capture(m.get(), kA);
  EXPECT_FALSE(Feed(MouseDown(1)));  // one key slot: mouse buttons are ignored
  EXPECT_TRUE(m->capture_active);
  EXPECT_FALSE(Feed(Key(SDLK_Z, SDL_SCANCODE_Z)));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->key_labels[1][kA], "Z");
  EXPECT_EQ(holvek_keybinds_get_button(2, 0), uint32_t(SDL_SCANCODE_Z));  // A in keybinds.ini order
  EXPECT_STRNE(m->key_labels[0][kA], "Z");
}

// Backspace unbinds what is armed (a key repeat does not) and ends the
// capture.
TEST_F(Capture, BackspaceClearsTheArmedBinding) {
  launcher_model_begin_capture(m.get(), kA);
  EXPECT_FALSE(Feed(Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, SDL_KMOD_NONE, true)));
  EXPECT_TRUE(m->capture_active);
  EXPECT_STRNE(m->key_labels[0][kA], "(unbound)");
  EXPECT_FALSE(Feed(kBackspace));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->key_labels[0][kA], "(unbound)");
  EXPECT_EQ(holvek_keybinds_get_button(1, 0), 0u);

  launcher_model_begin_pad_capture(m.get(), kX);
  EXPECT_FALSE(Feed(kBackspace));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->pad_labels[0][kX], "(unbound)");

  launcher_model_begin_hk_capture(m.get(), 1);
  EXPECT_FALSE(Feed(kBackspace));
  EXPECT_FALSE(m->hk_capture_armed);
  EXPECT_STREQ(m->hotkey_labels[1], "(unbound)");
  EXPECT_NE(ReadFileText(config_).find("Reset = None"), std::string::npos) << ReadFileText(config_);
}

TEST_F(Capture, HotkeyWaitsThroughModifiersAndStoresTheChord) {
  launcher_model_begin_hk_capture(m.get(), 1);
  EXPECT_FALSE(Feed(Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, SDL_KMOD_LCTRL)));
  EXPECT_FALSE(Feed(Key(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, SDL_KMOD_RSHIFT)));
  EXPECT_FALSE(Feed(MouseDown(1)));
  EXPECT_FALSE(Feed(PadButton(3, SDL_GAMEPAD_BUTTON_SOUTH)));
  EXPECT_TRUE(m->hk_capture_armed);
  EXPECT_STREQ(m->hotkey_labels[1], "Ctrl+R");  // unchanged default
  EXPECT_FALSE(s_pad_nav_armed);

  EXPECT_FALSE(Feed(Key(SDLK_F5, SDL_SCANCODE_F5, SDL_KMOD_LCTRL)));
  EXPECT_FALSE(m->hk_capture_armed);
  EXPECT_STREQ(m->hotkey_labels[1], "Ctrl+F5");
  EXPECT_NE(ReadFileText(config_).find("Reset = Ctrl+F5"), std::string::npos) << ReadFileText(config_);
}

// A camera capture takes only keys; everything else is swallowed.
TEST_F(Capture, CameraCaptureTakesOnlyKeys) {
  launcher_model_begin_camera_capture(m.get(), 3);
  EXPECT_FALSE(Feed(MouseDown(1)));
  EXPECT_FALSE(Feed(PadButton(3, SDL_GAMEPAD_BUTTON_SOUTH)));
  EXPECT_TRUE(m->capture_camera);
  EXPECT_FALSE(Feed(Key(SDLK_Q, SDL_SCANCODE_Q)));
  EXPECT_FALSE(m->capture_camera);
}

// The await-release flag swallows the held pad's events until it is at rest
// (a pad the launcher has not opened counts as at rest); only a fresh press
// binds, and only from the player's own pad.
TEST_F(Capture, PadCaptureWaitsForReleaseAndListensToThePlayersPad) {
  m->pad_instance[0] = 7;
  launcher_model_begin_pad_capture(m.get(), kA);
  m->capture_release_wait = 1;
  EXPECT_FALSE(Feed(Key(SDLK_Z, SDL_SCANCODE_Z)));  // keys do nothing during a pad capture
  EXPECT_FALSE(Feed(PadButton(9, SDL_GAMEPAD_BUTTON_EAST, false)));  // another pad
  EXPECT_TRUE(m->capture_release_wait);
  EXPECT_FALSE(Feed(PadButton(7, SDL_GAMEPAD_BUTTON_NORTH, false)));
  EXPECT_FALSE(m->capture_release_wait);
  EXPECT_TRUE(m->capture_active);
  EXPECT_STRNE(m->pad_labels[0][kA], "Y");

  EXPECT_FALSE(Feed(PadButton(9, SDL_GAMEPAD_BUTTON_NORTH)));
  EXPECT_TRUE(m->capture_active);
  EXPECT_FALSE(Feed(PadButton(7, SDL_GAMEPAD_BUTTON_NORTH)));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->pad_labels[0][kA], "Y");
}

TEST_F(Capture, PadCaptureFromAnyPadTakesButtonsAndFarTriggers) {
  launcher_model_begin_pad_capture(m.get(), kX);
  EXPECT_FALSE(Feed(PadAxis(4, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 19999)));  // not beyond the threshold
  EXPECT_TRUE(m->capture_active);
  EXPECT_FALSE(Feed(PadAxis(4, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 20000)));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->pad_labels[0][kX], "R2");
  EXPECT_NE(ReadFileText(config_).find("R2"), std::string::npos);

  // The known pad is found by the player's GUID among the connected pads.
  LauncherGamepadInfo pads[2] = {};
  pads[0].instance_id = 11;
  snprintf(pads[0].guid, sizeof pads[0].guid, "%s", "0300aaaa");
  pads[1].instance_id = 12;
  snprintf(pads[1].guid, sizeof pads[1].guid, "%s", "0300bbbb");
  m->settings.player_source[0] = 2;
  snprintf(m->settings.pad_guid[0], sizeof m->settings.pad_guid[0], "%s", "0300bbbb");
  launcher_model_begin_pad_capture(m.get(), kX);
  EXPECT_FALSE(launcher_capture_event(m.get(), PadButton(11, SDL_GAMEPAD_BUTTON_SOUTH), pads, 2));
  EXPECT_TRUE(m->capture_active);
  EXPECT_FALSE(launcher_capture_event(m.get(), PadButton(12, SDL_GAMEPAD_BUTTON_SOUTH), pads, 2));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->pad_labels[0][kX], "A");
}

// PlayStation direction entries take only their own d-pad button, other
// entries no d-pad button; sticks bind only to the stick entries 16..23,
// triggers anywhere; without a known pad nothing is taken.
TEST_F(Capture, PsxPadRules) {
  Use("psx");
  struct Case {
    int index;
    SDL_Event event;
    bool binds;
  } cases[] = {
      {0, PadButton(5, SDL_GAMEPAD_BUTTON_DPAD_DOWN), false},
      {0, PadButton(5, SDL_GAMEPAD_BUTTON_SOUTH), false},
      {0, PadButton(5, SDL_GAMEPAD_BUTTON_DPAD_UP), true},
      {3, PadButton(5, SDL_GAMEPAD_BUTTON_DPAD_RIGHT), true},
      {6, PadButton(5, SDL_GAMEPAD_BUTTON_DPAD_LEFT), false},
      {6, PadButton(5, SDL_GAMEPAD_BUTTON_SOUTH), true},
      {6, PadAxis(5, SDL_GAMEPAD_AXIS_LEFTX, -30000), false},
      {6, PadAxis(5, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 30000), true},
      {16, PadAxis(5, SDL_GAMEPAD_AXIS_LEFTY, -30000), true},
  };
  for (const Case& c : cases) {
    m->pad_instance[0] = 5;
    launcher_model_begin_pad_capture(m.get(), c.index);
    EXPECT_FALSE(Feed(c.event));
    EXPECT_EQ(!m->capture_active, c.binds) << "entry " << c.index << " event " << c.event.type;
    m->pad_instance[0] = 0;  // no known pad: nothing binds on psx
    launcher_model_begin_pad_capture(m.get(), c.index);
    Feed(c.event);
    EXPECT_TRUE(m->capture_active) << "entry " << c.index;
    launcher_model_cancel_capture(m.get());
  }
}

// Map-all walks the PlayStation order: each stored key moves to the next
// entry, a key repeat does not, Backspace clears and moves on, Escape ends
// the sequence.
TEST_F(Capture, MapAllAdvancesThroughTheOrder) {
  Use("psx");
  ASSERT_EQ(launcher_model_begin_map_all(m.get()), 1);
  EXPECT_FALSE(Feed(Key(SDLK_W, SDL_SCANCODE_W)));
  EXPECT_EQ(m->capture_map_all_step, 1);
  EXPECT_EQ(m->capture_index, kPsxGamepadBindOrder[1]);
  EXPECT_FALSE(Feed(Key(SDLK_W, SDL_SCANCODE_W, SDL_KMOD_NONE, true)));
  EXPECT_EQ(m->capture_map_all_step, 1);
  EXPECT_FALSE(Feed(kBackspace));
  EXPECT_EQ(m->capture_map_all_step, 2);
  EXPECT_EQ(m->capture_index, kPsxGamepadBindOrder[2]);
  EXPECT_TRUE(Feed(kEscape));
  EXPECT_FALSE(m->capture_active);
  EXPECT_FALSE(m->capture_map_all);

  // Outside map-all a repeat is a key like any other.
  Use("snes");
  launcher_model_begin_capture(m.get(), kA);
  EXPECT_FALSE(Feed(Key(SDLK_K, SDL_SCANCODE_K, SDL_KMOD_NONE, true)));
  EXPECT_FALSE(m->capture_active);
  EXPECT_STREQ(m->key_labels[0][kA], "K");
}

// Assist bindings from a pad: one button through the model's code, a stick
// direction as (axis + 50) * 2 + up, select alone keeps waiting.
TEST_F(Capture, AssistPadCodes) {
  m->host_bindings = 1;
  m->assist_binding_count = 2;
  launcher_model_begin_assist_capture(m.get(), 1, 1);
  EXPECT_FALSE(Feed(PadButton(2, SDL_GAMEPAD_BUTTON_BACK)));
  EXPECT_TRUE(m->capture_active);
  EXPECT_FALSE(Feed(PadButton(2, SDL_GAMEPAD_BUTTON_EAST)));
  EXPECT_FALSE(m->capture_active);
  EXPECT_EQ(m->settings.assist_pads[1], SDL_GAMEPAD_BUTTON_EAST + 1);

  launcher_model_begin_assist_capture(m.get(), 0, 1);
  EXPECT_FALSE(Feed(PadAxis(2, SDL_GAMEPAD_AXIS_LEFTY, -25000)));
  EXPECT_EQ(m->settings.assist_pads[0], (SDL_GAMEPAD_AXIS_LEFTY + 50) * 2);
  launcher_model_begin_assist_capture(m.get(), 0, 0);
  EXPECT_FALSE(Feed(Key(SDLK_J, SDL_SCANCODE_J)));
  EXPECT_EQ(m->settings.assist_keys[0], SDL_SCANCODE_J);
  EXPECT_FALSE(m->capture_active);
}

TEST_F(Capture, PollClearsTheReleaseWaitOfAnIdlePad) {
  m->pad_instance[0] = 7;
  launcher_model_begin_pad_capture(m.get(), kA);
  m->capture_release_wait = 1;
  launcher_capture_poll(m.get(), nullptr, 0);
  EXPECT_FALSE(m->capture_release_wait);
  EXPECT_TRUE(m->capture_active);
}

}  // namespace
