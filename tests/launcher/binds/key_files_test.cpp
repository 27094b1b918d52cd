// The PlayStation key file and the N64 input.cfg on scratch files: new
// files against golden files, the readers' edge cases as tables, labels, and
// failed writes keeping the old file.
#include <gtest/gtest.h>

#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/util.h"
#include "launcher/binds/files.h"
#include "launcher/binds/stores.h"
#include "tests/launcher/golden_text.h"
#include "tests/launcher/test_files.h"

namespace {

// Positions in a player's row of 24 inputs, 0 to 23, as the tables `first[player][input]` and
// `alt[player][input]` use them. Only the inputs these tests name are listed. The enum is unscoped
// so that its values convert to the plain int arguments of the store calls.
enum PsxInput { kUp = 0, kTriangle = 4, kCircle = 5, kCross = 6, kSquare = 7, kR1 = 10, kStart = 14, kRsRight = 23 };

// ---------------------------------------------------------------- PlayStation keys
TEST(PsxKeys, MissingOrSnesLayoutFileGetsTheDefaults) {
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  hvk_psx_binds_init(path.c_str());
  const std::string created = ReadFileText(path);
  ExpectGoldenText(created, "psx_keys/default.ini");
  EXPECT_NE(created.find("\ncross     = X\n"), std::string::npos);

  // The SNES layout of the same file name: twelve buttons and l2 r2 l3 r3.
  std::string snes = "# Controller Keybinds\n";
  // Several of these names, such as start, select, up and l2, also occur in the PlayStation
  // layout, so finding a known key name is not enough to accept a file. Every key is bound to K,
  // so a line wrongly taken over would show up as K.
  for (const char* player : {"[player1]\n", "[player2]\n"}) {
    snes += player;
    for (const char* key : {"a", "b", "x", "y", "l", "r", "start", "select", "up", "down", "left", "right", "l2", "r2",
                            "l3", "r3"})
      snes += std::string(key) + " = K\n";
  }
  WriteFileText(path, snes);
  // The second load has to replace both the text on disk and the table in memory. The get below
  // asks for the second player, as players count from 0, and wants Up rather than the K written
  // above.
  hvk_psx_binds_init(path.c_str());
  EXPECT_EQ(ReadFileText(path), created);
  EXPECT_EQ(hvk_psx_binds_get(path.c_str(), 1, kUp), uint32_t(SDL_SCANCODE_UP));
}

TEST(PsxKeys, ReadingEdgeCases) {
  // Slot 0 is the first key and slot 1 the alternate, and code 0 means empty. Mouse buttons are
  // coded as 512 + n, above SDL's scancodes: Mouse2 is 514 and mouse5 is 517, while Mouse6 is not
  // accepted and gives 0. Key names match in any case, but section names do not: CIRCLE is read,
  // [Player1] is skipped. Where cross is expected to be X without an X in the text, that is the
  // default showing through.
  const struct {
    const char* text;
    int player, input, slot;
    uint32_t code;
  } cases[] = {
      {"[player1]\ncross = X, Space\n", 0, kCross, 0, SDL_SCANCODE_X},
      {"[player1]\ncross = X, Space\n", 0, kCross, 1, SDL_SCANCODE_SPACE},
      {"[player1]\ncross = X\n", 0, kCross, 1, 0},
      {"[player2]\n  CIRCLE  =  lalt \n", 1, kCircle, 0, SDL_SCANCODE_LALT},
      {"[player1]\nr1 = Mouse2\n", 0, kR1, 0, 514},
      {"[player1]\nr1 = rmb, mouse5\n", 0, kR1, 1, 517},
      {"[player1]\nr1 = Mouse6\n", 0, kR1, 0, 0},
      {"[player1]\nsquare = Escape, esc\n", 0, kSquare, 1, SDL_SCANCODE_ESCAPE},
      {"[player1]\nsquare = Left Shift\n", 0, kSquare, 0, SDL_SCANCODE_LSHIFT},
      {"[player1]\nsquare = nonsense\n", 0, kSquare, 0, 0},
      {"[player1]\nsquare = \n", 0, kSquare, 0, 0},
      {"[player1]\nsquare = Q\nsquare = W\n", 0, kSquare, 0, SDL_SCANCODE_W},
      // Sections that are not ours: the lines are ignored.
      {"[player1]\ncross = Q\n[player6]\ncross = W\n", 0, kCross, 0, SDL_SCANCODE_Q},
      {"[Player1]\ncross = W\n[player1]\ntriangle = Q\n", 0, kCross, 0, SDL_SCANCODE_X},
      {"[player0]\ncross = W\n[player1]\ntriangle = Q\n", 0, kCross, 0, SDL_SCANCODE_X},
      {"cross = W\n[player1]\ntriangle = Q\n", 0, kCross, 0, SDL_SCANCODE_X},
      {"[player5]\n# cross = W\n; cross = W\ncross W\ntriangle = Q\n", 4, kCross, 0, SDL_SCANCODE_X},
      // A player whose every input is None gets the default first slots back.
      {"[player3]\nup=None\ndown=None\nleft=None\nright=None\ntriangle=None\ncircle=None\ncross=None\n"
       "square=None\nl1=None\nl2=None\nr1=None\nr2=None\nl3=None\nr3=None\nstart=None\nselect=None\n"
       "ls_up=None\nls_down=None\nls_left=None\nls_right=None\nrs_up=None\nrs_down=None\nrs_left=None\n"
       "rs_right=None, Tab\n",
       2, kStart, 0, SDL_SCANCODE_RETURN},
      {"[player3]\ncross=None\ntriangle=None\n", 2, kCross, 0, 0},
  };
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileText(path, c.text);
    hvk_psx_binds_init(path.c_str());
    EXPECT_EQ(hvk_psx_binds_get_slot(path.c_str(), c.player, c.input, c.slot), c.code);
    // Each text names at least one key the SNES layout lacks, so none of them may be replaced by
    // the defaults, however odd its other lines are.
    EXPECT_EQ(ReadFileText(path), c.text) << "a file in our layout is not rewritten on load";
  }
  // The all-None player kept its alternate slot.
  WriteFileText(path, cases[17].text);
  // Index 17 is the row with every first slot None, so a row added above it shifts this number. It
  // is loaded again because the loop ended on a later row. Its last line, "None, Tab", shows that
  // only first slots are refilled.
  hvk_psx_binds_init(path.c_str());
  EXPECT_EQ(hvk_psx_binds_get_slot(path.c_str(), 2, kRsRight, 1), uint32_t(SDL_SCANCODE_TAB));

  // Each pair is just outside one end of a range: players run from 0 to 4 and inputs from 0 to 23.
  // The answer is the same 0 as for an empty slot.
  for (auto [player, input] : {std::pair{5, 0}, {0, 24}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(hvk_psx_binds_get(path.c_str(), player, input), 0u);
    EXPECT_EQ(hvk_psx_binds_get_slot(path.c_str(), player, input, 1), 0u);
  }
}

TEST(PsxKeys, SettingSlotsRewritesTheFile) {
  TempDir dir;
  const std::string path = dir / "keybinds.ini";
  const char* p = path.c_str();
  WriteFileText(path, "[player1]\ncross = X, Space\ncircle = lalt\nr1 = Mouse2\n");
  hvk_psx_binds_init(p);
  // Loading leaves short names and missing inputs as they are; the full, padded form appears only
  // once a set call writes the file.
  std::string text = ReadFileText(path);
  EXPECT_EQ(text, "[player1]\ncross = X, Space\ncircle = lalt\nr1 = Mouse2\n");

  // X as cross's alternate leaves the first slot empty: no key twice.
  hvk_psx_binds_set_slot(p, 0, kCross, 1, SDL_SCANCODE_X);
  EXPECT_EQ(hvk_psx_binds_get_slot(p, 0, kCross, 0), 0u);
  EXPECT_EQ(hvk_psx_binds_get_slot(p, 0, kCross, 1), uint32_t(SDL_SCANCODE_X));
  text = ReadFileText(path);
  // None has to hold the first place, or the next load would read X as the first key. Names are
  // padded to ten columns before the equals sign.
  EXPECT_NE(text.find("\ncross     = None, X\n"), std::string::npos) << text;
  // The change was to cross, yet the whole table is written out, so the alias lalt comes back as
  // SDL's own name for the key.
  EXPECT_NE(text.find("\ncircle    = Left Alt\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nr1        = Mouse2\n"), std::string::npos) << text;
  // The same rule in the other direction: X moves to the first slot and the alternate is emptied.
  // A loaded file is not treated this way, as "Escape, esc" above keeps both.
  hvk_psx_binds_set(p, 0, kCross, SDL_SCANCODE_X);
  EXPECT_EQ(hvk_psx_binds_get_slot(p, 0, kCross, 1), 0u);
  hvk_psx_binds_set(p, 0, kCross, 0);
  hvk_psx_binds_set_slot(p, 0, kCross, 1, 0);
  EXPECT_EQ(hvk_psx_binds_get(p, 0, kCross), 0u);

  // Out of range: nothing, not even a write.
  WriteFileText(path, "untouched\n");
  // Code 4 is a valid scancode, so only the player or input index is wrong in these calls. The
  // marker text would be lost if any of them saved the table.
  hvk_psx_binds_set(p, 5, 0, 4);
  hvk_psx_binds_set_slot(p, 0, 24, 1, 4);
  hvk_psx_binds_reset(p, 5);
  hvk_psx_binds_reset(p, -1);
  EXPECT_EQ(ReadFileText(path), "untouched\n");

  // A reset player: default first slots, no alternates; the others kept.
  hvk_psx_binds_set_slot(p, 1, kTriangle, 1, SDL_SCANCODE_F1);
  // There was no init after the marker text was written, so this still works on the table in
  // memory, and saving replaces the marker.
  hvk_psx_binds_set(p, 1, kTriangle, SDL_SCANCODE_F2);
  hvk_psx_binds_reset(p, 1);
  EXPECT_EQ(hvk_psx_binds_get(p, 1, kTriangle), uint32_t(SDL_SCANCODE_A));
  EXPECT_EQ(hvk_psx_binds_get_slot(p, 1, kTriangle, 1), 0u);
  // Player 0's cross was cleared earlier and its default is X, so a reset that reached beyond
  // player 1 would show here.
  EXPECT_EQ(hvk_psx_binds_get_slot(p, 0, kCross, 0), 0u);

  // What was written reads back the same.
  hvk_psx_binds_set_slot(p, 3, kStart, 1, SDL_SCANCODE_KP_ENTER);
  hvk_psx_binds_save(p);
  PsxKeyTable written{};
  text = ReadFileText(path);
  // The saved text goes through two routes: parsed straight into a table here, and loaded into the
  // store by init below. Comparing all 5 x 24 inputs in both slots shows that they agree.
  ASSERT_TRUE(hvk_psx_binds_read_text(text.data(), text.size(), &written));
  hvk_psx_binds_init(p);
  for (int player = 0; player < 5; ++player)
    for (int input = 0; input < 24; ++input) {
      EXPECT_EQ(hvk_psx_binds_get_slot(p, player, input, 0), written.first[player][input]);
      EXPECT_EQ(hvk_psx_binds_get_slot(p, player, input, 1), written.alt[player][input]);
    }
  // The loop would also pass on two equally empty tables, so one known alternate is checked by
  // value.
  EXPECT_EQ(written.alt[3][kStart], uint32_t(SDL_SCANCODE_KP_ENTER));
}

// ---------------------------------------------------------------- N64 input.cfg
enum N64Input { kA = 0, kZ = 2, kN64Start = 3, kCUp = 10, kStickRight = 17 };

// Both outputs start at 99, which no expected pair contains, so a call that leaves them unset
// fails the comparison.
std::pair<int, int> Get(const std::string& path, int device, int input, int slot) {
  int kind = 99, value = 99;
  hvk_n64_binds_get(path.c_str(), device, input, slot, &kind, &value);
  return {kind, value};
}

TEST(N64Binds, DefaultsAreWrittenOnlyByAChange) {
  TempDir dir;
  const std::string path = dir / "input.cfg";
  hvk_n64_binds_init(path.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  // A binding is a kind and a value: 1 is a key by scancode, 3 and 4 are the plus and minus
  // directions of an axis, and 0 with -1 is an empty slot. Here 44 is Space. These reads must not
  // create the file either.
  EXPECT_EQ(Get(path, 0, kZ, 1), std::make_pair(1, 44));
  EXPECT_EQ(Get(path, 1, kZ, 1), std::make_pair(3, 5));
  EXPECT_EQ(Get(path, 1, kCUp, 0), std::make_pair(4, 3));
  EXPECT_EQ(Get(path, 0, kA, 1), std::make_pair(0, -1));
  EXPECT_FALSE(std::filesystem::exists(path));
  // This sets the value the slot already has, so the file gets written while holding nothing but
  // defaults.
  hvk_n64_binds_set(path.c_str(), 0, kZ, 1, 1, 44);
  const std::string text = ReadFileText(path);
  ExpectGoldenText(text, "n64_binds/default.cfg");
  // The sum is 43. Each 18 matches the inputs of one device, 0 to kStickRight at 17.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 18 + 2 + 18 + 1);

  // Reset goes back to this file whatever changed.
  hvk_n64_binds_set(path.c_str(), 1, kStickRight, 0, 7, 3);
  hvk_n64_binds_set(path.c_str(), 0, kN64Start, 1, 0, -1);
  // One change was made on each device, so both resets are needed to get the default text back.
  // Device 2 does not exist and changes nothing.
  hvk_n64_binds_reset_device(path.c_str(), 0);
  hvk_n64_binds_reset_device(path.c_str(), 1);
  EXPECT_EQ(ReadFileText(path), text);
  hvk_n64_binds_reset_device(path.c_str(), 2);
  EXPECT_EQ(ReadFileText(path), text);
}

TEST(N64Binds, ReadingEdgeCases) {
  // Device 0 reads the kb lines and device 1 the pad lines. A line for slot 0 also empties slot 1,
  // so order matters: Z.1=key:7 before Z.0 is lost, after it is kept. A skipped line has no such
  // effect, and Z keeps its default 225, Left Shift. The device does not limit the kind:
  // kb.A.0=button:3 gives {2, 3}.
  const struct {
    const char* text;
    int device, input, slot;
    std::pair<int, int> binding;
  } cases[] = {
      {"kb.Z.0=key:225\n", 0, kZ, 1, {0, -1}},
      {"kb.Z.0=key:225\n", 0, kZ, 0, {1, 225}},
      {"kb.Z.1=key:7\nkb.Z.0=key:225\n", 0, kZ, 1, {0, -1}},
      {"kb.Z.0=key:225\nkb.Z.1=key:7\n", 0, kZ, 1, {1, 7}},
      {"pad.C_UP.0=axis-:3\r\n", 1, kCUp, 0, {4, 3}},
      {"pad.A.0=joybtn:12\npad.A.1=joyaxis+:2\n", 1, kA, 1, {6, 2}},
      {"pad.A.0=joyaxis-:-4\n", 1, kA, 0, {7, -4}},
      {"pad.A.0=none\n", 1, kA, 0, {0, -1}},
      {"# kb.A.0=key:5\nkb.A.0=button:3\n", 0, kA, 0, {2, 3}},
      // Skipped: wrong case, a third slot, a blank for the colon, blanks,
      // unknown kinds, numbers that are not whole or too large.
      {"kb.z.0=key:4\nKB.Z.0=key:4\nkb.Z.2=key:4\nkb.Z.0=key 4\n", 0, kZ, 0, {1, 225}},
      {" kb.Z.0=key:4\nkb.Z.0 =key:4\nkb.Z.0= key:4\nkb.Z.0=key:4 \n", 0, kZ, 0, {1, 225}},
      {"kb.Z.0=axis:4\nkb.Z.0=key:\nkb.Z.0=key:4x\nkb.Z.0=key:99999999999\nkb.Z.0=\n", 0, kZ, 0, {1, 225}},
      {"kb.Z=key:4\nkbZ0=key:4\nkb..0=key:4\ngamepad.Z.0=key:4\nkb.Z.-1=key:4\nkb.Z.=key:4\n", 0, kZ, 0, {1, 225}},
      {"kb.Z.0=key:4\n", 0, kZ, 1, {0, -1}},
  };
  TempDir dir;
  const std::string path = dir / "input.cfg";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileText(path, c.text);
    hvk_n64_binds_init(path.c_str());
    EXPECT_EQ(Get(path, c.device, c.input, c.slot), c.binding);
    EXPECT_EQ(ReadFileText(path), c.text) << "loading never writes";
  }
  // Devices are 0 and 1, inputs 0 to 17 and slots 0 and 1. Anything outside reads as an empty
  // binding.
  for (auto [device, input, slot] : {std::tuple{2, 0, 0}, {-1, 0, 0}, {0, 18, 0}, {0, 0, 2}, {1, -1, 1}})
    EXPECT_EQ(Get(path, device, input, slot), std::make_pair(0, -1));
  // Both output pointers may be null; the check is simply that the call returns.
  hvk_n64_binds_get(path.c_str(), 0, 0, 0, nullptr, nullptr);
}

// A cleared binding stays cleared after a restart, in slot 0 as in slot 1.
TEST(N64Binds, ClearedSlotsSurviveALoad) {
  TempDir dir;
  const std::string path = dir / "input.cfg";
  const char* p = path.c_str();
  hvk_n64_binds_init(p);
  hvk_n64_binds_set(p, 0, kA, 0, 0, -1);
  hvk_n64_binds_set(p, 0, kZ, 1, 0, -1);
  hvk_n64_binds_set(p, 1, kCUp, 0, 42, 1);  // no such kind: written as none
  const std::string text = ReadFileText(path);
  // An emptied slot 0 needs an explicit none line, since without any line the default would come
  // back on the next load.
  EXPECT_NE(text.find("\nkb.A.0=none\n"), std::string::npos) << text;
  // An emptied slot 1 needs no line, because reading kb.Z.0 already clears the default Space from
  // it.
  EXPECT_EQ(text.find("kb.Z.1="), std::string::npos) << text;
  EXPECT_NE(text.find("\npad.C_UP.0=none\n"), std::string::npos) << text;
  hvk_n64_binds_init(p);
  EXPECT_EQ(Get(path, 0, kA, 0), std::make_pair(0, -1));
  EXPECT_EQ(Get(path, 0, kZ, 0), std::make_pair(1, 225));
  EXPECT_EQ(Get(path, 0, kZ, 1), std::make_pair(0, -1));
  EXPECT_EQ(Get(path, 1, kCUp, 0), std::make_pair(0, -1));
}

TEST(N64Binds, Labels) {
  // Keys take SDL's name, or "Key n" when there is none. Buttons and axes use fixed names and fall
  // back to a general one past the last: button 14 is "D-Pad Right", 15 just "Button". The same
  // axis has a name per direction, so 3 is "R-Stick Down" as kind 3 and "R-Stick Up" as kind 4.
  const struct {
    int kind, value;
    const char* label;
  } cases[] = {
      {1, SDL_SCANCODE_X, "X"},   {1, SDL_SCANCODE_LSHIFT, "Left Shift"}, {1, 0, "Key 0"},
      {1, 9999, "Key 9999"},      {1, -3, "Key -3"},                      {2, 0, "A"},
      {2, 7, "L3"},               {2, 14, "D-Pad Right"},                 {2, 15, "Button"},
      {2, -1, "Button"},          {3, 0, "L-Stick Right"},                {3, 3, "R-Stick Down"},
      {3, 5, "RT"},               {3, 6, "Axis+"},                        {4, 3, "R-Stick Up"},
      {4, 1, "L-Stick Up"},       {4, 4, "LT"},                           {4, 9, "Axis-"},
      {5, 12, "Btn 12"},          {6, 2, "Axis 2+"},                      {7, 2, "Axis 2-"},
      {0, -1, "—"},               {8, 1, "—"},                            {-1, 0, "—"},
  };
  for (const auto& c : cases) {
    char out[32] = "?";
    hvk_n64_binds_label(c.kind, c.value, out, sizeof out);
    EXPECT_STREQ(out, c.label) << c.kind << " " << c.value;
  }
  char small[4] = "?";
  // Four bytes hold three characters and the terminating zero, so the label is cut to "R-S".
  hvk_n64_binds_label(3, 2, small, sizeof small);
  EXPECT_STREQ(small, "R-S");
  // A null buffer or a size of 0 must write nothing, so the earlier text is still there
  // afterwards.
  hvk_n64_binds_label(3, 2, nullptr, 8);
  hvk_n64_binds_label(3, 2, small, 0);
  EXPECT_STREQ(small, "R-S");
}

// ---------------------------------------------------------------- failed writes
TEST(KeyFileWrites, FailedWriteKeepsTheOldFileAndTheChange) {
  TempDir dir;
  const std::string psx = dir / "keybinds.ini";
  const std::string n64 = dir / "input.cfg";
  hvk_psx_binds_init(psx.c_str());
  hvk_n64_binds_init(n64.c_str());
  // Init does not create input.cfg, so this change is what puts an old file on disk to compare
  // with.
  hvk_n64_binds_set(n64.c_str(), 0, kA, 0, 1, 5);
  const std::string psx_old = ReadFileText(psx), n64_old = ReadFileText(n64);

  // The writer is shared by both stores and stays in place until it is set again. The block up to
  // the null call uses no ASSERT, which could return early and leave the failing writer to later
  // tests.
  bind_files_set_writer(FailingFileWriter);
  testing::internal::CaptureStderr();
  hvk_psx_binds_set(psx.c_str(), 0, kCross, SDL_SCANCODE_K);
  const std::string psx_err = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  hvk_n64_binds_set(n64.c_str(), 0, kA, 0, 1, 6);
  const std::string n64_err = testing::internal::GetCapturedStderr();
  bind_files_set_writer(nullptr);

  EXPECT_EQ(ReadFileText(psx), psx_old);
  EXPECT_EQ(ReadFileText(n64), n64_old);
  for (const std::string& err : {psx_err, n64_err}) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(err.rfind("[launcher] could not write ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // The failed write does not undo the change in memory: the new key is in use although the file
  // still has the old one.
  EXPECT_EQ(hvk_psx_binds_get(psx.c_str(), 0, kCross), uint32_t(SDL_SCANCODE_K));
  EXPECT_EQ(Get(n64, 0, kA, 0), std::make_pair(1, 6));
  // With the normal writer back, a plain save is enough to bring the kept change to disk, without
  // setting the key again.
  hvk_psx_binds_save(psx.c_str());
  EXPECT_NE(ReadFileText(psx).find("\ncross     = K\n"), std::string::npos);
}

}  // namespace
