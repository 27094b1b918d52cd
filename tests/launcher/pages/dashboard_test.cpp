// The dashboard and the game card drawn headless: columns by width, the game
// column's height, box art and cartridge sizes, the headline, the built-in
// browse fallback, the MSU-1 offer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "launcher/shell/loop.h"
#include "launcher/pages/dashboard.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

// The last frame's child window whose name ends in "/<name>_<id>".
const LauncherLoggedItem* Child(const char* name) {
  const std::string piece = std::string("/") + name + "_";
  for (const auto& item : launcher_item_log_last_frame())
    if (item.label.find(piece) != std::string::npos && item.label.rfind(piece) > item.label.rfind('/') - 1)
      return &item;
  return nullptr;
}

class Dashboard : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxart = LauncherTexture{};
    g_picker = BuiltinPickerState{};
    g_native_picker_failed = false;
    fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", nullptr);
  }
  void TearDown() override {
    g_boxart = LauncherTexture{};
    g_picker = BuiltinPickerState{};
    g_native_picker_failed = false;
  }
  // The dashboard, or the built-in browser over it as its modal would be.
  void DrawPage(float width) {
    if (g_picker.open)
      draw_builtin_rom_picker_contents(m_.get(), ui_.theme, false);
    else
      draw_dashboard(m_.get(), ui_.theme, width);
  }
  void Draw(float width) {
    ui_.size.x = width;
    ui_.Frame([&] { DrawPage(width); });
  }
  bool Click(const char* label, float width = 1100.0f) {
    ui_.size.x = width;
    return ui_.Click(label, [&] { DrawPage(width); });
  }

  FakePickers fake_;  // an empty PATH: no desktop dialog
  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
};

TEST_F(Dashboard, ColumnsFollowTheWidth) {
  Draw(820.0f);
  const LauncherLoggedItem* left = Child("dash_l");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->w, 400.0f);
  ASSERT_NE(Child("dash_r"), nullptr);
  // Without a save panel the game card fills the column's height.
  const LauncherLoggedItem* game = Child("game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->h, left->h);
  EXPECT_GT(game->h, 800.0f);

  Draw(819.0f);
  EXPECT_EQ(Child("dash_l"), nullptr);
  EXPECT_EQ(Child("dash_r"), nullptr);
  ASSERT_NE(Child("game"), nullptr);
  EXPECT_LT(Child("game")->h, 800.0f);  // sized by its content

  // A profile listing "save": the game card grows with its content.
  m_ = MakeModel("psx");
  Draw(1100.0f);
  ASSERT_NE(Child("dash_l"), nullptr);
  ASSERT_NE(Child("game"), nullptr);
  EXPECT_LT(Child("game")->h, 800.0f);
}

// With a save panel and three players the right column is the window's
// height and the player cards scroll in a region that leaves 300 units (and
// the gap) to the memory cards below.
TEST_F(Dashboard, SaveColumnWithThreePlayers) {
  m_ = MakeModel("psx");
  m_->player_count = 3;
  m_->max_players = 8;
  m_->settings.multitap = 1;  // more than two players on a PlayStation
  ASSERT_EQ(launcher_model_visible_player_count(m_.get()), 3);
  for (int i = 0; i < 4; ++i) Draw(1100.0f);
  const LauncherLoggedItem *right = Child("dash_r"), *cards = Child("dash_ctrl");
  ASSERT_TRUE(right && cards);
  EXPECT_FLOAT_EQ(right->h, 880.0f - 2 * ImGui::GetStyle().WindowPadding.y);
  EXPECT_FLOAT_EQ(cards->h, right->h - 300.0f - ui_.theme.space_m);  // a borderless region has no padding
  const LauncherLoggedItem* card = Child("mcc0");
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->y, cards->y + cards->h);

  m_->player_count = 2;
  for (int i = 0; i < 4; ++i) Draw(1100.0f);
  EXPECT_EQ(Child("dash_ctrl"), nullptr);
  ASSERT_NE(Child("mcc0"), nullptr);
}

TEST_F(Dashboard, ArtSizes) {
  struct Case {
    int tw, th;
    float h, m, w_out, h_out;
  } cases[] = {
      {600, 300, 368, 300, 300, 150},  // a 2:1 picture is limited by the width
      {300, 400, 368, 400, 276, 368},  // a tall one by the height
      {0, 0, 368, 400, 0, 0},
  };
  for (const Case& c : cases) {
    const DashArtSize s = dashboard_box_art_size(c.tw, c.th, c.h, c.m);
    EXPECT_FLOAT_EQ(s.w, c.w_out) << c.tw << "x" << c.th;
    EXPECT_FLOAT_EQ(s.h, c.h_out) << c.tw << "x" << c.th;
  }
  EXPECT_FLOAT_EQ(dashboard_cartridge_width(400.0f, 248.0f), 178.56f);
  EXPECT_FLOAT_EQ(dashboard_cartridge_width(150.0f, 368.0f), 150.0f);

  // Reserved space: 198 for a ROM profile, more for what the card shows.
  EXPECT_FLOAT_EQ(dashboard_art_height(m_.get(), 500.0f), 302.0f);
  EXPECT_FLOAT_EQ(dashboard_art_height(m_.get(), 900.0f), 368.0f);
  EXPECT_FLOAT_EQ(dashboard_art_height(m_.get(), 100.0f), 248.0f);
  m_->msu1_patch_offer = 1;
  EXPECT_FLOAT_EQ(dashboard_art_height(m_.get(), 800.0f), 368.0f - 0.0f);
  EXPECT_FLOAT_EQ(dashboard_art_height(m_.get(), 700.0f), 304.0f);
  m_->msu1_patch_offer = 0;

  // As drawn: the cartridge without box art, the picture with it.
  Draw(1100.0f);
  const LauncherLoggedItem* cart = ui_.Item("##cartridge");
  ASSERT_NE(cart, nullptr);
  EXPECT_FLOAT_EQ(cart->h, 368.0f);
  EXPECT_FLOAT_EQ(cart->w, 0.72f * 368.0f);
  g_boxart = LauncherTexture{7, 600, 300};
  Draw(1100.0f);
  const LauncherLoggedItem* art = ui_.Item("##boxart");
  ASSERT_NE(art, nullptr);
  const LauncherLoggedItem* game = Child("game");
  EXPECT_NEAR(art->w, game->w - 2 * ImGui::GetStyle().WindowPadding.x, 0.5f);
  EXPECT_FLOAT_EQ(art->h, art->w / 2.0f);
}

TEST_F(Dashboard, Headline) {
  char text[96];
  EXPECT_FALSE(dashboard_headline(m_.get(), text, sizeof text));
  EXPECT_STREQ(text, "No ROM loaded");
  SelectVerifiedRom(m_.get());
  EXPECT_TRUE(dashboard_headline(m_.get(), text, sizeof text));
  EXPECT_STREQ(text, "ROM verified");
  m_->crc_ok = 0;
  EXPECT_FALSE(dashboard_headline(m_.get(), text, sizeof text));
  EXPECT_STREQ(text, "ROM not recognized");
  m_->media_noun = "Cartridge";
  EXPECT_FALSE(dashboard_headline(m_.get(), text, sizeof text));
  EXPECT_STREQ(text, "Cartridge not recognized");
}

TEST_F(Dashboard, VerdictHeadlines) {
  m_ = MakeModel("psx");
  struct Case {
    bool chosen;
    int verdict;
    const char* text;
    int tone;
  } cases[] = {{false, 1, "No disc selected", 0},     {true, 0, "Disc not recognized", 2},
               {true, 1, "Disc verified", 1},         {true, 2, "Disc verified (warnings)", 2},
               {true, 3, "Disc verification failed", 3}, {true, 7, "Disc not recognized", 2}};
  for (const Case& c : cases) {
    m_->rom_selected = c.chosen;
    m_->disc_verdict = c.verdict;
    int tone = -1;
    EXPECT_STREQ(dashboard_verdict_headline(m_.get(), &tone), c.text) << c.verdict;
    EXPECT_EQ(tone, c.tone) << c.verdict;
  }
  // The disc profile's card draws the block with its checklist; one disc slot
  // has no disc combo.
  m_->disc_count = 1;
  Draw(1100.0f);
  EXPECT_EQ(ui_.Item("##disc_selection"), nullptr);
  m_->disc_count = 2;
  Draw(1100.0f);
  Draw(1100.0f);
  EXPECT_NE(ui_.Item("##disc_selection"), nullptr);
}

// The host's disc identity reaches the verdict block through the game-file
// selection; the disc combo selects a slot and loads its disc.
int g_disc_verdict = 1;
int IdentifyAs(const char*, LauncherDiscIdentity* out) {
  snprintf(out->serial, sizeof out->serial, "SLUS-00001");
  out->verdict = uint32_t(g_disc_verdict);
  return 1;
}

TEST_F(Dashboard, DiscIdentityAndSlotCombo) {
  m_ = MakeModel("psx");
  TempDir dir;
  const std::string one = dir / "Saga (Disc 1).cue", two = dir / "Saga (Disc 2).cue";
  WriteFileText(one, "1");
  WriteFileText(two, "2");
  const LauncherDiscEntry discs[2] = {{0, nullptr, one.c_str()}, {0, nullptr, two.c_str()}};
  m_->discs = discs;
  m_->disc_count = 2;
  m_->identify_disc = IdentifyAs;
  struct Case {
    int verdict;
    const char* headline;
  } cases[] = {{1, "Disc verified"}, {2, "Disc verified (warnings)"}, {3, "Disc verification failed"},
               {7, "Disc not recognized"}};
  for (const Case& c : cases) {
    g_disc_verdict = c.verdict;
    launcher_model_set_rom(m_.get(), one.c_str());
    EXPECT_STREQ(dashboard_verdict_headline(m_.get(), nullptr), c.headline) << c.verdict;
  }
  Draw(1100.0f);
  Draw(1100.0f);
  ASSERT_TRUE(Click("##disc_selection"));
  ASSERT_TRUE(Click("Disc 2"));
  EXPECT_EQ(launcher_model_disc_selected(m_.get()), 1);
  EXPECT_STREQ(m_->rom_path, two.c_str());
  EXPECT_EQ(m_->settings.disc_number, 2);
}

// Without a desktop dialog the card explains it and offers the built-in
// browser, whose choice becomes the game file; forcing the browser hides it.
TEST_F(Dashboard, BuiltinBrowseFallback) {
  TempDir dir;
  const std::string rom = dir / "picked.sfc";
  WriteFileText(rom, std::string(0x8000, 'r'));
  Draw(1100.0f);
  ASSERT_NE(ui_.Item("Browse For ROM"), nullptr);
  ASSERT_TRUE(Click("Browse For ROM (built-in)"));
  ASSERT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Select ROM");
  ui_.Unfocus();
  snprintf(g_picker.folder, sizeof g_picker.folder, "%s", dir.path().c_str());
  Draw(1100.0f);
  ASSERT_TRUE(Click(("picked.sfc##" + rom).c_str()));
  ASSERT_TRUE(Click("Use selected file"));
  EXPECT_FALSE(g_picker.open);
  EXPECT_STREQ(m_->rom_path, rom.c_str());
  EXPECT_STREQ(m_->rom_name, "picked.sfc");

  fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", "1");
  Draw(1100.0f);
  EXPECT_EQ(ui_.Item("Browse For ROM (built-in)"), nullptr);
  ASSERT_TRUE(Click("Browse For ROM"));
  EXPECT_TRUE(g_picker.open);
  EXPECT_STREQ(g_picker.title, "Select ROM");
  g_picker = BuiltinPickerState{};

  // A desktop dialog that is there hides the fallback until it fails.
  fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", nullptr);
  fake_.Install("zenity", "exit 1");
  Draw(1100.0f);
  EXPECT_EQ(ui_.Item("Browse For ROM (built-in)"), nullptr);
  g_native_picker_failed = true;
  Draw(1100.0f);
  EXPECT_NE(ui_.Item("Browse For ROM (built-in)"), nullptr);
}

// The line that explains the built-in browser stays inside the game card at
// every width down to a narrow window, where it wraps; both wordings.
TEST_F(Dashboard, PickerExplanationWrapsInsideTheCard) {
  for (const bool failed : {false, true}) {
    for (const float width : {1100.0f, 819.0f, 480.0f, 320.0f}) {
      SCOPED_TRACE(testing::Message() << (failed ? "picker failed" : "no picker") << ", width " << width);
      g_native_picker_failed = failed;
      Draw(width);
      Draw(width);  // a card that sizes itself to its content takes its height on the first frame
      const LauncherLoggedItem* card = Child("game");
      const LauncherLoggedItem* line = ui_.Item(failed ? "The desktop file picker could not run."
                                                       : "No desktop file picker (zenity/kdialog) found.");
      const LauncherLoggedItem* button = ui_.Item("Browse For ROM (built-in)");
      ASSERT_NE(card, nullptr);
      ASSERT_NE(line, nullptr);
      ASSERT_NE(button, nullptr);
      EXPECT_GE(line->x, card->x);
      EXPECT_LE(line->x + line->w, button->x + button->w) << "the line is wider than the card's content";
      EXPECT_LE(line->x + line->w, card->x + card->w);
    }
  }
}

// "Patch ROM" writes the patched copy beside the ROM; "Skip" hides the offer.
TEST_F(Dashboard, Msu1Offer) {
  TempDir dir;
  const std::string rom = dir / "game.sfc", patch = dir / "msu1.ips";
  WriteFileText(rom, std::string(0x8000, '\0'));
  WriteFileText(patch, std::string("PATCH") + std::string("\x00\x00\x10\x00\x02" "AB", 7) + "EOF");
  m_->msu1_offered = 1;
  m_->msu1_ips_patch = patch.c_str();
  m_->check_crc32 = 1;
  launcher_model_set_rom(m_.get(), rom.c_str());
  m_->crc_ok = 1;
  m_->msu1_patch_offer = 1;
  ui_.size.y = 1400.0f;
  Draw(1100.0f);
  Draw(1100.0f);  // the offer's region sizes itself on its first frame
  ASSERT_NE(ui_.Item("Skip (Play Unpatched)"), nullptr);
  ASSERT_TRUE(Click("Patch ROM"));
  const std::string copy = ReadFileText(dir / "game.msu1.sfc");
  ASSERT_EQ(copy.size(), 0x8000u);
  EXPECT_EQ(copy.substr(0x10, 2), "AB");

  m_->msu1_patch_offer = 1;
  Draw(1100.0f);
  ASSERT_TRUE(Click("Skip (Play Unpatched)"));
  Draw(1100.0f);
  EXPECT_EQ(ui_.Item("Patch ROM"), nullptr);
}

}  // namespace

namespace {

// The identity panel edits the console nickname in a field as wide as the
// panel and shows the configuration's note under it.
TEST(IdentityPanel, NicknameFieldAndNote) {
  UiHarness ui;
  std::unique_ptr<LauncherModel> m = MakeModel();
  std::string text;
  auto draw = [&] {
    ImGui::LogToBuffer();
    panel_identity_draw(m.get(), ui.theme);
    text = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
  };
  for (int i = 0; i < 3; ++i) ui.Frame(draw);
  const LauncherLoggedItem* field = UiHarness::Item("##identity_name");
  ASSERT_NE(field, nullptr);
  EXPECT_GT(field->w, 1000.0f);
  EXPECT_NE(text.find("ONLINE"), std::string::npos) << text;
  EXPECT_NE(text.find("Player name"), std::string::npos) << text;

  ASSERT_TRUE(ui.Click("##identity_name", draw));
  ImGui::GetIO().AddInputCharactersUTF8("Racer");
  ui.Frame(draw);
  ui.Key(ImGuiKey_Enter, draw);
  UiHarness::Unfocus();
  ui.Frame(draw);
  EXPECT_STREQ(m->settings.console_nickname, "Racer");
  EXPECT_EQ(text.find("Shown in the lobby"), std::string::npos);

  m->identity_note = "Shown in the lobby and in chat.";
  for (int i = 0; i < 2; ++i) ui.Frame(draw);
  EXPECT_NE(text.find("Shown in the lobby and in chat."), std::string::npos) << text;
}

}  // namespace
