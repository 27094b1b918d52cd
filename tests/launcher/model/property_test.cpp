// Random model operations with random arguments on every profile (and none):
// nothing crashes (the sanitizer build checks for undefined behaviour) and
// every stored value stays within its stated range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/launcher/model_fixture.h"

namespace {

// Produces the arguments from one seeded generator, so the seed printed with a failure is enough
// to repeat the run in the same build.
struct Rng {
  std::mt19937 gen;
  explicit Rng(uint32_t seed) : gen(seed) {}
  // Half of the draws come from the edge list, with the integer limits and values at or next to
  // real bounds; the rest lie between -16 and 47. The cast comes before the subtraction, which
  // would otherwise wrap in unsigned arithmetic.
  int Int() {
    static const int kEdges[] = {INT_MIN, INT_MIN + 1, -1000, -2, -1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 17, 23,
                                 24, 31, 32, 50, 100, 101, 1200, 32040, 48000, INT_MAX - 1, INT_MAX};
    if (gen() % 2) return kEdges[gen() % (sizeof kEdges / sizeof kEdges[0])];
    return int(gen() % 64) - 16;
  }
  // Draws nothing but edge cases. NaN matters most, since it compares false with both bounds and
  // slips through a clamp written as two comparisons. 0.005 and 4.5 lie just outside the mouse and
  // gyro ranges, and 0.3 lies inside both.
  float Float() {
    static const float kEdges[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 0.0f, -1.0f,
                                   0.005f, 0.3f, 1.0f, 4.5f, 1e30f};
    return kEdges[gen() % (sizeof kEdges / sizeof kEdges[0])];
  }
  // Two texts may be live in one call.
  std::string texts[2];
  // Alternates between the two buffers. With a single buffer, the second text of a call would
  // overwrite the first while its pointer is still in use.
  int next_text = 0;
  // Returns null, an empty string, a run of up to 799 equal letters to overfill the fixed buffers,
  // or something like a password between blanks. A pointer into a buffer holds until the second
  // draw after it, so callers must not keep it.
  const char* Text() {
    std::string& text_storage = texts[next_text++ % 2];
    switch (gen() % 4) {
      case 0: return nullptr;
      case 1: return "";
      case 2: text_storage.assign(gen() % 800, char('a' + gen() % 26)); break;
      default: text_storage = " \t 1234-5678-" + std::to_string(gen() % 100000) + "\t "; break;
    }
    return text_storage.c_str();
  }
  bool Coin() { return gen() % 2; }
};

using Op = std::function<void(LauncherModel*, Rng&)>;

#define OP0(call) [](LauncherModel* m, Rng&) { call; }
// C++ does not fix the order in which arguments are evaluated, so operations with several draws
// may receive them in another order under another compiler. A seed therefore repeats a run only
// for the same build.
#define OPR(call) [](LauncherModel* m, Rng& r) { call; }

// The table is built once and indexed by a random number. Adding, removing or moving an entry
// changes what each seed does. An entry listed twice, such as launcher_model_map_all_advance, is
// drawn twice as often. Each operation must also accept a null model.
const std::vector<Op>& Ops() {
  static const std::vector<Op> ops = {
      OPR(launcher_model_set_view(m, r.Int())), OPR(launcher_model_open_config(m, r.Int())),
      OP0(launcher_model_request_restore_defaults(m)), OP0(launcher_model_restore_defaults(m)),
      OP0(launcher_model_cancel_restore_defaults(m)),
      // Video, audio and emulation.
      OP0(launcher_model_toggle_filter(m)), OP0(launcher_model_toggle_affine_filter(m)),
      OP0(launcher_model_toggle_frame_blend(m)), OP0(launcher_model_toggle_widescreen(m)),
      OP0(launcher_model_toggle_adaptive_view(m)), OP0(launcher_model_toggle_texture_filter(m)),
      OP0(launcher_model_toggle_geometry_correction(m)), OP0(launcher_model_toggle_perspective_texturing(m)),
      OP0(launcher_model_toggle_scanlines(m)), OP0(launcher_model_toggle_frame_interp(m)),
      OP0(launcher_model_toggle_spu_hq(m)), OP0(launcher_model_toggle_rewind_enabled(m)),
      OP0(launcher_model_toggle_vsync(m)), OP0(launcher_model_toggle_skip_fmv(m)),
      OP0(launcher_model_toggle_turbo_loads(m)), OP0(launcher_model_toggle_fullscreen(m)),
      OP0(launcher_model_toggle_renderer(m)), OP0(launcher_model_cycle_aa(m)), OP0(launcher_model_cycle_aspect(m)),
      OP0(launcher_model_cycle_display_layout(m)), OP0(launcher_model_cycle_fmv_filter(m)),
      OP0(launcher_model_cycle_freq(m)), OP0(launcher_model_cycle_interp_fps(m)),
      OP0(launcher_model_cycle_language(m)), OP0(launcher_model_cycle_rewind_depth(m)),
      OP0(launcher_model_cycle_rewind_interval(m)), OP0(launcher_model_cycle_scaling_filter(m)),
      OP0(launcher_model_cycle_screen_kind(m)), OP0(launcher_model_cycle_supersampling(m)),
      OP0(launcher_model_cycle_window_size(m)), OP0(launcher_model_cycle_deadzone_pct(m)),
      OP0(launcher_model_cycle_fullscreen(m)), OP0(launcher_model_cycle_scale(m)),
      OP0(launcher_model_cycle_view_mode(m)), OP0(launcher_model_cycle_vsync(m)),
      OPR(launcher_model_set_scale(m, r.Int())), OPR(launcher_model_set_fullscreen(m, r.Int())),
      OPR(launcher_model_set_vsync(m, r.Int())), OPR(launcher_model_set_run_ahead(m, r.Int())),
      OPR(launcher_model_set_renderer(m, r.Int())),
      OPR(launcher_model_set_renderer_id(m, r.Coin() ? "opengl" : r.Text())),
      OPR(launcher_model_set_internal_resolution(m, r.Int())),
      OPR(launcher_model_set_scanline_strength_pct(m, r.Int())), OPR(launcher_model_set_shader_path(m, r.Text())),
      OP0(launcher_model_clear_shader_path(m)), OPR(launcher_model_volume_delta(m, r.Int())),
      OPR(launcher_model_ws_cells_delta(m, r.Int())), OP0(launcher_model_apply_renderer_settings(m)),
      OP0(launcher_model_apply_internal_resolution_settings(m)),
      // Media and peripherals.
      OPR(launcher_model_toggle_memcard(m, r.Int())), OPR(launcher_model_set_memcard_path(m, r.Int(), r.Text())),
      OPR(launcher_model_set_tpak_rom(m, r.Int(), r.Text())), OPR(launcher_model_set_tpak_save(m, r.Int(), r.Text())),
      OPR(launcher_model_clear_tpak(m, r.Int())), OPR(launcher_model_toggle_tpak(m, r.Int())),
      OP0(launcher_model_toggle_multitap(m)), OP0(launcher_model_toggle_multitap_analog(m)),
      OP0(launcher_model_toggle_virtual_stylus(m)), OPR(launcher_model_set_audio_device(m, r.Text())),
      OP0(launcher_model_toggle_msu1(m)), OPR(launcher_model_set_msu1_dir(m, r.Text())),
      OPR(launcher_model_set_solar_zip(m, r.Text())), OPR(launcher_model_set_solar_country(m, r.Text())),
      OPR(launcher_model_set_solar_source(m, r.Int())), OPR(launcher_model_set_solar_manual_step(m, r.Int())),
      OPR(launcher_model_set_solar_full_sun(m, r.Int())), OP0(launcher_model_toggle_integer_scale(m)),
      OP0(launcher_model_toggle_hdpack(m)), OPR(launcher_model_set_hdpack_dir(m, r.Text())),
      // Players and capture.
      OPR(launcher_model_set_source(m, r.Int(), r.Int(), r.Int(), r.Text(), r.Text())),
      OPR(launcher_model_cycle_player_src(m, r.Int())), OPR(launcher_model_set_pad_mode(m, r.Int(), r.Int())),
      OPR(launcher_model_set_deadzone(m, r.Int(), r.Int())), OPR(launcher_model_deadzone_delta(m, r.Int(), r.Int())),
      OPR(launcher_model_set_mouse_source(m, r.Int())), OPR(launcher_model_set_mouse_sensitivity(m, r.Float())),
      OP0(launcher_model_toggle_mouse_invert_x(m)), OP0(launcher_model_toggle_mouse_invert_y(m)),
      OPR(launcher_model_set_mouse_bind(m, r.Int(), r.Int())),
      OPR(launcher_model_set_gyro_sensitivity(m, r.Float())), OP0(launcher_model_request_skip_toggle(m)),
      OP0(launcher_model_skip_confirm(m)), OP0(launcher_model_skip_cancel(m)),
      OPR(launcher_model_begin_capture(m, r.Int())), OPR(launcher_model_begin_capture_slot(m, r.Int(), r.Int())),
      OPR(launcher_model_begin_pad_capture(m, r.Int())), OP0(launcher_model_begin_map_all(m)),
      OP0(launcher_model_map_all_advance(m)), OP0(launcher_model_map_all_advance(m)),
      OPR(launcher_model_begin_assist_capture(m, r.Int(), r.Int())),
      OPR(launcher_model_set_captured_key(m, r.Int())), OPR(launcher_model_set_captured_pad(m, r.Int())),
      OP0(launcher_model_cancel_capture(m)), OPR(launcher_model_begin_hk_capture(m, r.Int())),
      OP0(launcher_model_cancel_hk_capture(m)), OPR(launcher_model_begin_camera_capture(m, r.Int())),
      OP0(launcher_model_cancel_camera_capture(m)), OPR(launcher_model_reset_player_bindings(m, r.Int())),
      OP0(launcher_model_reset_assist_bindings(m)),
      // Queries: they must answer for any state.
      OPR(EXPECT_NE(launcher_model_renderer_label_at(m, r.Int()), nullptr)),
      OPR(EXPECT_NE(launcher_model_internal_resolution_label_at(m, r.Int()), nullptr)),
      OPR(launcher_model_assist_pad_button_capture_binding(m, r.Int(), r.Int())),
      OPR(launcher_model_active_button_count(m, r.Int())), OPR(launcher_model_memcard_blocks_used(m, r.Int())),
      OPR(launcher_model_tpak_enabled(m, r.Int())), OPR(launcher_model_netplay_room_max_players(m, r.Int())),
      OPR(EXPECT_NE(launcher_model_player_src_label(m, r.Int()), nullptr)),
      OPR(launcher_model_aspect_offered(m, r.Int())),
  };
  return ops;
}

using Label = const char* (*)(const LauncherModel*);
// Called after each operation. They must return a text even if the selected list entry is null, as
// one layout name and one renderer id below are.
const Label kLabels[] = {
    launcher_model_aa_label,           launcher_model_aspect_label,          launcher_model_audio_device_label,
    launcher_model_display_layout_label, launcher_model_fmv_filter_label,    launcher_model_freq_label,
    launcher_model_fullscreen_label,   launcher_model_interp_fps_label,      launcher_model_language_label,
    launcher_model_rewind_depth_label, launcher_model_rewind_interval_label, launcher_model_scale_label,
    launcher_model_scaling_filter_label, launcher_model_screen_kind_label,   launcher_model_supersampling_label,
    launcher_model_texture_filter_label, launcher_model_view_mode_label,     launcher_model_vsync_label,
    launcher_model_window_size_label,  launcher_model_ws_cells_label,        launcher_model_deadzone_pct_label,
    launcher_model_renderer_label,     launcher_model_renderer_id,           launcher_model_internal_resolution_label,
};

// Taking the array by reference keeps its size N, so the search for the terminator stays inside
// the buffer. A plain pointer would not compile here.
template <size_t N>
bool Terminated(const char (&text)[N]) {
  return memchr(text, 0, N) != nullptr;
}

template <size_t N>
bool OneOf(int v, const int (&list)[N]) {
  for (int x : list)
    if (x == v) return true;
  return false;
}

// Evaluates v more than once, so it must have no side effects. Written as two comparisons that
// must both hold, it also fails for NaN.
#define RANGE(v, lo, hi) EXPECT_TRUE((v) >= (lo) && (v) <= (hi)) << #v " = " << (v)

// States the limits that stored values must keep after any sequence of operations. Limits that
// depend on the model's lists are computed from the same counts the model uses.
void CheckRanges(const LauncherModel& m) {
  const LauncherSettings& s = m.settings;
  RANGE(m.view, 0, 9);
  RANGE(m.config_player, 0, 7);
  RANGE(s.WindowScale, 1, 6);
  RANGE(s.Fullscreen, 0, 2);
  RANGE(s.Volume, 0, 100);
  EXPECT_TRUE(OneOf(s.AudioFreq, {32040, 32000, 44100, 48000})) << s.AudioFreq;
  EXPECT_TRUE(OneOf(s.window_width, {960, 1280, 1600, 1920})) << s.window_width;
  RANGE(s.supersampling, 1, 4);
  EXPECT_TRUE(OneOf(s.antialiasing, {0, 2, 4, 8})) << s.antialiasing;
  RANGE(s.fmv_filter, 1, 4);
  EXPECT_TRUE(OneOf(s.interp_fps, {0, 90, 120, 144, 165, 240})) << s.interp_fps;
  EXPECT_TRUE(OneOf(s.RewindDepth, {50, 100, 150, 200})) << s.RewindDepth;
  EXPECT_TRUE(OneOf(s.RewindInterval, {1, 4, 8, 12, 15, 30})) << s.RewindInterval;
  RANGE(s.VSync, 1, 3);
  RANGE(s.RunAhead, 0, 4);
  RANGE(s.widescreen_cells, 0, 16);
  RANGE(s.scanline_strength_pct, 1, 100);
  // With three aspect choices the index runs from 0 to 2. With no list the limit is 2 as well,
  // whereas layout and language allow just 0 when they have no list.
  RANGE(s.DisplayAspect, 0, m.aspect_choice_count > 0 ? m.aspect_choice_count - 1 : 2);
  RANGE(s.display_layout, 0, m.layout_count > 0 ? m.layout_count - 1 : 0);
  RANGE(s.language, 0, m.language_count > 0 ? m.language_count - 1 : 0);
  RANGE(s.screen_kind, 0, m.profile && m.profile->screen_kind_count ? m.profile->screen_kind_count - 1 : 3);
  // A list counts only from three renderers up: with 4 the index may reach 3, otherwise it is 0 or
  // 1.
  RANGE(s.renderer_index, 0, m.renderer_count > 2 ? m.renderer_count - 1 : 1);
  RANGE(s.solar_manual_step, 0, 8);
  RANGE(s.solar_full_sun, 300, 1200);
  RANGE(s.solar_source, 0, 1);
  RANGE(s.virtual_stylus, -1, 1);
  // The type of both limits matches the setting, so the comparison is made without rounding
  // differences.
  RANGE(s.mouse_sensitivity, 0.01f, 0.5f);
  RANGE(s.gyro_sensitivity, 0.25f, 4.0f);
  // -1 is the starting value of each mouse bind and the lowest one allowed.
  for (int v : s.mouse_binds) EXPECT_GE(v, -1);
  for (int p = 0; p < 8; ++p) {
    RANGE(s.player_source[p], 0, 2);
    RANGE(s.player_deadzone[p], 0, 100);
    RANGE(s.pad_mode[p], 0, 2);
    EXPECT_GE(s.gamepad_slot[p], 0);
    EXPECT_TRUE(Terminated(s.pad_guid[p]));
    EXPECT_TRUE(Terminated(m.pad_name[p]));
  }
  for (int i = 0; i < 4; ++i) {
    RANGE(s.tpak_on[i], -1, 1);
    EXPECT_TRUE(Terminated(s.tpak_rom_path[i]) && Terminated(s.tpak_save_path[i]));
  }
  for (int i = 0; i < 2; ++i) {
    RANGE(s.memcard_inserted[i], 0, 1);
    // A card has 15 usable blocks, so bits 0 to 14 may be set and the largest mask is 32767.
    EXPECT_LT(m.memcard_blocks[i], 1u << 15);
    EXPECT_TRUE(Terminated(s.memcard_paths[i]));
  }
  for (int flag : {s.LinearFiltering, s.sharp_scaling, s.affine_filter, s.FrameBlend, s.widescreen, s.adaptive_view,
                   s.texture_filter, s.geometry_correction, s.perspective_texturing, s.scanlines, s.frame_interp,
                   s.spu_hq, s.RewindEnabled, s.skip_fmv, s.turbo_loads, s.multitap, s.multitap_analog,
                   s.Msu1Enabled, s.integer_scale, s.hdpack_enabled, s.mouse_pointer, s.mouse_invert_x,
                   s.mouse_invert_y, s.SkipLauncher})
    RANGE(flag, 0, 1);
  EXPECT_TRUE(Terminated(s.Shader) && Terminated(s.Renderer) && Terminated(s.Msu1Dir) && Terminated(s.hdpack_dir));
  EXPECT_TRUE(Terminated(s.audio_device) && Terminated(s.solar_zip) && Terminated(s.solar_country));
  EXPECT_TRUE(Terminated(m.password_text));
  // The largest profile has 24 buttons, which makes 23 the last index that can be captured.
  RANGE(m.capture_index, 0, 23);
  RANGE(m.capture_alt, 0, 1);
  RANGE(m.capture_map_all_step, 0, 23);
  // Matches the hotkey name table, whose last entry is 17.
  RANGE(m.hk_capture_index, 0, 17);
  RANGE(m.capture_camera_index, 0, 11);
}

const char* const kAspects[] = {"4:3", "8:7", "1:1"};
// The null name in the middle makes the layout label handle a gap in the list.
const char* const kLayouts[] = {"A", nullptr, "C"};
const char* const kLanguages[] = {"English", "Deutsch"};
// Ids and labels are parallel lists of four with gaps in different places: the third id is null
// and the second label is empty.
const char* const kRendererIds[] = {"sdl", "opengl", nullptr, "vulkan"};
const char* const kRendererLabels[] = {"SDL", "", "Null", "Vulkan"};
const char* const kResolutionLabels[] = {"Native", "2x", "4x"};
const int32_t kResolutionValues[] = {1, 2, 4};
// Drawn anew for each model and returned by Room, so the room size limit also has to cope with
// negative and huge answers.
int32_t g_room = 0;
int32_t Room(void*, RecompLauncherCBool) { return g_room; }
// Marks each block as used, which gives the largest mask a card can report.
int ProbeCard(const char*, LauncherMemcardProbe* out) {
  memset(out->used, 1, sizeof out->used);
  return 1;
}
// Reports success without filling in the info, so the model has to have put it into a valid state
// before the call.
int ProbePak(const char*, const char*, LauncherTpakInfo*) { return 1; }

// A model with random offers and lists and the settings at valid values.
std::unique_ptr<LauncherModel> RandomModel(const SystemProfile* profile, Rng& r) {
  // Built without a profile, which is then set directly. It may stay null, and that case is tested
  // too.
  auto m = MakeModel(nullptr);
  m->profile = profile;
  uint8_t* flags[] = {&m->widescreen_offered, &m->msu1_offered, &m->solar_offered, &m->integer_scale_offered,
                      &m->hdpack_offered, &m->render_pipeline_offered, &m->mouse_offered, &m->motion_offered,
                      &m->scaling_filter_offered, &m->affine_filter_offered, &m->frame_blend_offered,
                      &m->run_ahead_offered, &m->shader_offered, &m->netplay_offered, &m->adaptive_view_offered,
                      &m->virtual_stylus_offered, &m->host_bindings, &m->pad_modes_used, &m->per_player_pad_modes,
                      &m->renderer_offered, &m->internal_resolution_offered, &m->fmv_filter_offered,
                      &m->scanlines_offered, &m->rewind_offered, &m->vsync_offered, &m->defaults_present};
  // Each offer is decided on its own, so combinations that no real console has are covered as
  // well.
  for (uint8_t* f : flags) *f = r.Coin();
  // Half of the models have the usual 2 players; the others have 0 to 9, which goes below one
  // player and above the eight slots.
  m->player_count = r.Coin() ? 2 : int(r.gen() % 10);
  m->tpak_ports = int(r.gen() % 6) - 1;
  m->assist_binding_count = int(r.gen() % 9);
  m->assist_pad_slot = int(r.gen() % 4) - 1;
  m->fixed_pad_mode = int(r.gen() % 3);
  m->aspect_flags = int(r.gen() % 8);
  if (r.Coin()) m->aspect_choices = kAspects, m->aspect_choice_count = 3;
  if (r.Coin()) m->layout_names = kLayouts, m->layout_count = 3;
  if (r.Coin()) m->language_names = kLanguages, m->language_count = 2;
  // Three setups: ids with labels, labels without ids, and no list at all.
  switch (r.gen() % 3) {
    case 0: m->renderer_ids = kRendererIds, m->renderer_labels = kRendererLabels, m->renderer_count = 4; break;
    case 1: m->renderer_labels = kRendererLabels, m->renderer_count = 4; break;
    default: break;
  }
  // Labels, values and count belong together, since one index is used for both lists.
  if (r.Coin()) {
    m->resolution_labels = kResolutionLabels;
    m->resolution_values = kResolutionValues;
    m->resolution_count = 3;
  }
  // Static because the model stores the address and is used after this function has returned.
  static RecompLauncherCNetplayCallbacks table{};
  table.largest_room = Room;
  if (r.Coin()) m->netplay = &table;
  if (r.Coin()) m->memcard_probe = ProbeCard;
  if (r.Coin()) m->tpak_probe = ProbePak;
  g_room = r.Int();

  // Zero is out of range for several of these settings, for example a window scale of 1 to 6. A
  // run may never touch a given setting, so each has to start out valid for the final check to
  // mean anything.
  LauncherSettings& s = m->settings;
  s.WindowScale = 2;
  s.AudioFreq = 32000;
  s.Volume = 50;
  s.window_width = 1280;
  s.supersampling = 1;
  s.fmv_filter = 1;
  s.RewindDepth = 50;
  s.RewindInterval = 15;
  s.VSync = 1;
  s.scanline_strength_pct = 50;
  s.solar_full_sun = 600;
  s.mouse_sensitivity = 0.1f;
  s.gyro_sensitivity = 1.0f;
  for (int& b : s.mouse_binds) b = -1;
  // Copied after the values above are set; copied earlier, restoring defaults would bring back
  // values that are out of range.
  m->defaults = s;
  // 7 is not a listed interval, so the range check fails if restoring ever skips the
  // normalisation.
  m->defaults.RewindInterval = 7;  // normalised on restore
  return m;
}

// Runs 40 rounds of 400 operations on each profile and on none, 16000 operations apiece. The seed
// goes on counting from one profile to the next, so no two rounds share one.
TEST(LauncherModelProperty, RandomOperationsKeepEveryValueInRange) {
  std::vector<const SystemProfile*> profiles = {nullptr};
  for (const SystemProfile& p : kSystemProfiles) profiles.push_back(&p);
  uint32_t seed = 1;
  for (const SystemProfile* profile : profiles) {
    for (int round = 0; round < 40; ++round, ++seed) {
      SCOPED_TRACE(std::string(profile ? profile->id : "(none)") + " seed " + std::to_string(seed));
      Rng r(seed);
      auto m = RandomModel(profile, r);
      for (int i = 0; i < 400; ++i) {
        const Op& op = Ops()[r.gen() % Ops().size()];
        op(m.get(), r);
        // About one time in eight the same operation is repeated without a model, with newly drawn
        // arguments.
        if (r.gen() % 8 == 0) op(nullptr, r);
        // A null label ends the whole test at once, right after the operation that led to it.
        for (Label label : kLabels) ASSERT_NE(label(m.get()), nullptr);
      }
      // Ranges are checked at the end of the round, so a failure names the seed but not the
      // operation. Running CheckRanges inside the loop narrows it down.
      CheckRanges(*m);
      // Stops at the first failing seed, so one broken rule does not fill the log with repeats.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
