// The settings page through launcher_demo under a private X server: scripted
// changes against golden config.ini and keybinds.ini files, hotkey capture,
// the shader row over a presets folder beside the program, and the panels of
// other consoles' profiles; the controller page's key capture, auto map and
// reset against keybinds.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/gui/theme.h"
#include "tests/launcher/demo_run.h"
#include "tests/launcher/golden_text.h"
#include "tests/launcher/screenshot.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// The labels of the open combo `combo` (the items of its popup, up to the
// item `until`) in the last logged frame that shows them; empty when none.
std::vector<std::string> ComboItems(const std::vector<std::vector<LoggedItem>>& frames, const std::string& combo,
                                    const std::string& until) {
  std::vector<std::string> last;
  for (const auto& frame : frames) {
    std::vector<std::string> out;
    bool on = false;
    for (const LoggedItem& item : frame) {
      if (on && item.label == until) break;
      if (on && item.label.rfind("##Combo_", 0) != 0) out.push_back(item.label);
      on |= item.label == combo;
    }
    if (!out.empty()) last = out;
  }
  return last;
}

// The last logged frame's item `label`, if it has one.
std::optional<LoggedItem> LastFrameItem(const std::string& log, const std::string& label) {
  const auto frames = ItemLogFrames(log);
  const LoggedItem* item = frames.empty() ? nullptr : Find(frames.back(), label);
  return item ? std::optional<LoggedItem>(*item) : std::nullopt;
}

// The frame's child window `name` (its last path part is "<name>_" and a
// hexadecimal id).
const LoggedItem* ChildNamed(const std::vector<LoggedItem>& frame, const std::string& name) {
  for (const LoggedItem& item : frame) {
    const std::string part = item.label.substr(item.label.rfind('/') + 1);
    if (item.label.find('/') == std::string::npos || part.rfind(name + "_", 0) != 0) continue;
    const std::string id = part.substr(name.size() + 1);
    if (!id.empty() && id.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos) return &item;
  }
  return nullptr;
}

bool AnyFrameHas(const std::string& log, const std::string& label) {
  for (const auto& frame : ItemLogFrames(log))
    if (Find(frame, label)) return true;
  return false;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class SettingsDemo : public LauncherDemo {
 protected:
  void SetUp() override {
    LauncherDemo::SetUp();
    if (IsSkipped()) return;
    // The keybinds.ini the launcher writes for an untouched run: every
    // later run must leave it as it is.
    const DemoRun run = Run("wait:2;quit", {});
    ASSERT_EQ(run.status, 1) << run.err;
    keybinds_ = ReadFileText(keybinds_path_);
    ASSERT_FALSE(keybinds_.empty());
    fs::remove(config_);
  }
  DemoRun Run(const std::string& script, std::vector<std::string> args, std::vector<std::string> env = {}) {
    env.push_back("LNG_SCRIPT=" + script);
    env.push_back("LNG_ITEM_LOG=items.log");
    args.insert(args.begin(), {rom_, "--config=" + config_, "--keybinds=" + keybinds_path_});
    return RunDemo(dir_, env, args);
  }
  void KeepShot(const std::string& name) {
    fs::create_directories(LAUNCHER_SHOT_DIR);
    fs::copy_file(dir_ + "/" + name, std::string(LAUNCHER_SHOT_DIR) + "/" + name, fs::copy_options::overwrite_existing);
  }
  // A fake program `name` on a PATH of its own.
  std::string Fake(const std::string& name, const std::string& body) {
    const std::string fakes = root_ / "fakes";
    fs::create_directories(fakes);
    WriteFileText(fakes + "/" + name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(fakes + "/" + name, fs::perms::owner_all);
    return "PATH=" + fakes;
  }

  std::string config_ = dir_ + "/config.ini", keybinds_path_ = dir_ + "/keybinds.ini";
  std::string log_ = dir_ + "/items.log";
  std::string keybinds_;
};

const char kHostConfig[] =
    "# Cyclovane, as the user left it\n"
    "[Graphics]\n"
    "WindowScale = 2\n"
    "Fullscreen = 0\n"
    "LinearFiltering = false\n"
    "Renderer = auto\n"
    "VSync = 1\n"
    "FrameBlend = false\n"
    "\n"
    "[Sound]\n"
    "AudioFreq = 48000\n"
    "Volume = 50\n"
    "\n"
    "[General]\n"
    "SkipLauncher = 0\n"
    "RunAhead = 0\n";

// Each change made on the page rewrites exactly its own row.
TEST_F(SettingsDemo, ScriptedChangesRewriteTheirRows) {
  WriteFileText(config_, kHostConfig);
  const std::string script =
      "wait:3;view:settings;wait:3;press:##window_scale;wait:3;press:3x;wait:3;press:##fullscreen;wait:3;"
      "press:Borderless;wait:3;press:##renderer;wait:3;press:Software;wait:3;press:##vsync_mode;wait:3;"
      "press:Adaptive;wait:3;press:##run_ahead;wait:3;press:2 frames;wait:3;press:48000 Hz;wait:3;press:+;wait:3;"
      "shot:changed.png;quit";
  const DemoRun run = Run(script, {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  KeepShot("changed.png");
  EXPECT_EQ(LoadShot(dir_ + "/changed.png").w, 1100);

  std::string expected = kHostConfig;
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{{"WindowScale = 2", "WindowScale = 3"},
                                                        {"Fullscreen = 0", "Fullscreen = 1"},
                                                        {"Renderer = auto", "Renderer = software"},
                                                        {"VSync = 1", "VSync = adaptive"},
                                                        {"AudioFreq = 48000", "AudioFreq = 32040"},
                                                        {"Volume = 50", "Volume = 55"},
                                                        {"RunAhead = 0", "RunAhead = 2"}})
    expected = Replaced(expected, from, to);
  EXPECT_EQ(ReadFileText(config_), expected);
  EXPECT_EQ(ReadFileText(keybinds_path_), keybinds_);
}

// Opening the page and touching nothing leaves both files byte for byte;
// a stored window scale of 7 (the file's range) leaves as 6.
TEST_F(SettingsDemo, UntouchedPageKeepsTheFiles) {
  const std::string quirky = std::string(kHostConfig) + "\n; trailing remark\n[Extra]\nKey=value with  spaces\n";
  WriteFileText(config_, quirky);
  DemoRun run = Run("wait:3;view:settings;wait:5;shot:settings.png;quit", {});
  ASSERT_EQ(run.status, 1) << run.err;
  KeepShot("settings.png");
  EXPECT_EQ(ReadFileText(config_), quirky);
  EXPECT_EQ(ReadFileText(keybinds_path_), keybinds_);

  WriteFileText(config_, Replaced(kHostConfig, "WindowScale = 2", "WindowScale = 7"));
  run = Run("wait:3;view:settings;wait:3;quit", {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(ReadFileText(config_), Replaced(kHostConfig, "WindowScale = 2", "WindowScale = 6"));
}

// A click arms the hotkey (its button in the accent colour); the next key
// rewrites that hotkey's line only, with its modifiers.
TEST_F(SettingsDemo, HotkeyCapture) {
  const std::string before =
      std::string(kHostConfig) + "\n[KeyMap]\nFullscreen = Alt+Return\nReset = Ctrl+R\nPause = Shift+P\n";
  WriteFileText(config_, before);
  const std::string script =
      "wait:3;view:settings;wait:3;press:Alt+Return;wait:3;shot:capture.png;key:F11;wait:3;press:Ctrl+R;wait:3;"
      "key:ctrl+shift+f;wait:3;quit";
  const DemoRun run = Run(script, {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  KeepShot("capture.png");
  EXPECT_EQ(ReadFileText(config_), Replaced(Replaced(before, "Fullscreen = Alt+Return", "Fullscreen = F11"),
                                            "Reset = Ctrl+R", "Reset = Ctrl+Shift+F"));
  EXPECT_EQ(ReadFileText(keybinds_path_), keybinds_);

  // The armed button shows "[ press... ]" in the accent colour.
  const LoggedItem* armed = nullptr;
  const auto frames = ItemLogFrames(log_);
  for (const auto& frame : frames)
    if (const LoggedItem* item = Find(frame, "[ press... ]"); item && !armed) armed = item;
  ASSERT_NE(armed, nullptr);
  const Shot shot = LoadShot(dir_ + "/capture.png");
  ASSERT_EQ(shot.w, 1100);
  const LauncherColor accent = launcher_theme_by_name("snes").accent;
  const int want[3] = {int(accent.r * 255 + 0.5f), int(accent.g * 255 + 0.5f), int(accent.b * 255 + 0.5f)};
  int matching_rows = 0;
  for (int y = int(armed->y) + 4; y < int(armed->y) + 7; ++y) {  // one of three rows is off the scanlines
    const stbi_uc* p = &shot.rgb[3 * (size_t(y) * size_t(shot.w) + size_t(armed->x + 6))];
    bool same = true;
    for (int c = 0; c < 3; ++c) same &= std::abs(p[c] - want[c]) <= 3;
    matching_rows += same;
  }
  EXPECT_GE(matching_rows, 1);
}

// A presets folder beside the program, walked at any depth.
void WriteShaderTree(const std::string& root) {
  for (const char* file : {"crt/crt-geom.glslp", "crt.glsl", "crt.glslp", "scanline_basic.glsl", "UPPER.GLSLP",
                           "notes.glsl.bak", "readme.txt", "_lib/hidden.glsl", "deep/.git/object.glsl",
                           "deep/more/_private/inner.glslp", "deep/more/ok-one.glsl"}) {
    const fs::path path = fs::path(root) / file;
    fs::create_directories(path.parent_path());
    WriteFileText(path.string(), "// shader\n");
  }
}

const char kShaderConfig[] =
    "[Graphics]\n"
    "WindowScale = 2\n"
    "OutputMethod = SDL\n"
    "Renderer = auto\n"
    "Shader = \n";

// The combo's names and order; a preset chosen is stored beside the program's
// folder and switches to OpenGL; it still matches from another working
// directory; a missing file is "Custom" with Clear.
TEST_F(SettingsDemo, ShaderPresets) {
  WriteShaderTree(bin_ + "/assets/shaders");
  WriteFileText(config_, kShaderConfig);
  const std::string open = "wait:3;view:settings;wait:3;press:##shader_preset;wait:3;";
  DemoRun run = Run(open + "shot:shaders.png;press:Crt Crt Geom;wait:3;quit", {"--offer=shaders"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  KeepShot("shaders.png");
  EXPECT_EQ(
      ComboItems(ItemLogFrames(log_), "##shader_preset", "Browse"),
      (std::vector<std::string>{"None", "Crt", "Crt", "Crt Crt Geom", "Deep More Ok One", "Scanline Basic", "UPPER"}));
  const std::string stored =
      "[Graphics]\nWindowScale = 2\nOutputMethod = OpenGL\nRenderer = opengl\n"
      "Shader = assets/shaders/crt/crt-geom.glslp\n";
  EXPECT_EQ(ReadFileText(config_), stored);

  // The working directory is not the program's: the stored path matches
  // through the program's folder, so no "Custom" entry.
  ASSERT_NE(fs::current_path(), fs::path(bin_));
  run = Run(open + "quit", {"--offer=shaders"});
  ASSERT_EQ(run.status, 1) << run.err;
  const auto listed = ComboItems(ItemLogFrames(log_), "##shader_preset", "Browse");
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Custom"), 0);
  EXPECT_EQ(ReadFileText(config_), stored);

  // A file that is gone: "Custom", disabled, and Clear empties the row.
  WriteFileText(config_, Replaced(stored, "crt/crt-geom.glslp", "gone.glslp"));
  run = Run(open + "key:escape;wait:3;press:Clear;wait:3;quit", {"--offer=shaders"});
  ASSERT_EQ(run.status, 1) << run.err;
  bool custom_disabled = false, clear_enabled = false;
  for (const auto& frame : ItemLogFrames(log_)) {
    if (const LoggedItem* c = Find(frame, "Custom")) custom_disabled |= c->disabled;
    if (const LoggedItem* c = Find(frame, "Clear")) clear_enabled |= !c->disabled;
  }
  EXPECT_TRUE(custom_disabled);
  EXPECT_TRUE(clear_enabled);
  EXPECT_EQ(ReadFileText(config_), Replaced(stored, "assets/shaders/crt/crt-geom.glslp", ""));
  const std::optional<LoggedItem> clear = LastFrameItem(log_, "Clear");
  ASSERT_TRUE(clear.has_value());
  EXPECT_TRUE(clear->disabled);
}

// Browse stores the chosen file as the dialog gives it; "Folder" makes the
// presets folder and hands its URL to the desktop's opener.
TEST_F(SettingsDemo, ShaderBrowseAndFolder) {
  WriteFileText(config_, kShaderConfig);
  std::string path = Fake("zenity", "echo /somewhere/else/my.glsl");
  DemoRun run = Run("wait:3;view:settings;wait:3;press:Browse;wait:3;quit", {"--offer=shaders"}, {path});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(
      ReadFileText(config_),
      "[Graphics]\nWindowScale = 2\nOutputMethod = OpenGL\nRenderer = opengl\nShader = /somewhere/else/my.glsl\n");

  const std::string opened = root_ / "opened.txt";
  path = Fake("xdg-open", "echo \"$1\" >> '" + opened + "'");
  const std::string folder = bin_ + "/assets/shaders";
  ASSERT_FALSE(fs::exists(folder));
  run = Run("wait:3;view:settings;wait:3;press:Folder;wait:3;quit", {"--offer=shaders"}, {path});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(fs::is_directory(folder));
  // The opener runs detached from the launcher: wait for its line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadFileText(opened).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string line = ReadFileText(opened);
  ASSERT_FALSE(line.empty()) << run.err;
  EXPECT_EQ(line, "file://" + folder + "\n");
}

// Other consoles' settings pages: the PlayStation's hotkeys in the right
// column, its BIOS rows without a BIOS, the multitap box; a Game Boy
// Advance host naming its BIOS.
TEST_F(SettingsDemo, OtherProfiles) {
  DemoRun run = Run("wait:3;view:settings;wait:4;shot:psx.png;press:Multitap;wait:3;press:Virtual Stylus;wait:3;quit",
                    {"--platform=PLAYSTATION", "--players=3", "--offer=bios,virtual-stylus"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  KeepShot("psx.png");
  const auto frames = ItemLogFrames(log_);
  ASSERT_FALSE(frames.empty());
  const LoggedItem *audio = ChildNamed(frames.back(), "set_r"), *keys = ChildNamed(frames.back(), "set_r_hotkeys");
  ASSERT_NE(keys, nullptr);
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(keys->x, audio->x);
  const LoggedItem* use_open = Find(frames.back(), "Use OpenBIOS");
  ASSERT_NE(use_open, nullptr);
  EXPECT_TRUE(use_open->disabled);
  ASSERT_NE(Find(frames.back(), "Multitap"), nullptr);
  EXPECT_TRUE(Find(frames.back(), "Multitap")->checked);
  ASSERT_NE(Find(frames.back(), "Virtual Stylus"), nullptr);
  EXPECT_FALSE(Find(frames.back(), "Virtual Stylus")->checked);  // on by default, now off

  run = Run("wait:3;view:settings;wait:4;shot:gba.png;quit",
            {"--platform=GAME BOY ADVANCE", "--offer=bios,solar", "--bios-name=gba_bios.bin"});
  ASSERT_EQ(run.status, 1) << run.err;
  KeepShot("gba.png");
  EXPECT_TRUE(AnyFrameHas(log_, "Select BIOS..."));
  EXPECT_TRUE(AnyFrameHas(log_, "##solarfullsun"));
  EXPECT_FALSE(AnyFrameHas(log_, "Clear"));
}

// The controller page on the keyboard: clicking A's cell arms that cell only
// and Q lands on A's line alone.
TEST_F(SettingsDemo, ControllerKeyCaptureRewritesOneLine) {
  const DemoRun run = Run("wait:3;view:controller;wait:3;press:X;wait:3;key:Q;wait:3;quit", {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileText(keybinds_path_), Replaced(keybinds_, "[player1]\na       = X", "[player1]\na       = Q"));
  bool seen = false;
  for (const auto& frame : ItemLogFrames(log_)) {
    const size_t armed = std::count_if(frame.begin(), frame.end(),
                                       [](const LoggedItem& i) { return i.label == "[ press a key... ]"; });
    EXPECT_LE(armed, 1u);
    seen |= armed == 1;
  }
  EXPECT_TRUE(seen);
}

// Auto map walks every cell with scripted keys; Escape ends a walk at once;
// "Reset to Defaults" brings the default file back.
TEST_F(SettingsDemo, ControllerAutoMapAndReset) {
  std::string script = "wait:3;view:controller;wait:3;press:Auto Map All;wait:3";
  for (const char* key : {"I", "K", "J", "L", "D", "F", "G", "H", "1", "2", "3", "4"})
    script += std::string(";key:") + key + ";wait:2";
  script += ";wait:3;quit";
  DemoRun run = Run(script, {});
  ASSERT_EQ(run.status, 1) << run.err;
  ExpectGoldenText(ReadFileText(keybinds_path_), "keybinds_automap.ini");
  const auto after = LastFrameItem(log_, "Auto Map All");
  EXPECT_TRUE(after.has_value()) << "the walk ends after the last cell";

  const std::string mapped = ReadFileText(keybinds_path_);
  run = Run("wait:3;view:controller;wait:3;press:Auto Map All;wait:3;key:Escape;wait:3;key:M;wait:3;quit", {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(ReadFileText(keybinds_path_), mapped);
  EXPECT_TRUE(LastFrameItem(log_, "Auto Map All").has_value());

  run = Run("wait:3;view:controller;wait:3;press:Reset to Defaults;wait:3;quit", {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(ReadFileText(keybinds_path_), keybinds_);
}

// The lines of `after` that `before` does not hold, in order.
std::vector<std::string> NewLines(const std::string& before, const std::string& after) {
  std::vector<std::string> out;
  std::istringstream in(after);
  for (std::string line; std::getline(in, line);)
    if (before.find(line + "\n") == std::string::npos) out.push_back(line);
  return out;
}

// Player 1 on a test pad: pad cells; a pad button after clicking Up changes
// the GamepadMap's Controls line alone; Save Profile, Rename and Delete
// Profile write, rename and empty the pad's own section.
TEST_F(SettingsDemo, ControllerPadCellsAndProfile) {
  const std::string pick = "wait:3;view:controller;wait:3;press:##csrc;wait:3;press:Cyclovane Test Pad 1;wait:4";
  const std::vector<std::string> pads = {"LNG_TEST_PADS=1"};
  DemoRun run = Run(pick + ";quit", {}, pads);
  ASSERT_EQ(run.status, 1) << run.err;
  const std::string chosen = ReadFileText(config_);
  ASSERT_TRUE(LastFrameItem(log_, "D-Pad Up").has_value()) << "pad cells show pad labels";
  EXPECT_TRUE(LastFrameItem(log_, "Save Profile").has_value() && !LastFrameItem(log_, "Save Profile")->disabled);

  run = Run(pick + ";press:D-Pad Up;wait:3;pad:0,y;wait:3;quit", {}, pads);
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const std::string mapped = ReadFileText(config_);
  const auto added = NewLines(chosen, mapped);
  ASSERT_EQ(added.size(), 1u) << mapped;
  EXPECT_EQ(added[0].rfind("Controls = Y, ", 0), 0u) << added[0];
  EXPECT_LT(mapped.find("[GamepadMap]"), mapped.find(added[0]));

  run = Run(pick + ";press:Save Profile;wait:3;press:Rename;wait:3;press:##snes_rename_pad;wait:2;key:ctrl+a;"
                   "key:Backspace;wait:2;shot:empty.png;text:Racer;wait:2;press:OK;wait:3;quit",
            {}, pads);
  ASSERT_EQ(run.status, 1) << run.err;
  const std::string saved = ReadFileText(config_);
  const size_t section = saved.find("[Controller.");
  ASSERT_NE(section, std::string::npos) << saved;
  EXPECT_NE(saved.find("Name = Racer\n", section), std::string::npos) << saved;
  EXPECT_NE(saved.find("Controls = Y, ", section), std::string::npos) << saved;
  bool ok_disabled_when_empty = false;
  for (const auto& frame : ItemLogFrames(log_))
    if (const LoggedItem* ok = Find(frame, "OK"); ok && ok->disabled) ok_disabled_when_empty = true;
  EXPECT_TRUE(ok_disabled_when_empty);

  // The source stays on the pad (now listed as "Racer").
  run = Run("wait:3;view:controller;wait:4;press:Delete Profile;wait:3;quit", {}, pads);
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const std::string deleted = ReadFileText(config_);
  EXPECT_EQ(deleted.find("Name = Racer"), std::string::npos) << deleted;
}

// A dead zone above 50 widens the slider to 100; a click at its middle sets
// 50, which reaches the Deadzone row.
TEST_F(SettingsDemo, ControllerDeadzoneSlider) {
  WriteFileText(config_, "[GamepadMap]\nDeadzone = 60\n");
  const DemoRun run = Run("wait:3;view:controller;wait:3;press:##dz;wait:3;quit", {});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  EXPECT_NE(ReadFileText(config_).find("Deadzone = 50\n"), std::string::npos) << ReadFileText(config_);
}

// The assist tools page of a host with shortcut keys: the switch, and a key
// capture that stores the key's scancode (shown by its name).
TEST_F(SettingsDemo, AssistToolsKeyCapture) {
  const DemoRun run = Run("wait:3;view:assist_tools;wait:3;press:Enable Assist Tools / Cheats;wait:3;"
                          "press:(unbound)@0;wait:3;key:F5;wait:3;quit",
                          {"--offer=host-bindings,assist-tools"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const auto enabled = LastFrameItem(log_, "Enable Assist Tools / Cheats");
  ASSERT_TRUE(enabled.has_value());
  EXPECT_TRUE(enabled->checked);
  EXPECT_TRUE(LastFrameItem(log_, "F5").has_value());
  EXPECT_TRUE(LastFrameItem(log_, "##assist_fast_forward_speed").has_value());
  EXPECT_TRUE(AnyFrameHas(log_, "[ press a key... ]"));
}

// Two buttons of a test pad held together on the assist tools page's
// controller column store 1000 plus their mask (a + select: bits 0 and 4),
// shown as the chord and handed back to the host.
TEST_F(SettingsDemo, AssistToolsPadChord) {
  const DemoRun run = Run("wait:3;view:assist_tools;wait:3;press:(unbound)@1;wait:3;pad:0,a+back;wait:3;quit",
                          {"--offer=host-bindings,assist-tools"}, {"LNG_TEST_PADS=1"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  EXPECT_TRUE(AnyFrameHas(log_, "[ press a button... ]"));
  EXPECT_TRUE(LastFrameItem(log_, "a + select").has_value());
  EXPECT_NE(run.err.find("[demo] assist keys 0 0 pads 1017 0\n"), std::string::npos) << run.err;
}

// Auto map on a test pad: a button held when a step would begin holds the
// step back with "Auto Map - release the controller to continue"; released,
// the step arms and the next press binds Up.
TEST_F(SettingsDemo, ControllerAutoMapWaitsForAHeldPad) {
  const std::string pick = "wait:3;view:controller;wait:3;press:##csrc;wait:3;press:Cyclovane Test Pad 1;wait:4";
  const DemoRun first = Run(pick + ";quit", {}, {"LNG_TEST_PADS=1"});
  ASSERT_EQ(first.status, 1) << first.err;
  const std::string chosen = ReadFileText(config_);
  const std::string script = pick + ";padhold:0,x;wait:2;press:Auto Map All;wait:4;shot:held.png;padup:0;wait:4;"
                                    "pad:0,y;wait:4;key:Escape;wait:3;quit";
  const DemoRun run = Run(script, {}, {"LNG_TEST_PADS=1"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  const std::string kHeld = "Auto Map - release the controller to continue";
  const std::string kFirst = "Auto Map 1/12 - press Up on the controller";
  int held_at = -1, first_at = -1, index = 0;
  for (const auto& frame : ItemLogFrames(log_)) {
    if (held_at < 0 && Find(frame, kHeld)) held_at = index;
    if (first_at < 0 && Find(frame, kFirst)) first_at = index;
    ++index;
  }
  EXPECT_GE(held_at, 0) << "the held pad holds the first step back";
  EXPECT_GT(first_at, held_at) << "the step arms once the pad is released";
  const auto added = NewLines(chosen, ReadFileText(config_));
  ASSERT_EQ(added.size(), 1u) << ReadFileText(config_);
  EXPECT_EQ(added[0].rfind("Controls = Y, ", 0), 0u) << added[0];
}

// An N64 profile's controller page: the pak picker turns the Transfer Pak
// on, and "Insert cartridge..." picks a Game Boy file in the built-in
// browser, after which the body offers "Change cartridge..." and "Remove".
TEST_F(SettingsDemo, TransferPakInsertCartridge) {
  WriteFileText(dir_ + "/pocket.gb", std::string(0x8000, 'g'));
  const DemoRun run = Run("wait:3;view:controller;wait:3;press:##pakkind;wait:3;press:Transfer Pak;wait:3;"
                          "press:Insert cartridge...;wait:4;press:pocket.gb;wait:3;press:Use selected file;wait:4;quit",
                          {"--platform=NINTENDO 64"}, {"HOLVEK_BUILTIN_FILE_PICKER=1"});
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  EXPECT_TRUE(LastFrameItem(log_, "Change cartridge...").has_value());
  EXPECT_TRUE(LastFrameItem(log_, "Remove").has_value());
}

}  // namespace
