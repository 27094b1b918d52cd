// The settings page drawn headless: the columns by width, the video panel's
// row sets by the host's offers, the rows' write-back clamps, the audio,
// system, input, solar and hotkey panels, and the gamepad binding labels.
#include <gtest/gtest.h>

#include <SDL3/SDL_gamepad.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/pages/settings/page.h"
#include "tests/launcher/fake_pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/launcher/ui_harness.h"

namespace {

// The last frame's child window whose name ends in "/<name>_<id>".
const LauncherLoggedItem* Child(const char* name) {
  const std::string piece = std::string("/") + name + "_";
  for (const auto& item : launcher_item_log_last_frame()) {
    const size_t at = item.label.rfind(piece);
    if (at != std::string::npos && item.label.find('/', at + 1) == std::string::npos) return &item;
  }
  return nullptr;
}

// The host's offers as launcher_model_init copies them for this game: the
// renderer choice (its list of ids), VSync, frame blending and run-ahead.
void HostOffers(LauncherModel* m) {
  static const char* const kIds[] = {"auto", "opengl", "software"};
  static const char* const kLabels[] = {"Auto", "OpenGL", "Software"};
  m->renderer_offered = 1;
  m->renderer_ids = kIds;
  m->renderer_labels = kLabels;
  m->renderer_count = 3;
  m->vsync_offered = 1;
  m->frame_blend_offered = 1;
  m->run_ahead_offered = 1;
  m->saves_on_close = 1;
  m->platform_name = "SUPER NINTENDO";
  LauncherSettings& s = m->settings;
  s.WindowScale = 2;
  s.VSync = 1;
  s.AudioFreq = 48000;
  s.Volume = 50;
  std::strcpy(s.Renderer, "auto");
}

class SettingsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    g_picker = BuiltinPickerState{};
    g_native_picker_failed = false;
    fake_.env().Set("HOLVEK_BUILTIN_FILE_PICKER", nullptr);
    HostOffers(m_.get());
  }
  void TearDown() override { g_picker = BuiltinPickerState{}; }

  // One frame of `draw` with Dear ImGui's text capture on: `text_` holds the
  // frame's texts, one line per row.
  template <class F> void Frame(F&& draw) {
    ui_.Frame([&] {
      ImGui::LogToBuffer();
      draw();
      text_ = GImGui->LogBuffer.c_str();
      ImGui::LogFinish();
    });
  }
  // Two frames: children that grow with their content take their height
  // from the frame before.
  void Page(float width = 1100.0f) {
    ui_.size.x = width;
    for (int i = 0; i < 2; ++i) Frame([&] { draw_settings(m_.get(), ui_.theme); });
  }
  void Video() {
    Frame([&] { draw_display_controls(m_.get(), ui_.theme); });
  }
  template <class F> bool Click(const char* label, F&& draw, int nth = -1) {
    return ui_.Click(
        label, [&] { draw(); }, nth);
  }
  // Two frames of `draw` (panels that grow with their content lay their
  // rows out in the second), with the text capture when `texts`.
  template <class F> void Settle(F&& draw, bool texts = false) {
    for (int i = 0; i < 2; ++i) {
      if (texts) Frame(draw);
      else ui_.Frame(draw);
    }
  }
  bool ClickVideo(const char* label) {
    return Click(label, [&] { draw_display_controls(m_.get(), ui_.theme); });
  }
  bool ClickPage(const char* label) {
    return Click(label, [&] { draw_settings(m_.get(), ui_.theme); });
  }
  // The labels of the last frame's widgets, windows left out.
  static std::vector<std::string> Controls() {
    std::vector<std::string> out;
    for (const auto& item : launcher_item_log_last_frame())
      if (item.label.find('/') == std::string::npos && !item.label.empty() && item.label != "##page" &&
          item.label != "Debug##Default")
        out.push_back(item.label);
    return out;
  }
  // Whether the frame's texts hold `lines` in this order.
  bool TextsInOrder(const std::vector<std::string>& lines) const {
    size_t at = 0;
    for (const std::string& line : lines) {
      at = text_.find(line, at);
      if (at == std::string::npos) return false;
      at += line.size();
    }
    return true;
  }

  FakePickers fake_;  // an empty PATH: no desktop dialog
  UiHarness ui_;
  std::unique_ptr<LauncherModel> m_ = MakeModel();
  std::string text_;
};

// This game's host: the full row set (the renderer row is offered) with just
// its rows, the audio panel's two rows, the hotkey panel under both columns.
TEST_F(SettingsPage, HostConfiguration) {
  Page();
  EXPECT_TRUE(TextsInOrder({"Changes are saved when you press Play or close the launcher.", "DISPLAY", "Window scale",
                            "Renderer", "Fullscreen", "Linear filtering", "Frame blending", "VSync", "Run-ahead",
                            "AUDIO", "Sound", "Sample rate", "Volume", "HOTKEYS"}))
      << text_;
  for (const char* absent : {"Shader", "Output device", "LOCALIZATION", "Window size", "Rewind buffer"})
    EXPECT_EQ(text_.find(absent), std::string::npos) << absent;

  Video();
  EXPECT_EQ(Controls(), (std::vector<std::string>{"##window_scale", "##renderer", "##fullscreen", "##filter",
                                                  "##frame_blend", "##vsync_mode", "##run_ahead"}));

  Page();
  const LauncherLoggedItem *left = Child("set_l"), *right = Child("set_r"), *keys = Child("hotkeys");
  ASSERT_TRUE(left && right && keys);
  EXPECT_TRUE(g_settings_two_col);
  EXPECT_FLOAT_EQ(right->h, 240.0f);
  EXPECT_NE(left->h, 240.0f);  // grows with its rows
  EXPECT_FLOAT_EQ(left->y, right->y);
  EXPECT_GT(keys->y, left->y + left->h);
  EXPECT_EQ(Child("set_r_hotkeys"), nullptr);

  // With in-game launching offered "Open launcher" joins 0..10, 14 and 15.
  EXPECT_EQ(text_.find("Open launcher"), std::string::npos);
  m_->in_game_launcher_offered = 1;
  Page();
  for (int i = 0; i < 18; ++i) {
    const bool shown = i <= 10 || i == 14 || i == 15 || i == 16;
    EXPECT_EQ(text_.find(launcher_hotkey_name(i)) != std::string::npos, shown) << launcher_hotkey_name(i);
  }
  m_->solar_offered = 1;
  Page();
  for (int i : {11, 12, 13}) EXPECT_NE(text_.find(launcher_hotkey_name(i)), std::string::npos) << i;
}

// Two columns exactly while need <= half: one unit less and both columns
// grow with their content, stacked.
TEST_F(SettingsPage, ColumnsAtTheExactWidth) {
  const float pad = ImGui::GetStyle().WindowPadding.x, gap = ui_.theme.space_m;
  float need = 0.0f;
  ui_.Frame([&] { need = ImGui::CalcTextSize("Affine background smoothing").x + 150.0f + 3.0f * gap; });
  const float exact = 2.0f * need + gap + 2.0f * pad;  // half == need
  Page(exact);
  EXPECT_TRUE(g_settings_two_col);
  ASSERT_TRUE(Child("set_l") && Child("set_r"));
  EXPECT_FLOAT_EQ(Child("set_l")->w, need);
  EXPECT_FLOAT_EQ(Child("set_r")->h, 240.0f);

  Page(exact - 1.0f);
  EXPECT_FALSE(g_settings_two_col);
  const LauncherLoggedItem *left = Child("set_l"), *right = Child("set_r");
  ASSERT_TRUE(left && right);
  EXPECT_FLOAT_EQ(left->w, exact - 1.0f - 2.0f * pad);
  EXPECT_NE(right->h, 240.0f);
  EXPECT_GE(right->y, left->y + left->h + gap);

  // A video panel of the three short rows keeps 240 in two columns too.
  m_ = MakeModel();
  Page(1100.0f);
  ASSERT_NE(Child("set_l"), nullptr);
  EXPECT_FLOAT_EQ(Child("set_l")->h, 240.0f);
}

// The PlayStation profile puts the hotkey panel in the right column after
// its other panels; a listed panel whose registry column is not the right
// one, or that is unavailable, is not drawn.
TEST_F(SettingsPage, RightColumnPanels) {
  m_ = MakeModel("psx");
  m_->player_count = 3;  // multitap: the input panel is available
  m_->uses_bios = 1;
  Page();
  const LauncherLoggedItem *audio = Child("set_r"), *input = Child("set_r_input"), *system = Child("set_r_system"),
                           *keys = Child("set_r_hotkeys");
  ASSERT_TRUE(audio && input && system && keys);
  EXPECT_FLOAT_EQ(input->x, audio->x);
  EXPECT_FLOAT_EQ(keys->x, audio->x);
  EXPECT_LT(input->y, system->y);
  EXPECT_LT(system->y, keys->y);

  SystemProfile custom = *m_->profile;
  const char* const list[] = {"video", "audio", "game", "save", "solar", "system", "", "hotkeys", nullptr};
  custom.settings_panels = list;
  m_->profile = &custom;
  m_->uses_bios = 0;  // system unavailable
  m_->solar_offered = 1;
  custom.id = "gba";
  Page();
  EXPECT_EQ(Child("set_r_game"), nullptr);  // column 0
  EXPECT_EQ(Child("set_r_save"), nullptr);  // column 2
  EXPECT_EQ(Child("set_r_system"), nullptr);
  ASSERT_NE(Child("set_r_solar"), nullptr);
  EXPECT_EQ(Child("set_r_hotkeys"), nullptr);
  ASSERT_NE(Child("hotkeys"), nullptr);  // last, under both columns
  EXPECT_GT(Child("hotkeys")->y, Child("set_r_solar")->y);
}

// Window scale, fullscreen and run-ahead write their value back every frame:
// an out-of-range stored value previews empty and is clamped at once.
TEST_F(SettingsPage, WriteBackClamps) {
  struct Case {
    int scale, fullscreen, run_ahead;
    const char *scale_shown, *fullscreen_shown, *run_ahead_shown;
    int scale_after, fullscreen_after, run_ahead_after;
  } cases[] = {
      {7, 5, 9, "", "", "", 6, 2, 4},
      {8, -1, -3, "", "", "", 6, 0, 0},
      {0, 0, 0, "1x", "Off", "Off", 1, 0, 0},
      {3, 2, 4, "3x", "Exclusive", "4 frames", 3, 2, 4},
  };
  for (const Case& c : cases) {
    LauncherSettings& s = m_->settings;
    s.WindowScale = c.scale;
    s.Fullscreen = c.fullscreen;
    s.RunAhead = c.run_ahead;
    EXPECT_STREQ(window_scale_preview(c.scale), c.scale_shown) << c.scale;
    EXPECT_STREQ(fullscreen_preview(c.fullscreen), c.fullscreen_shown) << c.fullscreen;
    EXPECT_STREQ(run_ahead_preview(c.run_ahead), c.run_ahead_shown) << c.run_ahead;
    Video();
    EXPECT_EQ(s.WindowScale, c.scale_after) << c.scale;
    EXPECT_EQ(s.Fullscreen, c.fullscreen_after) << c.fullscreen;
    EXPECT_EQ(s.RunAhead, c.run_ahead_after) << c.run_ahead;
  }

  // A choice in the combo goes through the model. The list starts at its
  // first choice: no band of the launcher's wide window padding above it.
  m_->settings.WindowScale = 2;
  ImGui::GetStyle().WindowPadding = ImVec2(ui_.theme.space_l, ui_.theme.space_l);
  Video();
  ASSERT_TRUE(ClickVideo("##window_scale"));
  const LauncherLoggedItem* combo = UiHarness::Item("##window_scale");
  const LauncherLoggedItem* first = UiHarness::Item("1x");
  ASSERT_TRUE(combo && first);
  EXPECT_LT(first->y - (combo->y + combo->h), ui_.theme.space_l / 2) << "an empty row above the first choice";
  ASSERT_TRUE(ClickVideo("5x"));
  EXPECT_EQ(m_->settings.WindowScale, 5);
}

TEST_F(SettingsPage, VolumeAndSampleRate) {
  struct Case {
    int volume;
    const char* button;
    int after;
  } cases[] = {{100, "+", 100}, {3, "-", 0}, {50, "+", 55}, {0, "-", 0}};
  auto audio = [&] { draw_audio_controls(m_.get(), ui_.theme); };
  for (const Case& c : cases) {
    m_->settings.Volume = c.volume;
    Settle(audio);
    ASSERT_TRUE(Click(c.button, audio)) << c.button;
    EXPECT_EQ(m_->settings.Volume, c.after) << c.volume << c.button;
  }
  m_->settings.AudioFreq = 22050;
  Settle(audio);
  ASSERT_TRUE(Click("22050 Hz", audio));
  EXPECT_EQ(m_->settings.AudioFreq, 32000);

  // A fixed-rate profile starts with the volume.
  m_ = MakeModel("nes");
  Settle(audio, true);
  EXPECT_EQ(text_.find("Sample rate"), std::string::npos);
  EXPECT_TRUE(TextsInOrder({"AUDIO", "Volume"})) << text_;
}

// The video panel's rows by the host's offers: which controls, in order,
// and which are disabled.
TEST_F(SettingsPage, RowSetsByOffers) {
  struct Case {
    const char* name;
    void (*offers)(LauncherModel*);
    std::vector<std::string> controls;
    std::set<std::string> disabled;
  } cases[] = {
      {"compact: nothing offered", [](LauncherModel*) {}, {"##window_scale", "##fullscreen", "##filter"}, {}},
      {"compact: blending, run-ahead, VSync check box",
       [](LauncherModel* m) { m->frame_blend_offered = m->run_ahead_offered = m->vsync_offered = 1; },
       {"##window_scale", "##fullscreen", "##filter", "##frame_blend", "##run_ahead", "##vsync"},
       {}},
      {"compact: scaling filter, integer scale, affine",
       [](LauncherModel* m) { m->scaling_filter_offered = m->integer_scale_offered = m->affine_filter_offered = 1; },
       {"##window_scale", "##fullscreen", "##intscale", "Nearest", "##affine_filter"},
       {}},
      {"full: rewind off",
       [](LauncherModel* m) { m->rewind_offered = 1; },
       {"##window_scale", "##fullscreen", "##filter", "##rewind_enabled", "50", "15"},
       {"50", "15"}},
      {"full: antialiasing off greys FMV filtering",
       [](LauncherModel* m) { m->antialiasing_offered = m->fmv_filter_offered = 1; },
       {"##window_scale", "##fullscreen", "##filter", "Off", "Nearest"},
       {"Nearest"}},
      {"full: antialiasing on",
       [](LauncherModel* m) {
         m->antialiasing_offered = m->fmv_filter_offered = 1;
         m->settings.antialiasing = 4;
         m->settings.fmv_filter = 3;
       },
       {"##window_scale", "##fullscreen", "##filter", "4x", "Sharp"},
       {}},
      {"full: FMV filtering without the antialiasing row",
       [](LauncherModel* m) { m->fmv_filter_offered = 1; },
       {"##window_scale", "##fullscreen", "##filter", "Bicubic"},
       {}},
      {"full: dynamic resolution at renderer 1",
       [](LauncherModel* m) {
         m->renderer_offered = m->dynamic_resolution_offered = 1;
         m->settings.renderer_index = 1;
         m->settings.internal_resolution = 1080;
       },
       {"##window_scale", "##renderer", "##dynamic_resolution", "##fullscreen", "##filter"},
       {}},
      {"full: no dynamic resolution at renderer 0",
       [](LauncherModel* m) {
         m->renderer_offered = m->dynamic_resolution_offered = 1;
         m->settings.internal_resolution = 1080;
       },
       {"##window_scale", "##renderer", "##fullscreen", "##filter"},
       {}},
      {"full: no dynamic resolution at resolution 1",
       [](LauncherModel* m) {
         m->renderer_offered = m->dynamic_resolution_offered = 1;
         m->settings.renderer_index = 1;
         m->settings.internal_resolution = 1;
       },
       {"##window_scale", "##renderer", "##fullscreen", "##filter"},
       {}},
      {"full: frame interpolation hidden at renderer 0",
       [](LauncherModel* m) { m->renderer_offered = m->frame_interp_offered = 1; },
       {"##window_scale", "##renderer", "##fullscreen", "##filter"},
       {}},
      {"full: frame interpolation at renderer 1",
       [](LauncherModel* m) {
         m->renderer_offered = m->frame_interp_offered = 1;
         m->settings.renderer_index = 1;
       },
       {"##window_scale", "##renderer", "##fullscreen", "##filter", "##fi"},
       {}},
  };
  for (const Case& c : cases) {
    m_ = MakeModel();
    c.offers(m_.get());
    Video();
    EXPECT_EQ(Controls(), c.controls) << c.name;
    for (const auto& item : launcher_item_log_last_frame())
      EXPECT_EQ(item.disabled, c.disabled.count(item.label) == 1) << c.name << ": " << item.label;
  }
}

// Rewind on enables buffer and interval in the very frame of the click.
TEST_F(SettingsPage, RewindEnablesItsRowsInTheSameFrame) {
  m_ = MakeModel();
  m_->rewind_offered = 1;
  Video();
  const LauncherLoggedItem* box = UiHarness::Item("##rewind_enabled");
  ASSERT_NE(box, nullptr);
  ImGuiIO& io = ImGui::GetIO();
  io.AddMousePosEvent(box->x + box->w / 2, box->y + box->h / 2);
  Video();
  io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
  Video();
  io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
  Video();
  ASSERT_EQ(m_->settings.RewindEnabled, 1);
  for (const char* label : {"50", "15"}) {
    ASSERT_NE(UiHarness::Item(label), nullptr) << label;
    EXPECT_FALSE(UiHarness::Item(label)->disabled) << label;
  }
}

// The HD pack folder: its last part or "(none selected)" in the full set,
// the whole path with Browse in the compact one; a cancelled pick keeps it.
TEST_F(SettingsPage, HdPackFolder) {
  m_ = MakeModel();
  m_->hdpack_offered = 1;
  std::strcpy(m_->settings.hdpack_dir, "/packs/mario/");
  Video();
  EXPECT_NE(text_.find("/packs/mario/"), std::string::npos) << text_;
  EXPECT_NE(UiHarness::Item("HD texture pack"), nullptr);

  fake_.Install("zenity", "exit 1");  // the user cancels
  ASSERT_TRUE(ClickVideo("Browse"));
  EXPECT_STREQ(m_->settings.hdpack_dir, "/packs/mario/");
  fake_.Install("zenity", "print /packs/zelda");
  ASSERT_TRUE(ClickVideo("Browse"));
  EXPECT_STREQ(m_->settings.hdpack_dir, "/packs/zelda");

  m_->rewind_offered = 1;  // the full set
  std::strcpy(m_->settings.hdpack_dir, "/packs/mario/");
  Video();
  EXPECT_NE(text_.find("(none selected)"), std::string::npos) << text_;
  EXPECT_NE(UiHarness::Item("HD textures"), nullptr);
  EXPECT_EQ(UiHarness::Item("Browse"), nullptr);
  std::strcpy(m_->settings.hdpack_dir, "/packs/mario");
  Video();
  EXPECT_NE(text_.find("mario"), std::string::npos);
  EXPECT_EQ(text_.find("/packs"), std::string::npos);
}

// The hotkey panel's columns follow its width (280 units a column, 1..3),
// and a click arms the capture of that hotkey.
TEST_F(SettingsPage, HotkeyColumnsAndCapture) {
  const float pad = ImGui::GetStyle().WindowPadding.x;
  auto keys = [&] { panel_hotkeys_draw(m_.get(), ui_.theme); };
  for (const auto& [avail, columns] : std::vector<std::pair<float, size_t>>{{560, 2}, {839, 2}, {840, 3}, {279, 1}}) {
    ui_.size.x = avail + 4.0f * pad;  // the page's and the panel's padding
    Settle(keys);
    std::set<float> xs;
    size_t buttons = 0;
    for (const auto& item : launcher_item_log_last_frame())
      if (item.w == 130.0f) xs.insert(item.x), ++buttons;
    EXPECT_EQ(buttons, 13u) << avail;  // 0..10, 14, 15
    EXPECT_EQ(xs.size(), columns) << avail;
  }
  ui_.size.x = 1100.0f;
  std::strcpy(m_->hotkey_labels[1], "Ctrl+R");
  Settle(keys);
  EXPECT_NE(UiHarness::Item("(unbound)"), nullptr);  // an empty label
  ASSERT_TRUE(Click("Ctrl+R", keys));
  EXPECT_TRUE(m_->hk_capture_armed);
  EXPECT_EQ(m_->hk_capture_index, 1);
  EXPECT_NE(UiHarness::Item("[ press... ]"), nullptr);
  EXPECT_EQ(UiHarness::Item("Ctrl+R"), nullptr);
}

// The BIOS rows: the generic layout of a PlayStation and a Game Boy Advance,
// and the layout of a host that names its BIOS.
TEST_F(SettingsPage, SystemPanelLayouts) {
  auto system = [&] { draw_system_controls(m_.get(), ui_.theme); };
  m_ = MakeModel("psx");
  Settle(system, true);
  EXPECT_TRUE(TextsInOrder({"SYSTEM", "BIOS", "OpenBIOS"})) << text_;
  ASSERT_NE(UiHarness::Item("Use OpenBIOS"), nullptr);
  EXPECT_TRUE(UiHarness::Item("Use OpenBIOS")->disabled);
  EXPECT_EQ(UiHarness::Item("Clear"), nullptr);
  std::strcpy(m_->settings.bios_path, "/bios/scph1001.bin");
  Settle(system, true);
  EXPECT_FALSE(UiHarness::Item("Use OpenBIOS")->disabled);
  ASSERT_TRUE(Click("Use OpenBIOS", system));
  EXPECT_STREQ(m_->settings.bios_path, "");

  m_ = MakeModel("gba");
  Settle(system, true);
  EXPECT_NE(text_.find("Retail GBA BIOS required"), std::string::npos) << text_;
  EXPECT_EQ(UiHarness::Item("Clear"), nullptr);
  EXPECT_NE(UiHarness::Item("Browse"), nullptr);
  std::strcpy(m_->settings.bios_path, "/bios/gba_bios.bin");
  Settle(system, true);
  EXPECT_NE(text_.find("/bios/gba_bios.bin"), std::string::npos);
  ASSERT_TRUE(Click("Clear", system));
  EXPECT_STREQ(m_->settings.bios_path, "");

  m_ = MakeModel("psx");
  m_->bios_name = "SCPH1001.BIN";
  Settle(system, true);
  EXPECT_TRUE(TextsInOrder({"SYSTEM", "BIOS", "Not selected", "SCPH1001.BIN required"})) << text_;
  EXPECT_NE(UiHarness::Item("Select BIOS..."), nullptr);
  EXPECT_EQ(UiHarness::Item("Clear"), nullptr);
  m_->bios_ok = 1;
  Settle(system, true);
  EXPECT_TRUE(TextsInOrder({"Found automatically", "SCPH1001.BIN OK"})) << text_;
  std::strcpy(m_->bios_status_text, "Checksum matches SCPH1001");
  std::strcpy(m_->settings.bios_path, "/bios/SCPH1001.BIN");
  Settle(system, true);
  EXPECT_TRUE(TextsInOrder({"/bios/SCPH1001.BIN", "Checksum matches SCPH1001"})) << text_;
  EXPECT_NE(UiHarness::Item("Clear"), nullptr);

  // Select BIOS... asks for the named file.
  fake_.Install("zenity", "exit 1");
  ASSERT_TRUE(Click("Select BIOS...", system));
  const std::string argv = ReadFileText(fake_.dir() + "/zenity.argv");
  EXPECT_NE(argv.find("Select SCPH1001.BIN"), std::string::npos) << argv;
  EXPECT_NE(argv.find("*.bin"), std::string::npos) << argv;  // no BIOS patterns configured
  EXPECT_NE(argv.find("*.rom"), std::string::npos) << argv;
}

// Multitap and virtual stylus store what their boxes show: the stylus 1 on
// and -1 off.
TEST_F(SettingsPage, InputPanel) {
  m_ = MakeModel("psx");
  m_->player_count = 3;
  m_->virtual_stylus_offered = 1;
  m_->settings.virtual_stylus = -1;
  auto input = [&] { panel_input_draw(m_.get(), ui_.theme); };
  Settle(input);
  ASSERT_TRUE(Click("Multitap", input));
  EXPECT_EQ(m_->settings.multitap, 1);
  EXPECT_TRUE(UiHarness::Item("Multitap")->checked);
  ASSERT_TRUE(Click("Virtual Stylus", input));
  EXPECT_EQ(m_->settings.virtual_stylus, 1);
  ASSERT_TRUE(Click("Virtual Stylus", input));
  EXPECT_EQ(m_->settings.virtual_stylus, -1);
}

// The postal code is stored trimmed; Cancel keeps the stored one; the fixed
// source shows the level slider instead.
TEST_F(SettingsPage, SolarPanel) {
  m_ = MakeModel("gba");
  m_->solar_offered = 1;
  auto solar = [&] { panel_solar_draw(m_.get(), ui_.theme); };
  Settle(solar);
  ASSERT_TRUE(Click("Edit", solar, 0));  // the postal code's, before the country's
  ASSERT_TRUE(Click("##solarzip", solar));
  ImGui::GetIO().AddInputCharactersUTF8("  12345  ");
  Settle(solar);
  ASSERT_TRUE(Click("Save", solar));
  EXPECT_STREQ(m_->settings.solar_zip, "12345");
  EXPECT_EQ(UiHarness::Item("##solarzip"), nullptr);

  ASSERT_TRUE(Click("Edit", solar, 0));
  ASSERT_TRUE(Click("##solarzip", solar));
  ImGui::GetIO().AddInputCharactersUTF8("999");
  Settle(solar);
  ASSERT_TRUE(Click("Cancel", solar));
  EXPECT_STREQ(m_->settings.solar_zip, "12345");

  EXPECT_NE(UiHarness::Item("##solarfullsun"), nullptr);
  EXPECT_EQ(UiHarness::Item("##solarlevel"), nullptr);
  ASSERT_TRUE(Click("Fixed##fixed", solar));
  EXPECT_EQ(m_->settings.solar_source, 1);
  EXPECT_NE(UiHarness::Item("##solarlevel"), nullptr);
  EXPECT_NE(UiHarness::Item("Fixed \xE2\x9C\x93##fixed"), nullptr);
}

// An output device whose name does not fit is stored cut and then no longer
// matches its list entry.
TEST_F(SettingsPage, LongOutputDeviceName) {
  const std::string long_name(200, 'd');
  const char* devices[] = {"Speakers", long_name.c_str()};
  m_->audio_devices = devices;
  m_->audio_device_count = 2;
  auto audio = [&] { draw_audio_controls(m_.get(), ui_.theme); };
  Settle(audio);
  ASSERT_TRUE(Click("##audiodev", audio));
  ASSERT_TRUE(Click(long_name.c_str(), audio));
  EXPECT_EQ(std::strlen(m_->settings.audio_device), 127u);
  EXPECT_EQ(long_name.compare(0, 127, m_->settings.audio_device), 0);
  ASSERT_TRUE(Click("##audiodev", audio));
  ASSERT_TRUE(Click("(system default)", audio));
  EXPECT_STREQ(m_->settings.audio_device, "");
}

// The sound row switches [Sound] EnableAudio: the way to play on a machine
// whose sound device cannot open.
TEST_F(SettingsPage, SoundRowSwitchesEnableAudio) {
  m_->settings.EnableAudio = 1;
  auto audio = [&] { draw_audio_controls(m_.get(), ui_.theme); };
  Settle(audio);
  ASSERT_TRUE(Click("##sound", audio));
  EXPECT_EQ(m_->settings.EnableAudio, 0);
  ASSERT_TRUE(Click("##sound", audio));
  EXPECT_EQ(m_->settings.EnableAudio, 1);
}

// Binding codes rendered with SDL's own button and axis names.
TEST(SettingsPadLabel, Codes) {
  const std::string b0 = SDL_GetGamepadStringForButton(SDL_GamepadButton(0));
  const std::string b2 = SDL_GetGamepadStringForButton(SDL_GamepadButton(2));
  const std::string axis0 = SDL_GetGamepadStringForAxis(SDL_GamepadAxis(0));
  struct Case {
    int code;
    std::string text;
  } cases[] = {
      {1000 + 0b101, b0 + " + " + b2},
      {1000, "(unbound)"},
      {0, "(unbound)"},
      {-5, "(unbound)"},
      {101, axis0 + "+"},
      {100, axis0 + "-"},
      {1 + SDL_GAMEPAD_BUTTON_BACK, "select"},
      {1 + SDL_GAMEPAD_BUTTON_LEFT_STICK, "l3"},
      {1 + SDL_GAMEPAD_BUTTON_RIGHT_STICK, "r3"},
      {1 + SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, "l1"},
      {1 + SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, "r1"},
      {1 + SDL_GAMEPAD_BUTTON_START, "start"},
      {99, "button"},  // beyond SDL's buttons
  };
  for (const Case& c : cases) {
    char out[96];
    settings_pad_label(c.code, out, sizeof out);
    EXPECT_EQ(out, c.text) << c.code;
  }
  // Cut to the caller's buffer.
  char small[4];
  settings_pad_label(1000, small, sizeof small);
  EXPECT_STREQ(small, "(un");
}

}  // namespace
