// Video, audio and emulation settings of the launcher model: every toggle,
// cycle and setter as a table of (before, after) with its offer on, off, and
// with a null model; then the labels, the renderer lists and the view modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/launcher/model_fixture.h"

namespace {

using Op = std::function<void(LauncherModel*)>;
using Member = int32_t LauncherSettings::*;
using Gate = uint8_t LauncherModel::*;

// One row of the table: op runs on a new model whose member holds before, and member must then
// hold after. Member pointers let one loop reach any int32_t setting and any offer flag without a
// branch per setting.
struct Step {
  const char* name;
  // Takes the model as a raw pointer, so the same row can also be run with a null model.
  Op op;
  // The only field read back after op. Whatever else an operation changes goes unnoticed by the
  // table and needs a test of its own.
  Member member;
  Gate gate;  // null: always offered
  // May lie outside the usual choices on purpose, to pin down how a stray stored value is handled.
  int32_t before;
  int32_t after;
};

// Wraps the text in a captureless lambda, so it can refer only to the parameter m, which hides any
// local m at the place of use. The macro takes one argument: a comma outside parentheses would
// split it, while several statements joined by semicolons pass.
#define OP(call) [](LauncherModel* m) { call; }

// The stray start values show how each operation repairs its input. Screen kind -2 counts as 0 and
// moves to 1, and fullscreen 5 counts as 2 and wraps to 0. Rewind interval 7 counts as the
// fallback 15, so the next step is 30. Supersampling 0 counts as 1 and moves to 2. Volume is
// clamped to 0..100: 90 + 30 gives 100, and 10 + INT32_MIN gives 0.
const std::vector<Step>& Steps() {
  // Built on the first call and then shared by the tests that loop over it. It is const, so no
  // test can change the rows another one sees.
  static const std::vector<Step> steps = {
      // Toggles.
      {"filter on", OP(launcher_model_toggle_filter(m)), &LauncherSettings::LinearFiltering, nullptr, 0, 1},
      {"filter off", OP(launcher_model_toggle_filter(m)), &LauncherSettings::LinearFiltering, nullptr, 1, 0},
      {"affine", OP(launcher_model_toggle_affine_filter(m)), &LauncherSettings::affine_filter,
       &LauncherModel::affine_filter_offered, 0, 1},
      {"frame blend", OP(launcher_model_toggle_frame_blend(m)), &LauncherSettings::FrameBlend,
       &LauncherModel::frame_blend_offered, 1, 0},
      {"widescreen", OP(launcher_model_toggle_widescreen(m)), &LauncherSettings::widescreen,
       &LauncherModel::widescreen_offered, 0, 1},
      {"adaptive", OP(launcher_model_toggle_adaptive_view(m)), &LauncherSettings::adaptive_view,
       &LauncherModel::adaptive_view_offered, 0, 1},
      {"texture filter", OP(launcher_model_toggle_texture_filter(m)), &LauncherSettings::texture_filter, nullptr, 0,
       1},
      {"geometry", OP(launcher_model_toggle_geometry_correction(m)), &LauncherSettings::geometry_correction, nullptr,
       1, 0},
      {"perspective", OP(launcher_model_toggle_perspective_texturing(m)), &LauncherSettings::perspective_texturing,
       nullptr, 0, 1},
      {"scanlines", OP(launcher_model_toggle_scanlines(m)), &LauncherSettings::scanlines,
       &LauncherModel::scanlines_offered, 0, 1},
      {"frame interp", OP(launcher_model_toggle_frame_interp(m)), &LauncherSettings::frame_interp, nullptr, 0, 1},
      {"spu hq", OP(launcher_model_toggle_spu_hq(m)), &LauncherSettings::spu_hq, nullptr, 1, 0},
      {"rewind", OP(launcher_model_toggle_rewind_enabled(m)), &LauncherSettings::RewindEnabled,
       &LauncherModel::rewind_offered, 0, 1},
      {"vsync off->on", OP(launcher_model_toggle_vsync(m)), &LauncherSettings::VSync, &LauncherModel::vsync_offered,
       2, 1},
      {"vsync adaptive->off", OP(launcher_model_toggle_vsync(m)), &LauncherSettings::VSync,
       &LauncherModel::vsync_offered, 3, 2},
      {"skip fmv", OP(launcher_model_toggle_skip_fmv(m)), &LauncherSettings::skip_fmv, nullptr, 0, 1},
      {"turbo loads", OP(launcher_model_toggle_turbo_loads(m)), &LauncherSettings::turbo_loads, nullptr, 0, 1},
      {"fullscreen 0", OP(launcher_model_toggle_fullscreen(m)), &LauncherSettings::Fullscreen, nullptr, 0, 1},
      {"fullscreen 2", OP(launcher_model_toggle_fullscreen(m)), &LauncherSettings::Fullscreen, nullptr, 2, 0},
      // Cycles.
      {"scale 6", OP(launcher_model_cycle_scale(m)), &LauncherSettings::WindowScale, nullptr, 6, 1},
      {"scale 9", OP(launcher_model_cycle_scale(m)), &LauncherSettings::WindowScale, nullptr, 9, 1},
      {"scale 3", OP(launcher_model_cycle_scale(m)), &LauncherSettings::WindowScale, nullptr, 3, 4},
      {"freq 22050", OP(launcher_model_cycle_freq(m)), &LauncherSettings::AudioFreq, nullptr, 22050, 32000},
      {"freq 48000", OP(launcher_model_cycle_freq(m)), &LauncherSettings::AudioFreq, nullptr, 48000, 32040},
      {"freq 32040", OP(launcher_model_cycle_freq(m)), &LauncherSettings::AudioFreq, nullptr, 32040, 32000},
      {"window 1920", OP(launcher_model_cycle_window_size(m)), &LauncherSettings::window_width, nullptr, 1920, 960},
      {"window 1000", OP(launcher_model_cycle_window_size(m)), &LauncherSettings::window_width, nullptr, 1000, 1280},
      {"supersampling 0", OP(launcher_model_cycle_supersampling(m)), &LauncherSettings::supersampling, nullptr, 0, 2},
      {"supersampling 4", OP(launcher_model_cycle_supersampling(m)), &LauncherSettings::supersampling, nullptr, 4, 1},
      {"supersampling 9", OP(launcher_model_cycle_supersampling(m)), &LauncherSettings::supersampling, nullptr, 9, 1},
      {"supersampling 2", OP(launcher_model_cycle_supersampling(m)), &LauncherSettings::supersampling, nullptr, 2, 3},
      {"aa 6", OP(launcher_model_cycle_aa(m)), &LauncherSettings::antialiasing, nullptr, 6, 0},
      {"aa 8", OP(launcher_model_cycle_aa(m)), &LauncherSettings::antialiasing, nullptr, 8, 0},
      {"aa 2", OP(launcher_model_cycle_aa(m)), &LauncherSettings::antialiasing, nullptr, 2, 4},
      {"fmv 4", OP(launcher_model_cycle_fmv_filter(m)), &LauncherSettings::fmv_filter,
       &LauncherModel::fmv_filter_offered, 4, 1},
      {"fmv 0", OP(launcher_model_cycle_fmv_filter(m)), &LauncherSettings::fmv_filter,
       &LauncherModel::fmv_filter_offered, 0, 1},
      {"screen kind 3", OP(launcher_model_cycle_screen_kind(m)), &LauncherSettings::screen_kind, nullptr, 3, 0},
      {"screen kind 7", OP(launcher_model_cycle_screen_kind(m)), &LauncherSettings::screen_kind, nullptr, 7, 0},
      {"screen kind -2", OP(launcher_model_cycle_screen_kind(m)), &LauncherSettings::screen_kind, nullptr, -2, 1},
      {"interp 240", OP(launcher_model_cycle_interp_fps(m)), &LauncherSettings::interp_fps, nullptr, 240, 0},
      {"interp 60", OP(launcher_model_cycle_interp_fps(m)), &LauncherSettings::interp_fps, nullptr, 60, 90},
      {"depth 200", OP(launcher_model_cycle_rewind_depth(m)), &LauncherSettings::RewindDepth,
       &LauncherModel::rewind_offered, 200, 50},
      {"depth 120", OP(launcher_model_cycle_rewind_depth(m)), &LauncherSettings::RewindDepth,
       &LauncherModel::rewind_offered, 120, 100},
      {"interval 30", OP(launcher_model_cycle_rewind_interval(m)), &LauncherSettings::RewindInterval,
       &LauncherModel::rewind_offered, 30, 1},
      {"interval 7", OP(launcher_model_cycle_rewind_interval(m)), &LauncherSettings::RewindInterval,
       &LauncherModel::rewind_offered, 7, 30},
      {"vsync 3", OP(launcher_model_cycle_vsync(m)), &LauncherSettings::VSync, &LauncherModel::vsync_offered, 3, 1},
      {"vsync 0", OP(launcher_model_cycle_vsync(m)), &LauncherSettings::VSync, &LauncherModel::vsync_offered, 0, 2},
      {"fullscreen -1", OP(launcher_model_cycle_fullscreen(m)), &LauncherSettings::Fullscreen, nullptr, -1, 1},
      {"fullscreen 5", OP(launcher_model_cycle_fullscreen(m)), &LauncherSettings::Fullscreen, nullptr, 5, 0},
      {"fullscreen 1", OP(launcher_model_cycle_fullscreen(m)), &LauncherSettings::Fullscreen, nullptr, 1, 2},
      // Setters.
      {"set scale 9", OP(launcher_model_set_scale(m, 9)), &LauncherSettings::WindowScale, nullptr, 2, 6},
      {"set scale 0", OP(launcher_model_set_scale(m, 0)), &LauncherSettings::WindowScale, nullptr, 2, 1},
      {"run ahead 7", OP(launcher_model_set_run_ahead(m, 7)), &LauncherSettings::RunAhead,
       &LauncherModel::run_ahead_offered, 1, 4},
      {"volume +30", OP(launcher_model_volume_delta(m, 30)), &LauncherSettings::Volume, nullptr, 90, 100},
      {"volume -int", OP(launcher_model_volume_delta(m, INT32_MIN)), &LauncherSettings::Volume, nullptr, 10, 0},
      {"set vsync 4", OP(launcher_model_set_vsync(m, 4)), &LauncherSettings::VSync, &LauncherModel::vsync_offered, 1,
       1},
      {"set vsync 3", OP(launcher_model_set_vsync(m, 3)), &LauncherSettings::VSync, &LauncherModel::vsync_offered, 1,
       3},
      {"set fullscreen 7", OP(launcher_model_set_fullscreen(m, 7)), &LauncherSettings::Fullscreen, nullptr, 0, 2},
      {"scanline 0", OP(launcher_model_set_scanline_strength_pct(m, 0)), &LauncherSettings::scanline_strength_pct,
       &LauncherModel::scanlines_offered, 40, 1},
      {"scanline 130", OP(launcher_model_set_scanline_strength_pct(m, 130)), &LauncherSettings::scanline_strength_pct,
       &LauncherModel::scanlines_offered, 40, 100},
  };
  // The reference stays valid after the return because the vector is static.
  return steps;
}

// Runs the rows with their offer on, so an operation that is gated has to act. The opposite case
// has its own test, and both must hold for a gated row to be right.
TEST(LauncherModelSettings, EveryToggleCycleAndSetterWithItsOffer) {
  for (const Step& s : Steps()) {
    // The expectation below is the same source line for the whole table, so the row name in the
    // trace is what tells a failing row from the others.
    SCOPED_TRACE(s.name);
    // A new model per row keeps flags and settings of one row from reaching the next.
    auto m = MakeModel();
    // Rows without a gate hold a null member pointer, which must not be dereferenced. In the
    // expression s.gate binds before ->*, so no parentheses are needed around it.
    if (s.gate) m.get()->*s.gate = 1;
    m->settings.*s.member = s.before;
    s.op(m.get());
    EXPECT_EQ(m->settings.*s.member, s.after);
  }
}

// Never clears the offer itself: it relies on MakeModel leaving the offer flags at 0. A fixture
// that turned one on would make the rows with that gate fail here.
TEST(LauncherModelSettings, GatedOperationsDoNothingWithTheirOfferOff) {
  for (const Step& s : Steps()) {
    // Ungated operations would change the setting, so they have no place in this test.
    if (!s.gate) continue;
    SCOPED_TRACE(s.name);
    auto m = MakeModel();
    // In the rows where before and after differ, an unchanged value can only mean that the missing
    // offer stopped the operation.
    m->settings.*s.member = s.before;
    s.op(m.get());
    EXPECT_EQ(m->settings.*s.member, s.before);
  }
}

// Void functions pass by returning at all. Those with a result must give a fixed fallback, so a
// caller can show or compare it without checking the model first.
TEST(LauncherModelSettings, NullModelIsIgnoredEverywhere) {
  // Gated and ungated rows alike: the null check has to come before the offer flag is read.
  for (const Step& s : Steps()) s.op(nullptr);
  // These labels fall back to the text of a default state. The rewind ones, \"50\" and \"15\", are
  // the same texts that an unlisted depth or interval gets.
  EXPECT_STREQ(launcher_model_scaling_filter_label(nullptr), "Nearest");
  EXPECT_STREQ(launcher_model_view_mode_label(nullptr), "Native");
  EXPECT_STREQ(launcher_model_display_layout_label(nullptr), "Default");
  EXPECT_STREQ(launcher_model_fmv_filter_label(nullptr), "Bicubic");
  EXPECT_STREQ(launcher_model_rewind_depth_label(nullptr), "50");
  EXPECT_STREQ(launcher_model_rewind_interval_label(nullptr), "15");
  EXPECT_STREQ(launcher_model_vsync_label(nullptr), "On");
  // Scale, window size and renderer have no default text and give an empty string, not a null
  // pointer.
  EXPECT_STREQ(launcher_model_scale_label(nullptr), "");
  EXPECT_STREQ(launcher_model_window_size_label(nullptr), "");
  EXPECT_STREQ(launcher_model_renderer_label(nullptr), "");
  EXPECT_EQ(launcher_model_renderer_count(nullptr), 0);
  // The same 50 that a stored strength of 0 reads as.
  EXPECT_EQ(launcher_model_scanline_strength_pct(nullptr), 50);
  // -1 is also the answer for a stored resolution that is not in the list, so callers have one
  // value to test for.
  EXPECT_EQ(launcher_model_internal_resolution_index(nullptr), -1);
  // Unlike the labels above, a missing note is a null pointer and not an empty string, so a caller
  // has to test it before printing.
  EXPECT_EQ(launcher_model_internal_resolution_note(nullptr), nullptr);
  EXPECT_FALSE(launcher_model_aspect_offered(nullptr, 0));
  EXPECT_FALSE(launcher_model_renderer_offered(nullptr));
  // Nothing to compare from here on; the test passes if these calls return.
  launcher_model_cycle_aspect(nullptr);
  launcher_model_cycle_view_mode(nullptr);
  launcher_model_cycle_deadzone_pct(nullptr);
  launcher_model_cycle_scaling_filter(nullptr);
  launcher_model_set_shader_path(nullptr, "x");
  launcher_model_set_renderer(nullptr, 1);
  launcher_model_toggle_renderer(nullptr);
  launcher_model_apply_renderer_settings(nullptr);
  launcher_model_apply_internal_resolution_settings(nullptr);
}

// Covers changes to a second field, which the table cannot see because it reads back one member
// per row.
TEST(LauncherModelSettings, SideEffectsOfToggles) {
  auto m = MakeModel();
  m->scaling_filter_offered = 1;
  m->settings.sharp_scaling = 1;
  launcher_model_toggle_filter(m.get());  // linear on clears sharp fractional
  EXPECT_EQ(m->settings.sharp_scaling, 0);

  // Scanlines switched on without a stored strength must get a visible one, here 50.
  m->scanlines_offered = 1;
  launcher_model_toggle_scanlines(m.get());
  EXPECT_EQ(m->settings.scanline_strength_pct, 50);
  // Scanlines are on after the first toggle. Back at 0, the next toggle switches them on again,
  // this time with a strength of 20 that must survive.
  m->settings.scanlines = 0;
  m->settings.scanline_strength_pct = 20;
  launcher_model_toggle_scanlines(m.get());
  EXPECT_EQ(m->settings.scanline_strength_pct, 20);
}

// The three states live in two fields, LinearFiltering and sharp_scaling, with both at 0 meaning
// \"Nearest\". The cycle has to write the pair together.
TEST(LauncherModelSettings, ScalingFilterCyclesThroughThreeStates) {
  auto m = MakeModel();
  launcher_model_cycle_scaling_filter(m.get());  // not offered
  EXPECT_STREQ(launcher_model_scaling_filter_label(m.get()), "Nearest");
  m->scaling_filter_offered = 1;
  // The fourth entry repeats the first, which proves that the cycle closes and that no flag is
  // left over from the round before.
  const char* expected[] = {"Linear", "Sharp fractional", "Nearest", "Linear"};
  for (const char* label : expected) {
    launcher_model_cycle_scaling_filter(m.get());
    EXPECT_STREQ(launcher_model_scaling_filter_label(m.get()), label);
    // Both flags set would be a fourth state without a label, so it is ruled out after every step.
    EXPECT_FALSE(m->settings.LinearFiltering && m->settings.sharp_scaling);
  }
}

// Player 0 is the source of the cycle and player 1 receives the result, whatever it held before.
TEST(LauncherModelSettings, DeadZoneCycleMovesBothPlayers) {
  auto m = MakeModel();
  struct {
    int before, after;
  } cases[] = {{47, 50}, {50, 0}, {0, 5}, {-3, 5}, {90, 0}, {12, 15}};
  // The start value is streamed into the failure message, as these cases carry no name.
  for (auto c : cases) {
    m->settings.player_deadzone[0] = c.before;
    // 77 is none of the expected results, so a second player left untouched would be caught.
    m->settings.player_deadzone[1] = 77;
    launcher_model_cycle_deadzone_pct(m.get());
    EXPECT_EQ(m->settings.player_deadzone[0], c.after) << c.before;
    EXPECT_EQ(m->settings.player_deadzone[1], c.after) << c.before;
  }
  // The label limits what it shows to the same 50 at which the cycle wraps.
  m->settings.player_deadzone[0] = 80;
  EXPECT_STREQ(launcher_model_deadzone_pct_label(m.get()), "50%");
}

// The names and their count come from the model, so the same cycle works for lists of different
// length. Without a list there is nothing to step through and the index stays put.
TEST(LauncherModelSettings, ListCyclesFollowTheConfigurationLists) {
  auto m = MakeModel();
  // The model is given pointers to these arrays, so they must outlive the calls that read the
  // names.
  const char* const layouts[] = {"Stacked", "Side by side", "Single"};
  const char* const languages[] = {"English", "Deutsch"};
  launcher_model_cycle_display_layout(m.get());
  launcher_model_cycle_language(m.get());
  EXPECT_EQ(m->settings.display_layout, 0);
  EXPECT_EQ(m->settings.language, 0);
  // Without names the layout still has a fallback text, but the language label is empty.
  EXPECT_STREQ(launcher_model_display_layout_label(m.get()), "Default");
  EXPECT_STREQ(launcher_model_language_label(m.get()), "");

  m->layout_names = layouts;
  m->layout_count = 3;
  m->language_names = languages;
  m->language_count = 2;
  struct {
    int before, after;
  } layout_cases[] = {{0, 1}, {2, 0}, {9, 0}, {-4, 1}};
  for (auto c : layout_cases) {
    m->settings.display_layout = c.before;
    launcher_model_cycle_display_layout(m.get());
    EXPECT_EQ(m->settings.display_layout, c.after) << c.before;
  }
  // Reads the index 1 that the last case, -4, left behind.
  EXPECT_STREQ(launcher_model_display_layout_label(m.get()), "Side by side");
  m->settings.language = 1;
  launcher_model_cycle_language(m.get());
  EXPECT_EQ(m->settings.language, 0);
  // A negative language lands on the first entry, whereas a negative layout moves on to the
  // second: -3 gives 0 here, but -4 gave 1 above.
  m->settings.language = -3;
  launcher_model_cycle_language(m.get());
  EXPECT_EQ(m->settings.language, 0);
  // The label limits the index to the list, so 7 shows the last of the two names.
  m->settings.language = 7;
  EXPECT_STREQ(launcher_model_language_label(m.get()), "Deutsch");
}

// The length and the names of the list depend on the profile. Index 4 is the last kind for gba, so
// it wraps to 0; with the default profile the table already wraps at 3.
TEST(LauncherModelSettings, ScreenKindsComeFromTheProfile) {
  auto m = MakeModel("gba");
  m->settings.screen_kind = 4;
  EXPECT_STREQ(launcher_model_screen_kind_label(m.get()), "Classic");
  launcher_model_cycle_screen_kind(m.get());
  EXPECT_EQ(m->settings.screen_kind, 0);
  auto snes = MakeModel();
  snes->settings.screen_kind = 2;
  EXPECT_STREQ(launcher_model_screen_kind_label(snes.get()), "Composite");
  // A negative index is shown as the first kind.
  snes->settings.screen_kind = -1;
  EXPECT_STREQ(launcher_model_screen_kind_label(snes.get()), "Raw");
}

// The profile decides whether the cell count can change at all; no offer flag is set here.
TEST(LauncherModelSettings, WidescreenCellsFollowTheProfileFlag) {
  auto m = MakeModel();
  launcher_model_ws_cells_delta(m.get(), 1);
  EXPECT_EQ(m->settings.widescreen_cells, 0);  // snes has no cells
  auto psx = MakeModel("psx");
  launcher_model_ws_cells_delta(psx.get(), 1);
  // The starting value counts as 8, so one step up gives 9.
  EXPECT_EQ(psx->settings.widescreen_cells, 9);
  launcher_model_ws_cells_delta(psx.get(), 100);
  // The count is held to 1..16: 9 + 100 stops at 16, and 16 - 100 stops at 1.
  EXPECT_EQ(psx->settings.widescreen_cells, 16);
  launcher_model_ws_cells_delta(psx.get(), -100);
  EXPECT_EQ(psx->settings.widescreen_cells, 1);
  // A stored 0 stands for the default of 8 cells, which is why stepping down stops at 1 and cannot
  // reach 0.
  psx->settings.widescreen_cells = 0;
  EXPECT_STREQ(launcher_model_ws_cells_label(psx.get()), "8 cells");
}

// Sets raw fields and reads the label. Stray values must show a sensible text without first being
// corrected by a cycle or setter.
TEST(LauncherModelSettings, Labels) {
  auto m = MakeModel();
  // Setup writes the fields that the label reads, and label is a plain function pointer because
  // the label functions share one signature.
  struct Case {
    const char* name;
    Op setup;
    const char* (*label)(const LauncherModel*);
    const char* expected;
  };
  // The window height follows from width and aspect, rounded down: 1600 * 9 / 21 is 685.7 and
  // shows 685. Width 0 falls back to 960 and aspect -1 to 4:3, giving 720. The sign between the
  // numbers is written as UTF-8 bytes, and the space after it ends the hex escape, which would
  // otherwise swallow following hex digits.
  const Case cases[] = {
      {"scale 0", OP(m->settings.WindowScale = 0), launcher_model_scale_label, "1x"},
      {"scale 3", OP(m->settings.WindowScale = 3), launcher_model_scale_label, "3x"},
      {"freq", OP(m->settings.AudioFreq = 32040), launcher_model_freq_label, "32040 Hz"},
      {"window 1600 21:9", OP(m->settings.window_width = 1600; m->settings.DisplayAspect = 2),
       launcher_model_window_size_label, "1600 \xC3\x97 685"},
      {"window 0 4:3", OP(m->settings.window_width = 0; m->settings.DisplayAspect = -1),
       launcher_model_window_size_label, "960 \xC3\x97 720"},
      {"window 1280 16:9", OP(m->settings.window_width = 1280; m->settings.DisplayAspect = 1),
       launcher_model_window_size_label, "1280 \xC3\x97 720"},
      {"supersampling 0", OP(m->settings.supersampling = 0), launcher_model_supersampling_label, "1x"},
      {"supersampling 9", OP(m->settings.supersampling = 9), launcher_model_supersampling_label, "4x"},
      {"aa 6", OP(m->settings.antialiasing = 6), launcher_model_aa_label, "On"},
      {"aa 0", OP(m->settings.antialiasing = 0), launcher_model_aa_label, "Off"},
      {"aa 8", OP(m->settings.antialiasing = 8), launcher_model_aa_label, "8x"},
      {"texture", OP(m->settings.texture_filter = 1), launcher_model_texture_filter_label, "Bilinear"},
      {"fmv 3", OP(m->settings.fmv_filter = 3), launcher_model_fmv_filter_label, "Sharp"},
      {"fmv 0", OP(m->settings.fmv_filter = 0), launcher_model_fmv_filter_label, "Bicubic"},
      {"interp 0", OP(m->settings.interp_fps = 0), launcher_model_interp_fps_label, "Display refresh"},
      {"interp 144", OP(m->settings.interp_fps = 144), launcher_model_interp_fps_label, "144 fps"},
      {"depth 150", OP(m->settings.RewindDepth = 150), launcher_model_rewind_depth_label, "150"},
      {"depth 120", OP(m->settings.RewindDepth = 120), launcher_model_rewind_depth_label, "50"},
      {"interval 30", OP(m->settings.RewindInterval = 30), launcher_model_rewind_interval_label, "30"},
      {"interval 7", OP(m->settings.RewindInterval = 7), launcher_model_rewind_interval_label, "15"},
      {"vsync 2", OP(m->settings.VSync = 2), launcher_model_vsync_label, "Off"},
      {"vsync 3", OP(m->settings.VSync = 3), launcher_model_vsync_label, "Adaptive"},
      {"vsync 9", OP(m->settings.VSync = 9), launcher_model_vsync_label, "On"},
      {"fullscreen 9", OP(m->settings.Fullscreen = 9), launcher_model_fullscreen_label, "Exclusive"},
      {"fullscreen -1", OP(m->settings.Fullscreen = -1), launcher_model_fullscreen_label, "Off"},
      {"aspect builtin", OP(m->settings.DisplayAspect = 5), launcher_model_aspect_label, "21:9 (Ultrawide)"},
  };
  // One model serves all cases, so settings pile up. Each setup must therefore write every field
  // its label depends on, as the window cases do with width and aspect.
  for (const Case& c : cases) {
    c.setup(m.get());
    EXPECT_STREQ(c.label(m.get()), c.expected) << c.name;
  }
  // 0 means that no strength was chosen and reads as 50; other values such as 70 come back as
  // stored.
  m->settings.scanline_strength_pct = 0;
  EXPECT_EQ(launcher_model_scanline_strength_pct(m.get()), 50);
  m->settings.scanline_strength_pct = 70;
  EXPECT_EQ(launcher_model_scanline_strength_pct(m.get()), 70);
}

// The interval edge cases together: 30 is labelled "30" and cycles to 1, 7 is
// labelled "15" and cycles to 30.
TEST(LauncherModelSettings, RewindIntervalLabelBeforeTheCycle) {
  auto m = MakeModel();
  // Needed for the cycle only; the label reads the interval without looking at the offer.
  m->rewind_offered = 1;
  m->settings.RewindInterval = 30;
  EXPECT_STREQ(launcher_model_rewind_interval_label(m.get()), "30");
  launcher_model_cycle_rewind_interval(m.get());
  // 30 is the last choice, so the cycle wraps to the first.
  EXPECT_EQ(m->settings.RewindInterval, 1);
  m->settings.RewindInterval = 7;
  EXPECT_STREQ(launcher_model_rewind_interval_label(m.get()), "15");
  launcher_model_cycle_rewind_interval(m.get());
  EXPECT_EQ(m->settings.RewindInterval, 30);
}

// Correction counts as inert when it is switched on but the picture is drawn at native resolution.
// It is not inert while it is switched off.
TEST(LauncherModelSettings, GeometryCorrectionInert) {
  auto m = MakeModel();
  EXPECT_FALSE(launcher_model_geometry_correction_inert(m.get()));
  m->settings.geometry_correction = 1;
  m->settings.supersampling = 1;
  EXPECT_TRUE(launcher_model_geometry_correction_inert(m.get()));
  m->settings.supersampling = 2;
  EXPECT_FALSE(launcher_model_geometry_correction_inert(m.get()));
  const char* const labels[] = {"Native", "2x"};
  const int32_t values[] = {1, 2};
  // From here on the internal resolution decides and supersampling no longer does.
  m->internal_resolution_offered = 1;
  m->resolution_labels = labels;
  m->resolution_values = values;
  m->resolution_count = 2;
  // Supersampling is still 2, which alone gave false above; the native internal resolution makes
  // the correction inert all the same.
  m->settings.internal_resolution = 1;
  EXPECT_TRUE(launcher_model_geometry_correction_inert(m.get()));
  m->settings.internal_resolution = 2;
  EXPECT_FALSE(launcher_model_geometry_correction_inert(m.get()));
}

// The setting stores the value from resolution_values, while the setter and label_at take an index
// into the list. With {1, 2, 4}, index 2 stores 4.
TEST(LauncherModelSettings, InternalResolution) {
  auto m = MakeModel();
  const char* const labels[] = {"Native", "2x", "4x"};
  const int32_t values[] = {1, 2, 4};
  m->resolution_labels = labels;
  m->resolution_values = values;
  m->resolution_count = 3;
  m->resolution_note = "note";
  // 3 is not among the values, so a later lookup must fail and apply has something to repair.
  m->settings.internal_resolution = 3;
  launcher_model_set_internal_resolution(m.get(), 1);  // not offered
  launcher_model_apply_internal_resolution_settings(m.get());
  EXPECT_EQ(m->settings.internal_resolution, 3);
  // The getters also respect the offer: the count is 0 and the note null although both are filled
  // in on the model.
  EXPECT_EQ(launcher_model_internal_resolution_count(m.get()), 0);
  EXPECT_EQ(launcher_model_internal_resolution_note(m.get()), nullptr);

  m->internal_resolution_offered = 1;
  // Reading does not repair: the unlisted 3 gives -1 and an empty label until apply replaces it
  // with 1.
  EXPECT_EQ(launcher_model_internal_resolution_index(m.get()), -1);
  EXPECT_STREQ(launcher_model_internal_resolution_label(m.get()), "");
  launcher_model_apply_internal_resolution_settings(m.get());
  EXPECT_EQ(m->settings.internal_resolution, 1);
  launcher_model_set_internal_resolution(m.get(), 2);
  EXPECT_EQ(m->settings.internal_resolution, 4);
  // An index past the end is ignored and the value stays 4. The renderer setter differs, as it
  // limits the index to the list.
  launcher_model_set_internal_resolution(m.get(), 3);
  EXPECT_EQ(m->settings.internal_resolution, 4);
  EXPECT_EQ(launcher_model_internal_resolution_index(m.get()), 2);
  EXPECT_STREQ(launcher_model_internal_resolution_label(m.get()), "4x");
  EXPECT_STREQ(launcher_model_internal_resolution_label_at(m.get(), 1), "2x");
  EXPECT_STREQ(launcher_model_internal_resolution_label_at(m.get(), 3), "");
  EXPECT_STREQ(launcher_model_internal_resolution_note(m.get()), "note");
  EXPECT_TRUE(launcher_model_internal_resolution_offered(m.get()));
}

// Choosing a shader also switches output method and renderer, so the path cannot be treated as a
// lone string.
TEST(LauncherModelSettings, ShaderPath) {
  auto m = MakeModel();
  // The ids must be there for the shader to find \"opengl\", whose index it stores.
  m->renderer_offered = 1;
  const char* const ids[] = {"sdl", "opengl", "vulkan"};
  m->renderer_ids = ids;
  m->renderer_count = 3;
  launcher_model_set_shader_path(m.get(), "crt.glslp");  // not offered
  EXPECT_STREQ(m->settings.Shader, "");

  m->shader_offered = 1;
  strcpy(m->settings.Shader, "old.glslp");
  // An empty path only clears the shader. Output method and renderer stay as they were, since
  // nothing needs opengl.
  launcher_model_set_shader_path(m.get(), "");
  EXPECT_STREQ(m->settings.Shader, "");
  EXPECT_EQ(m->settings.OutputMethod, 0);
  EXPECT_EQ(m->settings.renderer_index, 0);
  EXPECT_STREQ(m->settings.Renderer, "");

  launcher_model_set_shader_path(m.get(), "crt.glslp");
  EXPECT_STREQ(m->settings.Shader, "crt.glslp");
  // A real path sets the output method to 2 and moves index and id to opengl together; a mismatch
  // would name two different renderers.
  EXPECT_EQ(m->settings.OutputMethod, 2);
  EXPECT_EQ(m->settings.renderer_index, 1);
  EXPECT_STREQ(m->settings.Renderer, "opengl");

  // 600 characters are cut to 511, and the terminator must still be written for strlen to stop
  // there.
  std::string long_path(600, 'p');
  launcher_model_set_shader_path(m.get(), long_path.c_str());
  EXPECT_EQ(strlen(m->settings.Shader), 511u);
  launcher_model_clear_shader_path(m.get());
  EXPECT_STREQ(m->settings.Shader, "");
}

// The choice is kept twice, as renderer_index and as the Renderer id. With ids present, apply
// trusts the stored id and derives the index from it.
TEST(LauncherModelSettings, RendererWithIds) {
  auto m = MakeModel();
  const char* const ids[] = {"sdl", "opengl", "vulkan"};
  // The empty middle label is there to force the fallback to the id.
  const char* const labels[] = {"SDL", "", "Vulkan"};
  m->renderer_ids = ids;
  m->renderer_labels = labels;
  m->renderer_count = 3;
  strcpy(m->settings.Renderer, "vulkan");
  launcher_model_apply_renderer_settings(m.get());  // not offered
  EXPECT_EQ(m->settings.renderer_index, 0);
  EXPECT_FALSE(launcher_model_renderer_offered(m.get()));

  m->renderer_offered = 1;
  launcher_model_apply_renderer_settings(m.get());
  EXPECT_EQ(m->settings.renderer_index, 2);
  // An id that is not in the list makes apply fall back to entry 0 and rewrite the id as well, so
  // both fields agree again.
  strcpy(m->settings.Renderer, "metal");
  launcher_model_apply_renderer_settings(m.get());
  EXPECT_EQ(m->settings.renderer_index, 0);
  EXPECT_STREQ(m->settings.Renderer, "sdl");

  EXPECT_EQ(launcher_model_renderer_count(m.get()), 3);
  EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 0), "SDL");
  EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 1), "opengl");  // empty label: the id
  EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 3), "");
  EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), -1), "");

  // The setter limits the index to the list: 9 gives 2 and -5 gives 0. The id follows the index.
  launcher_model_set_renderer(m.get(), 9);
  EXPECT_EQ(m->settings.renderer_index, 2);
  EXPECT_STREQ(m->settings.Renderer, "vulkan");
  launcher_model_set_renderer(m.get(), -5);
  EXPECT_EQ(m->settings.renderer_index, 0);
  launcher_model_set_renderer_id(m.get(), "opengl");
  EXPECT_EQ(m->settings.renderer_index, 1);
  EXPECT_STREQ(launcher_model_renderer_id(m.get()), "opengl");
  // An unknown id is ignored here and opengl stays selected, in contrast to apply, which resets to
  // the first entry.
  launcher_model_set_renderer_id(m.get(), "metal");
  EXPECT_EQ(m->settings.renderer_index, 1);
  // The toggle is really a cycle over the whole list: two calls go from 1 to 2 and then wrap to 0.
  launcher_model_toggle_renderer(m.get());
  launcher_model_toggle_renderer(m.get());
  EXPECT_EQ(m->settings.renderer_index, 0);
  EXPECT_STREQ(m->settings.Renderer, "sdl");
  EXPECT_STREQ(launcher_model_renderer_label(m.get()), "SDL");

  // The flag alone is not enough: with sdl selected the pipeline is still not offered. It becomes
  // available after the switch to opengl below.
  m->render_pipeline_offered = 1;
  EXPECT_FALSE(launcher_model_render_pipeline_offered(m.get()));
  launcher_model_set_renderer(m.get(), 1);
  m->settings.render_pipeline = 1;
  EXPECT_TRUE(launcher_model_render_pipeline_offered(m.get()));
  EXPECT_TRUE(launcher_model_render_pipeline_children_enabled(m.get()));
}

// Without ids the index is all that identifies the renderer, so apply can only limit it to the
// list: 7 becomes 2.
TEST(LauncherModelSettings, RendererWithLabelsOrNeither) {
  auto m = MakeModel();
  m->renderer_offered = 1;
  const char* const labels[] = {"Direct3D", "Software", "OpenGL 3.3"};
  m->renderer_labels = labels;
  m->renderer_count = 3;
  m->settings.renderer_index = 7;
  launcher_model_apply_renderer_settings(m.get());
  EXPECT_EQ(m->settings.renderer_index, 2);
  launcher_model_set_renderer(m.get(), 8);
  EXPECT_EQ(m->settings.renderer_index, 2);
  launcher_model_toggle_renderer(m.get());
  EXPECT_EQ(m->settings.renderer_index, 0);
  // The label of the current renderer limits a stray index, while label_at takes the index as
  // given and returns an empty string for 12.
  m->settings.renderer_index = 12;
  EXPECT_STREQ(launcher_model_renderer_label(m.get()), "OpenGL 3.3");  // clamped
  EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 12), "");

  // With neither ids nor labels a built-in list of two takes over, so 5 is limited to 1 and the
  // toggle goes back to 0.
  auto bare = MakeModel();
  bare->renderer_offered = 1;
  bare->settings.renderer_index = 5;
  launcher_model_apply_renderer_settings(bare.get());
  EXPECT_EQ(bare->settings.renderer_index, 1);
  EXPECT_EQ(launcher_model_renderer_count(bare.get()), 2);
  EXPECT_STREQ(launcher_model_renderer_label_at(bare.get(), 0), "Software");
  EXPECT_STREQ(launcher_model_renderer_label_at(bare.get(), 1), "OpenGL");
  launcher_model_toggle_renderer(bare.get());
  EXPECT_EQ(bare->settings.renderer_index, 0);
  launcher_model_set_renderer(bare.get(), 4);
  EXPECT_EQ(bare->settings.renderer_index, 1);

  // The built-in names depend on the profile: Software is entry 1 here but entry 0 above, so an
  // index means nothing without its profile.
  auto nes = MakeModel("nes");
  EXPECT_STREQ(launcher_model_renderer_label_at(nes.get(), 0), "Accelerated");
  EXPECT_STREQ(launcher_model_renderer_label_at(nes.get(), 1), "Software");
}

// A list of choices or the bits in aspect_flags can supply the aspects; with neither, the cycle
// leaves the setting alone.
TEST(LauncherModelSettings, AspectCycle) {
  auto m = MakeModel();
  launcher_model_cycle_aspect(m.get());  // neither list nor bits
  EXPECT_EQ(m->settings.DisplayAspect, 0);

  // Bit n stands for aspect n, so 4 sets bit 2.
  m->aspect_flags = 4;  // 21:9 only
  struct {
    int before, after;
  } only_ultrawide[] = {{0, 2}, {2, 0}, {1, 2}};
  for (auto c : only_ultrawide) {
    m->settings.DisplayAspect = c.before;
    launcher_model_cycle_aspect(m.get());
    EXPECT_EQ(m->settings.DisplayAspect, c.after) << c.before;
  }
  // Aspect 0 is offered although its bit is not set, which gives the cycle a place to return to.
  EXPECT_TRUE(launcher_model_aspect_offered(m.get(), 0));
  EXPECT_FALSE(launcher_model_aspect_offered(m.get(), 1));
  EXPECT_TRUE(launcher_model_aspect_offered(m.get(), 2));
  EXPECT_FALSE(launcher_model_aspect_offered(m.get(), 3));

  m->aspect_flags = 0;
  const char* const choices[] = {"4:3", "8:7", "1:1"};
  m->aspect_choices = choices;
  m->aspect_choice_count = 3;
  // 9 is past the end of the three choices and goes to the first one.
  m->settings.DisplayAspect = 9;
  launcher_model_cycle_aspect(m.get());
  EXPECT_EQ(m->settings.DisplayAspect, 0);
  launcher_model_cycle_aspect(m.get());
  EXPECT_STREQ(launcher_model_aspect_label(m.get()), "8:7");

  // Frozen while adaptive view is on in fullscreen.
  m->adaptive_view_offered = 1;
  m->settings.adaptive_view = 1;
  m->settings.Fullscreen = 1;
  launcher_model_cycle_aspect(m.get());
  // Still 1, the \"8:7\" chosen above; without the freeze the cycle would have moved to 2.
  EXPECT_EQ(m->settings.DisplayAspect, 1);
}

// View modes with an aspect list, with aspect bits, and with neither.
TEST(LauncherModelSettings, ViewModes) {
  auto list = MakeModel();
  const char* const choices[] = {"4:3", "8:7"};
  list->aspect_choices = choices;
  list->aspect_choice_count = 2;
  list->adaptive_view_offered = 1;
  // Starts from \"4:3\" at index 0. Adaptive acts as one more entry after the last aspect, and
  // leaving it returns to the first.
  const char* list_order[] = {"8:7", "Adaptive", "4:3", "8:7"};
  for (const char* label : list_order) {
    launcher_model_cycle_view_mode(list.get());
    EXPECT_STREQ(launcher_model_view_mode_label(list.get()), label);
  }
  // The loop ended on \"8:7\", index 1. With Adaptive gone, the next step wraps straight to 0.
  list->adaptive_view_offered = 0;
  launcher_model_cycle_view_mode(list.get());
  EXPECT_EQ(list->settings.DisplayAspect, 0);

  auto bits = MakeModel();
  // Bits 1 and 2 offer 16:9 and 21:9; the native aspect needs no bit and closes the cycle.
  bits->aspect_flags = 2 | 4;
  const char* bits_order[] = {"16:9 (Widescreen)", "21:9 (Ultrawide)", "4:3 (Native)"};
  for (const char* label : bits_order) {
    launcher_model_cycle_view_mode(bits.get());
    EXPECT_STREQ(launcher_model_view_mode_label(bits.get()), label);
  }

  // Without aspects the modes are made of the widescreen and adaptive_view settings, each taking
  // part only if offered.
  auto neither = MakeModel();
  neither->widescreen_offered = 1;
  neither->adaptive_view_offered = 1;
  const char* plain_order[] = {"16:9 fixed", "Adaptive", "Native", "16:9 fixed"};
  for (const char* label : plain_order) {
    launcher_model_cycle_view_mode(neither.get());
    EXPECT_STREQ(launcher_model_view_mode_label(neither.get()), label);
  }
  // The loop ended on \"16:9 fixed\", and a leftover adaptive flag would mix two modes.
  EXPECT_EQ(neither->settings.adaptive_view, 0);
  neither->widescreen_offered = 0;
  // Back to Native by hand, as the last step left widescreen on. With widescreen no longer
  // offered, the next step skips it and reaches Adaptive.
  neither->settings.widescreen = 0;
  launcher_model_cycle_view_mode(neither.get());
  EXPECT_STREQ(launcher_model_view_mode_label(neither.get()), "Adaptive");
}

}  // namespace
