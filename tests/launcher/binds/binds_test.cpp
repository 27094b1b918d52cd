// The binding back end of the SNES profile: keyboard keys in keybinds.ini,
// pad orders in config.ini [GamepadMap], hotkeys in [KeyMap], controller
// profiles in [Controller.<GUID>], and the per-frame hydrate step.
#include <gtest/gtest.h>

#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_scancode.h>

#include <sstream>
#include <string>
#include <vector>

#include "launcher/binds/stores.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/platform/launcher_input.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

// std::getline drops the newline, so a text with a final line break and one without give the same
// list.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines that differ between two texts of the same line count.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  // Lines are compared by position, and only the new text of a changed line is returned. When the
  // counts differ the result is a single message with both counts, so a failed comparison prints
  // what happened.
  const auto a = SplitLines(before), b = SplitLines(after);
  std::vector<std::string> changed;
  if (a.size() != b.size()) return {"(line count " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + ")"};
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) changed.push_back(b[i]);
  return changed;
}

class SnesBinds : public testing::Test {
 protected:
  void SetUp() override {
    // The key store is reached by player number alone, without a model, so its bindings outlast a
    // test. Resetting both players keeps a key bound in one test out of the next.
    holvek_keybinds_reset_player(1);
    holvek_keybinds_reset_player(2);
  }
  // An empty text writes no config.ini at all, which GbaSharesTheKeyboardPath relies on. What the
  // load prints is captured and dropped. Google Test allows one stdout capture at a time, so this
  // must not be called while another capture is open.
  void Load(const std::string& config_text) {
    if (!config_text.empty()) WriteFileText(config_, config_text);
    testing::internal::CaptureStdout();
    launcher_binds_load(m.get(), config_.c_str(), keybinds_.c_str());
    testing::internal::GetCapturedStdout();
  }
  // Declared before the two paths because members are initialised in declaration order and both
  // paths are built from it.
  TempDir temp_;
  std::string config_ = temp_ / "config.ini";
  std::string keybinds_ = temp_ / "keybinds.ini";
  std::unique_ptr<LauncherModel> m = MakeModel("snes");
};

TEST_F(SnesBinds, LoadGivesKeyAndPadLabels) {
  // The two given entries replace the first two defaults and the other ten stay. The trailing
  // remark has to be cut off, or the second label would not be a plain "B".
  Load("[GamepadMap]\nControls = A, B # two only\nControlsP2 = X\n");
  EXPECT_STREQ(m->key_labels[0][0], "Up");
  EXPECT_STREQ(m->key_labels[0][4], "X");  // A
  EXPECT_STREQ(m->key_labels[0][11], "Right Shift");  // Select
  EXPECT_STREQ(m->pad_labels[0][0], "A");  // Up from the list
  EXPECT_STREQ(m->pad_labels[0][1], "B");  // Down from the list
  EXPECT_STREQ(m->pad_labels[0][2], "D-Pad Left");  // the rest from the defaults
  EXPECT_STREQ(m->pad_labels[0][8], "L1");  // L: "Lb"
  EXPECT_STREQ(m->pad_labels[0][11], "Back");  // Select
  EXPECT_STREQ(m->pad_labels[1][0], "X");  // ControlsP2 is not taken for Controls
  EXPECT_STREQ(m->hotkey_labels[0], "Alt+Return");
  // An empty label is not the same as "(unbound)", which the Hotkeys test expects for an explicit
  // none.
  EXPECT_STREQ(m->hotkey_labels[5], "");
  // The load also creates keybinds.ini when there is none, and the whole text must match the
  // golden file.
  EXPECT_EQ(ReadFileText(keybinds_),
            ReadFileText(std::string(CYCLOVANE_SOURCE_DIR) + "/tests/launcher/golden/keybinds_default.ini"));
}

TEST_F(SnesBinds, AKeyCaptureChangesOneLineOfKeybinds) {
  Load("");
  const std::string before = ReadFileText(keybinds_);
  // config_player counts from 0 while the launcher_binds calls count players from 1, so 1 here is
  // player 2 below and row 1 of the labels.
  m->config_player = 1;
  launcher_model_begin_capture(m.get(), 4);
  launcher_model_set_captured_key(m.get(), SDL_SCANCODE_K);
  testing::internal::CaptureStdout();
  // The model only records the captured scancode in its settings. This call passes it to the
  // store, which rewrites the file and the label; capture_index still names the row after the
  // capture has ended.
  launcher_binds_set_button(m.get(), 2, m->capture_index, m->settings.key_bindings[1][4]);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(ChangedLines(before, ReadFileText(keybinds_)), std::vector<std::string>{"a       = K"});
  EXPECT_STREQ(m->key_labels[1][4], "K");
  launcher_binds_set_button(m.get(), 3, 0, SDL_SCANCODE_J);  // players 1 and 2 only
  launcher_binds_set_button(m.get(), 1, 12, SDL_SCANCODE_J);
  EXPECT_EQ(ChangedLines(before, ReadFileText(keybinds_)).size(), 1u);
  testing::internal::CaptureStdout();
  // Mouse buttons share the number space of the keys, above SDL's scancodes: 514 is 512 + 2 and
  // reads "Mouse2".
  launcher_binds_set_button(m.get(), 1, 0, 514);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(m->key_labels[0][0], "Mouse2");
}

TEST_F(SnesBinds, APadCaptureChangesOneLineOfGamepadMap) {
  // The second Controls line, in the controller's section, and the Deadzone line are there to be
  // left alone: a capture may rewrite only the list in [GamepadMap].
  const std::string full = "[GamepadMap]\nDeadzone = 10\nControls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, B, "
                           "A, Y, X, Lb, Rb\n\n[Controller.abc]\nControls = A\n";
  Load(full);
  // The arguments after the row are kind (0 none, 1 button, 2 axis), number and direction. The
  // list has its own order, with Select and Start before the face buttons, so model row 4 (A) is
  // the seventh entry: B becomes Lb there.
  launcher_binds_set_pad_button(m.get(), 1, 4, 1, 9, 0);  // A <- left shoulder
  EXPECT_EQ(ChangedLines(full, ReadFileText(config_)),
            std::vector<std::string>{"Controls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, Lb, A, Y, X, Lb, Rb"});
  EXPECT_STREQ(m->pad_labels[0][4], "L1");

  const std::string before = ReadFileText(config_);
  // A trigger only travels in the positive direction, so a negative pull is refused and the file
  // stays as it was.
  launcher_binds_set_pad_button(m.get(), 1, 9, 2, 5, -1);  // right trigger pulled the wrong way
  launcher_binds_set_pad_button(m.get(), 1, 9, 1, 15, 0);  // no such button
  EXPECT_EQ(ReadFileText(config_), before);
  launcher_binds_set_pad_button(m.get(), 1, 9, 2, 5, 1);
  EXPECT_STREQ(m->pad_labels[0][9], "R2");
  // Kind 0 clears the row. Its place in the list is kept as an empty entry, since the position
  // alone tells which button an entry belongs to; R is the last, so the line ends in a comma and a
  // space.
  launcher_binds_set_pad_button(m.get(), 1, 9, 0, 0, 0);
  EXPECT_STREQ(m->pad_labels[0][9], "(unbound)");
  EXPECT_NE(ReadFileText(config_).find("Lb, A, Y, X, Lb, \n"), std::string::npos);

  // Without a list the first capture writes the whole list.
  launcher_binds_set_pad_button(m.get(), 2, 0, 1, 0, 0);
  EXPECT_NE(ReadFileText(config_).find("ControlsP2 = A, DpadDown, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, Rb\n"),
            std::string::npos);
}

TEST_F(SnesBinds, Hotkeys) {
  // Of two lines for the same hotkey the later one counts, and "none" is accepted in lower case
  // although "None" is what gets written.
  Load("[KeyMap]\nFullscreen = none\nPause = Shift+P\nPause = F3 # later\n");
  EXPECT_STREQ(m->hotkey_labels[0], "(unbound)");
  EXPECT_STREQ(m->hotkey_labels[2], "F3");
  // Left and right modifiers are merged, and the chord is written with Ctrl before Shift whatever
  // the order of the flags.
  launcher_binds_set_hotkey(m.get(), 0, SDLK_F, SDL_KMOD_LSHIFT | SDL_KMOD_RCTRL);
  EXPECT_STREQ(m->hotkey_labels[0], "Ctrl+Shift+F");
  EXPECT_NE(ReadFileText(config_).find("Fullscreen = Ctrl+Shift+F\n"), std::string::npos);
  // Key 0 unbinds, and the modifier passed with it is dropped.
  launcher_binds_set_hotkey(m.get(), 1, 0, SDL_KMOD_LCTRL);
  EXPECT_STREQ(m->hotkey_labels[1], "(unbound)");
  EXPECT_NE(ReadFileText(config_).find("Reset = None\n"), std::string::npos);
  launcher_binds_set_hotkey(m.get(), 18, SDLK_F, 0);
}

// Binding a hotkey to a key a pad uses, or a pad button to a hotkey's key,
// is kept, with a warning that names the other use and what wins in play.
TEST_F(SnesBinds, KeysOfBothAHotkeyAndAPadButtonAreNamed) {
  Load("[KeyMap]\n");
  // Hotkeys are given as key codes and pad rows as scancodes, so finding a clash means matching
  // one kind against the other.
  launcher_binds_set_hotkey(m.get(), 4, SDLK_X, 0);  // Fast-forward on player 1's A
  EXPECT_STREQ(m->hotkey_labels[4], "X");
  EXPECT_STREQ(m->bind_warning, "X is also player 1's A button: in play X does Fast-forward only.");
  // The modifier does not avoid the clash, because a pad row holds a bare key that is also down
  // during Shift+X.
  launcher_binds_set_hotkey(m.get(), 9, SDLK_X, SDL_KMOD_LSHIFT);
  EXPECT_STREQ(m->bind_warning, "X is also player 1's A button: in play Shift+X does FPS readout only.");
  // A binding without a clash empties the warning left by the one before. F9 also stays on
  // Fast-forward for the next step.
  launcher_binds_set_hotkey(m.get(), 4, SDLK_F9, 0);
  EXPECT_STREQ(m->bind_warning, "") << "a key no pad uses";

  testing::internal::CaptureStdout();
  launcher_binds_set_button(m.get(), 1, 5, SDL_SCANCODE_F9);  // B on the new fast-forward key
  EXPECT_STREQ(m->bind_warning, "F9 is also the key of the Fast-forward hotkey: in play F9 does Fast-forward, not player 1's B.");
  launcher_binds_set_button(m.get(), 2, 5, SDL_SCANCODE_F3);  // a load slot's default key
  EXPECT_STREQ(m->bind_warning, "F3 is also the key of the Load slot 3 hotkey: in play F3 does Load slot 3, not "
                                "player 2's B.");
  launcher_binds_set_button(m.get(), 1, 5, SDL_SCANCODE_K);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(m->bind_warning, "");
  EXPECT_STREQ(m->key_labels[0][5], "K");
}

TEST_F(SnesBinds, ControllerProfiles) {
  Load("[GamepadMap]\nControls = A, B\n");
  strcpy(m->settings.pad_guid[0], "0300abcd");
  strcpy(m->pad_name[0], "Pad One");
  // Out of range on purpose: the save below writes it as 100.
  m->settings.player_deadzone[0] = 140;
  EXPECT_EQ(launcher_binds_snes_profile_exists(m.get(), 1), 0);
  launcher_binds_save_snes_gamepad(m.get(), 1);
  std::string text = ReadFileText(config_);
  // The profile gets all twelve entries, the two from the list and ten defaults, so it does not
  // depend on the defaults when applied later.
  EXPECT_NE(text.find("[Controller.0300abcd]\nControls = A, B, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, Rb\n"
                      "Deadzone = 100\nName = Pad One\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(launcher_binds_snes_profile_exists(m.get(), 1), 1);

  launcher_binds_rename_snes_gamepad(m.get(), 1, "Living room");
  EXPECT_STREQ(m->pad_name[0], "Living room");
  text = ReadFileText(config_);
  EXPECT_NE(text.find("Name = Living room\nNameCustom = 1\n"), std::string::npos) << text;

  // Applying: the list into [GamepadMap] (player 2 here), dead zone, name.
  strcpy(m->settings.pad_guid[1], "0300abcd");
  // Player 2 has the same GUID and so finds the profile saved by player 1. Its first entry, A,
  // lands on Up.
  launcher_binds_apply_snes_pad_profile(m.get(), 2);
  EXPECT_EQ(m->settings.player_deadzone[1], 100);
  EXPECT_STREQ(m->pad_name[1], "Living room");
  EXPECT_STREQ(m->pad_labels[1][0], "A");

  launcher_binds_delete_snes_gamepad(m.get(), 1);
  EXPECT_EQ(launcher_binds_snes_profile_exists(m.get(), 1), 0);
  text = ReadFileText(config_);
  // Deleting blanks the values but leaves the section in the file, so whether a profile exists
  // depends on its contents and not on its header.
  EXPECT_NE(text.find("[Controller.0300abcd]\nControls = \nDeadzone = \nName = \nNameCustom = 0\n"), std::string::npos)
      << text;
  launcher_binds_apply_snes_pad_profile(m.get(), 1);
  EXPECT_EQ(m->settings.player_deadzone[0], 10);  // no Deadzone: 10

  auto psx = MakeModel("psx");
  strcpy(psx->settings.pad_guid[0], "0300abcd");
  EXPECT_EQ(launcher_binds_snes_profile_exists(psx.get(), 1), 0);
}

TEST_F(SnesBinds, HydrateGivesOnePadToPlayerOneOnly) {
  Load("[Controller.0300beef]\nName = Named Pad\n");
  // Both players are set to a controller and neither has a GUID yet, with a single pad to hand
  // out.
  m->settings.player_source[0] = 2;
  m->settings.player_source[1] = 2;
  LauncherGamepadInfo pads[1] = {};
  pads[0].instance_id = 7;
  strcpy(pads[0].name, "Real Pad");
  strcpy(pads[0].guid, "0300beef");
  launcher_binds_hydrate_snes_pad_names(m.get(), pads, 1);
  EXPECT_STREQ(m->settings.pad_guid[0], "0300beef");
  EXPECT_STREQ(m->pad_name[0], "Named Pad");  // the profile's name wins
  EXPECT_STREQ(m->settings.pad_guid[1], "");
  EXPECT_EQ(m->settings.player_deadzone[0], 10);

  // Here player 2 already holds the GUID of the pad and is matched by it. No profile has this
  // GUID, so the pad's own name is shown.
  auto bare = MakeModel("snes");
  bare->settings.player_source[1] = 2;
  strcpy(bare->settings.pad_guid[1], "0300cafe");
  strcpy(pads[0].guid, "0300cafe");
  launcher_binds_hydrate_snes_pad_names(bare.get(), pads, 1);
  EXPECT_STREQ(bare->pad_name[1], "Real Pad");
  EXPECT_EQ(bare->pad_instance[1], 7);
}

TEST_F(SnesBinds, GbaSharesTheKeyboardPath) {
  // The model is replaced before the load, so that the load sees the gba profile.
  m = MakeModel("gba");
  Load("");
  EXPECT_STREQ(m->key_labels[0][6], "C");  // L
  EXPECT_STREQ(m->pad_labels[0][0], "");   // no pad labels
  testing::internal::CaptureStdout();
  launcher_binds_set_button(m.get(), 1, 9, SDL_SCANCODE_M);  // Select
  testing::internal::GetCapturedStdout();
  // The store numbers its buttons differently from the model: row 9 of the gba page is button 7
  // here.
  EXPECT_EQ(holvek_keybinds_get_button(1, 7), uint32_t(SDL_SCANCODE_M));
  launcher_binds_set_button(m.get(), 1, 10, SDL_SCANCODE_M);  // beyond gba's ten
  launcher_binds_set_pad_button(m.get(), 1, 0, 1, 0, 0);      // snes only
  // Load wrote no config.ini, so an empty read shows that the pad call did not create one.
  EXPECT_FALSE(ReadFileText(config_).size());
}

}  // namespace
