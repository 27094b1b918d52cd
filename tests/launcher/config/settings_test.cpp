// The config.ini rows of the launcher: reading them into the settings block
// and writing back only the rows the user changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "launcher/config/config.h"
#include "launcher/config/settings.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture, so every one starts with its own temporary directory, a config
// that offers four optional rows and a zeroed settings block.
class SettingsRows : public testing::Test {
 protected:
  void SetUp() override {
    config_ = {};
    config_.platform_name = "SUPER NINTENDO";
    // The config keeps a bare pointer into path_, so path_ must not be reassigned or resized while
    // config_ is in use.
    config_.config_path = path_.c_str();
    // Rows tied to these offers take part only when their flag is set. The run-ahead flag stays 0
    // from the reset above, which the "run ahead not offered" case relies on.
    config_.offers_vsync = 1;
    config_.offers_display_aspect = 1;
    config_.offers_shaders = 1;
    config_.offers_renderer_choice = 1;
    settings_ = std::make_unique<LauncherSettings>();
    memset(settings_.get(), 0, sizeof(LauncherSettings));
  }
  TempDir temp_;
  // Members are initialised in declaration order, so temp_ has to stay above path_, which is built
  // from it.
  std::string path_ = temp_ / "config.ini";
  LauncherConfig config_;
  std::unique_ptr<LauncherSettings> settings_;
};

TEST_F(SettingsRows, LoadEdgeCases) {
  struct Case {
    const char* name;
    std::string file;
    // Picks the one member a row checks, so that a single loop can cover members of different
    // names.
    std::function<int32_t(const LauncherSettings&)> member;
    int32_t before, after;
  };
  auto scale = [](const LauncherSettings& s) { return s.WindowScale; };
  auto vsync = [](const LauncherSettings& s) { return s.VSync; };
  auto aspect = [](const LauncherSettings& s) { return s.DisplayAspect; };
  auto output = [](const LauncherSettings& s) { return s.OutputMethod; };
  auto run_ahead = [](const LauncherSettings& s) { return s.RunAhead; };
  auto source = [](const LauncherSettings& s) { return s.player_source[1]; };
  auto audio = [](const LauncherSettings& s) { return s.EnableAudio; };
  // Rows where before equals after show that a bad or foreign line leaves the old value alone.
  // Those that differ show the mapping: VSync = 0 in the file becomes 2 in memory and Adaptive
  // becomes 3, while OutputMethod takes the word opengl but not the digit 2. In the long-line case
  // the value 3 is followed by 3000 blanks, and the whole line is dropped rather than cut short
  // and read as 3.
  const Case cases[] = {
      {"lower-case header and key", "[graphics]\nwindowscale = 3\n", scale, 2, 3},
      {"out of range", "[Graphics]\nWindowScale = 9\n", scale, 2, 2},
      {"trailing letter", "[Graphics]\nWindowScale = 3x\n", scale, 2, 2},
      {"comment after blank", "[Graphics]\nWindowScale = 3 ; big\n", scale, 2, 3},
      {"hash comment", "[Graphics]\nWindowScale = 4# big\n", scale, 2, 4},
      {"later line wins", "[Graphics]\nWindowScale = 3\nWindowScale = 5\n", scale, 2, 5},
      {"before any section", "WindowScale = 3\n[Graphics]\n", scale, 2, 2},
      {"header without bracket", "[Graphics\nWindowScale = 3\n", scale, 2, 2},
      {"commented line", "[Graphics]\n# WindowScale = 3\n;WindowScale = 4\n", scale, 2, 2},
      {"overflow", "[Graphics]\nWindowScale = 99999999999999999999\n", scale, 2, 2},
      {"vsync 0", "[Graphics]\nVSync = 0\n", vsync, 1, 2},
      {"vsync adaptive", "[Graphics]\nVSync = Adaptive\n", vsync, 1, 3},
      {"vsync unknown", "[Graphics]\nVSync = sometimes\n", vsync, 3, 3},
      {"aspect CRT", "[Graphics]\nDisplayAspect = CRT\n", aspect, 2, 0},
      {"aspect square frame", "[Graphics]\nDisplayAspect = squareframe\n", aspect, 0, 2},
      {"output opengl", "[Graphics]\nOutputMethod = opengl\n", output, 0, 2},
      {"output digit", "[Graphics]\nOutputMethod = 2\n", output, 0, 0},
      {"run ahead not offered", "[General]\nRunAhead = 2\n", run_ahead, 0, 0},
      {"source p2", "[Controller]\nSourceP2 = 2\n", source, 0, 2},
      {"bool true", "[Sound]\nEnableAudio = TRUE\n", audio, 0, 1},
      {"bool 2", "[Sound]\nEnableAudio = 2\n", audio, 1, 1},
      {"unknown section", "[Video]\nWindowScale = 3\n", scale, 2, 2},
      {"long line skipped", "[Graphics]\nWindowScale = 3" + std::string(3000, ' ') + "\nFullscreen = 1\n", scale, 2, 2},
  };
  for (const Case& c : cases) {
    // Names the failing row in the output, since every row shares the one EXPECT_EQ below.
    SCOPED_TRACE(c.name);
    memset(settings_.get(), 0, sizeof(LauncherSettings));
    // All seven members get the same starting value, so whichever one the row's lambda reads
    // begins at c.before. Adding a case for another member means adding its line here too, or it
    // starts at 0.
    settings_->WindowScale = c.before;
    settings_->VSync = c.before;
    settings_->DisplayAspect = c.before;
    settings_->OutputMethod = c.before;
    settings_->RunAhead = c.before;
    settings_->player_source[1] = c.before;
    settings_->EnableAudio = c.before;
    WriteFileText(path_, c.file);
    launcher_settings_load(settings_.get(), &config_);
    EXPECT_EQ(c.member(*settings_), c.after);
  }
}

TEST_F(SettingsRows, TextRows) {
  // A text row keeps everything after the equals sign, "# keep this" included, whereas the number
  // rows above end at a hash.
  const std::string shader = "shaders/crt.glslp # keep this";
  WriteFileText(path_, "[Graphics]\nShader = " + shader + "\nRenderer = " + std::string(64, 'r') + "\n[Controller]\nGuidP1 = 0300\n");
  // Set before the load so that the refused 64-character value has something visible to fail to
  // replace.
  strcpy(settings_->Renderer, "opengl");
  launcher_settings_load(settings_.get(), &config_);
  EXPECT_EQ(std::string(settings_->Shader), shader);
  EXPECT_STREQ(settings_->Renderer, "opengl");  // 64 characters do not fit
  EXPECT_STREQ(settings_->pad_guid[0], "0300");
  // 512 characters are too long for Shader, so the value from the first load must survive the
  // second, neither cut nor emptied.
  WriteFileText(path_, "[Graphics]\nShader = " + std::string(512, 's') + "\n");
  launcher_settings_load(settings_.get(), &config_);
  EXPECT_EQ(std::string(settings_->Shader), shader);
}

TEST_F(SettingsRows, AnUnchangedRunLeavesTheFileByteIdentical) {
  // The text mixes CRLF and LF, has uneven spacing, a key the launcher does not know and no final
  // newline. Rewriting the file from parsed rows would alter at least one of these.
  const std::string file =
      "; my settings\r\n[Graphics]\nWindowScale=7   # huge\n\n\n[Controller]\nSourceP1 = 1\nFoo = bar\n[Sound]";
  WriteFileText(path_, file);
  launcher_settings_load(settings_.get(), &config_);
  // The snapshot is taken after the load, so both blocks are equal and the save finds no changed
  // row.
  auto snapshot = std::make_unique<LauncherSettings>(*settings_);
  launcher_settings_save(settings_.get(), snapshot.get(), &config_);
  EXPECT_EQ(ReadFileText(path_), file);

  // A row equal to the snapshot is not written even when the file differs.
  settings_->WindowScale = 3;
  // The file still says 7 while both blocks say 3. The save compares the block with the snapshot,
  // not with the file, so the 7 stays.
  snapshot->WindowScale = 3;
  launcher_settings_save(settings_.get(), snapshot.get(), &config_);
  EXPECT_EQ(ReadFileText(path_), file);
}

TEST_F(SettingsRows, ChangedRowsAndGamepadSwitches) {
  WriteFileText(path_, "[Controller]\nSourceP1 = 1\n");
  launcher_settings_load(settings_.get(), &config_);
  auto snapshot = std::make_unique<LauncherSettings>(*settings_);
  settings_->player_source[0] = 2;
  settings_->DisplayAspect = 0;
  // These rows are absent from the file, so the snapshot is given a different value by hand to
  // make them count as changed.
  snapshot->DisplayAspect = 2;
  settings_->VSync = 2;
  snapshot->VSync = 1;
  settings_->OutputMethod = 1;
  settings_->WindowScale = 9;  // out of range: not written
  // Written out, the line break would split the value and leave "b" as a line of its own in the
  // file.
  strcpy(settings_->Shader, "a\nb");  // a line break: not written
  // The value 3 differs from the snapshot, yet the row stays out of the file because the config
  // does not offer it.
  config_.offers_run_ahead = 0;
  settings_->RunAhead = 3;
  launcher_settings_save(settings_.get(), snapshot.get(), &config_);
  // SourceP1 is replaced in place, and missing sections are added at the end after a blank line.
  // Values go back as file words: OutputMethod 1 as SDL-Software, DisplayAspect 0 as 4:3, VSync 2
  // as 0. EnableGamepad1 has no change of its own in this test; it follows from player 1's source
  // becoming 2.
  EXPECT_EQ(ReadFileText(path_),
            "[Controller]\nSourceP1 = 2\n\n[Graphics]\nOutputMethod = SDL-Software\nDisplayAspect = 4:3\nVSync = 0\n"
            "\n[GamepadMap]\nEnableGamepad1 = true\n");

  // A new snapshot makes the first save the baseline, so only the source differs now. Going from 2
  // to 0 must also turn the gamepad switch to false.
  snapshot = std::make_unique<LauncherSettings>(*settings_);
  settings_->player_source[0] = 0;
  launcher_settings_save(settings_.get(), snapshot.get(), &config_);
  const std::string now = ReadFileText(path_);
  EXPECT_NE(now.find("SourceP1 = 0\n"), std::string::npos);
  EXPECT_NE(now.find("EnableGamepad1 = false\n"), std::string::npos);
}

TEST_F(SettingsRows, OtherPlatformsReadAndWriteNothing) {
  WriteFileText(path_, "[Graphics]\nWindowScale = 3\n");
  config_.platform_name = "PLAYSTATION";
  settings_->WindowScale = 2;
  launcher_settings_load(settings_.get(), &config_);
  EXPECT_EQ(settings_->WindowScale, 2);
  auto snapshot = std::make_unique<LauncherSettings>(*settings_);
  // Differs from the snapshot, so only the platform check can keep this 5 out of the file.
  settings_->WindowScale = 5;
  launcher_settings_save(settings_.get(), snapshot.get(), &config_);
  EXPECT_EQ(ReadFileText(path_), "[Graphics]\nWindowScale = 3\n");
  EXPECT_FALSE(launcher_settings_supported(nullptr));
  // The platform name is compared without regard to case.
  config_.platform_name = "super nintendo";
  EXPECT_TRUE(launcher_settings_supported(&config_));
  // Neither call has an expectation after it: the test passes if a null block or null snapshot is
  // tolerated without a crash.
  launcher_settings_load(nullptr, &config_);
  launcher_settings_save(settings_.get(), nullptr, &config_);
}

}  // namespace
