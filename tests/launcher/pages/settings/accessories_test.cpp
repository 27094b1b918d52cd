// The assist tools page and the transfer-pak widgets drawn headless: the
// switch and fast-forward slider, the shortcut table's columns and hints,
// the pak picker, the transfer-pak body and the cards' layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/shell/loop.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/player_cards.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/ui_harness.h"

namespace {

// Draws a page or widget for a few frames and checks two records of the last one: the text ImGui
// logged, kept in text_, and the drawn items that ui_ looks up by label. A test changes the model,
// settles the page, then reads both. A test that swaps the model has to set its fields again.
class Accessories : public ::testing::Test {
 protected:
  // g_pads and g_pad_count are globals shared by the tests, so a pad left by an earlier test would
  // count as connected without this reset.
  void SetUp() override { g_pad_count = 0; }
  template <class F>
  void Frame(F&& draw) {
    ui_.Frame([&] {
      // The logging has to start before draw() and the buffer has to be copied before LogFinish(),
      // which clears it.
      ImGui::LogToBuffer();
      draw();
      text_ = GImGui->LogBuffer.c_str();
      ImGui::LogFinish();
    });
  }
  template <class F>
  void Settle(F&& draw) {
    // ImGui sizes windows from the previous frame's content, so a change can need more than one
    // frame to show in full. text_ is overwritten in each pass and ends up with the third frame.
    for (int i = 0; i < 3; ++i) Frame(draw);
  }
  void Assist() {
    Settle([&] { draw_assist_tools(m_.get(), ui_.theme); });
  }
  // The click draws without the text log, so text_ still holds the older frame afterwards; call
  // Assist() again before the next Has().
  bool ClickAssist(const char* label) {
    return ui_.Click(label, [&] { draw_assist_tools(m_.get(), ui_.theme); });
  }
  bool Has(const char* text) const { return text_.find(text) != std::string::npos; }

  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  std::string text_;
};

TEST_F(Accessories, AssistSwitchAndFastForward) {
  m_->fast_forward_min = 2;
  m_->fast_forward_max = 10;
  m_->fast_forward_speed = 4;
  Assist();
  EXPECT_TRUE(Has("ASSIST TOOLS / CHEATS"));
  EXPECT_TRUE(Has("This optional host mode enables game-specific convenience features."));
  ASSERT_TRUE(ClickAssist("Enable Assist Tools / Cheats"));
  EXPECT_EQ(m_->assist_enabled, 1);
  ASSERT_TRUE(ClickAssist("##assist_fast_forward_speed"));
  EXPECT_EQ(m_->fast_forward_speed, 6);  // the middle of 2..10

  // With 2 as both minimum and maximum there is no speed to choose, so the slider and its heading
  // go away together.
  m_->fast_forward_max = 2;
  m_->assist_note = "Host note";
  Assist();
  EXPECT_FALSE(ui_.Item("##assist_fast_forward_speed"));
  EXPECT_FALSE(Has("FAST-FORWARD SPEED"));
  EXPECT_TRUE(Has("Host note"));
}

TEST_F(Accessories, AssistShortcutColumnsAndHints) {
  // The model keeps a pointer to this array and outlives the test body, hence the static storage.
  static const char* kNames[] = {"Rewind"};
  m_->host_bindings = 1;
  m_->assist_names = kNames;
  m_->assist_count = 1;
  m_->assist_binding_count = 1;
  m_->settings.assist_pads[0] = 5;
  Assist();
  EXPECT_TRUE(Has("HOST SHORTCUTS"));
  EXPECT_TRUE(ui_.Item("Reset Host Shortcuts"));
  EXPECT_FALSE(Has("Controller shortcuts hidden"));  // other profiles always offer the column

  m_ = MakeModel("psx");
  m_->host_bindings = 1;
  m_->assist_names = kNames;
  m_->assist_count = 1;
  m_->assist_binding_count = 1;
  m_->settings.assist_pads[0] = 5;
  // The pad is chosen by GUID while g_pad_count is 0, so the column is hidden for a missing pad;
  // source 1 below hides it for the choice of source instead.
  m_->settings.player_source[0] = 2;
  std::strcpy(m_->settings.pad_guid[0], "0300aaaa000000000000000000000000");
  Assist();
  EXPECT_TRUE(Has("Controller shortcuts hidden: Player 1's gamepad is not connected.")) << text_;
  m_->settings.player_source[0] = 1;
  Assist();
  EXPECT_TRUE(Has("Controller shortcuts hidden: set Player 1's input source to a gamepad."));

  g_pads[0] = LauncherGamepadInfo{};
  std::strcpy(g_pads[0].guid, "0300aaaa000000000000000000000000");
  g_pad_count = 1;
  m_->settings.player_source[0] = 2;
  Assist();
  EXPECT_FALSE(Has("Controller shortcuts hidden"));
  EXPECT_TRUE(Has("Single-button shortcuts fire with Select held")) << text_;
  const LauncherLoggedItem* pad = ui_.ItemStarting("select + ");
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->w, 170.0f);
  m_->settings.assist_pads[0] = 1000 + 3;  // a chord: no prefix, no hint
  Assist();
  EXPECT_FALSE(ui_.ItemStarting("select + "));
  EXPECT_FALSE(Has("Single-button shortcuts"));
  // The pad slot shows a chord here, so the unbound label is the key slot's; capture_pad staying
  // clear confirms it.
  ASSERT_TRUE(ClickAssist("(unbound)"));
  EXPECT_TRUE(m_->capture_active && m_->capture_assist && !m_->capture_pad);
  g_pad_count = 0;
}

// Reuses the frame and text helpers with an N64 model of four players, so that port 2, shown as
// player 3, exists.
class TransferPak : public Accessories {
 protected:
  void SetUp() override {
    Accessories::SetUp();
    m_ = MakeModel("n64");
    m_->player_count = 4;
  }
  void Body(int port = 0) {
    Settle([&] { pak_body_transfer(m_.get(), ui_.theme, port); });
  }
  void Picker() {
    Settle([&] { pak_kind_picker(m_.get(), ui_.theme, 0, 200.0f); });
  }
  // The first click opens the combo and the second picks from its popup, so both need the same
  // draw function. A failed ASSERT here returns from this helper only, and the calling test goes
  // on.
  void Choose(const char* item) {
    auto draw = [&] { pak_kind_picker(m_.get(), ui_.theme, 0, 200.0f); };
    ASSERT_TRUE(ui_.Click("##pakkind", draw));
    ASSERT_TRUE(ui_.Click(item, draw));
  }
};

TEST_F(TransferPak, PickerChangesOnlyTheOtherKind) {
  Picker();
  Choose("None");
  EXPECT_EQ(m_->settings.tpak_on[0], 0);
  Choose("Transfer Pak");
  EXPECT_EQ(launcher_model_tpak_enabled(m_.get(), 0), 1);
  // Choosing the current kind again must leave it alone: a picker that toggled at each choice
  // would switch the pak off here.
  Choose("Transfer Pak");
  EXPECT_EQ(launcher_model_tpak_enabled(m_.get(), 0), 1);
  Choose("None");
  EXPECT_EQ(launcher_model_tpak_enabled(m_.get(), 0), 0);
}

TEST_F(TransferPak, BodyTextsAndRemoveKeepsThePak) {
  launcher_model_toggle_tpak(m_.get(), 0);
  Body();
  EXPECT_TRUE(Has("Empty") && Has("No cartridge")) << text_;
  EXPECT_TRUE(ui_.Item("Insert cartridge..."));
  EXPECT_FALSE(ui_.Item("Remove"));

  // The path is set while tpak_info_valid is still 0, so the body falls back to the file name for
  // a title.
  std::strcpy(m_->settings.tpak_rom_path[0], "/carts/pocket.gb");
  Body();
  EXPECT_TRUE(Has("pocket.gb") && Has("No save data")) << text_;
  EXPECT_TRUE(Has("Default (runtime chooses)"));
  EXPECT_TRUE(ui_.Item("Change cartridge..."));
  m_->tpak_info_valid[0] = 1;
  std::strcpy(m_->tpak_info[0].title, "POCKET");
  std::strcpy(m_->tpak_info[0].save_description, "32 KiB save");
  std::strcpy(m_->tpak_info[0].cartridge_id, "PKT");
  Body();
  EXPECT_TRUE(Has("POCKET") && Has("32 KiB save  \xC2\xB7  ID PKT")) << text_;

  ASSERT_TRUE(ui_.Click("Remove", [&] { pak_body_transfer(m_.get(), ui_.theme, 0); }));
  // Remove takes out the cartridge by emptying the path; the pak stays enabled, so the body
  // returns to its empty state.
  EXPECT_EQ(launcher_model_tpak_enabled(m_.get(), 0), 1);
  EXPECT_STREQ(m_->settings.tpak_rom_path[0], "");
  Body();
  EXPECT_TRUE(Has("Empty") && Has("No cartridge"));
}

TEST_F(TransferPak, CardsHeadingsAndStacking) {
  launcher_model_toggle_tpak(m_.get(), 0);
  launcher_model_toggle_tpak(m_.get(), 2);
  auto cards = [&](float width) {
    ui_.size.x = width;
    Settle([&] { panel_tpak_draw(m_.get(), ui_.theme); });
  };
  cards(1100.0f);
  EXPECT_TRUE(Has("PLAYER 1 - TRANSFER PAK") && Has("PLAYER 3 - TRANSFER PAK")) << text_;
  const auto* first = ui_.Item("Insert cartridge...");
  ASSERT_TRUE(first);
  // Copied, because the narrow layout drawn next replaces the items of the logged frame.
  const auto wide_first = *launcher_item_log_find_nth("Insert cartridge...", 0);
  const auto wide_second = *launcher_item_log_find_nth("Insert cartridge...", 1);
  EXPECT_EQ(wide_first.y, wide_second.y);  // side by side

  // A window narrower than two cards (300 + space_m each) stacks them with a
  // space_m gap.
  cards(2 * (300.0f + ui_.theme.space_m) - 20.0f);
  const auto a = *launcher_item_log_find_nth("Insert cartridge...", 0);
  const auto b = *launcher_item_log_find_nth("Insert cartridge...", 1);
  EXPECT_EQ(a.x, b.x);
  EXPECT_GT(b.y, a.y + 122.0f);
}

}  // namespace
