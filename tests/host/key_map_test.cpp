// [KeyMap] and [GamepadMap]: value grammar, defaults, replacement rules,
// migrations, lookups with modifiers and chords, reloads and limits.
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_keycode.h>
#include <gtest/gtest.h>

#include <SDL3/SDL_scancode.h>

#include <map>
#include <sstream>
#include <string>

#include "host/key_map.h"
#include "host/keybinds.h"
#include "host/vyx_config.h"
#include "tests/host/host_test_util.h"

namespace {

using namespace hosttest;

// Makes one bit of the held-buttons mask that FindCmdForGamepadButton takes as its second
// argument: Bit(kStart) is 1 << 6, that is 64.
constexpr uint32_t Bit(int button) { return 1u << button; }
// Button numbers as the pad lookup takes them, with gaps: the tests below write 7 for L3 and 9 for
// lb directly.
enum Pad { kA = 0, kB = 1, kX = 2, kY = 3, kBack = 4, kGuide = 5, kStart = 6, kR3 = 8, kDpadUp = 11, kDpadDown = 12 };

// The scratch directory matters here: config.ini and config.local.ini are named by relative paths.
// The key and pad tables belong to the process, so a test starts with a Parse of its own, or works
// in a child.
class KeyMapTest : public ScratchDirTest {
 protected:
  // Both section headers are written even when a part is empty, and the parts are joined as they
  // stand, so `keymap` must end with a newline or "[GamepadMap]" would land on its last line. The
  // result is everything the parser printed to stderr, so comparing it with "" proves the parser
  // had no complaint.
  std::string Parse(const std::string& keymap, const std::string& padmap = "") {
    WriteFile("config.ini", "[KeyMap]\n" + keymap + "[GamepadMap]\n" + padmap);
    testing::internal::CaptureStderr();
    ParseConfigFile("config.ini");
    return testing::internal::GetCapturedStderr();
  }
  static int Key(SDL_Keycode key, SDL_Keymod mods = 0) { return FindCmdForSdlKey(key, mods); }
};

TEST_F(KeyMapTest, ItemsBindInOrderAndEmptyItemsUseUpTheirCommand) {
  // Fullscreen is one command, so both of its keys lead to it. Load spans ten commands, and its
  // items take them in turn: F1 is slot 1, the blank uses up slot 2, and F3 is slot 3.
  EXPECT_EQ(Parse("Fullscreen = Alt+Return, F\nLoad = F1, , F3\n"), "");
  EXPECT_EQ(Key(SDLK_RETURN, SDL_KMOD_LALT), kCmdFullscreen);
  EXPECT_EQ(Key(SDLK_F, 0), kCmdFullscreen);
  EXPECT_EQ(Key(SDLK_F1), kCmdLoadFirst);
  EXPECT_EQ(Key(SDLK_F2), kCmdNone);  // Load was named: no default for slot 2
  EXPECT_EQ(Key(SDLK_F3), kCmdLoadFirst + 2);
  EXPECT_EQ(Key(SDLK_F1, SDL_KMOD_LSHIFT), kCmdSaveFirst);  // Save keeps its defaults
  EXPECT_EQ(Key(SDLK_RETURN), kCmdP1First + 5);               // default Start
}

TEST_F(KeyMapTest, DefaultsOnlyForNamesTheFileLeavesOut) {
  Parse("");
  // The keycodes F1 to F10 are consecutive, so adding the slot number walks through them.
  for (int slot = 0; slot < 10; slot++) EXPECT_EQ(Key(SDLK_F1 + slot), kCmdLoadFirst + slot);
  EXPECT_EQ(Key(SDLK_R, SDL_KMOD_LCTRL), kCmdReset);
  EXPECT_EQ(Key(SDLK_P, SDL_KMOD_RSHIFT), kCmdPause);
  EXPECT_EQ(Key(SDLK_W, SDL_KMOD_RALT), kCmdToggleWidescreen);
  EXPECT_EQ(Key(SDLK_F11), kCmdSaveStateMenu);
  EXPECT_EQ(Key(SDLK_L, SDL_KMOD_LCTRL), kCmdNone);  // only with the in-game launcher defaults

  // A single None counts as naming Load, which holds back the defaults of all ten slots, not just
  // the first.
  Parse("Load = None\n");
  for (int slot = 0; slot < 10; slot++) EXPECT_EQ(Key(SDLK_F1 + slot), kCmdNone);

  Parse("Null = F5\n");
  EXPECT_EQ(Key(SDLK_F5), kCmdNone);  // reserved: the default slot-5 key is not made
  EXPECT_EQ(Key(SDLK_F4), kCmdLoadFirst + 3);
}

TEST_F(KeyMapTest, VolumeKeysMoveOffShiftEqualsAndShiftMinus) {
  // The old binding is replaced by keypad plus without a message; only ConfigKeyMapMigrated tells
  // that it happened.
  EXPECT_EQ(Parse("VolumeUp = Shift+=\n"), "");
  EXPECT_TRUE(ConfigKeyMapMigrated());
  EXPECT_EQ(Key(SDLK_KP_PLUS), kCmdVolumeUp);
  EXPECT_EQ(Key(SDLK_EQUALS, SDL_KMOD_LSHIFT), kCmdNone);
  // A reload of the key table (the launcher's) keeps the note for the writer;
  // only the next parse forgets it.
  WriteFile("config.ini", "[KeyMap]\nVolumeUp = Shift+Up\n");
  ConfigReloadKeyMap("config.ini");
  EXPECT_TRUE(ConfigKeyMapMigrated());

  // Other combinations on the same commands are left as written, even one that uses the minus key.
  // A modifier in the file has no side: Ctrl matches the right key here.
  Parse("VolumeUp = Shift+Up\nVolumeDown = Ctrl+-\n");
  EXPECT_FALSE(ConfigKeyMapMigrated());
  EXPECT_EQ(Key(SDLK_UP, SDL_KMOD_LSHIFT), kCmdVolumeUp);
  EXPECT_EQ(Key(SDLK_MINUS, SDL_KMOD_RCTRL), kCmdVolumeDown);
}

TEST_F(KeyMapTest, SlotKeysGiveWayToTheMenuKeysAndOtherDuplicatesAreReported) {
  // A slot key loses to SaveStateMenu in either line order and without a report. For two ordinary
  // commands, as in the third case, the first line keeps the key and the second is reported.
  EXPECT_EQ(Parse("Load = F1\nSaveStateMenu = F1\n"), "");
  EXPECT_EQ(Key(SDLK_F1), kCmdSaveStateMenu);
  EXPECT_EQ(Parse("SaveStateMenu = F1\nLoad = F1\n"), "");
  EXPECT_EQ(Key(SDLK_F1), kCmdSaveStateMenu);
  EXPECT_EQ(Parse("Reset = F1\nPause = F1\n"), "Duplicate key: 'F1'\n");
  EXPECT_EQ(Key(SDLK_F1), kCmdReset);
  // A default that collides with a configured key is dropped silently.
  EXPECT_EQ(Parse("Pause = F2\n"), "");
  EXPECT_EQ(Key(SDLK_F2), kCmdPause);
}

// A key bound to a pad button and to a hotkey does the hotkey only,
// whichever line named it first; the pad button's loss is reported.
TEST_F(KeyMapTest, AKeyOfAPadButtonAndAHotkeyDoesTheHotkey) {
  // Twelve items for twelve consecutive commands from kCmdP1First. Counting from 0, x is item 6
  // (A) and z is item 7 (B), which is why Z is expected at kCmdP1First + 7.
  const std::string pad_keys = "Controls = Up, Down, Left, Right, Right Shift, Return, x, z, s, a, c, v\n";
  // The binding comes out the same in each case; only the report differs. A default pad key gives
  // way silently, while one written in the file is worth a message.
  struct Case {
    const char* what;
    std::string keymap, report;
  } cases[] = {
      {"the hotkey alone: the default pad key gives way", "Turbo = x\n", ""},
      {"the pad keys first", pad_keys + "Turbo = x\n", "Duplicate key: 'x'\n"},
      {"the hotkey first", "Turbo = x\n" + pad_keys, "Duplicate key: 'x'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Parse(c.keymap), c.report);
    EXPECT_EQ(Key(SDLK_X), kCmdTurbo);
    EXPECT_EQ(Key(SDLK_Z), kCmdP1First + 7);  // B keeps its key
    // This lookup starts from a physical key and answers for hotkeys only: Z is bound, yet gives
    // kCmdNone because its command is a pad button.
    EXPECT_EQ(KeyMapHotkeyOfScancode(SDL_SCANCODE_X, SDL_KMOD_NONE), kCmdTurbo);
    EXPECT_EQ(KeyMapHotkeyOfScancode(SDL_SCANCODE_Z, SDL_KMOD_NONE), kCmdNone) << "a pad key is no hotkey";
  }
  // With Shift in the binding, plain X stays a pad key, so the hotkey lookup finds it only while
  // Shift is held.
  Parse("Screenshot = Shift+x\n");
  EXPECT_EQ(KeyMapHotkeyOfScancode(SDL_SCANCODE_X, SDL_KMOD_NONE), kCmdNone);
  EXPECT_EQ(KeyMapHotkeyOfScancode(SDL_SCANCODE_X, SDL_KMOD_LSHIFT), kCmdScreenshot);
  EXPECT_EQ(KeyMapHotkeyOfScancode(SDL_SCANCODE_F3, SDL_KMOD_NONE), kCmdLoadFirst + 2);

  // Commands count from 0 within their group but are shown to people from 1, so kCmdLoadFirst + 2
  // reads "Load slot 3".
  const struct {
    int command;
    const char* name;
  } names[] = {{kCmdTurbo, "Turbo"},         {kCmdLoadFirst + 2, "Load slot 3"}, {kCmdSaveFirst, "Save slot 1"},
               {kCmdP1First + 6, "player 1's A"}, {kCmdP2First + 4, "player 2's Select"}, {kCmdOpenLauncher, "OpenLauncher"}};
  for (const auto& n : names) {
    char out[48];
    KeyMapCommandName(n.command, out, sizeof out);
    EXPECT_STREQ(out, n.name);
  }
}

TEST_F(KeyMapTest, ModifiersFoldIntoTheCodeExceptForTheModifierKeyItself) {
  // Modifier names ignore case, and naming one twice is the same as once. Blorp is the only item
  // refused, and the lines before it still bind.
  EXPECT_EQ(Parse("Pause = Left Shift\nReset = shift+ctrl+X\nTurbo = alt+Alt+Tab\nScreenshot = Blorp\n"),
            "Unknown key: 'Blorp'\n");
  // Pressing Shift also sets the Shift modifier, so a lookup of the Shift key has to disregard it
  // or this binding could never fire.
  EXPECT_EQ(Key(SDLK_LSHIFT, SDL_KMOD_LSHIFT), kCmdPause);
  EXPECT_EQ(Key(SDLK_X, SDL_KMOD_RSHIFT | SDL_KMOD_LCTRL), kCmdReset);
  // Held modifiers must match exactly: Shift alone does not reach a Shift+Ctrl binding.
  EXPECT_EQ(Key(SDLK_X, SDL_KMOD_RSHIFT), kCmdNone);
  EXPECT_EQ(Key(SDLK_X, SDL_KMOD_RSHIFT | SDL_KMOD_LCTRL | SDL_KMOD_GUI), kCmdReset);  // GUI is ignored
  EXPECT_EQ(Key(SDLK_TAB, SDL_KMOD_LALT), kCmdTurbo);
  // Keycodes that the table cannot represent must come back as unbound, not be cut down to the
  // code of some other key. This one is from SDL's extended range; the next is a plain value too
  // large for the nine bits kept for a key.
  EXPECT_EQ(FindCmdForSdlKey(SDLK_EXTENDED_MASK | 0x01, 0), kCmdNone);
  EXPECT_EQ(FindCmdForSdlKey(0x1000, 0), kCmdNone);
}

TEST_F(KeyMapTest, PadChordsPickTheFullestHeldChord) {
  // The last button of a chord is the one whose press is looked up; those before it must be in the
  // held mask. With Back, Guide and Start all held, both Start chords fit, and the longer one
  // wins.
  EXPECT_EQ(Parse("", "Rewind = Back+R3\nPause = Back+Start\nReset = Back+Guide+Start\n"), "");
  EXPECT_EQ(FindCmdForGamepadButton(kR3, Bit(kBack) | Bit(kR3)), kCmdRewind);
  EXPECT_EQ(FindCmdForGamepadButton(kR3, Bit(kR3)), kCmdNone);
  EXPECT_EQ(FindCmdForGamepadButton(kStart, Bit(kBack) | Bit(kGuide) | Bit(kStart)), kCmdReset);
  EXPECT_EQ(FindCmdForGamepadButton(kStart, Bit(kBack) | Bit(kStart)), kCmdPause);
  EXPECT_EQ(FindCmdForGamepadButton(kStart, Bit(kStart)), kCmdP1First + 5);  // default Start
  // Hotkey chords live on player 1's pad only.
  EXPECT_EQ(FindCmdForGamepadButton(kR3 + kPadButtonCount, Bit(kBack) | Bit(kR3)), kCmdNone);
}

TEST_F(KeyMapTest, PadListsAndTheirMessages) {
  // Spaces before a plus and at the end of an item are dropped, but a space after the plus makes
  // the chord unknown. A bad item costs only its own line: Turbo below it still binds.
  EXPECT_EQ(Parse("", "Controls = DpadUp\nFullscreen = Back+Start, Guide\nRewind = Back+ R3\nPause = Back+Foo\n"
                      "Turbo = Back  +L3  \n"),
            "Unknown gamepad button: 'Back+ R3'\nUnknown gamepad button: 'Back+Foo'\n");
  EXPECT_EQ(FindCmdForGamepadButton(kDpadUp, Bit(kDpadUp)), kCmdP1First);
  EXPECT_EQ(FindCmdForGamepadButton(kDpadDown, Bit(kDpadDown)), kCmdNone);  // no defaults for player 1
  EXPECT_EQ(FindCmdForGamepadButton(kDpadUp + kPadButtonCount, 0), kCmdP2First);  // player 2 keeps them
  EXPECT_EQ(FindCmdForGamepadButton(kStart, Bit(kBack) | Bit(kStart)), kCmdFullscreen);
  EXPECT_EQ(FindCmdForGamepadButton(kGuide, Bit(kGuide)), kCmdNone);  // one item for a one-command name
  EXPECT_EQ(FindCmdForGamepadButton(7, Bit(kBack) | Bit(7)), kCmdTurbo);

  // Button names ignore case. The items fill Up, Down, Left, Right in turn, so the blank leaves
  // Left unbound and lb, button 9, becomes Right at kCmdP2First + 3.
  Parse("", "ControlsP2 = b, A, , lb\n");
  EXPECT_EQ(FindCmdForGamepadButton(kB + kPadButtonCount, 0), kCmdP2First);
  EXPECT_EQ(FindCmdForGamepadButton(kA + kPadButtonCount, 0), kCmdP2First + 1);
  EXPECT_EQ(FindCmdForGamepadButton(9 + kPadButtonCount, 0), kCmdP2First + 3);
  EXPECT_EQ(FindCmdForGamepadButton(kX, 0), kCmdP1First + 9);  // player 1 kept its defaults (Y = west)
}

TEST_F(KeyMapTest, ReloadsRebuildOneTableFromTheFile) {
  Parse("Pause = F9\n", "EnableGamepad1 = true\nRewind = Back+R3\n");
  EXPECT_EQ(Key(SDLK_F9), kCmdPause);
  WriteFile("config.ini",
            "[KeyMap]\nPause = F8\n[GamepadMap]\nEnableGamepad1 = false\nGamepadDeadzone = 99\nRewind = Guide+R3\n");
  // The reload must also read this file, since F12 is bound nowhere else.
  WriteFile("config.local.ini", "[KeyMap]\nScreenshot = F12\n");
  ConfigReloadKeyMap("config.ini");
  EXPECT_EQ(Key(SDLK_F8), kCmdPause);
  // With Pause moved to F8, F9 falls back to its default, Load slot 9. The table is rebuilt from
  // nothing, not patched.
  EXPECT_EQ(Key(SDLK_F9), kCmdLoadFirst + 8);
  EXPECT_EQ(Key(SDLK_F12), kCmdScreenshot);
  EXPECT_EQ(FindCmdForGamepadButton(kR3, Bit(kBack) | Bit(kR3)), kCmdRewind);  // untouched until its reload
  ConfigReloadGamepadMap("config.ini");
  EXPECT_EQ(FindCmdForGamepadButton(kR3, Bit(kBack) | Bit(kR3)), kCmdNone);
  EXPECT_EQ(FindCmdForGamepadButton(kR3, Bit(kGuide) | Bit(kR3)), kCmdRewind);
  // The rewritten file says false and 99, yet both values from the first parse stand: a map reload
  // takes over bindings only.
  EXPECT_EQ(g_config.enable_gamepad1, 1);      // live values are not reloaded
  EXPECT_EQ(g_config.gamepad_deadzone, 3277);
  EXPECT_EQ(FindCmdForGamepadButton(kB, Bit(kB)), kCmdP1First + 6);  // defaults reinstalled
}

TEST_F(KeyMapTest, StateMenuAndInGameLauncherDefaults) {
  // These calls change the process-wide defaults, so they run in a child to keep the other tests
  // on the normal ones.
  ChildResult r = RunInChild([] {
    ConfigUseStateMenuDefaults();
    ConfigUseInGameLauncherDefaults();
    // Load claims F7 and F8 explicitly, and the state menu and rewind defaults are still expected
    // to take them.
    WriteFile("config.ini", "[KeyMap]\nLoad = F1,F2,F3,F4,F5,F6,F7,F8\n");
    ParseConfigFile("config.ini");
    int expect[][3] = {{SDLK_F11, 0, 31}, {SDLK_F12, 0, 32}, {SDLK_F7, 0, kCmdSaveStateMenu},
                       {SDLK_F8, 0, kCmdRewind}, {SDLK_L, SDL_KMOD_LCTRL, kCmdOpenLauncher}};
    // A failed check inside the child would not reach the parent's test result, so a wrong lookup
    // is signalled by exit code 10.
    for (auto& e : expect)
      if (FindCmdForSdlKey(uint32_t(e[0]), uint16_t(e[1])) != e[2]) exit(10);
  });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(KeyMapTest, TablesHaveFixedLimits) {
  // Overfilling a table ends the process with code 1, which only a child can show.
  ChildResult keys = RunInChild([] {
    KeyMap_Clear();
    for (int i = 0; i < 20000; i++) KeyMapHash_Add(uint16_t(i), 1);
  });
  EXPECT_EQ(keys.exit_code, 1);
  EXPECT_NE(keys.err.find("Error: Too many keys"), std::string::npos);
  // The exact capacity of the key table: 10240 entries must all be accepted.
  ChildResult fits = RunInChild([] {
    KeyMap_Clear();
    for (int i = 0; i < 10240; i++)
      if (!KeyMapHash_Add(uint16_t(i), 1)) exit(10);
  });
  EXPECT_EQ(fits.exit_code, 0);
  // The same entry is added each time, so repeats take up room of their own instead of being
  // merged.
  ChildResult pads = RunInChild([] {
    GamepadMap_Clear();
    for (int i = 0; i < 2000; i++) GamepadMap_Add(0, 0, 1);
  });
  EXPECT_EQ(pads.exit_code, 1);
  EXPECT_NE(pads.err.find("Error: Too many joypad keys"), std::string::npos);
}

// ---------------------------------------------------------------- README

// The key texts of a fresh installation, from the live tables: the pad keys
// of keybinds.ini, and every [KeyMap] command's keys after the built-in
// config.ini text is read with this game's in-game launcher defaults.
std::string Quoted(const std::string& key) { return std::string(1, '`').append(key).append(1, '`'); }

// Needs the scratch directory, as it writes config.ini, and it leaves player 1's keys and the live
// tables on the defaults it has read.
std::map<std::string, std::string> DefaultKeyTexts() {
  std::map<std::string, std::string> keys;
  keybinds_reset_player(1);
  for (int i = 0; i < keybinds_button_count(); i++)
    keys[keybinds_button_name(i)] = Quoted(SDL_GetScancodeName(SDL_Scancode(keybinds_get_button(1, i))));

  // Saved because the next call changes this entry for the whole process. It is put back only
  // after the parse, which needs the changed value; later tests expect Ctrl+L to be unbound.
  const uint16_t launcher_default = kDefaultKbdControls[kCmdOpenLauncher];
  ConfigUseInGameLauncherDefaults();
  WriteFile("config.ini", kDefaultConfigIniContent);
  ParseConfigFile("config.ini");
  kDefaultKbdControls[kCmdOpenLauncher] = launcher_default;
  std::map<int, std::vector<std::string>> by_command;
  // Runs through every table code, nine key bits plus four flags (0x2000 values), and turns each
  // back into an SDL key and modifiers, so that the public lookup decides what is bound.
  for (uint32_t code = 0; code < 0x2000; code++) {
    const SDL_Keycode key = (code & 0x1FF) | ((code & kKeyScancodeBit) ? SDLK_SCANCODE_MASK : 0);
    const SDL_Keymod mods = ((code & kKeyCtrl) ? SDL_KMOD_LCTRL : 0) | ((code & kKeyAlt) ? SDL_KMOD_LALT : 0) |
                            ((code & kKeyShift) ? SDL_KMOD_LSHIFT : 0);
    const int command = FindCmdForSdlKey(key, mods);
    // Leaves out commands numbered below the Load slots and keys that SDL has no name for.
    if (command < kCmdLoadFirst || !*SDL_GetKeyName(key)) continue;
    std::string text = std::string((code & kKeyCtrl) ? "Ctrl+" : "") + ((code & kKeyAlt) ? "Alt+" : "") +
                       ((code & kKeyShift) ? "Shift+" : "") + SDL_GetKeyName(key);
    by_command[command].push_back(Quoted(text));
  }
  // Skips the first three names. A name that spans several commands gets one joined list, so Load
  // shows the keys of all ten slots in slot order.
  for (int i = 3; i < kKeyNameCount; i++) {
    std::string text;
    for (int c = kKeyNameId[i].first_command; c < kKeyNameId[i].first_command + kKeyNameId[i].count; c++)
      for (const std::string& k : by_command[c]) text += (text.empty() ? "" : ", ") + k;
    keys[kKeyNameId[i].name] = text.empty() ? "none" : text;
  }
  return keys;
}

// README's tables of default keys say what the tables above hold: rows of
// "| `<pad button>` | <keys> |" pairs or "| <what> | `<[KeyMap] name>` | <keys> |".
TEST_F(KeyMapTest, ReadmeKeyTablesMatchTheDefaults) {
  const std::map<std::string, std::string> expected = DefaultKeyTexts();
  std::map<std::string, std::string> documented;
  // An absolute path, because the working directory is the scratch folder.
  std::istringstream readme(ReadFile(fs::path(CYCLOVANE_SOURCE_DIR) / "README.md"));
  for (std::string line; std::getline(readme, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    // The leading bar yields an empty first cell and the closing bar adds none: "| `a` | `X` |"
    // becomes "", "`a`", "`X`". That is why three cells are the minimum and the scan starts at 1.
    for (std::string cell; std::getline(row, cell, '|');) {
      const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
    }
    if (line.empty() || line[0] != '|' || cells.size() < 3) continue;
    if (line.rfind("| `[", 0) == 0) continue;  // the settings table's rows
    for (size_t i = 1; i + 1 < cells.size(); i++) {  // a row may hold several name-keys pairs
      const std::string& c = cells[i];
      // Only a quoted cell whose text is an expected name starts a pair, so description cells are
      // passed over.
      if (c.size() > 2 && c.front() == '`' && c.back() == '`' && expected.count(c.substr(1, c.size() - 2))) {
        documented[c.substr(1, c.size() - 2)] = cells[i + 1];
        // Steps over the keys cell, so that a quoted key is not itself tried as a name.
        i++;
      }
    }
  }
  std::string rows;
  for (const auto& [name, keys] : expected) {
    // A name that README lacks reads as an empty string here and fails like a wrong one.
    EXPECT_EQ(documented[name], keys) << "README.md's default keys of `" << name << "`";
    rows.append("| ").append(Quoted(name)).append(" | ").append(keys).append(" |\n");
  }
  if (HasFailure()) ADD_FAILURE() << "the default keys, for README.md:\n" << rows;
}

}  // namespace
