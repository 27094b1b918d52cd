// The ROM patch row drawn headless: the switch without and with a file, the
// pick through the built-in browser, Clear.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/ui_harness.h"

namespace {

// Draws the ROM patch row in headless frames and follows one patch file from being picked to being
// cleared. Page() shows the built-in browser while it is open and the row otherwise, and the tests
// finish a pick directly through builtin_picker_finish. Results are read from the last frame's
// items and from the path and switch in the model's settings, which are kept apart: switching off
// leaves the path in place. The long path test reads the drawn text instead.
class RomPatchRow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    env_.Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
    // The row is drawn only while this is set.
    m_->rom_patch_offered = 1;
  }
  void TearDown() override { g_picker = BuiltinPickerState{}; }
  void Page() {
    if (g_picker.open)
      draw_builtin_rom_picker_contents(m_.get(), ui_.theme, false);
    else
      draw_rom_patch(m_.get(), ui_.theme);
  }
  void Draw() {
    for (int i = 0; i < 3; ++i) ui_.Frame([&] { Page(); });
  }
  bool Click(const char* label) { return ui_.Click(label, [&] { Page(); }); }

  EnvGuard env_;
  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(RomPatchRow, SwitchNeedsAFileAndUntickingKeepsIt) {
  Draw();
  ASSERT_NE(UiHarness::Item("Clear"), nullptr);
  EXPECT_TRUE(UiHarness::Item("Clear")->disabled);
  ASSERT_TRUE(Click("Enable ROM patch"));
  // Without a path the tick does not hold, and the status tells the user what to do first.
  EXPECT_FALSE(UiHarness::Item("Enable ROM patch")->checked);
  EXPECT_STREQ(m_->rom_patch_status, "Select a patch file first.");

  ASSERT_TRUE(Click("Browse..."));
  ASSERT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Select ROM patch");
  EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.ips", "*.ips32", "*.bps"}));
  builtin_picker_finish("/tmp/translation.ips");
  Draw();
  // Picking a file also switches the patch on, with no second click.
  EXPECT_TRUE(UiHarness::Item("Enable ROM patch")->checked);
  EXPECT_STREQ(m_->settings.rom_patch_path, "/tmp/translation.ips");
  EXPECT_FALSE(UiHarness::Item("Clear")->disabled);

  ASSERT_TRUE(Click("Enable ROM patch"));
  EXPECT_FALSE(UiHarness::Item("Enable ROM patch")->checked);
  EXPECT_STREQ(m_->settings.rom_patch_path, "/tmp/translation.ips");
  ASSERT_TRUE(Click("Enable ROM patch"));
  EXPECT_TRUE(UiHarness::Item("Enable ROM patch")->checked) << "no new pick needed";

  // A cancelled pick changes nothing; Clear switches off and forgets.
  ASSERT_TRUE(Click("Browse..."));
  // Null stands for a cancelled pick.
  builtin_picker_finish(nullptr);
  Draw();
  EXPECT_STREQ(m_->settings.rom_patch_path, "/tmp/translation.ips");
  ASSERT_TRUE(Click("Clear"));
  EXPECT_EQ(m_->settings.rom_patch_enabled, 0);
  EXPECT_STREQ(m_->settings.rom_patch_path, "");
}

// A path wider than the row shows its end after "…"; a short one shows
// whole, and no path says so.
TEST_F(RomPatchRow, LongPathShowsItsEnd) {
  std::string text;
  auto draw = [&] {
    for (int i = 0; i < 3; ++i)
      ui_.Frame([&] {
        ImGui::LogToBuffer();
        draw_rom_patch(m_.get(), ui_.theme);
        // Has to be copied before LogFinish, which empties Dear ImGui's buffer. text ends up with
        // the last of the three frames.
        text = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
      });
  };
  draw();
  EXPECT_NE(text.find("No patch selected"), std::string::npos) << text;

  const std::string tail = "/translations/cyclovane-english-v1.2.ips";
  // The 300 filler letters make the path far wider than the row, with a recognisable start and
  // end.
  const std::string path = "/home/racer" + std::string(300, 'd') + tail;
  launcher_model_set_rom_patch(m_.get(), path.c_str());
  draw();
  const size_t ellipsis = text.find("\xE2\x80\xA6");
  ASSERT_NE(ellipsis, std::string::npos) << text;
  const size_t end = text.find(tail, ellipsis);
  ASSERT_NE(end, std::string::npos) << text;
  const std::string shown = text.substr(ellipsis, end + tail.size() - ellipsis);
  EXPECT_LT(shown.size(), path.size());
  // The ellipsis takes three bytes in UTF-8, so they are skipped. If 83 bytes are shown, the other
  // 80 must equal the last 80 of the path.
  EXPECT_EQ(path.compare(path.size() - (shown.size() - 3), std::string::npos, shown, 3), 0) << shown;
  EXPECT_EQ(text.find("/home/racer"), std::string::npos) << "the front is cut";

  launcher_model_set_rom_patch(m_.get(), "/p/short.ips");
  draw();
  EXPECT_NE(text.find("/p/short.ips"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xE2\x80\xA6"), std::string::npos) << text;
}

TEST_F(RomPatchRow, AbsentUnlessOffered) {
  m_->rom_patch_offered = 0;
  // A path is set so that the row's absence can only come from the patch not being offered.
  std::snprintf(m_->settings.rom_patch_path, sizeof m_->settings.rom_patch_path, "/tmp/p.ips");
  Draw();
  EXPECT_EQ(UiHarness::Item("Enable ROM patch"), nullptr);
  EXPECT_EQ(UiHarness::Item("##rom_patch"), nullptr);
}

}  // namespace
