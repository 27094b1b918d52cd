// keybinds.ini: creation with defaults, parsing rules, "None", the round trip
// through save, the executable-anchored path, and the per-frame button bits.
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/keybinds.h"
#include "tests/host/host_test_util.h"

namespace {

using namespace hosttest;

class KeybindsTest : public ScratchDirTest {
 protected:
  // The base class goes first: it creates dir_ and moves into it, and both the relative "app" and
  // the paths below depend on that.
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory("app");
    appimage_ = std::make_unique<ScopedEnv>("APPIMAGE", (dir_ / "app/prog").string());
    ini_ = (dir_ / "app/keybinds.ini").string();
  }
  void TearDown() override {
    appimage_.reset();
    ScratchDirTest::TearDown();
  }
  // Captures stdout because the message tells which way the call went: "Wrote" when the file was
  // created, "Loaded" when it was read.
  std::string Init() {
    testing::internal::CaptureStdout();
    keybinds_init("somewhere/prog");
    return testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<ScopedEnv> appimage_;
  std::string ini_;
};

// SDL scancodes in button order: a, b, x, y, l, r, start, select, up, down, left, right. So 27 is
// X for a, and 229 is Right Shift for select.
const uint32_t kDefaults[12] = {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79};

TEST_F(KeybindsTest, MissingFileIsCreatedWithTheDefaultsAndReadsBack) {
  EXPECT_EQ(Init(), "[Keybinds] Wrote " + ini_ + "\n");
  std::string text = ReadFile(ini_);
  size_t header = text.find("[player1]");
  // Pins the length of the explanatory text above the first section, so any edit to that text has
  // to change this number.
  EXPECT_EQ(header, 497u);
  EXPECT_EQ(text.substr(0, 27), "# SNES Controller Keybinds\n");
  EXPECT_NE(text.find("# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"), std::string::npos);
  EXPECT_EQ(text.substr(header),
            "[player1]\na       = X\nb       = Z\nx       = S\ny       = A\nl       = C\nr       = V\n"
            "start   = Return\nselect  = Right Shift\nup      = Up\ndown    = Down\nleft    = Left\n"
            "right   = Right\n\n"
            "[player2]\na       = X\nb       = Z\nx       = S\ny       = A\nl       = C\nr       = V\n"
            "start   = Return\nselect  = Right Shift\nup      = Up\ndown    = Down\nleft    = Left\n"
            "right   = Right\n\n");
  EXPECT_EQ(Init(), "[Keybinds] Loaded " + ini_ + "\n");
  for (int i = 0; i < 12; i++) {
    EXPECT_EQ(keybinds_get_button(1, i), kDefaults[i]);
    EXPECT_EQ(keybinds_get_button(2, i), kDefaults[i]);
  }
}

TEST_F(KeybindsTest, TheFileIsFoundNextToTheExecutableWhateverTheWorkingDirectory) {
  fs::create_directory("elsewhere");
  // Moves away from the scratch root, so that a path taken from the working directory would differ
  // from the expected one.
  fs::current_path("elsewhere");
  Init();
  EXPECT_EQ(std::string(keybinds_path()), ini_);
  EXPECT_TRUE(fs::exists(ini_));
  EXPECT_FALSE(fs::exists("keybinds.ini"));
  char path[512];
  ASSERT_TRUE(keybinds_default_path(path, sizeof(path)));
  EXPECT_EQ(std::string(path), ini_);
  {
    // With no slash in the value there is no directory to take, and the plain file name is used.
    // The inner scope puts the fixture's value back.
    ScopedEnv relative("APPIMAGE", "prog");  // no usable executable directory
    ASSERT_TRUE(keybinds_default_path(path, sizeof(path)));
    EXPECT_STREQ(path, "keybinds.ini");
  }
}

TEST_F(KeybindsTest, LinesHeadersAndAliases) {
  // One line for each parsing rule: a key before any section, text after a header, stray spaces,
  // an empty value, both comment signs, an unknown button, a line without an equals sign, and an
  // unknown section.
  WriteFile(ini_,
            "stray = Q\n"
            "[player1]   trailing text\n"
            "  START = enter  \n"
            "select = Enter\n"
            "a =\n"
            "b = None\n"
            "x = rshift\n"
            "y = NoSuchKey\n"
            "; comment = F1\n"
            "# up = F2\n"
            "turbo = F3\n"
            "l\n"
            "[Player2]\n"
            "a = Space\n"
            "[player2]\n"
            "A = Space\n"
            "[other]\n"
            "b = Space\n");
  Init();
  // The second argument is the position in kDefaults: 6 is start, 7 is select, 8 is up.
  EXPECT_EQ(keybinds_get_button(1, 6), 40u);   // start: the alias
  EXPECT_EQ(keybinds_get_button(1, 7), 40u);   // select: SDL's name
  EXPECT_EQ(keybinds_get_button(1, 0), 0u);    // empty: unbound
  EXPECT_EQ(keybinds_get_button(1, 1), 0u);    // None
  EXPECT_EQ(keybinds_get_button(1, 2), 229u);  // rshift
  EXPECT_EQ(keybinds_get_button(1, 3), 0u);    // unknown key: unbound, silently
  EXPECT_EQ(keybinds_get_button(1, 8), 82u);   // comments change nothing
  EXPECT_EQ(keybinds_get_button(2, 0), 44u);   // names compare in lower case
  // Still Z, the default: had the unknown section left player 2 active, b would be Space (44).
  EXPECT_EQ(keybinds_get_button(2, 1), 29u);   // [other] switched both players off
}

TEST_F(KeybindsTest, OnlyPlayerOneInTheFileLeavesPlayerTwoOnDefaults) {
  WriteFile(ini_, "[player1]\nup = W\n");
  Init();
  EXPECT_EQ(keybinds_get_button(1, 8), uint32_t(SDL_SCANCODE_W));
  EXPECT_EQ(keybinds_get_button(2, 8), 82u);
}

TEST_F(KeybindsTest, SaveAndReadBackWithUnboundButtons) {
  Init();
  // Scancode 0 means unbound and is written to the file as "None".
  keybinds_set_button(1, 7, 0);
  keybinds_set_button(2, 8, SDL_SCANCODE_F5);
  keybinds_set_button(3, 0, SDL_SCANCODE_K);  // any value but 2 is player 1
  keybinds_set_button(1, 12, 5);              // out of range: ignored
  testing::internal::CaptureStdout();
  EXPECT_TRUE(keybinds_save());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote " + ini_ + "\n");
  std::string text = ReadFile(ini_);
  EXPECT_NE(text.find("[player1]\na       = K\n"), std::string::npos);
  EXPECT_NE(text.find("select  = None\n"), std::string::npos);
  EXPECT_NE(text.find("[player2]\na       = X\nb       = Z\nx       = S\ny       = A\nl       = C\nr       = V\n"
                      "start   = Return\nselect  = Right Shift\nup      = F5\n"),
            std::string::npos);
  // A copy, since keybinds_get points at the live bindings, which the resets below overwrite.
  KeybindSet saved = *keybinds_get();
  // Puts the defaults back in memory, so that the comparison after Init can succeed only if the
  // values came from the file.
  keybinds_reset_player(1);
  keybinds_reset_player(2);
  Init();
  EXPECT_EQ(memcmp(keybinds_get(), &saved, sizeof(saved)), 0);
  EXPECT_EQ(keybinds_button_count(), 12);
  EXPECT_STREQ(keybinds_button_name(7), "select");
  // An index out of range gives a placeholder name and, for the getter, an unbound button.
  EXPECT_STREQ(keybinds_button_name(12), "?");
  EXPECT_EQ(keybinds_get_button(1, -1), 0u);
}

TEST_F(KeybindsTest, AFailedSaveKeepsEveryBinding) {
  Init();
  keybinds_set_button(1, 0, SDL_SCANCODE_K);
  testing::internal::CaptureStdout();
  // Gets K into the file first, so the failed save has something of its own to lose.
  ASSERT_TRUE(keybinds_save());
  testing::internal::GetCapturedStdout();
  const std::string before = ReadFile(ini_);
  // A directory under the temporary name stops the save before keybinds.ini is touched.
  fs::create_directory(ini_ + ".tmp");  // the new text cannot be put in place
  keybinds_set_button(1, 0, SDL_SCANCODE_J);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(keybinds_save());
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // The file still says K, although J is the binding in memory.
  EXPECT_EQ(ReadFile(ini_), before);
}

TEST_F(KeybindsTest, KeyboardStateBecomesButtonBits) {
  Init();
  // Indexed by scancode, as SDL's keyboard state is.
  bool state[SDL_SCANCODE_COUNT] = {};
  EXPECT_EQ(keybinds_read_player_runner(nullptr, 1), 0u);
  state[82] = state[81] = true;  // up and down together are both reported
  EXPECT_EQ(keybinds_read_player_runner(state, 1), (1u << 4) | (1u << 5));
  // The two readers number the same twelve buttons in opposite directions: bit n of one is bit 11
  // - n of the other. Up and down are bits 4 and 5 above, so they are 7 and 6 here.
  EXPECT_EQ(keybinds_read_player(state, 1), (1u << 7) | (1u << 6));
  state[82] = state[81] = false;
  // One key at a time: Z, the b button, is bit 0 for the runner and 11 - 0 = 11 for
  // keybinds_read_player. Up and down are covered above.
  const struct {
    SDL_Scancode key;
    uint32_t runner_bit;
  } order[] = {{SDL_SCANCODE_Z, 0},   {SDL_SCANCODE_A, 1},    {SDL_SCANCODE_RSHIFT, 2}, {SDL_SCANCODE_RETURN, 3},
               {SDL_SCANCODE_LEFT, 6}, {SDL_SCANCODE_RIGHT, 7}, {SDL_SCANCODE_X, 8},     {SDL_SCANCODE_S, 9},
               {SDL_SCANCODE_C, 10},  {SDL_SCANCODE_V, 11}};
  for (const auto& o : order) {
    state[o.key] = true;
    EXPECT_EQ(keybinds_read_player_runner(state, 3), 1u << o.runner_bit) << o.key;
    EXPECT_EQ(keybinds_read_player(state, 1), 1u << (11 - o.runner_bit)) << o.key;
    // Released again, so that the next round sees a single bit.
    state[o.key] = false;
  }
  // K is now player 2's a button only, so the same keyboard state gives bit 8 for player 2 and
  // nothing for player 1.
  keybinds_set_button(2, 0, SDL_SCANCODE_K);
  state[SDL_SCANCODE_K] = true;
  EXPECT_EQ(keybinds_read_player_runner(state, 2), 1u << 8);
  EXPECT_EQ(keybinds_read_player_runner(state, 1), 0u);
}

}  // namespace
