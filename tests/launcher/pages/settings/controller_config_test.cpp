// The controller page drawn headless: the SNES key grid and its capture, the
// auto map's walk, the sections each flag and player shows, the profile row
// and rename popup, the mouse preview, the gyro meter's output and the
// shortcut labels and columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "launcher/shell/loop.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/pages/settings/controller_config.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/settings/page.h"
#include "launcher/binds/pad_binds.h"
#include "mods/recomp_launcher_mods.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/test_files.h"
#include "tests/launcher/ui_harness.h"

namespace {

// Tells whether the last frame logged a child window called `name`. ImGui names a child
// parent/name_ID, so the search is for the name between its slash and underscore: "/cfg_binds_"
// does not match "/cfg_assist_binds_".
bool HasChild(const char* name) {
  const std::string piece = std::string("/") + name + "_";
  for (const auto& item : launcher_item_log_last_frame())
    if (item.label.find(piece) != std::string::npos) return true;
  return false;
}

// The horizontal span of the last frame's vertices drawn in `colour`.
bool ColourSpan(const LauncherColor& colour, float* lo, float* hi) {
  // The packed colours must match exactly, so the transparent fringe vertices that ImGui adds for
  // anti-aliasing do not widen the span. With no match, or no draw data, the function returns
  // false and leaves lo and hi as they were.
  const ImU32 want = color_u32(colour);
  bool found = false;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data && l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      if (v.col != want) continue;
      *lo = found ? std::min(*lo, v.pos.x) : v.pos.x;
      *hi = found ? std::max(*hi, v.pos.x) : v.pos.x;
      found = true;
    }
  return found;
}

// Runs the controller page on a model whose bind files lie in a temporary directory. Tests change
// the model or send input to ImGui, draw with Frame() or Page(), then read text_, the logged items
// or the model's capture fields, which show the slot a click armed.
class ControllerPage : public ::testing::Test {
 protected:
  // Writes into whatever model m_ holds, so a derived fixture has to assign its own model before
  // calling this and make its changes to sources or labels afterwards.
  void SetUp() override {
    g_pad_count = 0;
    m_->settings.player_source[0] = 1;
    m_->settings.player_source[1] = 1;
    m_->settings.gyro_sensitivity = 1.0f;
    m_->settings.mouse_sensitivity = 0.1f;
    launcher_binds_load(m_.get(), config_.c_str(), keybinds_.c_str());
  }
  void TearDown() override { g_pad_count = 0; }

  void Frame() {
    ui_.Frame([&] {
      ImGui::LogToBuffer();
      draw_controller_config_view(m_.get(), ui_.theme);
      text_ = GImGui->LogBuffer.c_str();
      ImGui::LogFinish();
    });
  }
  void Page() {
    // Three frames let popups, tooltips and sizes that depend on the previous frame catch up;
    // text_ then holds the third.
    for (int i = 0; i < 3; ++i) Frame();
  }
  bool Click(const char* label, int nth = -1) {
    return ui_.Click(label, [&] { draw_controller_config_view(m_.get(), ui_.theme); }, nth);
  }
  // The last frame's buttons of width `w`, in drawing order.
  static std::vector<LauncherLoggedItem> Wide(float w) {
    // Bind cells are found by their exact width because their labels change with the binding. A
    // slash in the label marks a child window, which is left out. The copies stay valid when later
    // frames replace the log.
    std::vector<LauncherLoggedItem> out;
    for (const auto& item : launcher_item_log_last_frame())
      if (item.w == w && item.label.find('/') == std::string::npos) out.push_back(item);
    return out;
  }
  // Each search starts where the previous match ended, so a text listed twice must occur twice;
  // other text may lie between the matches.
  bool TextsInOrder(const std::vector<std::string>& lines) const {
    size_t at = 0;
    for (const std::string& line : lines) {
      at = text_.find(line, at);
      if (at == std::string::npos) return false;
      at += line.size();
    }
    return true;
  }
  void EndCapture() { m_->capture_active = 0; }

  TempDir dir_;
  // Members are built in declaration order, so dir_ has to come before the two paths made from it.
  std::string config_ = dir_ / "config.ini", keybinds_ = dir_ / "keybinds.ini";
  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  std::string text_;
};

TEST_F(ControllerPage, SnesKeyGridInThreeColumnsAndOneArmedCell) {
  Page();
  EXPECT_NE(text_.find("INPUT BINDINGS - PLAYER 1"), std::string::npos) << text_;
  const auto cells = Wide(160.0f);
  ASSERT_EQ(cells.size(), 12u);
  std::set<float> xs, ys;
  for (const auto& c : cells) xs.insert(c.x), ys.insert(c.y);
  // Twelve cells at three x and four y positions make a grid of 3 by 4; drawn row by row, its
  // first row is Up, A, L and its last Right, Y, Select.
  EXPECT_EQ(xs.size(), 3u);
  EXPECT_EQ(ys.size(), 4u);
  EXPECT_TRUE(TextsInOrder({"Up", "A", "L", "Down", "B", "R", "Left", "X", "Start", "Right", "Y", "Select"})) << text_;

  // The second cell is A (button 4): a click arms its key capture only.
  const LauncherLoggedItem a = cells[1];
  ImGuiIO& io = ImGui::GetIO();
  io.AddMousePosEvent(a.x + a.w / 2, a.y + a.h / 2);
  Frame();
  io.AddMouseButtonEvent(0, true);
  Frame();
  io.AddMouseButtonEvent(0, false);
  Page();
  EXPECT_TRUE(m_->capture_active);
  EXPECT_FALSE(m_->capture_pad);
  EXPECT_EQ(m_->capture_index, 4);
  const auto armed = Wide(160.0f);
  ASSERT_EQ(armed.size(), 12u);
  for (size_t i = 0; i < armed.size(); ++i)
    EXPECT_EQ(armed[i].label == "[ press a key... ]", i == 1) << i << " " << armed[i].label;
  EXPECT_NE(text_.find("Listening... (Esc cancels, Backspace unbinds)"), std::string::npos);
}

TEST_F(ControllerPage, PadCellsOnAGamepad) {
  // No pad is connected here, as g_pad_count is 0; a stored GUID with source 2 is enough for the
  // grid to offer pad captures.
  m_->settings.player_source[0] = 2;
  std::strcpy(m_->settings.pad_guid[0], "0300aaaa000000000000000000000000");
  Page();
  const auto cells = Wide(160.0f);
  ASSERT_EQ(cells.size(), 12u);
  ImGuiIO& io = ImGui::GetIO();
  io.AddMousePosEvent(cells[0].x + 5, cells[0].y + 5);
  Frame();
  io.AddMouseButtonEvent(0, true);
  Frame();
  io.AddMouseButtonEvent(0, false);
  Page();
  EXPECT_TRUE(m_->capture_active && m_->capture_pad);
  EXPECT_EQ(m_->capture_index, 0);
  const auto armed = Wide(160.0f);
  EXPECT_EQ(std::count_if(armed.begin(), armed.end(),
                          [](const LauncherLoggedItem& i) { return i.label == "[ press a button... ]"; }),
            1);
  EXPECT_EQ(armed[0].label, "[ press a button... ]");
}

TEST_F(ControllerPage, AutoMapWalksTheLayoutAndEscapeEndsIt) {
  Page();
  ASSERT_TRUE(Click("Auto Map All"));
  std::vector<int> walked;
  // Clearing capture_active plays the part of a finished step, after which the page arms the next
  // one in a later frame. The limit of 13 leaves room for one step too many, so a walk past index
  // 11 would fail the comparison, and 20 frames stop a walk that hangs.
  for (int step = 0; step < 20 && walked.size() < 13; ++step) {
    if (m_->capture_active) {
      walked.push_back(m_->capture_index);
      EndCapture();
    }
    Frame();
  }
  // The walk goes by button index, not by the grid's drawing order, where index 4 comes second.
  EXPECT_EQ(walked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  Page();
  EXPECT_TRUE(ui_.Item("Auto Map All"));
  EXPECT_FALSE(m_->capture_active);

  ASSERT_TRUE(Click("Auto Map All"));
  Frame();
  EXPECT_TRUE(m_->capture_active);
  EXPECT_NE(text_.find("Auto Map 1/12 - press Up"), std::string::npos) << text_;
  EXPECT_TRUE(ui_.Item("Cancel Auto Map"));
  // With the capture cleared, Escape falls between two steps and has to stop the walk itself.
  EndCapture();
  ui_.Key(ImGuiKey_Escape, [&] { draw_controller_config_view(m_.get(), ui_.theme); });
  Page();
  EXPECT_FALSE(m_->capture_active) << "Escape must end the walk before the next step";
  EXPECT_TRUE(ui_.Item("Auto Map All"));
}

// The slider reaches 100 only while the dead zone is above 50: a click at its
// middle reads 50 from 60, then 25 once the value is 50.
TEST_F(ControllerPage, DeadzoneSliderRangeFollowsTheValue) {
  m_->settings.player_deadzone[0] = 60;
  Page();
  ASSERT_TRUE(Click("##dz"));
  EXPECT_EQ(m_->settings.player_deadzone[0], 50);
  Page();
  ASSERT_TRUE(Click("##dz"));
  EXPECT_EQ(m_->settings.player_deadzone[0], 25);
}

TEST_F(ControllerPage, ProfileRowDisabledOnTheKeyboard) {
  Page();
  for (const char* label : {"Save Profile", "Rename", "Delete Profile"}) {
    const LauncherLoggedItem* item = ui_.Item(label);
    ASSERT_TRUE(item) << label;
    EXPECT_TRUE(item->disabled) << label;
  }
}

TEST_F(ControllerPage, RenamePopupRefusesAnEmptyName) {
  m_->settings.player_source[0] = 2;
  std::strcpy(m_->settings.pad_guid[0], "0300aaaa000000000000000000000000");
  Page();
  ASSERT_TRUE(Click("Rename"));
  Page();
  const LauncherLoggedItem* ok = ui_.Item("OK");
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->disabled);
  EXPECT_NE(text_.find("Display name for this controller:"), std::string::npos);
  ASSERT_TRUE(Click("Cancel"));
  Page();
  EXPECT_FALSE(ui_.Item("OK"));
}

// Which sections show for the flags and the player.
TEST_F(ControllerPage, SectionsByFlagsAndPlayer) {
  struct Case {
    int player, source;
    bool mouse, motion, hidden, zapper;
    std::vector<const char*> shown, absent;
  };
  static const char* kNames[] = {"Shortcut one"};
  // Row by row: player 1 on source 1 shows the six sections; source 2 drops the mouse section
  // though it is offered; player 2 gets no motion section; bindings_hidden takes out the binds,
  // zapper and shortcut sections but leaves the source and motion ones.
  const std::vector<Case> cases = {
      {0, 1, true, true, false, true, {"cfg_src", "cfg_mouse", "cfg_motion", "cfg_binds", "cfg_zapper", "cfg_assist_binds"}, {}},
      {0, 2, true, false, false, false, {"cfg_binds"}, {"cfg_mouse", "cfg_motion", "cfg_zapper"}},
      {1, 1, true, true, false, false, {"cfg_mouse", "cfg_binds"}, {"cfg_motion"}},
      {0, 1, false, true, true, true, {"cfg_src", "cfg_motion"}, {"cfg_binds", "cfg_zapper", "cfg_assist_binds"}},
  };
  for (const Case& c : cases) {
    m_->config_player = c.player;
    m_->settings.player_source[c.player] = c.source;
    // The cases share one model, so each pass writes all four flags, whatever the last one left.
    m_->mouse_offered = c.mouse;
    m_->motion_offered = c.motion;
    m_->bindings_hidden = c.hidden;
    m_->zapper_offered = c.zapper;
    m_->assist_names = kNames;
    m_->assist_count = 1;
    Page();
    for (const char* s : c.shown) EXPECT_TRUE(HasChild(s)) << s << " for player " << c.player;
    for (const char* s : c.absent) EXPECT_FALSE(HasChild(s)) << s << " for player " << c.player;
  }
}

TEST_F(ControllerPage, MouseBindOutsideTheProfilePreviewsNone) {
  m_->mouse_offered = 1;
  // The SNES grid has 12 buttons, so 30 lies past the end and previews None just like -1, while 4
  // is A.
  m_->settings.mouse_binds[0] = 30;
  m_->settings.mouse_binds[1] = 4;
  m_->settings.mouse_binds[2] = -1;
  Page();
  EXPECT_TRUE(TextsInOrder({"Left click", "None", "Right click", "A", "Middle click", "None"})) << text_;
}

TEST_F(ControllerPage, GyroMeter) {
  // The results fit a factor of -128 on rate times sensitivity: 1 times 2 gives -256. At 20 times
  // 1 that would be -2560, so the output is held at -1536. A positive rate gives a negative
  // output.
  EXPECT_EQ(gyro_meter_output(20.0f, 1.0f), -1536.0f);
  EXPECT_EQ(gyro_meter_output(-20.0f, 1.0f), 1536.0f);
  EXPECT_FLOAT_EQ(gyro_meter_output(1.0f, 2.0f), -256.0f);
  EXPECT_EQ(gyro_meter_output(0.0f, 4.0f), 0.0f);

  m_->motion_offered = 1;
  Page();
  EXPECT_NE(text_.find("No gyro controller detected"), std::string::npos);
  m_->settings.player_source[0] = 2;
  std::strcpy(m_->settings.pad_guid[0], "0300aaaa000000000000000000000000");
  g_pads[0] = LauncherGamepadInfo{};
  g_pads[0].instance_id = 9;
  std::strcpy(g_pads[0].name, "Motion Pad");
  std::strcpy(g_pads[0].guid, m_->settings.pad_guid[0]);
  g_pads[0].gyro_valid = 1;
  g_pads[0].gyro = 20.0f;
  g_pad_count = 1;
  Page();
  EXPECT_TRUE(TextsInOrder({"Motion Pad", "Output -1536 / 1536   Sensor +20.00 rad/s"})) << text_;
  const LauncherLoggedItem* meter = ui_.Item("##gyro_meter");
  ASSERT_TRUE(meter);
  float lo = 0, hi = 0;
  ASSERT_TRUE(ColourSpan(ui_.theme.ok, &lo, &hi));
  // The needle is symmetric about its position, so the middle of its span is where it points; an
  // output of -1536 is the left end of the scale.
  EXPECT_NEAR((lo + hi) / 2.0f, meter->x, 1.0f) << "the needle stands at the left end";
  EXPECT_FALSE(ColourSpan(ui_.theme.warn, &lo, &hi));

  // The rate is still 20, but without gyro_valid it must not be used: the needle goes to the
  // centre instead of staying at the left.
  g_pads[0].gyro_valid = 0;
  Page();
  EXPECT_NE(text_.find("Selected controller has no gyro sensor"), std::string::npos);
  ASSERT_TRUE(ColourSpan(ui_.theme.warn, &lo, &hi));
  EXPECT_NEAR((lo + hi) / 2.0f, meter->x + meter->w / 2.0f, 1.0f) << "no rate: the needle at the centre in warn";
  g_pad_count = 0;
}

TEST_F(ControllerPage, ShortcutsWithoutHostBindingsArmNothing) {
  static const char* kNames[] = {"Slow motion", "Rewind"};
  m_->assist_names = kNames;
  m_->assist_count = 2;
  m_->assist_binding_count = 2;
  m_->settings.assist_keys[0] = 20;  // SDL's Q
  Page();
  EXPECT_TRUE(TextsInOrder({"HOST SHORTCUTS", "(keyboard and controller)", "Slow motion", "Rewind"})) << text_;
  // The Q cell is drawn and can be clicked without host_bindings, but the click arms nothing; the
  // same click arms a capture once the flag is set.
  ASSERT_TRUE(Click("Q"));
  EXPECT_FALSE(m_->capture_active);
  m_->host_bindings = 1;
  Page();
  ASSERT_TRUE(Click("Q"));
  EXPECT_TRUE(m_->capture_active && m_->capture_assist);
  Page();
  EXPECT_TRUE(ui_.Item("[ key... ]"));
}

TEST(AssistPadLabel, PlayStationSingleButtonsCarryTheSelectPrefix) {
  auto psx = MakeModel("psx");
  auto snes = MakeModel("snes");
  // The prefix is 9 characters, so a label of up to 95 characters in plain becomes at most 104,
  // which fits out with its terminator.
  char out[112], plain[96];
  struct Case {
    int code;
    bool prefixed;
  };
  // Codes 5 and 101 are single buttons and get the prefix on psx; the chord 1003 and code 0 keep
  // the plain label. The snes profile adds no prefix to the same codes.
  for (const Case c : {Case{5, true}, Case{101, true}, Case{1000 + 3, false}, Case{0, false}}) {
    settings_pad_label(c.code, plain, sizeof plain);
    assist_pad_label(psx.get(), c.code, out, sizeof out);
    EXPECT_EQ(std::string(out), (c.prefixed ? "select + " : "") + std::string(plain)) << c.code;
    assist_pad_label(snes.get(), c.code, out, sizeof out);
    EXPECT_EQ(std::string(out), plain) << c.code;
  }
}

TEST(AssistPadColumn, PlayStationNeedsPlayerOnesPad) {
  auto psx = MakeModel("psx");
  EXPECT_TRUE(assist_pad_column_available(MakeModel("snes").get()));
  EXPECT_FALSE(assist_pad_column_available(psx.get()));
  psx->settings.player_source[0] = 2;
  psx->pad_instance[0] = 7;
  g_pads[0] = LauncherGamepadInfo{};
  g_pads[0].instance_id = 7;
  g_pad_count = 1;
  EXPECT_TRUE(assist_pad_column_available(psx.get()));
  psx->settings.player_source[0] = 1;
  EXPECT_FALSE(assist_pad_column_available(psx.get()));
  // These tests have no fixture to reset the pad list, so it is emptied by hand for the tests that
  // follow.
  g_pad_count = 0;
}

}  // namespace

namespace {

// The PlayStation tables on the keyboard: duplicate keys, the tooltip's
// "Also bound to" list, right clicks and the status texts.
class PsxKeys : public ControllerPage {
 protected:
  void SetUp() override {
    m_ = MakeModel("psx");
    ControllerPage::SetUp();
    // The labels are blanked after the base SetUp() has loaded the binds, so K and J below are the
    // only keys player 1 shows and K is the one duplicate.
    for (int b = 0; b < 24; ++b) m_->key_labels[0][b][0] = m_->key_alt_labels[0][b][0] = '\0';
    std::strcpy(m_->key_labels[0][6], "K");      // Cross
    std::strcpy(m_->key_alt_labels[0][5], "K");  // Circle's alternate slot
    std::strcpy(m_->key_labels[0][7], "J");      // Square
  }
  void Hover(const LauncherLoggedItem& item) {
    ImGui::GetIO().AddMousePosEvent(item.x + item.w / 2, item.y + item.h / 2);
    Page();
  }
  void RightClick(const LauncherLoggedItem& item) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(item.x + item.w / 2, item.y + item.h / 2);
    Frame();
    io.AddMouseButtonEvent(ImGuiMouseButton_Right, true);
    Frame();
    io.AddMouseButtonEvent(ImGuiMouseButton_Right, false);
    Page();
  }
};

TEST_F(PsxKeys, DuplicateKeyTooltipListsTheOtherButton) {
  Page();
  EXPECT_NE(text_.find("KEYBOARD BINDINGS - PLAYER 1"), std::string::npos) << text_;
  EXPECT_EQ(Wide(112.0f).size(), 48u);
  // Cross comes before Circle in the table, so the first K is Cross's primary slot and the tooltip
  // must name Circle.
  const LauncherLoggedItem* cross = launcher_item_log_find_nth("K", 0);
  ASSERT_TRUE(cross);
  Hover(*cross);
  EXPECT_NE(text_.find("Also bound to: Circle"), std::string::npos) << text_;
  const LauncherLoggedItem* square = ui_.Item("J");
  ASSERT_TRUE(square);
  Hover(*square);
  EXPECT_NE(text_.find("Primary bind: J"), std::string::npos) << text_;
  EXPECT_EQ(text_.find("Also bound to"), std::string::npos);
}

// Both tables list the buttons three per row in the PlayStation order.
TEST_F(PsxKeys, TablesFollowTheBindOrder) {
  const std::vector<std::string> order = {"Up",           "Down",          "Left",         "Right",
                                          "Left Stick Up",   "Left Stick Down",  "Left Stick Left", "Left Stick Right",
                                          "Cross",        "Circle",        "Square",       "Triangle",
                                          "Right Stick Up",   "Right Stick Down",  "Right Stick Left", "Right Stick Right",
                                          "L1",           "L2",            "R1",           "R2",
                                          "Start",        "Select",        "L3",           "R3"};
  Page();
  EXPECT_TRUE(TextsInOrder(order)) << text_;
  m_->settings.player_source[0] = 2;
  std::strcpy(m_->settings.pad_guid[0], "0300aaaa000000000000000000000000");
  std::strcpy(m_->pad_name[0], "Pad");
  Page();
  EXPECT_NE(text_.find("GAMEPAD BINDINGS - PLAYER 1"), std::string::npos) << text_;
  EXPECT_TRUE(TextsInOrder(order)) << text_;
  const auto cells = Wide(140.0f);
  ASSERT_EQ(cells.size(), 24u);
  EXPECT_EQ(cells[0].y, cells[2].y);
  EXPECT_LT(cells[2].y, cells[3].y);
  ASSERT_TRUE(Click("Save Profile"));
  Frame();
  EXPECT_NE(text_.find("Input Profile Saved!"), std::string::npos);
}

TEST_F(PsxKeys, RightClickClearsOnlyABoundSlotWithoutCapture) {
  Page();
  const LauncherLoggedItem square = *ui_.Item("J");
  m_->capture_active = 1;
  // The capture is armed for index 0, not for Square's 7, so a capture on a different slot has to
  // block the clear too.
  m_->capture_index = 0;
  RightClick(square);
  EXPECT_STREQ(m_->key_labels[0][7], "J") << "an armed capture keeps right clicks from clearing";
  m_->capture_active = 0;
  Page();
  RightClick(*ui_.Item("J"));
  EXPECT_TRUE(m_->key_labels[0][7][0] == '\0' || std::strcmp(m_->key_labels[0][7], "(unbound)") == 0)
      << m_->key_labels[0][7];
}

TEST_F(PsxKeys, StatusTexts) {
  struct Case {
    bool pad, alt, map_all;
    int index;
    const char* text;
  };
  m_->settings.player_source[0] = 2;
  std::strcpy(m_->settings.pad_guid[0], "0300aaaa000000000000000000000000");
  std::strcpy(m_->pad_name[0], "Pad");
  // Index 30 has no button name and falls back to "?"; 6 and 5 are Cross and Circle. The escaped
  // bytes are a UTF-8 em dash.
  for (const Case& c : {Case{true, false, true, 30, "Map an input to ? (Esc cancels, Backspace unbinds) \xE2\x80\x94 Map All"},
                        Case{true, false, false, 6, "Map an input to Cross (Esc cancels, Backspace unbinds)"},
                        Case{false, true, false, 5,
                             "Map an alternate key / mouse button to Circle (Esc cancels, Backspace unbinds)"}}) {
    m_->settings.player_source[0] = c.pad ? 2 : 1;
    m_->capture_active = 1;
    m_->capture_pad = c.pad;
    m_->capture_alt = c.alt;
    m_->capture_map_all = c.map_all;
    m_->capture_index = c.index;
    Page();
    EXPECT_NE(text_.find(c.text), std::string::npos) << c.text << "\n" << text_;
  }
}

}  // namespace

namespace {

// An N64 profile with player 1 on a pad: "Save Profile" stores the pad in
// the profile store and shows "Input Profile Saved!" for 2.5 seconds;
// "Rename Gamepad" gives it the name typed in its popup.
class N64Pad : public ControllerPage {
 protected:
  // Source 2 is set after the base SetUp(), which would put it back to 1. The store path comes
  // from the same keybinds path the binds were loaded with, so the test reads the store the page
  // writes.
  void SetUp() override {
    m_ = MakeModel("n64");
    ControllerPage::SetUp();
    m_->settings.player_source[0] = 2;
    std::strcpy(m_->settings.pad_guid[0], kGuid);
    std::strcpy(m_->pad_name[0], "Gamepad");
    hvk_n64_pad_binds_path(keybinds_.c_str(), store_, sizeof store_);
  }
  std::string StoredName() {
    char name[64] = "";
    hvk_n64_pad_binds_name(store_, kGuid, name, sizeof name);
    return name;
  }
  static constexpr char kGuid[] = "030000005e0400008e02000010016464";
  char store_[1024] = "";
};

TEST_F(N64Pad, SavedNoticeAndRename) {
  Page();
  EXPECT_EQ(hvk_n64_pad_binds_known_count(store_), 0);
  ASSERT_TRUE(Click("Save Profile"));
  Frame();
  EXPECT_NE(text_.find("Input Profile Saved!"), std::string::npos) << text_;
  EXPECT_EQ(hvk_n64_pad_binds_known_count(store_), 1);
  // At 60 frames a second, 1 + 60 frames are about 1.02 s, inside the 2.5 s; the next 100 bring it
  // to 161 frames, about 2.68 s.
  for (int i = 0; i < 60; ++i) Frame();  // one second on
  EXPECT_NE(text_.find("Input Profile Saved!"), std::string::npos);
  for (int i = 0; i < 100; ++i) Frame();  // 2.5 seconds have passed
  EXPECT_EQ(text_.find("Input Profile Saved!"), std::string::npos);

  ASSERT_TRUE(Click("Rename Gamepad"));
  Page();
  ASSERT_NE(ui_.Item("##n64_rename_pad"), nullptr);
  ASSERT_TRUE(Click("##n64_rename_pad"));
  // Ctrl+A selects whatever the field already holds so that the typed text replaces it. The keys
  // are released before the characters go in, because ImGui ignores text input while Ctrl is held.
  ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, true);
  ImGui::GetIO().AddKeyEvent(ImGuiKey_A, true);
  Frame();
  ImGui::GetIO().AddKeyEvent(ImGuiKey_A, false);
  ImGui::GetIO().AddKeyEvent(ImGuiMod_Ctrl, false);
  ImGui::GetIO().AddInputCharactersUTF8("Left hand");
  Frame();
  ASSERT_TRUE(Click("OK"));
  Page();
  EXPECT_EQ(ui_.Item("##n64_rename_pad"), nullptr) << "the popup closed";
  EXPECT_EQ(StoredName(), "Left hand");
  EXPECT_STREQ(m_->pad_name[0], "Left hand");
}

}  // namespace

namespace {

// A mod provider whose features are listed in `g_features`.
std::vector<RecompLauncherCModFeature> g_features;
int FeatureCount(void*) { return int(g_features.size()); }
// Returns 1 after copying the feature into out; an index outside the list returns 0 and leaves out
// untouched.
int FeatureGet(void*, int index, RecompLauncherCModFeature* out) {
  if (index < 0 || index >= int(g_features.size())) return 0;
  *out = g_features[size_t(index)];
  return 1;
}
RecompLauncherCModFeature Feature(bool enabled, bool camera) {
  RecompLauncherCModFeature f{};
  f.enabled = enabled;
  f.camera_controls = camera;
  return f;
}

// The camera block appears for player 1 only, and only with an enabled
// feature that takes camera input; its buttons arm camera captures.
TEST_F(ControllerPage, CameraSectionFollowsTheModFeature) {
  // The model keeps a pointer to this local, so frames that use it have to be drawn while the test
  // body runs.
  RecompLauncherCModProvider provider{};
  provider.feature_count = FeatureCount;
  provider.feature_get = FeatureGet;
  m_->mod_provider = &provider;
  struct Case {
    std::vector<RecompLauncherCModFeature> features;
    int player;
    bool shown;
  };
  // The first row has the camera feature second, so the search must go past the first enabled one.
  // The others each lack one condition: the right player, an enabled feature, or a feature at all.
  const std::vector<Case> cases = {
      {{Feature(true, false), Feature(true, true)}, 0, true},
      {{Feature(true, true)}, 1, false},
      {{Feature(false, true)}, 0, false},
      {{}, 0, false},
  };
  for (const Case& c : cases) {
    g_features = c.features;
    m_->config_player = c.player;
    Page();
    EXPECT_EQ(HasChild("cfg_camera"), c.shown) << c.features.size() << " features, player " << c.player;
  }
  g_features = {Feature(true, true)};
  m_->config_player = 0;
  Page();
  EXPECT_TRUE(TextsInOrder({"3D CAMERA", "Look up", "Right stick up", "Toggle Voxel 3D"})) << text_;
  EXPECT_TRUE(Click("Reset Camera Bindings"));
  // Distinct labels make the cells findable by text: "Keypad 1" is the cell at index 1, which the
  // capture index must repeat.
  for (int i = 0; i < 12; ++i) std::snprintf(m_->camera_labels[i], sizeof m_->camera_labels[i], "Keypad %d", i);
  Page();
  ASSERT_TRUE(Click("Keypad 1"));
  EXPECT_TRUE(m_->capture_camera);
  EXPECT_EQ(m_->capture_camera_index, 1);
  Page();
  EXPECT_NE(text_.find("Listening..."), std::string::npos);
  g_features.clear();
}

}  // namespace
