// The mods view through launcher_demo with the real mod runtime, under a
// private X server: .snesmod packages (written by mod_demo_fixtures.py)
// installed through the built-in browser into a mods folder the runs share,
// the features list, the resource walk after switching a feature on (a
// cancel, a file of the wrong size), an option and PLAY against a golden
// state.toml, version rollback and removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/launcher/demo_run.h"
#include "tests/launcher/golden_text.h"
#include "tests/launcher/test_files.h"

namespace {

namespace fs = std::filesystem;

class ModsDemo : public LauncherDemo {
 protected:
  void SetUp() override {
    LauncherDemo::SetUp();
    if (IsSkipped()) return;
    const std::string cmd = std::string(CYCLOVANE_PYTHON) + " '" + CYCLOVANE_SOURCE_DIR +
                            "/tests/launcher/mod_demo_fixtures.py' '" + dir_ + "' '" + rom_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    WriteFileText(dir_ + "/intro-short.bin", std::string(100, 'i'));
  }
  DemoRun Run(const std::string& script) {
    return RunDemo(dir_,
                   {"LNG_SCRIPT=" + script, "LNG_ITEM_LOG=items.log", "HOLVEK_BUILTIN_FILE_PICKER=1"},
                   {rom_, "--mods=real", "--mods-dir=" + mods_, "--config=" + dir_ + "/config.ini"});
  }
  // Installs the archives through "Install .snesmod" on the packages page.
  void Install(const std::vector<std::string>& archives) {
    std::string script = "wait:3;press:Mods;wait:3;press:Installed packages;wait:3";
    for (const std::string& a : archives)
      script += ";press:Install .snesmod;wait:4;press:" + a + ";wait:3;press:Use selected file;wait:4";
    const DemoRun run = Run(script + ";quit");
    ASSERT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
    ASSERT_TRUE(Logged("Package installed. Changes apply when you press PLAY.")) << run.err;
  }
  std::vector<std::vector<LoggedItem>> Frames() const { return ItemLogFrames(dir_ + "/items.log"); }
  bool Logged(const std::string& label) const {
    for (const auto& frame : Frames())
      if (Find(frame, label)) return true;
    return false;
  }
  std::string Package(const std::string& id, const std::string& version) const {
    return mods_ + "/packages/" + id + "/" + version;
  }

  std::string mods_ = dir_ + "/mods";
};

// Two versions of one package installed: the rollback combo lists both and
// picks the older; "Remove" deletes the chosen version only.
TEST_F(ModsDemo, InstallRollbackAndRemove) {
  Install({"racing-1.0.0.snesmod", "racing-1.1.0.snesmod"});
  EXPECT_TRUE(fs::exists(Package("demo.racing", "1.0.0") + "/manifest.toml"));
  EXPECT_TRUE(fs::exists(Package("demo.racing", "1.1.0") + "/manifest.toml"));

  DemoRun run = Run("wait:3;press:Mods;wait:3;press:Installed packages;wait:3;press:##mod_version;wait:3;"
                    "press:1.0.0;wait:3;press:Remove;wait:3;press:Remove@1;wait:4;quit");
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  EXPECT_TRUE(Logged("1.0.0") && Logged("1.1.0")) << "the combo lists both versions";
  EXPECT_FALSE(fs::exists(Package("demo.racing", "1.0.0"))) << "the chosen older version is removed";
  EXPECT_TRUE(fs::exists(Package("demo.racing", "1.1.0") + "/manifest.toml"));
  // With one version left there is nothing to roll back to.
  const auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(Find(frames.back(), "##mod_version"), nullptr);
}

// The features list sorts its groups by their text (the runtime names a
// feature without group "General", so "Audio" comes first) and equal names
// by package id; switching "Music Pack" on asks for its first file,
// and a cancel ends the walk with the notice; a file of the wrong size shows
// the provider's finding and asks nothing more. An option change and PLAY
// leave state.toml as the golden file says.
TEST_F(ModsDemo, FeaturesResourcesOptionAndPlay) {
  Install({"racing-1.0.0.snesmod", "alpha-1.0.0.snesmod"});

  DemoRun run = Run("wait:3;press:Mods;wait:4;press:##enabled@0;wait:4;press:Cancel;wait:4;press:##enabled@0;"
                    "wait:3;press:##enabled@0;wait:4;press:intro-short.bin;wait:3;press:Use selected file;wait:4;"
                    "press:##enabled@0;wait:3;quit");
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  // The list as first drawn: headings and rows in order.
  std::vector<std::string> list;
  for (const auto& frame : frames) {
    for (const LoggedItem& i : frame)
      if (i.label == "General" || i.label == "Audio" || i.label.rfind("Boost ", 0) == 0 ||
          i.label.rfind("Music Pack ", 0) == 0)
        list.push_back(i.label);
    if (!list.empty()) break;
  }
  EXPECT_EQ(list, (std::vector<std::string>{"Audio", "Music Pack Racing Pack  1.0.0", "General",
                                            "Boost Alpha Tweaks  1.0.0", "Boost Racing Pack  1.0.0"}))
      << testing::PrintToString(list);
  EXPECT_TRUE(Logged("Intro track not selected. Select it under Files before PLAY."));
  EXPECT_TRUE(Logged("Intro track: File size does not match"));
  EXPECT_FALSE(Logged("Intro track verified. Changes apply on PLAY."));
  // The walk stopped: the browser is closed at the end, after one pick.
  EXPECT_EQ(Find(frames.back(), "Use selected file"), nullptr);

  // Racing Pack's Boost on, selected, its level one step up, then PLAY.
  run = Run("wait:3;press:Mods;wait:4;press:##enabled@2;wait:3;press:Boost\nRacing Pack  1.0.0;wait:3;press:+;wait:3;"
            "press:##play;wait:1000");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("[dbg] no item"), std::string::npos) << run.err;
  std::string state = ReadFileText(mods_ + "/state.toml");
  for (size_t at; (at = state.find(dir_)) != std::string::npos;) state.replace(at, dir_.size(), "<work>");
  ExpectGoldenText(state, "mods_demo/state.toml");
}

}  // namespace
