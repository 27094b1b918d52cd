// The binding dispatcher on the console profiles with stores of their own
// ("psx", "n64", "nes", "genesis", "gb", "gbc"): per profile, the shared and
// own operations against the lines they change in the files and the labels
// the model shows; the PlayStation controller hand-out of the front-end loop.
#include <gtest/gtest.h>

#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_scancode.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "launcher/binds/stores.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/platform/launcher_input.h"
#include "launcher/binds/pad_binds.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"

namespace {

// Lines of `after` that `before` does not have, and lines gone, each once
// per occurrence ("+line" / "-line"), in file order.
std::vector<std::string> Diff(const std::string& before, const std::string& after) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  std::vector<std::string> a = lines(before), b = lines(after), out;
  std::vector<bool> used(a.size());
  for (const std::string& line : b) {
    bool found = false;
    for (size_t i = 0; i < a.size() && !found; ++i)
      if (!used[i] && a[i] == line) used[i] = found = true;
    if (!found) out.push_back("+" + line);
  }
  for (size_t i = 0; i < a.size(); ++i)
    if (!used[i]) out.push_back("-" + a[i]);
  return out;
}

using Lines = std::vector<std::string>;

class ConsoleBinds : public testing::Test {
 protected:
  void Load(const char* profile, const char* bind_name) {
    m = MakeModel(profile);
    m->player_count = 8;
    bind_ = dir_ / bind_name;
    Reload();
  }
  void Reload() { launcher_binds_load(m.get(), (dir_ / "config.ini").c_str(), bind_.c_str()); }
  std::string Read(const char* name) { return ReadFileText(dir_ / name); }
  void Gamepad(int p, const char* guid, const char* name = "Gamepad") {
    launcher_model_set_source(m.get(), p, 2, 0, name, guid);
  }

  TempDir dir_;
  std::string bind_;
  std::unique_ptr<LauncherModel> m;
};

constexpr char kGuidA[] = "030000005e0400008e02000010010000";
constexpr char kGuidB[] = "0300000079000000110000001234abcd";

// ---------------------------------------------------------------- PlayStation
TEST_F(ConsoleBinds, PsxKeySlotsAndLabels) {
  Load("psx", "keybinds.ini");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "keybinds.ini"));
  EXPECT_STREQ(m->key_labels[0][6], "X");  // cross
  EXPECT_STREQ(m->key_alt_labels[0][6], "(unbound)");
  EXPECT_STREQ(m->pad_labels[0][6], "a");
  EXPECT_STREQ(m->key_labels[7][6], "(unbound)");  // players 6 to 8 have no keys
  EXPECT_STREQ(m->pad_labels[7][6], "a");

  // A slot 1 capture refreshes both slots of that player only.
  strcpy(m->key_labels[0][0], "stale");
  strcpy(m->key_alt_labels[0][23], "stale");
  strcpy(m->key_labels[1][0], "stale");
  std::string before = Read("keybinds.ini");
  launcher_binds_set_button_slot(m.get(), 1, 6, 1, SDL_SCANCODE_SPACE);
  EXPECT_EQ(Diff(before, Read("keybinds.ini")), (Lines{"+cross     = X, Space", "-cross     = X"}));
  EXPECT_STREQ(m->key_alt_labels[0][6], "Space");
  EXPECT_STREQ(m->key_labels[0][0], "Up");
  EXPECT_STREQ(m->key_alt_labels[0][23], "(unbound)");
  EXPECT_STREQ(m->key_labels[1][0], "stale");

  // Slot 0 through the shared operation; a player beyond the store's five
  // stores nothing and reads as unbound.
  before = Read("keybinds.ini");
  launcher_binds_set_button(m.get(), 2, 4, SDL_SCANCODE_Q);
  launcher_binds_set_button(m.get(), 6, 4, SDL_SCANCODE_Q);
  EXPECT_EQ(Diff(before, Read("keybinds.ini")), (Lines{"+triangle  = Q", "-triangle  = A"}));
  EXPECT_STREQ(m->key_labels[1][4], "Q");
  EXPECT_STREQ(m->key_labels[5][4], "(unbound)");

  // Out of range: nothing.
  before = Read("keybinds.ini");
  for (auto [player, button, slot] : {std::tuple{0, 0, 0}, {9, 0, 0}, {1, 24, 0}, {1, -1, 0}, {1, 0, 2}})
    launcher_binds_set_button_slot(m.get(), player, button, slot, SDL_SCANCODE_F5);
  EXPECT_EQ(Read("keybinds.ini"), before);

  // Keyboard reset of a player without a controller.
  launcher_binds_reset_player(m.get(), 2);
  EXPECT_STREQ(m->key_labels[1][4], "A");
  launcher_binds_save_psx_keyboard(m.get(), 1);
  EXPECT_NE(Read("keybinds.ini").find("\ncross     = X, Space\n"), std::string::npos);
}

// The load keeps its own copies of the paths: the caller's strings may go
// or change afterwards (the launcher's tests pass temporaries), and the
// later calls still reach the files named at the load.
TEST_F(ConsoleBinds, PathsGivenAtTheLoadOutliveTheCallersStrings) {
  std::filesystem::create_directories(dir_ / "a");
  std::string config = dir_ / "a/config.ini", bind = dir_ / "a/keybinds.ini";
  m = MakeModel("psx");
  launcher_binds_load(m.get(), config.c_str(), bind.c_str());
  hvk_psx_pad_binds_remember((dir_ / "a/input.ini").c_str(), kGuidA, "Pad", -1);
  const size_t folder = dir_.path().size() + 1;
  config[folder] = bind[folder] = 'b';  // now naming files in b/, which the load never saw
  EXPECT_EQ(launcher_binds_psx_known_count(), 1) << "input.ini beside the bind file of the load";
  launcher_binds_set_hotkey(m.get(), 0, SDLK_F2, 0);
  EXPECT_NE(Read("a/config.ini").find("F2"), std::string::npos) << Read("a/config.ini");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b"));
}

TEST_F(ConsoleBinds, PsxControllerProfiles) {
  Load("psx", "keybinds.ini");
  Gamepad(0, kGuidA, "Xbox Controller");
  m->settings.player_deadzone[0] = 140;
  launcher_binds_set_pad_button(m.get(), 1, 6, 2, 1, -1);  // cross <- left stick up
  EXPECT_STREQ(m->pad_labels[0][6], "lefty-");
  std::string ini = Read("input.ini");
  EXPECT_NE(ini.find("[mapping." + std::string(kGuidA) + "]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Xbox Controller"), std::string::npos) << ini;

  // Saving keeps the name and the dead zone clamped to 100.
  launcher_binds_save_psx_gamepad(m.get(), 1);
  EXPECT_EQ(hvk_psx_pad_binds_deadzone((dir_ / "input.ini").c_str(), kGuidA), 100);
  EXPECT_EQ(launcher_binds_psx_known_count(), 1);
  char guid[40], label[64];
  ASSERT_TRUE(launcher_binds_psx_known_at(0, guid, label));
  EXPECT_STREQ(guid, kGuidA);
  EXPECT_STREQ(label, "Xbox Controller");
  EXPECT_FALSE(launcher_binds_psx_name_is_custom(kGuidA));
  EXPECT_FALSE(launcher_binds_psx_name_is_custom(""));
  EXPECT_FALSE(launcher_binds_psx_name_is_custom(nullptr));

  launcher_binds_rename_psx_gamepad(m.get(), 1, "Left hand");
  EXPECT_STREQ(m->pad_name[0], "Left hand");
  EXPECT_TRUE(launcher_binds_psx_name_is_custom(kGuidA));

  // The profile applied: its name and dead zone, the player reloaded.
  strcpy(m->pad_name[0], "Gamepad");
  m->settings.player_deadzone[0] = 5;
  strcpy(m->pad_labels[0][6], "stale");
  launcher_binds_apply_psx_pad_profile(m.get(), 0);  // 0-based
  EXPECT_STREQ(m->pad_name[0], "Left hand");
  EXPECT_EQ(m->settings.player_deadzone[0], 100);
  EXPECT_STREQ(m->pad_labels[0][6], "lefty-");

  // Two players on one controller both show its bindings.
  Gamepad(4, kGuidA, "Left hand");
  launcher_binds_refresh(m.get());
  EXPECT_STREQ(m->pad_labels[4][6], "lefty-");
  launcher_binds_set_pad_button(m.get(), 1, 6, 1, 3, 0);
  EXPECT_STREQ(m->pad_labels[0][6], "y");
  EXPECT_STREQ(m->pad_labels[4][6], "y");

  // A reset with a controller resets its profile, not the keys.
  launcher_binds_set_button(m.get(), 1, 6, SDL_SCANCODE_K);
  launcher_binds_reset_player(m.get(), 1);
  EXPECT_STREQ(m->pad_labels[0][6], "a");
  EXPECT_STREQ(m->pad_labels[4][6], "a");
  EXPECT_STREQ(m->key_labels[0][6], "K");

  // Deleting moves every player on that controller to the keyboard.
  Gamepad(2, kGuidA, "Left hand");
  Gamepad(3, kGuidB);
  launcher_binds_delete_psx_gamepad(m.get(), 1);
  EXPECT_EQ(m->settings.player_source[0], 1);
  EXPECT_EQ(m->settings.player_source[2], 1);
  EXPECT_STREQ(m->settings.pad_guid[2], "");
  EXPECT_EQ(m->settings.player_source[3], 2);
  EXPECT_EQ(launcher_binds_psx_known_count(), 0);
}

TEST_F(ConsoleBinds, PsxControllerNamesFallBackOnTheGuid) {
  Load("psx", "keybinds.ini");
  const struct {
    const char* guid;
    const char* label;
  } cases[] = {
      {kGuidA, "Controller \xE2\x80\xA6" "10010000"},
      {"abc", "Controller abc"},
      {"abcdefgh", "Controller \xE2\x80\xA6" "abcdefgh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guid);
    Gamepad(0, c.guid, "Gamepad");
    launcher_binds_hydrate_psx_pad_names(m.get());
    EXPECT_STREQ(m->pad_name[0], c.label);
    strcpy(m->pad_name[0], "");
    launcher_binds_save_psx_gamepad(m.get(), 1);
    EXPECT_STREQ(m->pad_name[0], c.label);
  }
  // A usable name stays.
  Gamepad(1, kGuidB, "Arcade Stick");
  launcher_binds_hydrate_psx_pad_names(m.get());
  EXPECT_STREQ(m->pad_name[1], "Arcade Stick");
}

LauncherGamepadInfo Pad(uint32_t id, const char* name, const char* guid) {
  LauncherGamepadInfo pad{};
  pad.instance_id = id;
  snprintf(pad.name, sizeof pad.name, "%s", name);
  snprintf(pad.guid, sizeof pad.guid, "%s", guid);
  return pad;
}

TEST_F(ConsoleBinds, PsxPadSourcesFollowTheConnectedPads) {
  Load("psx", "keybinds.ini");
  m->player_count = 2;
  Gamepad(0, "");
  Gamepad(1, "");
  const LauncherGamepadInfo one[] = {Pad(7, "DualSense", kGuidA)};
  launcher_binds_sync_psx_pad_sources(m.get(), one, 1);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_STREQ(m->settings.pad_guid[p], kGuidA);
    EXPECT_EQ(m->pad_instance[p], 7);
    EXPECT_STREQ(m->pad_name[p], "DualSense");
  }
  // A name the pad gives that changes the player's is remembered in the
  // profile store.
  char name[64];
  hvk_psx_pad_binds_name((dir_ / "input.ini").c_str(), kGuidA, name, sizeof name);
  EXPECT_STREQ(name, "");
  strcpy(m->pad_name[0], "Gamepad");
  launcher_binds_sync_psx_pad_sources(m.get(), one, 1);
  EXPECT_STREQ(m->pad_name[0], "DualSense");
  hvk_psx_pad_binds_name((dir_ / "input.ini").c_str(), kGuidA, name, sizeof name);
  EXPECT_STREQ(name, "DualSense");

  // Unplugged: the instance goes, the name stays.
  launcher_binds_sync_psx_pad_sources(m.get(), nullptr, 0);
  EXPECT_EQ(m->pad_instance[0], 0);
  EXPECT_STREQ(m->pad_name[0], "DualSense");

  // Without pads a player without GUID takes a remembered controller no
  // other player holds.
  hvk_psx_pad_binds_remember((dir_ / "input.ini").c_str(), kGuidB, "", -1);
  Gamepad(1, "");
  launcher_binds_sync_psx_pad_sources(m.get(), nullptr, 0);
  EXPECT_STREQ(m->settings.pad_guid[1], kGuidB);
  EXPECT_STREQ(m->pad_name[1], "Controller \xE2\x80\xA6" "1234abcd");

  // A custom name wins over the pad's.
  launcher_binds_rename_psx_gamepad(m.get(), 1, "Mine");
  const LauncherGamepadInfo renamed[] = {Pad(9, "Wireless Controller", kGuidA)};
  launcher_binds_sync_psx_pad_sources(m.get(), renamed, 1);
  EXPECT_STREQ(m->pad_name[0], "Mine");
  EXPECT_EQ(m->pad_instance[0], 9);

  // Other profiles: nothing.
  auto snes = MakeModel("snes");
  snes->settings.player_source[0] = 2;
  launcher_binds_sync_psx_pad_sources(snes.get(), one, 1);
  EXPECT_STREQ(snes->settings.pad_guid[0], "");
}

TEST_F(ConsoleBinds, PsxLaunchSavesEveryPlayersProfile) {
  Load("psx", "keybinds.ini");
  Gamepad(0, "");
  Gamepad(2, "");
  m->settings.player_source[1] = 1;
  m->settings.player_deadzone[0] = 30;
  m->settings.player_deadzone[2] = -4;
  const LauncherGamepadInfo one[] = {Pad(3, "DualShock 4", kGuidB)};
  launcher_binds_prepare_psx_launch(m.get(), one, 1);
  // Player 3 is given the pad player 1 already holds.
  EXPECT_STREQ(m->settings.pad_guid[0], kGuidB);
  EXPECT_STREQ(m->settings.pad_guid[2], kGuidB);
  EXPECT_EQ(m->pad_instance[2], 3);
  EXPECT_STREQ(m->settings.pad_guid[1], "");
  const std::string profile = dir_ / "input.ini";
  EXPECT_EQ(hvk_psx_pad_binds_deadzone(profile.c_str(), kGuidB), 0);  // the last save: player 3's, clamped
  char name[64];
  hvk_psx_pad_binds_name(profile.c_str(), kGuidB, name, sizeof name);
  EXPECT_STREQ(name, "DualShock 4");

  // Two pads: each player its own; a player with a GUID keeps it.
  Gamepad(0, kGuidA, "Gamepad");
  Gamepad(2, "");
  const LauncherGamepadInfo two[] = {Pad(3, "Pad A", kGuidA), Pad(4, "Pad B", kGuidB)};
  launcher_binds_prepare_psx_launch(m.get(), two, 2);
  EXPECT_STREQ(m->settings.pad_guid[0], kGuidA);
  EXPECT_STREQ(m->pad_name[0], "Pad A");
  EXPECT_STREQ(m->settings.pad_guid[2], kGuidB);
  EXPECT_EQ(hvk_psx_pad_binds_deadzone(profile.c_str(), kGuidA), 30);
}

// ---------------------------------------------------------------- N64
TEST_F(ConsoleBinds, N64FieldsAndControllers) {
  Load("n64", "input.cfg");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "input.cfg"));
  EXPECT_STREQ(m->key_labels[0][0], "X");  // A
  EXPECT_STREQ(m->key_labels[7][0], "X");  // every player shows the keyboard device
  Gamepad(1, kGuidA, "Pad");

  // A key always goes to the keyboard device, even for a player on a pad.
  launcher_binds_set_field(m.get(), 2, 0, 1, 1, SDL_SCANCODE_V);
  std::string cfg = Read("input.cfg");
  EXPECT_NE(cfg.find("\nkb.A.1=key:25\n"), std::string::npos) << cfg;
  // A pad field of a player on a pad goes to the pad device.
  launcher_binds_set_field(m.get(), 2, 0, 1, 2, 3);
  EXPECT_NE(Read("input.cfg").find("\npad.A.1=button:3\n"), std::string::npos);
  launcher_binds_set_field(m.get(), 1, 0, 1, 2, 2);  // player 1 on the keyboard
  EXPECT_NE(Read("input.cfg").find("\nkb.A.1=button:2\n"), std::string::npos);

  // A capture of a stick pulled negative: kind 4 in input.cfg, "-" in input.ini.
  const std::string before = Read("input.cfg");
  launcher_binds_set_pad_button(m.get(), 2, 11, 2, 1, -1);  // C down <- left stick up
  EXPECT_EQ(Diff(before, Read("input.cfg")), (Lines{"+pad.C_DOWN.0=axis-:1", "-pad.C_DOWN.0=axis+:3"}));
  EXPECT_STREQ(m->pad_labels[1][11], "lefty-");
  EXPECT_NE(Read("input.ini").find("lefty-"), std::string::npos);
  launcher_binds_set_pad_button(m.get(), 2, 0, 1, 2, 0);
  EXPECT_NE(Read("input.cfg").find("\npad.A.0=button:2\n"), std::string::npos);
  EXPECT_STREQ(m->pad_labels[1][0], "x");
  launcher_binds_set_pad_button(m.get(), 1, 0, 1, 2, 0);  // no GUID: nothing
  EXPECT_STREQ(m->pad_labels[0][0], "a");

  // Keys through the shared operation reload every player.
  launcher_binds_set_button(m.get(), 3, 1, SDL_SCANCODE_B);
  EXPECT_STREQ(m->key_labels[0][1], "B");
  EXPECT_STREQ(m->key_labels[7][1], "B");

  // Controller profiles.
  m->settings.player_deadzone[1] = 25;
  launcher_binds_save_n64_gamepad(m.get(), 2);
  EXPECT_EQ(hvk_n64_pad_binds_deadzone((dir_ / "input.ini").c_str(), kGuidA), 25);
  strcpy(m->pad_name[1], "Gamepad");
  launcher_binds_save_n64_gamepad(m.get(), 2);
  EXPECT_STREQ(m->pad_name[1], "Controller \xE2\x80\xA6" "10010000");
  launcher_binds_rename_n64_gamepad(m.get(), 2, "Blue");
  char name[64];
  hvk_n64_pad_binds_name((dir_ / "input.ini").c_str(), kGuidA, name, sizeof name);
  EXPECT_STREQ(name, "Blue");

  // Reset of a player on a pad: its profile and the pad device.
  launcher_binds_reset_player(m.get(), 2);
  cfg = Read("input.cfg");
  EXPECT_NE(cfg.find("\npad.C_DOWN.0=axis+:3\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("\nkb.B.0=key:5\n"), std::string::npos) << cfg;
  EXPECT_STREQ(m->pad_labels[1][11], "righty+");
  launcher_binds_reset_player(m.get(), 1);  // keyboard device
  EXPECT_NE(Read("input.cfg").find("\nkb.B.0=key:29\n"), std::string::npos);
  EXPECT_STREQ(m->key_labels[4][1], "Z");

  launcher_binds_delete_n64_gamepad(m.get(), 2);
  EXPECT_EQ(m->settings.player_source[1], 1);
  EXPECT_EQ(hvk_n64_pad_binds_known_count((dir_ / "input.ini").c_str()), 0);
}

// ---------------------------------------------------------------- NES
TEST_F(ConsoleBinds, NesKeysCameraAndLightGun) {
  Load("nes", "keybinds.ini");
  m->zapper_offered = 1;
  EXPECT_STREQ(m->key_labels[0][4], "Z");
  EXPECT_STREQ(m->key_labels[1][6], "\\");
  EXPECT_STREQ(m->camera_labels[11], "Keypad 0");
  EXPECT_EQ(m->zapper_mouse, 1);

  std::string before = Read("keybinds.ini");
  launcher_binds_set_button(m.get(), 1, 5, SDL_SCANCODE_C);
  launcher_binds_set_button(m.get(), 5, 5, SDL_SCANCODE_C);  // beyond the store's four players
  launcher_binds_set_camera(m.get(), 6, SDL_SCANCODE_PAGEUP);
  launcher_binds_set_camera(m.get(), 12, SDL_SCANCODE_PAGEUP);
  launcher_model_toggle_zapper_mouse(m.get());
  EXPECT_EQ(Diff(before, Read("keybinds.ini")),
            (Lines{"+b = C", "+mouse = false", "+zoom_in = PageUp", "-b = X", "-mouse = true", "-zoom_in = Keypad +"}));
  EXPECT_STREQ(m->key_labels[0][5], "C");
  EXPECT_STREQ(m->key_labels[4][5], "(unbound)");
  EXPECT_STREQ(m->camera_labels[6], "PageUp");
  EXPECT_EQ(m->zapper_mouse, 0);

  launcher_binds_reset_camera(m.get());
  launcher_binds_reset_player(m.get(), 1);
  launcher_model_toggle_zapper_mouse(m.get());
  EXPECT_EQ(Read("keybinds.ini"), before);
  EXPECT_STREQ(m->camera_labels[6], "Keypad +");
  EXPECT_STREQ(m->key_labels[0][5], "X");

  // A reload takes the light gun back from the file.
  launcher_model_toggle_zapper_crosshair(m.get());
  m->zapper_crosshair = 1;
  Reload();
  EXPECT_EQ(m->zapper_crosshair, 0);
  m->zapper_offered = 0;
  launcher_model_toggle_zapper_crosshair(m.get());
  EXPECT_EQ(m->zapper_crosshair, 0);
}

TEST_F(ConsoleBinds, NesWithBindingsInTheSettingsBlock) {
  m = MakeModel("nes");
  m->host_bindings = 1;
  m->zapper_offered = 1;
  m->settings.zapper_mouse = -1;
  m->settings.zapper_crosshair = 0;
  bind_ = dir_ / "keybinds.ini";
  strcpy(m->camera_labels[0], "host");
  strcpy(m->key_labels[0][0], "host");
  Reload();
  EXPECT_FALSE(std::filesystem::exists(bind_)) << "the bind file is not loaded";
  EXPECT_EQ(m->zapper_mouse, 0);
  EXPECT_EQ(m->zapper_crosshair, 1);
  launcher_binds_refresh_camera(m.get());
  launcher_binds_set_camera(m.get(), 0, SDL_SCANCODE_Q);
  launcher_binds_reset_camera(m.get());
  launcher_binds_refresh(m.get());
  EXPECT_STREQ(m->camera_labels[0], "host");
  EXPECT_STREQ(m->key_labels[0][0], "host");
  EXPECT_FALSE(std::filesystem::exists(bind_));

  // The toggles change the settings block; the zapper setter still writes.
  launcher_model_toggle_zapper_mouse(m.get());
  launcher_model_toggle_zapper_crosshair(m.get());
  EXPECT_EQ(m->settings.zapper_mouse, 1);
  EXPECT_EQ(m->settings.zapper_crosshair, -1);
  EXPECT_FALSE(std::filesystem::exists(bind_));
  launcher_binds_set_zapper(0, 1);
  EXPECT_EQ(Read("keybinds.ini"), "[zapper]\nmouse = false\ncrosshair = true\n");
}

// ---------------------------------------------------------------- Genesis
TEST_F(ConsoleBinds, GenesisKeysAndPads) {
  Load("genesis", "settings.ini");
  EXPECT_STREQ(m->key_labels[1][0], "I");
  EXPECT_STREQ(m->key_labels[2][0], "(unbound)");
  EXPECT_STREQ(m->pad_labels[0][0], "dpup");
  EXPECT_STREQ(m->pad_labels[3][5], "a");
  EXPECT_STREQ(m->pad_labels[7][5], "(unbound)");  // beyond the store's four players
  const struct {
    int kind, number, direction;
    const char* label;
    const char* line;
  } pads[] = {
      {1, 9, 0, "leftshoulder", "pad.A = button:9"},
      {2, 0, -1, "leftx-", "pad.A = axis:0:-"},
      {2, 5, 0, "righttrigger+", "pad.A = axis:5:+"},
      {1, 99, 0, "(unbound)", "pad.A = button:99"},
      {0, 3, 0, "(unbound)", "pad.A = none"},
  };
  for (const auto& c : pads) {
    SCOPED_TRACE(c.line);
    launcher_binds_set_pad_button(m.get(), 2, 4, c.kind, c.number, c.direction);
    EXPECT_STREQ(m->pad_labels[1][4], c.label);
    EXPECT_NE(Read("settings.ini").find(std::string("\n") + c.line + "\n"), std::string::npos);
  }
  launcher_binds_set_button(m.get(), 1, 11, SDL_SCANCODE_F2);
  EXPECT_STREQ(m->key_labels[0][11], "F2");
  EXPECT_NE(Read("settings.ini").find("\nkey.Mode = 59\n"), std::string::npos);

  // Changes for players 1 and 2 only.
  const std::string before = Read("settings.ini");
  launcher_binds_set_button(m.get(), 3, 0, SDL_SCANCODE_F2);
  launcher_binds_set_pad_button(m.get(), 3, 0, 1, 0, 0);
  launcher_binds_reset_player(m.get(), 3);
  launcher_binds_set_button(m.get(), 1, 12, SDL_SCANCODE_F2);
  EXPECT_EQ(Read("settings.ini"), before);

  launcher_binds_reset_player(m.get(), 2);
  EXPECT_STREQ(m->pad_labels[1][4], "b");
  EXPECT_NE(Read("settings.ini").find("\npad.A = button:1\n"), std::string::npos);
}

// ---------------------------------------------------------------- Game Boy
TEST_F(ConsoleBinds, GameBoyOnePlayerTwoSlots) {
  for (const char* profile : {"gb", "gbc"}) {
    SCOPED_TRACE(profile);
    Load(profile, profile[2] ? "prefs_c.ini" : "prefs.ini");
    WriteFileText(bind_, "volume=80\n");
    Reload();
    EXPECT_STREQ(m->key_labels[0][4], "Z");
    EXPECT_STREQ(m->key_alt_labels[0][4], "J");
    launcher_binds_set_button(m.get(), 1, 4, SDL_SCANCODE_UP);
    EXPECT_STREQ(m->key_labels[0][4], "Up");
    EXPECT_STREQ(m->key_labels[0][0], "(unbound)");  // taken from up
    launcher_binds_set_button_slot(m.get(), 1, 6, 1, SDL_SCANCODE_SPACE);
    EXPECT_STREQ(m->key_alt_labels[0][6], "Space");
    const std::string text = ReadFileText(bind_);
    EXPECT_EQ(text.rfind("volume=80\n", 0), 0u);
    EXPECT_NE(text.find("\nkeyboard.start.1=key:44\n"), std::string::npos);

    // Player 2 does nothing.
    strcpy(m->key_labels[1][0], "p2");
    launcher_binds_set_button(m.get(), 2, 0, SDL_SCANCODE_Q);
    launcher_binds_set_button_slot(m.get(), 2, 0, 0, SDL_SCANCODE_Q);
    launcher_binds_reset_player(m.get(), 2);
    launcher_binds_refresh(m.get());
    EXPECT_EQ(ReadFileText(bind_), text);
    EXPECT_STREQ(m->key_labels[1][0], "p2");

    launcher_binds_reset_player(m.get(), 1);
    EXPECT_STREQ(m->key_labels[0][0], "Up");
    EXPECT_STREQ(m->key_alt_labels[0][6], "(unbound)");
  }
}

// Operations of one profile do nothing on another.
TEST_F(ConsoleBinds, OwnOperationsNeedTheirProfile) {
  Load("genesis", "settings.ini");
  Gamepad(0, kGuidA, "Pad");
  launcher_binds_set_button_slot(m.get(), 1, 0, 1, SDL_SCANCODE_Q);
  launcher_binds_set_field(m.get(), 1, 0, 0, 1, SDL_SCANCODE_Q);
  launcher_binds_set_camera(m.get(), 0, SDL_SCANCODE_Q);
  launcher_binds_save_psx_gamepad(m.get(), 1);
  launcher_binds_save_n64_gamepad(m.get(), 1);
  launcher_binds_delete_psx_gamepad(m.get(), 1);
  launcher_binds_prepare_psx_launch(m.get(), nullptr, 0);
  EXPECT_EQ(m->settings.player_source[0], 2);
  for (const char* name : {"keybinds.ini", "input.cfg", "input.ini", "settings.ini"})
    EXPECT_FALSE(std::filesystem::exists(dir_ / name)) << name;
}

}  // namespace
