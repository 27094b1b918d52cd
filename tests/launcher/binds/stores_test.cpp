// The NES keybinds.ini, the Game Boy runtime_prefs.ini and the Genesis
// settings.ini on scratch files: new files against golden files, the readers'
// edge cases as tables, foreign lines kept by every write, and failed writes
// keeping the old file.
#include <gtest/gtest.h>

#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>

#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"
#include "tests/launcher/golden_text.h"
#include "tests/launcher/test_files.h"

namespace {

// Returns the raw text of a golden file. The tests use it for the .before inputs that they write
// to a scratch path, while expected results go through ExpectGoldenText, which takes the same
// relative names.
std::string Golden(const std::string& name) {
  return ReadFileText(std::string(CYCLOVANE_SOURCE_DIR) + "/tests/launcher/golden/" + name);
}

// ---------------------------------------------------------------- NES keybinds.ini
enum NesKey { kUp = 0, kDown, kLeft, kRight, kA, kB, kStart, kSelect };

// Covers the one store of the three that creates its file on load. After init the text must match
// the golden file, the getters must give the defaults, and a second init must leave every byte as
// it was.
TEST(NesBinds, MissingFileIsCreatedWithTheDefaults) {
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  hvk_nes_binds_init(path.c_str());
  const std::string created = ReadFileText(path);
  ExpectGoldenText(created, "nes_binds/created.ini");
  EXPECT_NE(created.find("[player1]\na = Z\nb = X\nselect = \\\nstart = Return\nup = Up\ndown = Down\n"
                         "left = Left\nright = Right\n"),
            std::string::npos);
  // Counts the deadzone lines by searching again one character past each hit, so no line is
  // counted twice. Two are expected in a new file.
  size_t deadzones = 0;
  for (size_t at = created.find("deadzone = 16000\n"); at != std::string::npos;
       at = created.find("deadzone = 16000\n", at + 1))
    ++deadzones;
  EXPECT_EQ(deadzones, 2u);

  // The defaults as the table holds them; player 2's start shares player
  // 1's select key.
  EXPECT_EQ(hvk_nes_binds_get(path.c_str(), 0, kSelect), uint32_t(SDL_SCANCODE_BACKSLASH));
  EXPECT_EQ(hvk_nes_binds_get(path.c_str(), 1, kStart), uint32_t(SDL_SCANCODE_BACKSLASH));
  EXPECT_EQ(hvk_nes_binds_get(path.c_str(), 1, kSelect), uint32_t(SDL_SCANCODE_RSHIFT));
  // Player index 2 is the third player, who has no default keys, so an unbound key reads as 0.
  EXPECT_EQ(hvk_nes_binds_get(path.c_str(), 2, kA), 0u);
  // Camera actions are numbered in the order of the key list in ReadingEdgeCases: look_up is 0,
  // zoom_in is 6, reset is 10 and toggle is 11, the last one.
  EXPECT_EQ(hvk_nes_camera_bind_get(path.c_str(), 11), uint32_t(SDL_SCANCODE_KP_0));
  // Each pair is one step outside a range: players run from 0 to 3 and keys from 0 to 7. The
  // getter answers 0 for these, the same as for an unbound key.
  for (auto [player, key] : {std::pair{4, 0}, {-1, 0}, {0, 8}, {0, -1}})
    EXPECT_EQ(hvk_nes_binds_get(path.c_str(), player, key), 0u);
  EXPECT_EQ(hvk_nes_camera_bind_get(path.c_str(), 12), 0u);
  EXPECT_EQ(hvk_nes_camera_bind_get(path.c_str(), -1), 0u);

  // Reading the created file back writes nothing and gives the same table.
  hvk_nes_binds_init(path.c_str());
  EXPECT_EQ(ReadFileText(path), created);
  EXPECT_EQ(hvk_nes_binds_get(path.c_str(), 0, kSelect), uint32_t(SDL_SCANCODE_BACKSLASH));
}

TEST(NesBinds, ReadingEdgeCases) {
  // Each text is followed by a full [camera] section so that loading
  // leaves the file alone.
  std::string camera = "[camera]\n";
  // All twelve actions must be named. If one were left out, init would add its line and the check
  // that the file is unchanged would fail. They all get Keypad 5 because look_up defaults to
  // Keypad 8, so reading KP_5 back proves that the value came from the file.
  for (const char* key : {"look_up", "look_down", "look_left", "look_right", "roll_left", "roll_right", "zoom_in",
                          "zoom_out", "sprite_smaller", "sprite_larger", "reset", "toggle"})
    camera += std::string(key) + " = Keypad 5\n";
  // The expected code tells two outcomes apart. A 0 means the line was taken and unbound the key;
  // Z, the default of player 1's a, means the line was passed over. So "a = Foo" gives 0, because
  // an unknown key name unbinds, while "a = K" under [Player1] gives Z. Key names match in any
  // case, section names do not.
  const struct {
    const char* text;
    int player, key;
    uint32_t code;
  } cases[] = {
      {"[player1]\na = K\n", 0, kA, SDL_SCANCODE_K},
      {"[player1]\n  A  =  Left Shift  \r\n", 0, kA, SDL_SCANCODE_LSHIFT},
      {"[player1]\na = rshift\n", 0, kA, SDL_SCANCODE_RSHIFT},
      {"[player1]\na = backslash\n", 0, kA, SDL_SCANCODE_BACKSLASH},
      {"[player1]\na =\n", 0, kA, 0},
      {"[player1]\na = None\n", 0, kA, 0},
      {"[player1]\na = Foo\n", 0, kA, 0},
      {"[player4]\nstart = Tab\n", 3, kStart, SDL_SCANCODE_TAB},
      // Not ours: a capital P, a fifth player, the gamepad sections, unknown
      // keys, comments, lines without "=".
      {"[Player1]\na = K\n", 0, kA, SDL_SCANCODE_Z},
      {"[player5]\na = K\n", 0, kA, SDL_SCANCODE_Z},
      {"[gamepad1]\na = K\n", 0, kA, SDL_SCANCODE_Z},
      {"a = K\n", 0, kA, SDL_SCANCODE_Z},
      {"[player1]\n# a = K\n; a = K\na K\nturbo = K\n", 0, kA, SDL_SCANCODE_Z},
  };
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = std::string(c.text) + camera;
    WriteFileText(path, text);
    // All cases share one path, so init has to start again from the defaults. A binding left over
    // from an earlier text, such as the 0 from "a = Foo", would show up in a later case that
    // expects Z.
    hvk_nes_binds_init(path.c_str());
    EXPECT_EQ(hvk_nes_binds_get(path.c_str(), c.player, c.key), c.code);
    EXPECT_EQ(hvk_nes_camera_bind_get(path.c_str(), 0), uint32_t(SDL_SCANCODE_KP_5));
    EXPECT_EQ(ReadFileText(path), text) << "a file naming every camera key is not written on load";
  }

  // True is written as yes, true or 1 in any case; other words, "on" among them, read as false.
  // The whole word counts, so "truer" is false too. A setting that the file doesn't name, or names
  // under [Zapper], stays at its default of 1.
  const struct {
    const char* text;
    int mouse, crosshair;
  } zappers[] = {
      {"[zapper]\nmouse = YES\ncrosshair = 1\n", 1, 1},
      {"[zapper]\nmouse = on\ncrosshair = TRUE\n", 0, 1},
      {"[zapper]\nmouse = false\ncrosshair = 0\n", 0, 0},
      {"[zapper]\nmouse = truer\n", 0, 1},
      {"[Zapper]\nmouse = false\n", 1, 1},
  };
  for (const auto& z : zappers) {
    SCOPED_TRACE(z.text);
    WriteFileText(path, std::string(z.text) + camera);
    hvk_nes_binds_init(path.c_str());
    // Starting at -1, which no case expects, makes an output that the getter left untouched fail
    // the comparison.
    int mouse = -1, crosshair = -1;
    hvk_nes_zapper_get(path.c_str(), &mouse, &crosshair);
    EXPECT_EQ(std::make_pair(mouse, crosshair), std::make_pair(z.mouse, z.crosshair));
    // Both outputs are optional: a caller may pass null for either and the call must still return.
    hvk_nes_zapper_get(path.c_str(), nullptr, nullptr);
  }
}

TEST(NesBinds, FileWithoutCameraGainsTheKeypadKeys) {
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  WriteFileText(path, Golden("nes_binds/no_camera.before"));
  hvk_nes_binds_init(path.c_str());
  ExpectGoldenText(ReadFileText(path), "nes_binds/no_camera.after");
  EXPECT_EQ(hvk_nes_camera_bind_get(path.c_str(), 6), uint32_t(SDL_SCANCODE_KP_PLUS));
  // J is not the default, which is Z, so this shows that the player's own keys survive a load that
  // also rewrites the file.
  EXPECT_EQ(hvk_nes_binds_get(path.c_str(), 0, kA), uint32_t(SDL_SCANCODE_J));

  // A camera section naming some actions gains only the others.
  WriteFileText(path, "[camera]\nzoom_in = Q\n");
  hvk_nes_binds_init(path.c_str());
  const std::string text = ReadFileText(path);
  // With a start position of 0, rfind can only match at the very beginning, so this is a "starts
  // with" check. The user's zoom_in line stays first and the added lines follow it.
  EXPECT_EQ(text.rfind("[camera]\nzoom_in = Q\nlook_up = Keypad 8\n", 0), 0u) << text;
  EXPECT_EQ(text.find("zoom_in = Keypad +"), std::string::npos) << text;
  // Thirteen lines are the header, the user's zoom_in and the eleven added actions. Nothing else
  // may be added: a missing player section is not a reason to write one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
}

// Runs one file through a chain of changes, where each step builds on the text left by the step
// before. Moving a step changes what the later checks should find.
TEST(NesBinds, ChangesRewriteOnlyTheirKeys) {
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  const char* p = path.c_str();
  hvk_nes_binds_init(p);
  const std::string created = ReadFileText(path);

  hvk_nes_binds_set(p, 0, kB, SDL_SCANCODE_SPACE);
  hvk_nes_camera_bind_set(p, 10, 0);
  std::string expected = created;
  // The expected text is the created file with just these two lines swapped, so a change to any
  // other byte fails the comparison. The lengths 6 and 17 are those of the replaced lines with
  // their line breaks.
  expected.replace(expected.find("b = X\n"), 6, "b = Space\n");
  expected.replace(expected.find("reset = Keypad 5\n"), 17, "reset = None\n");
  EXPECT_EQ(ReadFileText(path), expected);
  EXPECT_EQ(hvk_nes_camera_bind_get(p, 10), 0u);

  // Player 3 has no section until a reset or a key writes one.
  hvk_nes_binds_reset(p, 2);
  const std::string with_p3 = ReadFileText(path);
  // Player 3 has no defaults, so a reset writes None for all eight keys. They come in the order of
  // the NesKey values, not in the a, b, select order of the created [player1] section.
  EXPECT_NE(with_p3.find("\n[player3]\nup = None\ndown = None\nleft = None\nright = None\na = None\nb = None\n"
                         "start = None\nselect = None\n"),
            std::string::npos)
      << with_p3;
  // Player numbers in calls start at 0 and those in the file at 1, so player 3 here is [player4]
  // there.
  hvk_nes_binds_set(p, 3, kUp, SDL_SCANCODE_I);
  EXPECT_NE(ReadFileText(path).find("[player4]\nup = I\n"), std::string::npos);

  // Undoes the two earlier changes: b goes from Space back to X, and the camera's reset action
  // from None back to Keypad 5.
  hvk_nes_binds_reset(p, 0);
  hvk_nes_camera_bind_reset(p);
  // The zapper settings are flags, so any value but 0 means true. The 5 is written as "true" and
  // reads back as 1.
  hvk_nes_zapper_set(p, 0, 5);
  std::string text = ReadFileText(path);
  EXPECT_NE(text.find("\nb = X\n"), std::string::npos);
  EXPECT_NE(text.find("\nreset = Keypad 5\n"), std::string::npos);
  // The comment line between the two settings has to stay where it was, since only the values
  // after the equals signs may change.
  EXPECT_NE(text.find("\nmouse = false\n# Show a crosshair at the aim point (and hide the OS cursor).\ncrosshair = true\n"),
            std::string::npos)
      << text;
  int mouse = -1, crosshair = -1;
  hvk_nes_zapper_get(p, &mouse, &crosshair);
  EXPECT_EQ(std::make_pair(mouse, crosshair), std::make_pair(0, 1));

  // The file holds keys by name: a mouse button or a code SDL has no name
  // for is kept as the file says it, unbound.
  hvk_nes_camera_bind_set(p, 0, 513);
  hvk_nes_binds_set(p, 1, kA, 600);
  // The getter must give 0 at once and not 513. Otherwise the binding would seem to work until the
  // next load, when the file's None would take over.
  EXPECT_EQ(hvk_nes_camera_bind_get(p, 0), 0u);
  EXPECT_EQ(hvk_nes_binds_get(p, 1, kA), 0u);
  // This text also serves as the reference for the calls below that must not write, so it has to
  // be read after the last change that does.
  text = ReadFileText(path);
  EXPECT_NE(text.find("\nlook_up = None\n"), std::string::npos);
  EXPECT_NE(text.find("[player2]\na = None\n"), std::string::npos);

  // Out of range: nothing at all.
  hvk_nes_binds_set(p, 4, 0, 4);
  // The key code 4 is a valid one, so it is the key index 8, one past the last, that makes this
  // call do nothing. The calls around it test the player and the camera action in the same way.
  hvk_nes_binds_set(p, 0, 8, 4);
  hvk_nes_binds_reset(p, 4);
  hvk_nes_camera_bind_set(p, 12, 4);
  EXPECT_EQ(ReadFileText(path), text);

  // What was written reads back the same.
  hvk_nes_binds_init(p);
  EXPECT_EQ(hvk_nes_binds_get(p, 3, kUp), uint32_t(SDL_SCANCODE_I));
  EXPECT_EQ(hvk_nes_binds_get(p, 0, kB), uint32_t(SDL_SCANCODE_X));
  hvk_nes_zapper_get(p, &mouse, &crosshair);
  EXPECT_EQ(std::make_pair(mouse, crosshair), std::make_pair(0, 1));
  EXPECT_EQ(ReadFileText(path), text);
}

// ---------------------------------------------------------------- Game Boy runtime_prefs.ini
enum GbButton { kGbUp = 0, kGbDown, kGbLeft, kGbRight, kGbA, kGbB, kGbStart, kGbSelect };

// Each button has two slots, and the cases show how a key claimed twice is settled: the user's
// choice beats a default, and between two user choices the earlier button wins. The loser's slot
// becomes 0, and its other slot is not moved up.
TEST(GbBinds, LoadingAndSettingEdgeCases) {
  using Slots = std::pair<uint32_t, uint32_t>;
  // For example, a defaults to 29 and 13. The line "keyboard.up.0=key:29" gives up {29, 26} and
  // leaves a with {0, 13}. In the "none unbinds" case, K has no "key:" in front and is passed
  // over, so down keeps 81, but "key:x" counts as a bind without a number and gives 0.
  const struct {
    const char* what;
    const char* text;
    int button, slot;  // a slot set after loading (-1: none)
    uint32_t code;
    // Lists just the buttons that a case is about, each with the codes expected in slots 0 and 1.
    std::vector<std::tuple<int, Slots>> expect;
  } cases[] = {
      {"a lone user Z on up unbinds a's default Z", "keyboard.up.0=key:29\n", -1, 0, 0,
       {{kGbUp, {29, 26}}, {kGbA, {0, 13}}}},
      {"the user's second slot keeps Z", "keyboard.a.1=key:29\n", -1, 0, 0, {{kGbA, {0, 29}}}},
      {"of two user choices the earlier button wins", "keyboard.down.1=key:44\nkeyboard.b.1=key:44\n", -1, 0, 0,
       {{kGbDown, {81, 44}}, {kGbB, {27, 0}}}},
      {"setting left slot 1 to Up takes it from up", "", kGbLeft, 1, 82, {{kGbLeft, {80, 82}}, {kGbUp, {0, 26}}}},
      {"setting a key into the other slot of its button", "", kGbA, 1, 29, {{kGbA, {0, 29}}}},
      {"a code above 511 is ignored", "", kGbA, 0, 512, {{kGbA, {29, 13}}}},
      {"blanks around the equals sign", "keyboard.up.0 = key:80\n", -1, 0, 0, {{kGbUp, {80, 26}}, {kGbLeft, {0, 4}}}},
      {"none unbinds, other values keep the slot", "keyboard.up.1=none\nkeyboard.down.0=K\nkeyboard.a.0=key:x\n", -1,
       0, 0, {{kGbUp, {82, 0}}, {kGbDown, {81, 22}}, {kGbA, {0, 13}}}},
      {"upper case is not a bind line", "keyboard.UP.0=key:4\n", -1, 0, 0, {{kGbUp, {82, 26}}, {kGbLeft, {80, 4}}}},
      {"comments and other keys are not read", "# keyboard.up.0=key:4\n;keyboard.up.0=key:4\nkeyboard.up.2=key:4\n",
       -1, 0, 0, {{kGbUp, {82, 26}}}},
      {"start has no second key", "", -1, 0, 0, {{kGbStart, {40, 0}}, {kGbSelect, {42, 229}}}},
  };
  TempDir dir;
  const std::string path = dir / "runtime_prefs.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that sets a slot leaves a written file behind. Without the removal, a following case
    // with an empty text would load those binds instead of the defaults.
    std::filesystem::remove(path);
    // An empty text means no file at all, so such a case starts from the defaults alone.
    if (c.text[0]) WriteFileText(path, c.text);
    hvk_gb_binds_init(path.c_str());
    EXPECT_EQ(ReadFileText(path), c.text) << "loading never writes";
    if (c.button >= 0) hvk_gb_binds_set_slot(path.c_str(), c.button, c.slot, c.code);
    for (const auto& [button, slots] : c.expect)
      EXPECT_EQ(Slots(hvk_gb_binds_get_slot(path.c_str(), button, 0), hvk_gb_binds_get_slot(path.c_str(), button, 1)),
                slots)
          << "button " << button;
  }
  hvk_gb_binds_init(path.c_str());
  // 511 is the highest code accepted, so 512 is refused and the button keeps 27, the default of
  // its first slot.
  hvk_gb_binds_set(path.c_str(), kGbB, 512);
  EXPECT_EQ(hvk_gb_binds_get(path.c_str(), kGbB), 27u);
  // There are eight buttons with two slots each; an index just outside either range reads as 0.
  for (auto [button, slot] : {std::pair{8, 0}, {-1, 0}, {0, 2}, {0, -1}})
    EXPECT_EQ(hvk_gb_binds_get_slot(path.c_str(), button, slot), 0u);
}

TEST(GbBinds, WritingKeepsTheRuntimesLines) {
  TempDir dir;
  const std::string path = dir / "runtime_prefs.ini";
  const char* p = path.c_str();
  WriteFileText(path,
                "# Game Boy runtime preferences\r\nvolume=80\nkeyboard.up.0 = key:82\n; palette\n"
                "keyboard.UP.0=key:4\npalette=green\n");
  hvk_gb_binds_init(p);
  hvk_gb_binds_set_slot(p, kGbA, 0, SDL_SCANCODE_SPACE);
  // A write drops the carriage returns and the blanks around the equals sign of a bind line, and
  // passes the other lines through in their order. Slots without a line are appended by button and
  // then by slot. Only up.0 has one here, so the added lines start at up.1. An empty slot is
  // written as "none".
  std::string expected =
      "# Game Boy runtime preferences\nvolume=80\nkeyboard.up.0=key:82\n; palette\nkeyboard.UP.0=key:4\n"
      "palette=green\nkeyboard.up.1=key:26\nkeyboard.down.0=key:81\nkeyboard.down.1=key:22\n"
      "keyboard.left.0=key:80\nkeyboard.left.1=key:4\nkeyboard.right.0=key:79\nkeyboard.right.1=key:7\n"
      "keyboard.a.0=key:44\nkeyboard.a.1=key:13\nkeyboard.b.0=key:27\nkeyboard.b.1=key:14\n"
      "keyboard.start.0=key:40\nkeyboard.start.1=none\nkeyboard.select.0=key:42\nkeyboard.select.1=key:229\n";
  EXPECT_EQ(ReadFileText(path), expected);

  // Later writes replace the lines in place.
  hvk_gb_binds_set_slot(p, kGbStart, 1, SDL_SCANCODE_TAB);
  // The reset takes back both changes: Tab on start's second slot, and Space on a, which returns
  // to key 29. The expected text therefore differs from the last one in a single line.
  hvk_gb_binds_reset(p);
  EXPECT_EQ(hvk_gb_binds_get_slot(p, kGbStart, 1), 0u);
  expected.replace(expected.find("a.0=key:44"), 10, "a.0=key:29");
  EXPECT_EQ(ReadFileText(path), expected);

  hvk_gb_binds_set(p, kGbSelect, 0);
  hvk_gb_binds_init(p);
  // The unbound slot must survive the reload: a 0 here shows that the file's line wins over the
  // default 42. The second slot is left alone by a call that names no slot.
  EXPECT_EQ(hvk_gb_binds_get(p, kGbSelect), 0u);
  EXPECT_EQ(hvk_gb_binds_get_slot(p, kGbSelect, 1), 229u);

  // A file whose only up line is in upper case keeps it and gains the real one.
  WriteFileText(path, "keyboard.UP.0=key:4\n");
  hvk_gb_binds_init(p);
  hvk_gb_binds_reset(p);
  const std::string upper = ReadFileText(path);
  EXPECT_EQ(upper.rfind("keyboard.UP.0=key:4\nkeyboard.up.0=key:82\nkeyboard.up.1=key:26\n", 0), 0u) << upper;

  // Reading takes the last line of a slot, so writing replaces every copy:
  // a change survives the next start.
  WriteFileText(path, "keyboard.a.0=key:29\nvolume=80\nkeyboard.a.0=none\n");
  hvk_gb_binds_init(p);
  EXPECT_EQ(hvk_gb_binds_get(p, kGbA), 0u);
  hvk_gb_binds_set(p, kGbA, SDL_SCANCODE_Q);
  hvk_gb_binds_init(p);
  EXPECT_EQ(hvk_gb_binds_get(p, kGbA), uint32_t(SDL_SCANCODE_Q));
  EXPECT_EQ(ReadFileText(path).rfind("keyboard.a.0=key:20\nvolume=80\nkeyboard.a.0=key:20\n", 0), 0u);

  // A null path reads and writes nothing.
  hvk_gb_binds_init(nullptr);
  hvk_gb_binds_set(nullptr, kGbA, SDL_SCANCODE_Q);
  // The getter takes a null path as well, and then has nothing but memory to answer from.
  EXPECT_EQ(hvk_gb_binds_get(nullptr, kGbA), uint32_t(SDL_SCANCODE_Q));
}

// ---------------------------------------------------------------- Genesis settings.ini
enum GenButton { kGenUp = 0, kGenLeft = 2, kGenA = 4, kGenMode = 11 };

// Gathers the three outputs into one tuple so that a test can compare them at once. The kind is 0
// for unbound, 1 for a button and 2 for an axis. The direction is -1 or 1 for an axis and 0
// otherwise. The 99s make an output that was never set stand out.
std::tuple<int, int, int> Pad(const std::string& path, int player, int button) {
  int kind = 99, code = 99, direction = 99;
  hvk_genesis_binds_get_pad(path.c_str(), player, button, &kind, &code, &direction);
  return {kind, code, direction};
}

TEST(GenesisBinds, FirstChangeWritesThePlayersSection) {
  TempDir dir;
  const std::string path = dir / "settings.ini";
  hvk_genesis_binds_init(path.c_str());
  // Unlike the NES store, loading a missing file here creates nothing; the first change does.
  EXPECT_FALSE(std::filesystem::exists(path));
  // Up is already the default for this button, yet the call still writes the whole section: the
  // first set puts the player's binds on disk even when no value differs.
  hvk_genesis_binds_set_key(path.c_str(), 0, kGenUp, SDL_SCANCODE_UP);
  const std::string text = ReadFileText(path);
  ExpectGoldenText(text, "genesis_binds/new_p1.ini");
  // One header line, twelve key lines and twelve pad lines make 25.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);

  // Player 3: no default keys, the default pad.
  hvk_genesis_binds_reset(path.c_str(), 2);
  const std::string with_p3 = ReadFileText(path);
  // The new section goes behind the old text, which must stay byte for byte. The 15 characters
  // compared next are the blank line, the header with its line break and the start of the first
  // key line.
  EXPECT_EQ(with_p3.substr(0, text.size()), text);
  EXPECT_EQ(with_p3.substr(text.size(), 15), "\n[input.p3]\nkey");
  EXPECT_NE(with_p3.find("[input.p3]\nkey.Up = 0\n"), std::string::npos);
  EXPECT_NE(with_p3.find("key.Mode = 0\npad.Up = button:11\n"), std::string::npos);

  EXPECT_EQ(hvk_genesis_binds_get_key(path.c_str(), 0, 12), 0u);
  EXPECT_EQ(hvk_genesis_binds_get_key(path.c_str(), 4, 0), 0u);
  EXPECT_EQ(Pad(path, 0, 12), std::make_tuple(0, 0, 0));
  // Player 2 has no section in the file, so this answer comes from the default pad: button 4 for
  // Mode.
  EXPECT_EQ(Pad(path, 1, kGenMode), std::make_tuple(1, 4, 0));
  hvk_genesis_binds_get_pad(path.c_str(), 0, 0, nullptr, nullptr, nullptr);
  // This call and the next two each name a player or button just past the end. The one comparison
  // after them shows that none of the three wrote anything.
  hvk_genesis_binds_set_key(path.c_str(), 4, 0, 4);
  hvk_genesis_binds_set_pad(path.c_str(), 0, 12, 1, 1, 0);
  hvk_genesis_binds_reset(path.c_str(), 4);
  EXPECT_EQ(ReadFileText(path), with_p3);
}

TEST(GenesisBinds, ForeignLinesStayAndMissingLinesJoinTheSection) {
  TempDir dir;
  const std::string path = dir / "settings.ini";
  WriteFileText(path, Golden("genesis_binds/foreign_p2.before"));
  hvk_genesis_binds_init(path.c_str());
  EXPECT_EQ(hvk_genesis_binds_get_key(path.c_str(), 1, kGenA), uint32_t(SDL_SCANCODE_Q));
  // The direction 7 is out of the ordinary on purpose: it is stored as its sign, so the pad reads
  // back as axis 5 with direction 1.
  hvk_genesis_binds_set_pad(path.c_str(), 1, kGenA, 2, 5, 7);
  ExpectGoldenText(ReadFileText(path), "genesis_binds/foreign_p2.after");
  EXPECT_EQ(Pad(path, 1, kGenA), std::make_tuple(2, 5, 1));
}

// Every line the reader would take for the player is rewritten, and lines
// of any length are kept whole.
TEST(GenesisBinds, WritesReachEveryLineTheReaderTakes) {
  TempDir dir;
  const std::string path = dir / "settings.ini";
  // Much longer than a usual settings line, so that reading or writing lines in fixed pieces would
  // split or cut it and the search for the whole line would fail.
  const std::string long_line = "notes = " + std::string(700, 'n');
  WriteFileText(path, "[input.p1]\nkey.Up = 4\n" + long_line + "\n[input.p1\nkey.Up = 5\n\n[video]\nkey.Up = 9\n"
                      "[input.p1]\nkey.Up = 6\n");
  hvk_genesis_binds_init(path.c_str());
  // The reader meets 4, then 5, then 6 for this button, and the last one wins. The 5 counts
  // because "[input.p1" without its bracket is no header and leaves the section open. The 9
  // belongs to [video] and does not count.
  EXPECT_EQ(hvk_genesis_binds_get_key(path.c_str(), 0, kGenUp), 6u);
  hvk_genesis_binds_set_key(path.c_str(), 0, kGenUp, SDL_SCANCODE_W);
  const std::string text = ReadFileText(path);
  EXPECT_NE(text.find("\n" + long_line + "\n"), std::string::npos);
  EXPECT_NE(text.find("\n[input.p1\nkey.Up = 26\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n[video]\nkey.Up = 9\n[input.p1]\nkey.Up = 26\n"), std::string::npos) << text;
  // The missing lines, from key.Down on, go in once, at the end of the first [input.p1] section
  // and not of the second. That section runs on past the broken header, so they follow its second
  // key.Up line.
  EXPECT_EQ(text.rfind("[input.p1]\nkey.Up = 26\n" + long_line + "\n[input.p1\nkey.Up = 26\nkey.Down = 81\n", 0), 0u)
      << text;
  // If the write had changed just the first line, the 6 in the last section would win again on
  // this load.
  hvk_genesis_binds_init(path.c_str());
  EXPECT_EQ(hvk_genesis_binds_get_key(path.c_str(), 0, kGenUp), uint32_t(SDL_SCANCODE_W));
}

TEST(GenesisBinds, ReadingEdgeCases) {
  // Without a line of its own, player 1's A reads as key 29 and pad button 1, so these values mark
  // a line that was passed over. A pad value that isn't understood, such as "stick", unbinds
  // instead of keeping the default. An axis without a sign gets direction 1. Names are
  // case-sensitive here.
  const struct {
    const char* text;
    int player, button;
    int key;
    std::tuple<int, int, int> pad;
  } cases[] = {
      {"[input.p1]\npad.Left = axis:0:-\n", 0, kGenLeft, 80, {2, 0, -1}},
      {"[input.p1]\npad.Left = axis:3\n", 0, kGenLeft, 80, {2, 3, 1}},
      {"[input.p1]\npad.A = none\n", 0, kGenA, 29, {0, 0, 0}},
      {"[input.p1]\npad.A = stick\n", 0, kGenA, 29, {0, 0, 0}},
      {"[input.p2]\n  key.A\t=  -7 \r\npad.A=button:9\n", 1, kGenA, -7, {1, 9, 0}},
      {"[input.p1]\nkey.A = x\n", 0, kGenA, 0, {1, 1, 0}},
      // Not read: a fifth player, lower-case names, other sections, a key
      // line before any section.
      {"[input.p5]\nkey.A = 4\n", 0, kGenA, 29, {1, 1, 0}},
      {"[input.p1]\nkey.a = 4\npad.a = none\n", 0, kGenA, 29, {1, 1, 0}},
      {"key.A = 4\n[video]\nkey.A = 4\n", 0, kGenA, 29, {1, 1, 0}},
      // A header without "]" is skipped and the section goes on.
      {"[input.p1]\n[input.p2\nkey.A = 4\n", 0, kGenA, 4, {1, 1, 0}},
      {"[input.p1]\n# key.A = 4\n; key.A = 4\nkey.A 4\n", 0, kGenA, 29, {1, 1, 0}},
  };
  TempDir dir;
  const std::string path = dir / "settings.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileText(path, c.text);
    hvk_genesis_binds_init(path.c_str());
    // The cast to int lets the table hold the -7 that one case reads: a negative number is kept as
    // it stands and not turned into 0.
    EXPECT_EQ(int(hvk_genesis_binds_get_key(path.c_str(), c.player, c.button)), c.key);
    EXPECT_EQ(Pad(path, c.player, c.button), c.pad);
    EXPECT_EQ(ReadFileText(path), c.text) << "loading never writes";
  }

  // Axis and unbound pads are written back as they were read.
  WriteFileText(path, "[input.p1]\npad.Left = axis:0:-\npad.A = stick\n");
  hvk_genesis_binds_init(path.c_str());
  hvk_genesis_binds_set_key(path.c_str(), 0, kGenMode, SDL_SCANCODE_F1);
  const std::string text = ReadFileText(path);
  // Setting Mode alone writes out the whole section. The two pad lines stay in place, "stick"
  // becomes the "none" it was read as, and the missing lines are added after them, starting with
  // key.Up.
  EXPECT_NE(text.find("[input.p1]\npad.Left = axis:0:-\npad.A = none\nkey.Up = 82\n"), std::string::npos) << text;
  hvk_genesis_binds_init(path.c_str());
  EXPECT_EQ(Pad(path, 0, kGenLeft), std::make_tuple(2, 0, -1));
  EXPECT_EQ(hvk_genesis_binds_get_key(path.c_str(), 0, kGenMode), uint32_t(SDL_SCANCODE_F1));
}

// ---------------------------------------------------------------- failed writes
TEST(ConsoleStoreWrites, FailedWriteKeepsTheSharedFileWhole) {
  TempDir dir;
  const std::string gb = dir / "runtime_prefs.ini";
  const std::string gen = dir / "settings.ini";
  const std::string nes = dir / "keybinds.ini";
  WriteFileText(gb, "volume=80\n# the runtime's own\nkeyboard.a.0=key:29\n");
  WriteFileText(gen, "[video]\nscale = 3\n[input.p1]\nkey.Up = 82\nturbo = 1\n");
  // Both stores load while the normal writer is still in place, so that the failures below come
  // from the changes alone.
  hvk_gb_binds_init(gb.c_str());
  hvk_genesis_binds_init(gen.c_str());
  const std::string gb_old = ReadFileText(gb), gen_old = ReadFileText(gen);

  // The writer is shared by all three stores and outlives this test, so the previous one is kept
  // and put back before the checks begin.
  const BindFileWriter previous = bind_files_set_writer(FailingFileWriter);
  std::string errors[3];
  // Each call gets a capture of its own, which ties every message to one store. A capture has to
  // be ended before the next can start.
  testing::internal::CaptureStderr();
  hvk_gb_binds_set(gb.c_str(), kGbA, SDL_SCANCODE_K);
  errors[0] = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  hvk_genesis_binds_set_key(gen.c_str(), 0, kGenUp, SDL_SCANCODE_W);
  errors[1] = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  // For the NES store the load itself is the write that fails, since it tries to create the
  // missing file.
  hvk_nes_binds_init(nes.c_str());
  errors[2] = testing::internal::GetCapturedStderr();
  bind_files_set_writer(previous);

  EXPECT_EQ(ReadFileText(gb), gb_old);
  EXPECT_EQ(ReadFileText(gen), gen_old);
  EXPECT_FALSE(std::filesystem::exists(nes));
  // Every store must report its failure on exactly one line: the fixed beginning and a single line
  // break.
  for (const std::string& err : errors) {
    EXPECT_EQ(err.rfind("[launcher] could not write ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // The change stays in memory and reaches the file with the next write.
  EXPECT_EQ(hvk_gb_binds_get(gb.c_str(), kGbA), uint32_t(SDL_SCANCODE_K));
  // This call changes b, but a write puts out every bind held in memory. It therefore also carries
  // the change to a that failed earlier, K, which the file shows as key:14.
  hvk_gb_binds_set(gb.c_str(), kGbB, SDL_SCANCODE_L);
  EXPECT_NE(ReadFileText(gb).find("keyboard.a.0=key:14\n"), std::string::npos);
  EXPECT_EQ(ReadFileText(gb).rfind("volume=80\n# the runtime's own\n", 0), 0u);
}

}  // namespace
