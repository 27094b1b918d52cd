// launcher_demo as a separate process: one run through the host's entry
// (the window sized by the script and by the usable area, its screenshot,
// the start-up marks, the in-game commit) with a fake mod provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/gui/theme.h"
#include "tests/launcher/demo_run.h"
#include "tests/launcher/screenshot.h"
#include "tests/launcher/test_files.h"

namespace {

// The page's background: window-sized, not uniform, the bottom rows back to
// the theme's background colour (off the scanline rows).
TEST_F(LauncherDemo, ScriptedShotShowsThePageBackground) {
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=size:960x600;wait:2;shot:out.png;quit"}, {rom_});
  ASSERT_EQ(run.status, 1) << run.err;  // the script's quit
  EXPECT_NE(run.err.find("[dbg] script: 4 commands\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[dbg] shot -> out.png (960x600)\n"), std::string::npos) << run.err;

  const std::string png = dir_ + "/out.png";
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &comp));
  EXPECT_FALSE(stbi_is_16_bit(png.c_str()));
  EXPECT_EQ(comp, 3);
  const Shot shot = LoadShot(png);
  ASSERT_FALSE(shot.rgb.empty());
  EXPECT_EQ(shot.w, 960);
  EXPECT_EQ(shot.h, 600);
  const stbi_uc* px = shot.rgb.data();
  const LauncherTheme theme = launcher_theme_by_name("snes");
  const int bg[3] = {int(theme.bg.r * 255 + 0.5f), int(theme.bg.g * 255 + 0.5f), int(theme.bg.b * 255 + 0.5f)};
  size_t off = 0;
  for (size_t i = 0; i < size_t(shot.w) * size_t(shot.h); i++)
    if (px[3 * i] != px[0] || px[3 * i + 1] != px[1] || px[3 * i + 2] != px[2]) off++;
  EXPECT_GT(off, size_t(shot.w) * size_t(shot.h) / 10);
  const int row = (shot.h - 1) % 3 == 0 ? shot.h - 2 : shot.h - 1;  // scanlines every 3 rows from the top
  for (int x : {0, shot.w - 1}) {
    const stbi_uc* corner = px + 3 * (size_t(row) * size_t(shot.w) + size_t(x));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], bg[c], 2) << "x " << x << " channel " << c;
  }
}

TEST_F(LauncherDemo, RequestLargerThanForcedUsableBoundsShrinks) {
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=wait:1;shot:out.png", "LNG_FORCE_USABLE_BOUNDS=1024x700"},
                        {rom_, "1280x800"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("[dbg] shot -> out.png (960x600)\n"), std::string::npos) << run.err;
  int w = 0, h = 0, comp = 0;
  ASSERT_TRUE(stbi_info((dir_ + "/out.png").c_str(), &w, &h, &comp));
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 600);
}

TEST_F(LauncherDemo, MissingVideoDriverMeansNoWindow) {
  DemoRun run = RunDemo(dir_, {"SDL_VIDEODRIVER=no_such_driver", "LNG_SCRIPT=quit"}, {rom_});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("[launcher] SDL_Init failed: "), std::string::npos) << run.err;
}

// Three frames, then the window closes: outside the game that quits, with
// the start-up and tear-down marks in order and no commit; in the game the
// mods are committed once and the game resumes.
TEST_F(LauncherDemo, SmokeFramesQuitOrResumeAfterOneCommit) {
  const std::vector<std::string> env = {"LNG_SMOKE_FRAMES=3", "LNG_BOOT_TIMING=1", "LNG_SCRIPT="};
  DemoRun run = RunDemo(dir_, env, {rom_, "--mods=fake"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Marks(run.err),
            (std::vector<std::string>{"hvk:run_window:enter", "hvk:platform_open:begin",
                                      "hvk:platform_open:window+gl_ready", "hvk:model+binds_ready",
                                      "hvk:backend_run:begin", "hvk:imgui_gl_ready", "hvk:textures_loaded",
                                      "hvk:fonts_built", "hvk:first_swap", "hvk:action_requested", "hvk:input_closed",
                                      "hvk:backend_closed", "hvk:platform_closed"}))
      << run.err;
  EXPECT_EQ(Count(run.err, "[demo] commit "), 0u) << run.err;

  run = RunDemo(dir_, env, {rom_, "--mods=fake", "--in-game"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.err, "[demo] commit " + rom_ + "\n"), 1u) << run.err;
  EXPECT_NE(run.err.find("[demo] result 0 rom [" + rom_ + "]"), std::string::npos) << run.err;

  // A refused commit still resumes the game.
  run = RunDemo(dir_, env, {rom_, "--mods=fail", "--in-game"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.err, "[demo] commit "), 1u) << run.err;
}

TEST_F(LauncherDemo, RealModProviderOverAnEmptyFolder) {
  DemoRun run = RunDemo(dir_, {"LNG_SMOKE_FRAMES=2", "LNG_SCRIPT="}, {rom_, "--mods=real", "--in-game"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("mods unavailable"), std::string::npos) << run.err;
}

// Views 0, 1, 2 and 6 through the script, view 4 through a click on the
// header's "Mods" button: each shot is window-sized, not one colour, unlike
// every other, and its bottom corners (off the scanline rows) show the
// theme's background. The shots stay in the build folder for a look.
TEST_F(LauncherDemo, ViewShots) {
  const std::vector<std::string> names = {"view0", "view1", "view2", "view6", "view4"};
  std::string script = "wait:3;shot:view0.png;view:settings;wait:3;shot:view1.png;view:controller;wait:3;"
                       "shot:view2.png;view:credits;wait:3;shot:view6.png;view:dashboard;wait:3;"
                       "click:1020,46;wait:3;shot:view4.png;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script}, {rom_, "--mods=fake"});
  ASSERT_EQ(run.status, 1) << run.err;

  const LauncherTheme theme = launcher_theme_by_name("snes");
  const int bg[3] = {int(theme.bg.r * 255 + 0.5f), int(theme.bg.g * 255 + 0.5f), int(theme.bg.b * 255 + 0.5f)};
  std::vector<Shot> shots;
  std::filesystem::create_directories(LAUNCHER_SHOT_DIR);
  for (const std::string& name : names) {
    const std::string path = dir_ + "/" + name + ".png";
    std::filesystem::copy_file(path, std::string(LAUNCHER_SHOT_DIR) + "/" + name + ".png",
                               std::filesystem::copy_options::overwrite_existing);
    Shot shot = LoadShot(path);
    ASSERT_EQ(shot.w, 1100) << name;
    ASSERT_EQ(shot.h, 880) << name;
    size_t off = 0;
    for (size_t i = 3; i < shot.rgb.size(); i += 3) off += memcmp(&shot.rgb[i], &shot.rgb[0], 3) != 0;
    EXPECT_GT(off, shot.rgb.size() / 30) << name;
    const int row = (shot.h - 1) % 3 == 0 ? shot.h - 2 : shot.h - 1;
    for (int x : {0, shot.w - 1}) {
      const stbi_uc* corner = &shot.rgb[3 * (size_t(row) * size_t(shot.w) + size_t(x))];
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], bg[c], 2) << name << " x " << x;
    }
    for (size_t j = 0; j < shots.size(); ++j) EXPECT_NE(shots[j].rgb, shot.rgb) << names[j] << " = " << name;
    shots.push_back(std::move(shot));
  }
}

// At display scale 2 the window has twice the pixels of its units: the frame
// fills them, and a click in window pixels lands on the logical button
// under it (the header's "Mods": a page unlike the dashboard and settings).
TEST_F(LauncherDemo, ScaledWindowDrawsAndClicksInUnits) {
  const std::string script = "wait:3;shot:dashboard.png;view:settings;wait:3;shot:settings.png;view:dashboard;"
                             "wait:3;click:842,92;wait:3;shot:clicked.png;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "LNG_FORCE_SCALE=2"}, {rom_, "500x400", "--mods=fake"});
  ASSERT_EQ(run.status, 1) << run.err;
  std::vector<Shot> shots;
  for (const char* name : {"dashboard", "settings", "clicked"}) {
    shots.push_back(LoadShot(dir_ + "/" + name + ".png"));
    EXPECT_EQ(shots.back().w, 1000) << name;
    EXPECT_EQ(shots.back().h, 800) << name;
  }
  EXPECT_NE(shots[2].rgb, shots[0].rgb);
  EXPECT_NE(shots[2].rgb, shots[1].rgb);
}

// PLAY after ticking "Skip launcher on boot" and confirming: the fake commit
// runs once, the run plays the ROM it was given, rom.cfg remembers its
// absolute path in the working directory and beside the executable, and
// config.ini changes by the one row that changed.
TEST_F(LauncherDemo, PlayEndToEnd) {
  const std::string config = dir_ + "/config.ini";
  const std::string before = "# kept as it is\n[Sound]\nVolume = 40\n\n[General]\nSkipLauncher = 0\n";
  WriteFileText(config, before);
  const std::string script = "wait:3;click:41,818;wait:3;click:546,487;wait:3;click:970,818;wait:1000";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script}, {"game.sfc", "--mods=fake", "--config=" + config});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.err, "[demo] commit "), 1u) << run.err;
  EXPECT_NE(run.err.find("[demo] result 0 rom [game.sfc]"), std::string::npos) << run.err;

  const std::string absolute = std::filesystem::canonical(rom_).string() + "\n";
  EXPECT_EQ(ReadFileText(dir_ + "/rom.cfg"), absolute);
  EXPECT_EQ(ReadFileText(bin_ + "/rom.cfg"), absolute);
  std::string after = before;
  after.replace(after.find("SkipLauncher = 0"), 16, "SkipLauncher = 1");
  EXPECT_EQ(ReadFileText(config), after);
}

// A virtual pad chosen for player 1 through the item log's click targets:
// player 2's list shows it disabled, and config.ini changes by player 1's
// source rows only.
TEST_F(LauncherDemo, TestPadChosenForPlayerOne) {
  const std::string config = dir_ + "/config.ini";
  const std::string before = "[General]\nSkipLauncher = 0\n\n[Controller]\nSourceP1 = 1\nGuidP1 = \n\n"
                             "[GamepadMap]\nDeadzone = 10\nEnableGamepad1 = false\n";
  WriteFileText(config, before);
  const std::string script =
      "wait:4;press:##src@0;wait:4;press:Cyclovane Test Pad 1;wait:4;press:##src@1;wait:4;rclick:5,5;wait:2;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "LNG_ITEM_LOG=items.log", "LNG_TEST_PADS=1"},
                        {rom_, "--config=" + config});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("[dbg] test pads: 1\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;

  const auto frames = ItemLogFrames(dir_ + "/items.log");
  ASSERT_FALSE(frames.empty());
  std::vector<const LoggedItem*> rows;
  for (const auto& frame : frames)
    for (const LoggedItem& i : frame)
      if (i.label == "Cyclovane Test Pad 1") rows.push_back(&i);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_FALSE(rows.front()->disabled);  // player 1's list
  EXPECT_TRUE(rows.back()->disabled);    // player 2's list, after the choice

  const std::string after = ReadFileText(config);
  std::istringstream lines(after);
  std::string guid;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("GuidP1 = ", 0) == 0) guid = line.substr(9);
  EXPECT_EQ(guid.size(), 32u) << after;
  EXPECT_EQ(after, "[General]\nSkipLauncher = 0\n\n[Controller]\nSourceP1 = 2\nGuidP1 = " + guid +
                       "\n\n[GamepadMap]\nDeadzone = 10\nEnableGamepad1 = true\n");
}

// Test-pad presses reach Dear ImGui's gamepad navigation: a lone "a" only
// arms it (no focus yet), while two presses down and "a" reach PLAY.
TEST_F(LauncherDemo, TestPadNavigates) {
  DemoRun run = RunDemo(dir_, {"LNG_TEST_PADS=1", "LNG_SCRIPT=wait:3;pad:0,a;wait:3;quit"}, {rom_});
  EXPECT_EQ(run.status, 1) << run.err;
  run = RunDemo(dir_, {"LNG_TEST_PADS=1", "LNG_SCRIPT=wait:3;pad:0,dpdown;wait:3;pad:0,dpdown;wait:3;pad:0,a;wait:3;quit"},
                {rom_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[demo] result 0 rom [" + rom_ + "]"), std::string::npos) << run.err;
  run = RunDemo(dir_, {"LNG_TEST_PADS=1", "LNG_SCRIPT=pad:1,a;pad:0,nosuch;quit"}, {rom_});
  EXPECT_NE(run.err.find("[dbg] bad pad command: 1,a\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[dbg] unknown pad button: nosuch\n"), std::string::npos) << run.err;
}

// Browse in the built-in browser, a click on the ROM's row, "Use selected
// file", then PLAY: the run plays that file and remembers it; a file that is
// not the game leaves PLAY disabled.
TEST_F(LauncherDemo, BrowseThenPlay) {
  const std::string other = dir_ + "/other.sfc";
  WriteFileText(other, std::string(0x8000, 'o'));
  const std::string script =
      "wait:4;press:Browse For ROM;wait:4;press:other.sfc;wait:3;press:Use selected file;wait:4;"
      "press:Browse For ROM;wait:4;press:game.sfc;wait:3;press:Use selected file;wait:4;press:##play;wait:1000";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "HOLVEK_BUILTIN_FILE_PICKER=1", "LNG_ITEM_LOG=items.log"},
                        {rom_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const std::string absolute = std::filesystem::canonical(rom_).string();
  EXPECT_NE(run.err.find("[demo] result 0 rom [" + absolute + "]"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileText(dir_ + "/rom.cfg"), absolute + "\n");
  EXPECT_EQ(ReadFileText(bin_ + "/rom.cfg"), absolute + "\n");

  // While other.sfc was the game file, PLAY was disabled.
  bool other_disabled = false;
  for (const auto& frame : ItemLogFrames(dir_ + "/items.log")) {
    const LoggedItem* play = Find(frame, "##play");
    if (play && play->disabled) other_disabled = true;
  }
  EXPECT_TRUE(other_disabled);
}

// The pictures and fonts are built beside the program: a start from a copy
// of the build folder logs nothing missing but the optional flag sheet, and
// its dashboard shows the box art (not the drawn cartridge) and player cards
// with the pad picture.
TEST_F(LauncherDemo, ShippedPicturesAndFonts) {
  for (const char* name : {"pad.tga", "brand_mark.tga", "boxart.tga", "cart_empty.tga", "cart_red.tga", "cart_blue.tga",
                           "cart_yellow.tga", "cart_green.tga", "tpak_empty.tga", "verdict_ok.tga", "verdict_warn.tga",
                           "verdict_bad.tga", "verdict_none.tga", "memcard.tga"}) {
    int w = 0, h = 0, comp = 0;
    EXPECT_TRUE(stbi_info((bin_ + "/assets/img/" + name).c_str(), &w, &h, &comp)) << name;
    EXPECT_EQ(comp, 4) << name;
  }
  for (const char* name : {"LatoLatin-Regular.ttf", "NotoSansJP-Subset.ttf", "NotoSansSymbols2-Regular.ttf"})
    EXPECT_TRUE(std::filesystem::file_size(bin_ + "/assets/fonts/" + name) > 10000) << name;

  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=wait:4;shot:dash.png;quit", "LNG_ITEM_LOG=items.log"}, {rom_});
  ASSERT_EQ(run.status, 1) << run.err;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[hvk] ", 0) != 0) continue;
    const bool known = line.rfind("[hvk] no flag sheet at assets/img/flags.png", 0) == 0 ||
                       line.rfind("[hvk] color emoji backend: ", 0) == 0;
    EXPECT_TRUE(known) << line;
  }
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  ASSERT_FALSE(frames.empty());
  const LoggedItem* art = Find(frames.back(), "##boxart");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(Find(frames.back(), "##cartridge"), nullptr);
  EXPECT_FLOAT_EQ(art->h, 368.0f);
  EXPECT_NEAR(art->w, 368.0f * 300.0f / 420.0f, 0.01f);

  // The art's rectangle in the shot holds a picture, not one fill colour.
  const Shot shot = LoadShot(dir_ + "/dash.png");
  ASSERT_EQ(shot.w, 1100);
  std::vector<int> seen;
  for (int y = int(art->y) + 4; y < int(art->y + art->h) - 4; y += 7)
    for (int x = int(art->x) + 4; x < int(art->x + art->w) - 4; x += 7) {
      const stbi_uc* p = &shot.rgb[3 * (size_t(y) * size_t(shot.w) + size_t(x))];
      const int rgb = (p[0] << 16) | (p[1] << 8) | p[2];
      if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
    }
  EXPECT_GT(seen.size(), 40u);
}

// Picks the demo starts, against fake dialog programs on a PATH of their own:
// a failing dialog hands the same pick to the built-in browser and the card
// offers its "(built-in)" button; a cancel reaches the handler once with
// null; an answer that does not fit is refused, never cut.
TEST_F(LauncherDemo, PicksWithFakeDialogs) {
  const std::string fakes = root_ / "fakes";
  std::filesystem::create_directories(fakes);
  auto install = [&](const std::string& body) {
    WriteFileText(fakes + "/zenity", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(fakes + "/zenity", std::filesystem::perms::owner_all);
  };
  const std::string path = "PATH=" + fakes;

  install("echo 'cannot open display' >&2; exit 5");
  DemoRun run = RunDemo(dir_, {path, "LNG_ITEM_LOG=items.log", "LNG_SCRIPT=wait:4;press:Cancel;wait:4;quit"},
                        {rom_, "--pick=open"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Count(run.err, "[demo] picked (null)\n"), 1u) << run.err;
  EXPECT_NE(run.err.find("[launcher] file picker: zenity exited 5"), std::string::npos) << run.err;
  auto frames = ItemLogFrames(dir_ + "/items.log");
  ASSERT_FALSE(frames.empty());
  bool browser = false;
  for (const auto& frame : frames) browser |= Find(frame, "Use selected file") != nullptr;
  EXPECT_TRUE(browser);
  EXPECT_NE(Find(frames.back(), "Browse For ROM (built-in)"), nullptr);
  EXPECT_EQ(Find(frames.back(), "Use selected file"), nullptr);

  install("exit 1");
  run = RunDemo(dir_, {path, "LNG_SCRIPT=wait:2;quit"}, {rom_, "--pick=save"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Count(run.err, "[demo] picked (null)\n"), 1u) << run.err;

  install("printf '/%0600d\\n' 0");
  run = RunDemo(dir_, {path, "LNG_SCRIPT=wait:2;quit"}, {rom_, "--pick=save"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Count(run.err, "[demo] picked (null)\n"), 1u) << run.err;
  EXPECT_NE(run.err.find("[hvk] file picker: path too long, ignored\n"), std::string::npos) << run.err;

  install("echo /games/picked.sfc");
  run = RunDemo(dir_, {path, "LNG_SCRIPT=wait:2;quit"}, {rom_, "--pick=open"});
  EXPECT_NE(run.err.find("[demo] picked [/games/picked.sfc]\n"), std::string::npos) << run.err;
}

// A PlayStation profile's dashboard: the memory-card row's "New" saves a
// formatted 128 KiB card through the built-in browser where the user names
// it, and the card then shows that name.
TEST_F(LauncherDemo, PlayStationProfileNewMemoryCard) {
  const std::string script = "wait:4;press:New@0;wait:4;key:ctrl+a;key:Backspace;wait:2;text:card1.mcd;wait:2;"
                             "press:Save here;wait:4;shot:psx.png;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "HOLVEK_BUILTIN_FILE_PICKER=1", "LNG_ITEM_LOG=items.log"},
                        {rom_, "--platform=PLAYSTATION"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const std::string card = ReadFileText(dir_ + "/card1.mcd");
  ASSERT_EQ(card.size(), 131072u);
  EXPECT_EQ(card.substr(0, 2), "MC");
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(Find(frames.back(), "Save here"), nullptr) << "the browser closed";
  EXPECT_NE(Find(frames.back(), "New"), nullptr);
}

TEST_F(LauncherDemo, BadCommandLine) {
  EXPECT_EQ(RunDemo(dir_, {}, {rom_, "--mods=other"}).status, 4);
  EXPECT_EQ(RunDemo(dir_, {}, {dir_ + "/missing.sfc"}).status, 4);
}


// Whether some frame of the item log has `label` (disabled as asked, when
// asked).
bool Logged(const std::vector<std::vector<LoggedItem>>& frames, const std::string& label, int disabled = -1) {
  for (const auto& frame : frames)
    for (const LoggedItem& i : frame)
      if (i.label == label && (disabled < 0 || i.disabled == (disabled == 1))) return true;
  return false;
}

// The first-run setup wizard of a SNES configuration without BIOS: the
// game file is picked in the browser inside the wizard, "Continue to
// launcher" finishes and rom.cfg remembers the file.
TEST_F(LauncherDemo, SetupWizardPicksTheRom) {
  const std::string script =
      "wait:4;press:Continue to launcher;wait:3;press:Browse ROM;wait:4;press:Use selected file;wait:4;"
      "press:Continue to launcher;wait:4;quit";
  DemoRun run = RunDemo(dir_,
                        {"LNG_SCRIPT=" + script, "HOLVEK_BUILTIN_FILE_PICKER=1", "LNG_ITEM_LOG=items.log",
                         "RECOMP_DISC_HINT=" + rom_},
                        {rom_, "--setup=snes"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  for (const char* text :
       {"Setup required",
        "Cyclovane needs a playable Super Nintendo ROM before you can launch. Pick your file below (you must legally "
        "own this dump).",
        "1. ROM image", "Select your Super Nintendo ROM (.sfc / .smc).", "Browse ROM##setup", "Quit",
        "Select a ROM first", "Use selected file"})
    EXPECT_TRUE(Logged(frames, text)) << text;
  EXPECT_TRUE(Logged(frames, "Continue to launcher", 1));
  EXPECT_TRUE(Logged(frames, "Continue to launcher", 0));
  ASSERT_FALSE(frames.empty());
  EXPECT_FALSE(Find(frames.back(), "Continue to launcher"));  // the wizard closed
  const LoggedItem* play = Find(frames.back(), "##play");
  ASSERT_TRUE(play);
  EXPECT_FALSE(play->disabled);
  const std::string remembered = ReadFileText(dir_ + "/rom.cfg");
  EXPECT_EQ(std::filesystem::canonical(remembered.substr(0, remembered.size() - 1)),
            std::filesystem::canonical(rom_))
      << remembered;
}

// A PlayStation-like configuration with a BIOS, three disc slots and a disc
// preparation: the steps are numbered from the BIOS, and "Find other discs"
// waits for a first disc, then finds its sibling. (The dashboard behind the
// wizard draws the memory cards' two "Browse" buttons first, so disc 1's is
// the third.)
TEST_F(LauncherDemo, SetupWizardDiscSet) {
  std::filesystem::create_directories(dir_ + "/sub");
  const std::string one = dir_ + "/sub/Saga (Disc 1).cue";
  WriteFileText(one, "FILE \"Saga (Disc 1).bin\" BINARY\n");
  WriteFileText(dir_ + "/sub/Saga (Disc 2).cue", "FILE \"Saga (Disc 2).bin\" BINARY\n");
  const std::string script =
      "wait:4;press:Find other discs;wait:3;press:Browse@2;wait:4;press:Use selected file;wait:4;"
      "press:Find other discs;wait:4;quit";
  DemoRun run = RunDemo(dir_,
                        {"LNG_SCRIPT=" + script, "HOLVEK_BUILTIN_FILE_PICKER=1", "LNG_ITEM_LOG=items.log",
                         "RECOMP_DISC_HINT=" + one},
                        {rom_, "--setup=psx"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  for (const char* text :
       {"Setup required", "1. PlayStation BIOS (optional)", "2. Disc images (3)", "3. Generate from disc",
        "0 of 3 located", "Pick one disc first, then this looks for the rest.", "1 of 3 located", "2 of 3 located",
        "Located 1 more disc image(s)."})
    EXPECT_TRUE(Logged(frames, text)) << text;
  EXPECT_TRUE(Logged(frames, "Find other discs", 1));
  EXPECT_TRUE(Logged(frames, "Find other discs", 0));
  EXPECT_TRUE(Logged(frames, "Continue to launcher", 1));
}

// The toolchain page without automatic download and without a zip: Next is
// disabled and says why.
TEST_F(LauncherDemo, SetupWizardToolchainPage) {
  const std::string script = "wait:4;press:Download latest portable toolchain;wait:3;press:Next;wait:3;quit";
  DemoRun run = RunDemo(dir_, {"LNG_SCRIPT=" + script, "LNG_ITEM_LOG=items.log"}, {rom_, "--setup=toolchain"});
  ASSERT_EQ(run.status, 1) << run.err;
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  EXPECT_TRUE(Logged(frames, "Build tools"));
  EXPECT_TRUE(Logged(frames, "Next##tc_next", 0));
  EXPECT_TRUE(Logged(frames, "Next##tc_next", 1));
  EXPECT_TRUE(Logged(frames, "Toolchain zip"));
  EXPECT_TRUE(Logged(frames, "Enable automatic download or select a toolchain zip"));
}

// One PlayStation-like disc: a track image (.BIN) picked in the wizard draws
// the warning; its preparation shows the progress modal with the status cut
// to two lines. (The window is tall enough for the whole wizard: its popup
// scrolls beyond 0.92 of the height.)
TEST_F(LauncherDemo, SetupWizardTrackImageAndProgress) {
  const std::string bin = dir_ + "/GAME.BIN";
  WriteFileText(bin, std::string(4096, 'd'));
  const std::string script =
      "wait:4;press:Browse disc image;wait:4;press:Use selected file;wait:4;press:Prepare disc\xE2\x80\xA6;wait:4;"
      "quit";
  DemoRun run = RunDemo(dir_,
                        {"LNG_SCRIPT=" + script, "HOLVEK_BUILTIN_FILE_PICKER=1", "LNG_ITEM_LOG=items.log",
                         "RECOMP_DISC_HINT=" + bin},
                        {rom_, "1100x1150", "--setup=psx1"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const auto frames = ItemLogFrames(dir_ + "/items.log");
  EXPECT_TRUE(Logged(frames, "2. disc image image"));
  EXPECT_TRUE(Logged(frames, "You picked a track image (.BIN). Prefer the matching .cue in the same folder so "
                             "multitrack discs are handled correctly."));
  EXPECT_TRUE(Logged(frames, "Please wait \xE2\x80\x94 Cyclovane is working. Do not close this window."));
  bool cut = false;
  for (const auto& frame : frames)
    for (const LoggedItem& i : frame)
      if (i.label.rfind("WARNING: www", 0) == 0) {
        cut = i.label.size() < 200 && i.label.substr(i.label.size() - 3) == "\xE2\x80\xA6";
        EXPECT_LT(i.h, 60.0f);
      }
  EXPECT_TRUE(cut);
}

}  // namespace
