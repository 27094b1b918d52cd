// Players' input sources and binding capture of the launcher model.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/launcher/model_fixture.h"

namespace {

// One capture state is carried through the whole test: begin arms an index, a set_captured call
// stores a code for it, and only cancel disarms it. Each block therefore starts from what the
// block before left armed, so the order of the calls matters.
TEST(LauncherModelInput, CaptureOnTheSnesProfile) {
  auto m = MakeModel();
  // This profile has 12 buttons, so 0 to 11 are valid and 12 is the first index refused.
  launcher_model_begin_capture(m.get(), 12);
  EXPECT_EQ(m->capture_active, 0);
  // Both rival capture flags are set by hand so that the checks below prove a button capture
  // clears them.
  m->capture_camera = 1;
  m->hk_capture_armed = 1;
  launcher_model_begin_capture(m.get(), 11);  // Select
  EXPECT_EQ(m->capture_active, 1);
  EXPECT_EQ(m->capture_index, 11);
  EXPECT_EQ(m->capture_pad, 0);
  EXPECT_EQ(m->capture_camera, 0);
  EXPECT_EQ(m->hk_capture_armed, 0);

  // The player changes after the capture was armed, yet the key lands in row 1: the row is picked
  // when a code is stored, not when the capture begins.
  m->config_player = 1;
  launcher_model_set_captured_pad(m.get(), 77);  // a pad code during a key capture
  EXPECT_EQ(m->settings.pad_bindings[1][11], 0);
  launcher_model_set_captured_key(m.get(), 225);
  EXPECT_EQ(m->settings.key_bindings[1][11], 225);
  EXPECT_EQ(m->capture_active, 1);  // stays armed until cancelled

  // With a valid index, an armed key capture is replaced: the target moves from 11 to 3 and only
  // pad codes are accepted from here on.
  EXPECT_EQ(launcher_model_begin_pad_capture(m.get(), 3), 1);
  launcher_model_set_captured_key(m.get(), 4);  // a key code during a pad capture
  EXPECT_EQ(m->settings.key_bindings[1][3], 0);
  launcher_model_set_captured_pad(m.get(), 1004);
  EXPECT_EQ(m->settings.pad_bindings[1][3], 1004);

  // An invalid index switches an armed capture to pad input, else fails.
  launcher_model_begin_capture(m.get(), 2);
  EXPECT_EQ(launcher_model_begin_pad_capture(m.get(), 40), 1);
  EXPECT_EQ(m->capture_pad, 1);
  EXPECT_EQ(m->capture_index, 2);
  launcher_model_cancel_capture(m.get());
  // The same call that returned 1 above now returns 0, because after the cancel there is no armed
  // capture whose index could be kept.
  EXPECT_EQ(launcher_model_begin_pad_capture(m.get(), 40), 0);
  launcher_model_set_captured_pad(m.get(), 9);
  EXPECT_EQ(m->settings.pad_bindings[1][2], 0);

  launcher_model_begin_capture_slot(m.get(), 5, 1);
  EXPECT_EQ(m->capture_alt, 1);
  // An alternate slot other than 0 or 1 is not refused. Slot 7 falls back to the primary slot,
  // replacing the 1 set just before.
  launcher_model_begin_capture_slot(m.get(), 5, 7);
  EXPECT_EQ(m->capture_alt, 0);
}

// The limit is checked twice, against the profile when a capture begins and against the player's
// current pad mode when a code is stored.
TEST(LauncherModelInput, ButtonLimitsFollowPadModes) {
  auto none = MakeModel(nullptr);
  EXPECT_EQ(launcher_model_active_button_count(none.get(), 0), 12);
  auto psx = MakeModel("psx");
  EXPECT_EQ(launcher_model_active_button_count(psx.get(), 0), 24);
  auto genesis = MakeModel("genesis");
  genesis->per_player_pad_modes = 1;
  genesis->settings.pad_mode[1] = 1;
  EXPECT_EQ(launcher_model_active_button_count(genesis.get(), 1), 8);
  EXPECT_EQ(launcher_model_active_button_count(genesis.get(), 6), 8);  // looked up as player 2
  genesis->config_player = 1;
  launcher_model_begin_capture(genesis.get(), 10);  // the profile's count allows it
  launcher_model_set_captured_key(genesis.get(), 30);
  EXPECT_EQ(genesis->settings.key_bindings[1][10], 0);  // but not the player's mode
  // The capture on index 10 is still armed, so widening the mode is enough for the same key to be
  // stored without beginning again.
  launcher_model_set_pad_mode(genesis.get(), 1, 2);
  launcher_model_set_captured_key(genesis.get(), 30);
  EXPECT_EQ(genesis->settings.key_bindings[1][10], 30);
  launcher_model_set_pad_mode(genesis.get(), 1, 3);  // not a table id
  EXPECT_EQ(genesis->settings.pad_mode[1], 2);
}

TEST(LauncherModelInput, MapAllRunsThePsxOrder) {
  auto snes = MakeModel();
  EXPECT_EQ(launcher_model_begin_map_all(snes.get()), 0);
  EXPECT_EQ(snes->capture_map_all, 0);

  auto m = MakeModel("psx");
  // Source 1 is the keyboard, which is why every step of the run below expects capture_pad to be
  // 0.
  m->settings.player_source[0] = 1;
  ASSERT_EQ(launcher_model_begin_map_all(m.get()), 1);
  std::vector<int> targets;
  // Storing a code does not move the run on. Each step needs its own advance call, and the advance
  // after the last target clears capture_map_all and ends the loop.
  while (m->capture_map_all) {
    EXPECT_EQ(m->capture_active, 1);
    EXPECT_EQ(m->capture_pad, 0);
    targets.push_back(m->capture_index);
    // Adding 100 to the index gives every target its own code, so the later check of index 23
    // expects 123 and would expose a code stored under the wrong button.
    launcher_model_set_captured_key(m.get(), 100 + m->capture_index);
    launcher_model_map_all_advance(m.get());
  }
  // The run visits all 24 indexes once, but not in numeric order. Comparing the whole list catches
  // a skipped, repeated or swapped target.
  const std::vector<int> order = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4, 20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};
  EXPECT_EQ(targets, order);
  EXPECT_EQ(m->capture_active, 0);
  EXPECT_EQ(m->capture_map_all_step, 0);
  EXPECT_EQ(m->settings.key_bindings[0][23], 123);
  launcher_model_map_all_advance(m.get());  // not running: nothing
  EXPECT_EQ(m->capture_active, 0);

  // A known gamepad is mapped from its pad.
  m->config_player = 1;
  launcher_model_set_source(m.get(), 1, 2, 0, "Pad", "030000005e040000");
  launcher_model_begin_map_all(m.get());
  EXPECT_EQ(m->capture_pad, 1);
  EXPECT_EQ(m->capture_map_all_pad, 1);
  // No code was stored for index 0, yet the run moves to index 1: advancing does not depend on a
  // binding having been made. The pad mode of the run carries over to the new step.
  launcher_model_map_all_advance(m.get());
  EXPECT_EQ(m->capture_index, 1);
  EXPECT_EQ(m->capture_pad, 1);
  launcher_model_cancel_capture(m.get());
  // Cancelling has to end the whole run, not just the current step, so all four flags are summed
  // and must be zero together.
  EXPECT_EQ(m->capture_map_all + m->capture_map_all_pad + m->capture_pad + m->capture_active, 0);
}

TEST(LauncherModelInput, AssistCapture) {
  auto m = MakeModel();
  m->assist_binding_count = 3;
  launcher_model_begin_assist_capture(m.get(), 1, 0);  // bindings not kept in the settings block
  EXPECT_EQ(m->capture_active, 0);
  m->host_bindings = 1;
  // With three assist bindings the valid indexes are 0 to 2, so 3 is refused even though the host
  // keeps the bindings.
  launcher_model_begin_assist_capture(m.get(), 3, 0);
  EXPECT_EQ(m->capture_active, 0);
  // An assist capture shares the set_captured calls with button captures, but the code must go to
  // assist_keys[2] and leave the player's button 2 untouched.
  launcher_model_begin_assist_capture(m.get(), 2, 0);
  launcher_model_set_captured_key(m.get(), 44);
  EXPECT_EQ(m->settings.assist_keys[2], 44);
  EXPECT_EQ(m->settings.key_bindings[0][2], 0);
  launcher_model_begin_assist_capture(m.get(), 0, 1);
  launcher_model_set_captured_pad(m.get(), 1008);
  EXPECT_EQ(m->settings.assist_pads[0], 1008);

  m->assist_pad_slot = 2;
  // The slot takes part in the code: button 3 gives 1008 when the pad passed in equals
  // assist_pad_slot, and 4 when it differs. A result of 0 stands for no binding, as for buttons 32
  // and -1.
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(m.get(), 2, 3), 1008);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(m.get(), 1, 3), 4);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(m.get(), 2, 32), 0);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(m.get(), 2, -1), 0);
  EXPECT_EQ(launcher_model_assist_pad_button_capture_binding(nullptr, 2, 3), 0);

  // Keys and pads get different ranges so that a mix-up would show: after the reset, key 2 goes
  // from 44 to 12 and pad 0 from 1008 to 20.
  for (int i = 0; i < 8; ++i) {
    m->default_assist_keys[i] = 10 + i;
    m->default_assist_pads[i] = 20 + i;
  }
  launcher_model_reset_assist_bindings(m.get());
  EXPECT_EQ(m->settings.assist_keys[2], 12);
  EXPECT_EQ(m->settings.assist_pads[0], 20);
}

// Button, hotkey and camera captures exclude one another. Beginning one with a valid index clears
// the one that was armed.
TEST(LauncherModelInput, HotkeyAndCameraCapturesExcludeButtonCapture) {
  auto m = MakeModel();
  launcher_model_begin_pad_capture(m.get(), 4);
  launcher_model_begin_hk_capture(m.get(), 18);
  EXPECT_EQ(m->hk_capture_armed, 0);
  launcher_model_begin_hk_capture(m.get(), 17);
  EXPECT_EQ(m->hk_capture_armed, 1);
  EXPECT_EQ(m->hk_capture_index, 17);
  EXPECT_EQ(m->capture_active, 0);
  launcher_model_begin_camera_capture(m.get(), 11);
  EXPECT_EQ(m->capture_camera, 1);
  EXPECT_EQ(m->hk_capture_armed, 0);
  // Index 12 is out of range, and the refused call leaves the earlier target 11 in place.
  launcher_model_begin_camera_capture(m.get(), 12);
  EXPECT_EQ(m->capture_camera_index, 11);
  launcher_model_cancel_camera_capture(m.get());
  EXPECT_EQ(m->capture_camera, 0);
  launcher_model_begin_hk_capture(m.get(), 0);
  launcher_model_cancel_hk_capture(m.get());
  EXPECT_EQ(m->hk_capture_armed, 0);
}

TEST(LauncherModelInput, SourcesAndTheirLabels) {
  auto m = MakeModel();
  m->per_player_pad_modes = 1;
  // The result is not the source that was set: in this test gamepad (2) returns 1, keyboard (1)
  // returns 2 and none returns 0.
  EXPECT_EQ(launcher_model_set_source(m.get(), 1, 2, 3, "8BitDo Pro", "guid-1"), 1);
  // The slot is stored one higher than the instance, 3 becoming 4, which leaves 0 free to mean no
  // gamepad.
  EXPECT_EQ(m->settings.gamepad_slot[1], 4);
  EXPECT_EQ(m->pad_instance[1], 3);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "8BitDo Pro");

  // Cycling from gamepad gives none and clears nothing else.
  launcher_model_cycle_player_src(m.get(), 1);
  EXPECT_EQ(m->settings.player_source[1], 0);
  EXPECT_STREQ(m->settings.pad_guid[1], "guid-1");
  EXPECT_STREQ(m->pad_name[1], "8BitDo Pro");
  // The label follows the current source, so it reads "None" although the pad's name is still
  // stored.
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "None");
  launcher_model_cycle_player_src(m.get(), 1);
  EXPECT_EQ(m->settings.player_source[1], 1);
  // With per-player pad modes on, cycling to the keyboard also moves the player to mode 2, the
  // only mode a keyboard player may hold.
  EXPECT_EQ(m->settings.pad_mode[1], 2);

  // Setting keyboard clears the gamepad.
  EXPECT_EQ(launcher_model_set_source(m.get(), 1, 1, 0, nullptr, nullptr), 2);
  EXPECT_STREQ(m->settings.pad_guid[1], "");
  EXPECT_STREQ(m->pad_name[1], "");
  EXPECT_EQ(m->settings.gamepad_slot[1], 0);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "Keyboard");
  EXPECT_EQ(launcher_model_set_source(m.get(), 1, -4, 0, nullptr, nullptr), 0);

  // A gamepad named "Gamepad" shows its GUID text; without one, "Gamepad".
  launcher_model_set_source(m.get(), 0, 9, 0, nullptr, "03000000de280000");
  // Source 9 is above the highest value and is clamped to 2, gamepad.
  EXPECT_EQ(m->settings.player_source[0], 2);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "03000000de280000");
  // The null GUID has to replace the one stored above, or the label would still show that text.
  launcher_model_set_source(m.get(), 0, 2, 0, "Gamepad", nullptr);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Gamepad");

  auto genesis = MakeModel("genesis");
  genesis->per_player_pad_modes = 1;
  EXPECT_EQ(launcher_model_set_source(genesis.get(), 0, 1, 0, nullptr, nullptr), 2);  // the table's count

  m->mouse_offered = 1;
  launcher_model_set_mouse_source(m.get(), 1);
  EXPECT_EQ(m->settings.player_source[0], 1);
  EXPECT_STREQ(m->settings.pad_guid[0], "");
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Keyboard + Mouse");
  // A negative player is looked up as player 0, so it gets the same label.
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), -3), "Keyboard + Mouse");
  // Only the first player's label mentions the mouse. Player 1 stays plain "Keyboard" even with
  // the mouse pointer on.
  m->settings.player_source[1] = 1;
  m->settings.mouse_pointer = 1;
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "Keyboard");
  // Turning the mouse off keeps the keyboard as the source instead of dropping the player to none.
  launcher_model_set_mouse_source(m.get(), 0);
  EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Keyboard");
}

TEST(LauncherModelInput, TuningClamps) {
  auto m = MakeModel();
  launcher_model_set_deadzone(m.get(), 9, 140);
  // Both arguments are clamped, player 9 to the last index 7 and 140 to 100.
  EXPECT_EQ(m->settings.player_deadzone[7], 100);
  launcher_model_deadzone_delta(m.get(), 0, -5);
  EXPECT_EQ(m->settings.player_deadzone[0], 0);
  launcher_model_deadzone_delta(m.get(), 0, INT32_MAX);
  EXPECT_EQ(m->settings.player_deadzone[0], 100);

  // Mouse sensitivity is held between 0.01 and 0.5, so 3.0 and -1.0 end on the two limits.
  launcher_model_set_mouse_sensitivity(m.get(), 3.0f);
  EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.5f);
  launcher_model_set_mouse_sensitivity(m.get(), -1.0f);
  EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.01f);
  // NaN compares false with every number, so plain limit checks could let it through. The setting
  // must still read 0.01.
  launcher_model_set_mouse_sensitivity(m.get(), NAN);
  EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.01f);
  launcher_model_set_gyro_sensitivity(m.get(), 2.0f);
  EXPECT_FLOAT_EQ(m->settings.gyro_sensitivity, 0.0f);  // gyro not offered
  m->motion_offered = 1;
  launcher_model_set_gyro_sensitivity(m.get(), 9.0f);
  EXPECT_FLOAT_EQ(m->settings.gyro_sensitivity, 4.0f);
  // Values below -1 are raised to -1, the lowest a mouse binding can hold.
  launcher_model_set_mouse_bind(m.get(), 2, -9);
  EXPECT_EQ(m->settings.mouse_binds[2], -1);
  launcher_model_set_mouse_bind(m.get(), 1, 5);
  EXPECT_EQ(m->settings.mouse_binds[1], 5);
  launcher_model_set_mouse_bind(m.get(), 3, 5);
  launcher_model_toggle_mouse_invert_x(m.get());
  launcher_model_toggle_mouse_invert_y(m.get());
  EXPECT_EQ(m->settings.mouse_invert_x + m->settings.mouse_invert_y, 2);

  m->per_player_pad_modes = 1;
  m->settings.player_source[0] = 1;
  launcher_model_set_pad_mode(m.get(), 0, 1);  // a keyboard player takes only mode 2
  EXPECT_EQ(m->settings.pad_mode[0], 0);
  m->settings.player_source[1] = 2;
  // Here mode 9 is clamped to 2, whereas the genesis profile above ignores an id that is not in
  // its table.
  launcher_model_set_pad_mode(m.get(), 5, 9);  // player 2, clamped mode
  EXPECT_EQ(m->settings.pad_mode[1], 2);
}

TEST(LauncherModelInput, SkipLauncherSwitchAndResets) {
  auto m = MakeModel();
  // Switching the launcher skip on only opens the confirmation. The setting changes in
  // skip_confirm, so cancelling leaves it at 0.
  launcher_model_request_skip_toggle(m.get());
  EXPECT_EQ(m->skip_confirm_open, 1);
  EXPECT_EQ(m->settings.SkipLauncher, 0);
  launcher_model_skip_cancel(m.get());
  EXPECT_EQ(m->skip_confirm_open, 0);
  launcher_model_request_skip_toggle(m.get());
  launcher_model_skip_confirm(m.get());
  EXPECT_EQ(m->settings.SkipLauncher, 1);
  EXPECT_EQ(m->skip_confirm_open, 0);
  // Switching it off again needs no confirmation and takes effect at once.
  launcher_model_request_skip_toggle(m.get());
  EXPECT_EQ(m->settings.SkipLauncher, 0);
  EXPECT_EQ(m->skip_confirm_open, 0);

  m->settings.key_bindings[1][0] = 5;
  m->defaults.key_bindings[1][0] = 26;
  // Index 23 lies beyond this profile's 12 buttons, so the later check shows that a reset also
  // restores entries the profile does not use.
  m->defaults.pad_bindings[1][23] = 1001;
  m->host_bindings = 1;
  launcher_model_reset_player_bindings(m.get(), 1);  // no defaults present
  EXPECT_EQ(m->settings.key_bindings[1][0], 5);
  m->defaults_present = 1;
  launcher_model_reset_player_bindings(m.get(), 1);
  EXPECT_EQ(m->settings.key_bindings[1][0], 26);
  EXPECT_EQ(m->settings.pad_bindings[1][23], 1001);

  // These calls have no result to check and pass by returning. The label lookup must give an empty
  // string rather than null, and set_source must give 0.
  launcher_model_request_skip_toggle(nullptr);
  launcher_model_skip_confirm(nullptr);
  launcher_model_begin_capture(nullptr, 0);
  launcher_model_set_captured_key(nullptr, 0);
  EXPECT_STREQ(launcher_model_player_src_label(nullptr, 0), "");
  EXPECT_EQ(launcher_model_set_source(nullptr, 0, 2, 0, "x", "y"), 0);
}

}  // namespace
