// keybinds.ini as the launcher keeps it: the default file byte for byte, the
// reader's edge cases, the path rules and the keyboard read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL3/SDL_scancode.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/keybinds.h"
#include "launcher/binds/stores.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// Each test points holvek_keybinds_init at a keybinds.ini in a scratch directory, by passing the
// path of a program beside it, and then checks the key table through the getters, the saved text
// or the printed line. The table and the current path belong to the process, not to the fixture,
// so they outlive a test. SetUp therefore puts both players back to their defaults, and each test
// calls init itself before it relies on a file.
class Keybinds : public testing::Test {
 protected:
  void SetUp() override {
    holvek_keybinds_reset_player(1);
    holvek_keybinds_reset_player(2);
  }
  // Must stay the first member: the three strings below are initialised from it in declaration
  // order.
  TempDir temp_;
  std::string dir_ = temp_.path();
  std::string file_ = temp_ / "keybinds.ini";
  // No such program is created; only its directory matters, since init looks for keybinds.ini
  // beside it.
  std::string prog_ = temp_ / "prog";
};

TEST_F(Keybinds, MissingFileIsWrittenWithTheDefaults) {
  testing::internal::CaptureStdout();
  holvek_keybinds_init(prog_.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[Keybinds] Wrote " + file_ + "\n");
  EXPECT_EQ(ReadFileText(file_), ReadFileText(std::string(CYCLOVANE_SOURCE_DIR) + "/tests/launcher/golden/keybinds_default.ini"));
  EXPECT_FALSE(fs::exists(file_ + ".tmp"));
}

TEST_F(Keybinds, LoadEdgeCases) {
  WriteFileText(file_,
        "a = Q\n"  // before any section: ignored
        "[player1]\n"
        "A = X\n"
        "select = rshift\n"
        "l3 =\n"
        "r = Foo\n"
        "start = enter ; not a comment here\n"
        "b = Z\n"
        "b = Space\n"
        "[Player1]\n"
        "x = Q\n"
        "[player2]\n"
        "  up  =   W  \n"
        "Player1 = A\n");
  // Gives l3 (index 14) a nonzero key first, so the 0 expected below has to come from the load.
  holvek_keybinds_set_button(1, 14, 5);
  testing::internal::CaptureStdout();
  holvek_keybinds_init(prog_.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Loaded " + file_ + "\n");
  // Button names match in any case: "A = X" binds index 0.
  EXPECT_EQ(holvek_keybinds_get_button(1, 0), uint32_t(SDL_SCANCODE_X));
  EXPECT_EQ(holvek_keybinds_get_button(1, 7), uint32_t(SDL_SCANCODE_RSHIFT));
  EXPECT_EQ(holvek_keybinds_get_button(1, 14), 0u);
  // An unknown key name such as Foo leaves r (index 5) unbound instead of keeping its default.
  EXPECT_EQ(holvek_keybinds_get_button(1, 5), 0u);
  EXPECT_EQ(holvek_keybinds_get_button(1, 6), 0u);  // "enter ; not a comment here" names no key
  // For a repeated button the last line wins, so b is Space and not Z.
  EXPECT_EQ(holvek_keybinds_get_button(1, 1), uint32_t(SDL_SCANCODE_SPACE));
  EXPECT_EQ(holvek_keybinds_get_button(1, 2), uint32_t(SDL_SCANCODE_S));  // [Player1] is no section of ours
  EXPECT_EQ(holvek_keybinds_get_button(2, 8), uint32_t(SDL_SCANCODE_W));
  // "Player1 = A" inside [player2] names no button, so index 0 keeps its default X.
  EXPECT_EQ(holvek_keybinds_get_button(2, 0), uint32_t(SDL_SCANCODE_X));
  // The flat table holds 16 entries per player, so player 2's up (index 8) sits at 16 + 8 = 24.
  EXPECT_EQ(holvek_keybinds_get()[16 + 8], uint32_t(SDL_SCANCODE_W));
}

TEST_F(Keybinds, SaveRewritesTheWholeFile) {
  WriteFileText(file_, "# mine\n[player1]\na = Q\n");
  testing::internal::CaptureStdout();
  holvek_keybinds_init(prog_.c_str());
  holvek_keybinds_set_button(2, 15, SDL_SCANCODE_TAB);
  holvek_keybinds_save();
  testing::internal::GetCapturedStdout();
  const std::string text = ReadFileText(file_);
  // The save is built from the table in memory, so the user's comment is lost while the loaded a =
  // Q survives.
  EXPECT_EQ(text.find("# mine"), std::string::npos);
  EXPECT_NE(text.find("[player1]\na       = Q\n"), std::string::npos);
  EXPECT_NE(text.find("r3      = Tab\n\n"), std::string::npos);

  // A file that cannot be replaced is reported on one line.
  holvek_keybinds_init((dir_ + "/missing/prog").c_str());
  // Capture starts after init, so only what the save reports is checked.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  holvek_keybinds_save();
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(err.rfind("[launcher] ", 0), 0u) << err;
}

// One keybinds.ini: what the launcher saves the host reads, its four extra
// buttons ignored by the host and kept for the launcher.
TEST_F(Keybinds, TheHostReadsTheLaunchersFile) {
  const char* old = getenv("APPIMAGE");
  // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
  // whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("APPIMAGE", prog_.c_str(), 1);  // the host's file: beside this "executable"
  char host_path[512];
  ASSERT_TRUE(keybinds_default_path(host_path, sizeof host_path));
  EXPECT_EQ(fs::path(host_path), fs::path(file_));
  testing::internal::CaptureStdout();
  holvek_keybinds_init(nullptr);
  holvek_keybinds_set_button(1, 0, SDL_SCANCODE_K);       // a
  holvek_keybinds_set_button(2, 11, SDL_SCANCODE_SPACE);  // right
  holvek_keybinds_set_button(1, 12, SDL_SCANCODE_TAB);    // l2
  holvek_keybinds_save();
  keybinds_init(nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(keybinds_get_button(1, 0), uint32_t(SDL_SCANCODE_K));
  EXPECT_EQ(keybinds_get_button(2, 11), uint32_t(SDL_SCANCODE_SPACE));
  EXPECT_EQ(keybinds_get_button(1, 1), uint32_t(SDL_SCANCODE_Z)) << "untouched buttons keep their keys";
  // Puts l2 back to its default Q in memory, so the Tab expected below can only come from the
  // file.
  holvek_keybinds_reset_player(1);
  testing::internal::CaptureStdout();
  holvek_keybinds_init(nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(holvek_keybinds_get_button(1, 12), uint32_t(SDL_SCANCODE_TAB));
  if (old) setenv("APPIMAGE", saved.c_str(), 1);
  else unsetenv("APPIMAGE");
}

TEST_F(Keybinds, PathRules) {
  const std::string cwd = fs::current_path();
  // A bare "prog" gives a relative path, so the working directory is moved to the scratch one
  // before any such file is written.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  holvek_keybinds_init("/nonexistent/game/bin/prog");
  EXPECT_STREQ(holvek_keybinds_path(), "/nonexistent/game/bin/keybinds.ini");
  // A backslash separates directories too, on every platform.
  holvek_keybinds_init("C:\\games\\prog.exe");
  EXPECT_STREQ(holvek_keybinds_path(), "C:\\games\\keybinds.ini");
  holvek_keybinds_init("prog");
  EXPECT_STREQ(holvek_keybinds_path(), "keybinds.ini");
  // A directory of 600 characters is too long to keep, so the path falls back to the bare file
  // name.
  holvek_keybinds_init((std::string(600, 'd') + "/prog").c_str());
  EXPECT_STREQ(holvek_keybinds_path(), "keybinds.ini");
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::exists(dir_ + "/keybinds.ini"));
  ASSERT_EQ(chdir(cwd.c_str()), 0);

  // No path: the host's file.
  char host_path[512];
  ASSERT_TRUE(keybinds_default_path(host_path, sizeof host_path));
  // This may be a real user's file, so it is removed at the end only if this test created it.
  const bool existed = fs::exists(host_path);
  testing::internal::CaptureStdout();
  holvek_keybinds_init(nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(holvek_keybinds_path(), host_path);
  if (!existed) fs::remove(host_path);
}

TEST_F(Keybinds, ButtonsAndPlayers) {
  EXPECT_EQ(holvek_keybinds_button_count(), 16);
  EXPECT_STREQ(holvek_keybinds_button_name(15), "r3");
  EXPECT_STREQ(holvek_keybinds_button_name(16), "?");
  EXPECT_STREQ(holvek_keybinds_button_name(-1), "?");
  EXPECT_EQ(holvek_keybinds_get_button(1, 16), 0u);
  holvek_keybinds_set_button(1, 16, 9);
  holvek_keybinds_set_button(1, -1, 9);
  // Players 0 and 3 act as player 1: the loop reads back 100, 101 and 103 from player 1, while
  // player 2 keeps X.
  for (int player : {0, 1, 3}) {
    holvek_keybinds_set_button(player, 0, 100 + player);
    EXPECT_EQ(holvek_keybinds_get_button(1, 0), uint32_t(100 + player));
  }
  EXPECT_EQ(holvek_keybinds_get_button(2, 0), uint32_t(SDL_SCANCODE_X));
  holvek_keybinds_reset_player(0);
  EXPECT_EQ(holvek_keybinds_get_button(1, 0), uint32_t(SDL_SCANCODE_X));
}

TEST_F(Keybinds, ReadingTheKeyboard) {
  // Indexed by scancode, like the array SDL_GetKeyboardState returns.
  bool state[SDL_SCANCODE_COUNT] = {};
  EXPECT_EQ(holvek_keybinds_read_player(nullptr, 1), 0u);
  state[SDL_SCANCODE_RETURN] = true;
  EXPECT_EQ(holvek_keybinds_read_player(state, 1), 0x100u);
  // Return is start for both players by default, so one key sets 0x100 in either mask.
  EXPECT_EQ(holvek_keybinds_read_player(state, 2), 0x100u);
  state[SDL_SCANCODE_RETURN] = false;
  struct {
    SDL_Scancode key;
    uint32_t bit;
  } cases[] = {{SDL_SCANCODE_Z, 0x800}, {SDL_SCANCODE_A, 0x400}, {SDL_SCANCODE_RSHIFT, 0x200},
               {SDL_SCANCODE_UP, 0x80}, {SDL_SCANCODE_RIGHT, 0x10}, {SDL_SCANCODE_X, 0x8},
               {SDL_SCANCODE_S, 0x4},   {SDL_SCANCODE_C, 0x2},     {SDL_SCANCODE_V, 0x1},
               {SDL_SCANCODE_Q, 0}};  // l2 never counts
  // One key is held at a time and the whole mask compared, so a stray extra bit fails too; Right
  // alone must give exactly 0x10.
  for (auto c : cases) {
    state[c.key] = true;
    EXPECT_EQ(holvek_keybinds_read_player(state, 1), c.bit) << c.key;
    state[c.key] = false;
  }
}

}  // namespace
