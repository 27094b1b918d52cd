// Video, audio and emulation settings of the launcher model
// (model/launcher_model.h): toggles, cycles, clamped setters, labels, and the
// renderer and internal-resolution choices.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Toggles
// [SECTION] Cycles
// [SECTION] Aspect and view modes
// [SECTION] Setters
// [SECTION] Renderer and internal resolution
// [SECTION] Labels and queries
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "launcher/model/launcher_model.h"
#include "launcher/model/util.h"

using namespace launcher_model_detail;

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

namespace {

// Any non-zero value counts as on, so a stored 5 becomes 0 and the field holds 0 or 1 afterwards.
void Flip(int32_t& v) { v = v ? 0 : 1; }

// The entry after `v` in `list`, wrapping; `other` when `v` is not in it.
template <size_t N>
int32_t NextIn(const int32_t (&list)[N], int32_t v, int32_t other) {
  // The modulo wraps the last entry to the first: in kScales, 6 is followed by 1. With duplicate
  // entries the first match decides.
  for (size_t i = 0; i < N; ++i)
    if (list[i] == v) return list[(i + 1) % N];
  return other;
}

template <size_t N>
bool In(const int32_t (&list)[N], int32_t v) {
  for (int32_t x : list)
    if (x == v) return true;
  return false;
}

// v + delta without overflow, clamped.
int AddClamped(int v, int delta, int lo, int hi) {
  // The sum is formed in 64 bits because a large delta could overflow int, which is undefined. 95
  // + 10 within 0..100 gives 100.
  const int64_t sum = int64_t(v) + delta;
  return sum < lo ? lo : sum > hi ? hi : int(sum);
}

// Non-negative remainder.
int PosMod(int v, int n) {
  // The C++ remainder takes the sign of the dividend: -1 % 3 is -1, which becomes 2 here. n must
  // be positive.
  const int r = v % n;
  return r < 0 ? r + n : r;
}

// Cycle step over 0..n-1 where a value above n-1 counts as n-1 and a negative
// one steps to 1 modulo n.
int StepIndex(int v, int n) {
  // The modulo matters for a list of one, where the step must stay at 0. With n = 4, -5 gives 1, 3
  // gives 0, and 9 counts as 3 and also gives 0. A zero n would divide by zero, so callers check
  // their counts first.
  if (v < 0) return 1 % n;
  if (v > n - 1) v = n - 1;
  return (v + 1) % n;
}

// The order of entries in these tables is the order in which the cycle functions step. The
// fallback passed to NextIn is a separate choice at each call, so check it when a table changes.
constexpr int32_t kScales[] = {1, 2, 3, 4, 5, 6};
// Not in ascending order: the cycle runs 32040, 32000, 44100, 48000 and back to 32040.
constexpr int32_t kFreqs[] = {32040, 32000, 44100, 48000};
constexpr int32_t kWindowWidths[] = {960, 1280, 1600, 1920};
constexpr int32_t kAaLevels[] = {0, 2, 4, 8};
constexpr int32_t kFmvFilters[] = {1, 2, 3, 4};
// 0 is a real choice here, shown as "Display refresh" by launcher_model_interp_fps_label.
constexpr int32_t kInterpFpsTable[] = {0, 90, 120, 144, 165, 240};
constexpr int32_t kRewindDepths[] = {50, 100, 150, 200};
constexpr int32_t kRewindIntervals[] = {1, 4, 8, 12, 15, 30};
// Shown by launcher_model_vsync_label as On, Off and Adaptive in this order, so 2 is off, not 0.
constexpr int32_t kVsyncModes[] = {1, 2, 3};

// Indexed by DisplayAspect, so the order must agree with the kinds 0, 1 and 2 in
// AspectKindOffered.
const char* const kAspectBuiltinLabels[3] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};

bool HasAspectList(const LauncherModel* m) { return m->aspect_choices && m->aspect_choice_count > 0; }
// The mask keeps bit 2 for 16:9 and bit 4 for 21:9. 4:3 needs no bit, so zero means there is
// nothing to choose besides it.
int AspectBits(const LauncherModel* m) { return m->aspect_flags & 6; }
// A saved adaptive_view has no effect on the aspect and view functions while the mode is not
// offered.
bool AdaptiveOn(const LauncherModel* m) { return m->adaptive_view_offered && m->settings.adaptive_view; }

bool AspectKindOffered(const LauncherModel* m, int kind) {
  return kind == 0 || (kind == 1 && (m->aspect_flags & 2)) || (kind == 2 && (m->aspect_flags & 4));
}

// The next offered aspect after `index` in 4:3, 16:9, 21:9; -1 past the last.
int NextOfferedAspect(const LauncherModel* m, int index) {
  // A negative index starts at 4:3 itself. With only bit 4 set, index 0 skips 16:9 and gives 2,
  // and index 2 gives -1.
  for (int k = index < 0 ? 0 : index + 1; k <= 2; ++k)
    if (AspectKindOffered(m, k)) return k;
  return -1;
}

// Tests only the pointer, not the count, so code that indexes or divides must check renderer_count
// itself. Where ids exist they take precedence over a list of labels.
bool HasRendererIds(const LauncherModel* m) { return m->renderer_ids != nullptr; }
bool HasRendererLabels(const LauncherModel* m) { return m->renderer_labels && m->renderer_count > 0; }
// Tells whether the lists can be read; ResolutionOffered also asks whether the user may choose
// from them.
bool ResolutionLists(const LauncherModel* m) {
  return m->resolution_labels && m->resolution_values && m->resolution_count > 0;
}
bool ResolutionOffered(const LauncherModel* m) { return m->internal_resolution_offered && ResolutionLists(m); }

const char* NonNull(const char* text) { return text ? text : ""; }

void CopyRendererId(LauncherModel* m, int index) {
  // An index outside the list, such as the -1 from launcher_model_set_shader_path, becomes a null
  // text instead of a read past the array.
  const char* id = HasRendererIds(m) && index >= 0 && index < m->renderer_count ? m->renderer_ids[index] : nullptr;
  CopyText(m->settings.Renderer, id);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Toggles
//-----------------------------------------------------------------------------

void launcher_model_toggle_filter(LauncherModel* m) {
  if (!m) return;
  Flip(m->settings.LinearFiltering);
  // Linear and sharp scaling exclude each other, so switching linear on ends sharp. Switching it
  // off leaves sharp_scaling alone.
  if (m->settings.LinearFiltering && m->scaling_filter_offered) m->settings.sharp_scaling = 0;
}

void launcher_model_toggle_affine_filter(LauncherModel* m) {
  if (m && m->affine_filter_offered) Flip(m->settings.affine_filter);
}
void launcher_model_toggle_frame_blend(LauncherModel* m) {
  if (m && m->frame_blend_offered) Flip(m->settings.FrameBlend);
}
void launcher_model_toggle_widescreen(LauncherModel* m) {
  if (m && m->widescreen_offered) Flip(m->settings.widescreen);
}
void launcher_model_toggle_adaptive_view(LauncherModel* m) {
  if (m && m->adaptive_view_offered) Flip(m->settings.adaptive_view);
}
void launcher_model_toggle_texture_filter(LauncherModel* m) {
  if (m) Flip(m->settings.texture_filter);
}
void launcher_model_toggle_geometry_correction(LauncherModel* m) {
  if (m) Flip(m->settings.geometry_correction);
}
void launcher_model_toggle_perspective_texturing(LauncherModel* m) {
  if (m) Flip(m->settings.perspective_texturing);
}

void launcher_model_toggle_scanlines(LauncherModel* m) {
  if (!m || !m->scanlines_offered) return;
  Flip(m->settings.scanlines);
  // A strength of 0 lies outside the 1 to 100 that the setter accepts, so the first switch-on
  // picks 50. A strength already chosen survives switching off and on.
  if (m->settings.scanlines && m->settings.scanline_strength_pct == 0) m->settings.scanline_strength_pct = 50;
}

void launcher_model_toggle_frame_interp(LauncherModel* m) {
  if (m) Flip(m->settings.frame_interp);
}
void launcher_model_toggle_audio(LauncherModel* m) {
  if (m) Flip(m->settings.EnableAudio);
}
void launcher_model_toggle_spu_hq(LauncherModel* m) {
  if (m) Flip(m->settings.spu_hq);
}
void launcher_model_toggle_rewind_enabled(LauncherModel* m) {
  if (m && m->rewind_offered) Flip(m->settings.RewindEnabled);
}
void launcher_model_toggle_vsync(LauncherModel* m) {
  // Swaps 2 (off) and 1 (on). Adaptive, 3, counts as on and goes to 2; the next toggle gives plain
  // on, not adaptive.
  if (m && m->vsync_offered) m->settings.VSync = m->settings.VSync == 2 ? 1 : 2;
}
void launcher_model_toggle_skip_fmv(LauncherModel* m) {
  if (m) Flip(m->settings.skip_fmv);
}
void launcher_model_toggle_turbo_loads(LauncherModel* m) {
  if (m) Flip(m->settings.turbo_loads);
}
void launcher_model_toggle_fullscreen(LauncherModel* m) {
  // Both fullscreen modes go back to 0, and leaving 0 gives 1, borderless. Exclusive is reached
  // through the cycle or the setter.
  if (m) m->settings.Fullscreen = m->settings.Fullscreen == 0 ? 1 : 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Cycles
//-----------------------------------------------------------------------------

void launcher_model_cycle_scale(LauncherModel* m) {
  if (m) m->settings.WindowScale = NextIn(kScales, m->settings.WindowScale, 1);
}

void launcher_model_cycle_scaling_filter(LauncherModel* m) {
  if (!m || !m->scaling_filter_offered) return;
  LauncherSettings& s = m->settings;
  // Two flags hold three states. Sharp is tested first, as in launcher_model_scaling_filter_label,
  // so if both flags were set the step starts from the state shown and clears both.
  if (s.sharp_scaling) {  // sharp fractional -> nearest
    s.sharp_scaling = 0;
    s.LinearFiltering = 0;
  } else if (s.LinearFiltering) {  // linear -> sharp fractional
    s.LinearFiltering = 0;
    s.sharp_scaling = 1;
  } else {  // nearest -> linear
    s.LinearFiltering = 1;
  }
}

void launcher_model_cycle_freq(LauncherModel* m) {
  // An unlisted rate goes to 32000, the same entry that follows 32040.
  if (m) m->settings.AudioFreq = NextIn(kFreqs, m->settings.AudioFreq, 32000);
}
void launcher_model_cycle_window_size(LauncherModel* m) {
  // Without a positive width the label shows 960, and the fallback 1280 is the step after it.
  if (m) m->settings.window_width = NextIn(kWindowWidths, m->settings.window_width, 1280);
}

void launcher_model_cycle_supersampling(LauncherModel* m) {
  if (!m) return;
  int32_t& v = m->settings.supersampling;
  // Steps 1, 2, 3, 4 and back to 1. Zero and negative values are shown as 1x, so they go to 2 like
  // 1 does; values above 4 are shown as 4x and go to 1.
  v = v <= 0 ? 2 : v >= 4 ? 1 : v + 1;
}

void launcher_model_cycle_aa(LauncherModel* m) {
  if (m) m->settings.antialiasing = NextIn(kAaLevels, m->settings.antialiasing, 0);
}
void launcher_model_cycle_fmv_filter(LauncherModel* m) {
  // An unlisted filter is labelled Bicubic, the last entry, so the fallback 1 is the step the user
  // expects from that label.
  if (m && m->fmv_filter_offered) m->settings.fmv_filter = NextIn(kFmvFilters, m->settings.fmv_filter, 1);
}

void launcher_model_cycle_screen_kind(LauncherModel* m) {
  if (!m) return;
  // The profile's own names replace the four built-in ones. launcher_model_screen_kind_label makes
  // the same choice, and the two must agree or the cycle could stop at kinds without a name of
  // their own.
  const bool own = m->profile && m->profile->screen_kinds && m->profile->screen_kind_count > 0;
  m->settings.screen_kind = StepIndex(m->settings.screen_kind, own ? m->profile->screen_kind_count : 4);
}

void launcher_model_cycle_interp_fps(LauncherModel* m) {
  if (m) m->settings.interp_fps = NextIn(kInterpFpsTable, m->settings.interp_fps, 90);
}
void launcher_model_cycle_rewind_depth(LauncherModel* m) {
  // An unlisted depth is labelled "50", so it continues at 100, the entry after 50. The interval
  // below pairs the label "15" with 30 in the same way.
  if (m && m->rewind_offered) m->settings.RewindDepth = NextIn(kRewindDepths, m->settings.RewindDepth, 100);
}
void launcher_model_cycle_rewind_interval(LauncherModel* m) {
  if (m && m->rewind_offered)
    m->settings.RewindInterval = NextIn(kRewindIntervals, m->settings.RewindInterval, 30);
}
void launcher_model_cycle_vsync(LauncherModel* m) {
  if (m && m->vsync_offered) m->settings.VSync = NextIn(kVsyncModes, m->settings.VSync, 2);
}

void launcher_model_cycle_fullscreen(LauncherModel* m) {
  if (!m) return;
  int32_t& v = m->settings.Fullscreen;
  // Runs 0, 1, 2 and back to 0. A negative value counts as 0 and goes to 1; anything above 2
  // counts as 2 and goes to 0.
  v = v < 0 ? 1 : v >= 2 ? 0 : v + 1;
}

void launcher_model_cycle_display_layout(LauncherModel* m) {
  if (!m || !m->layout_names || m->layout_count <= 0) return;
  m->settings.display_layout = StepIndex(m->settings.display_layout, m->layout_count);
}

void launcher_model_cycle_language(LauncherModel* m) {
  if (!m || !m->language_names || m->language_count <= 0) return;
  // The inner PosMod brings the stored value into range before 1 is added, so the addition cannot
  // overflow. With three languages, -1 becomes 2, then 3, then 0.
  m->settings.language = PosMod(PosMod(m->settings.language, m->language_count) + 1, m->language_count);
}

void launcher_model_cycle_deadzone_pct(LauncherModel* m) {
  if (!m) return;
  int v = Clamp(m->settings.player_deadzone[0], 0, 50);
  // Rounds down to a multiple of 5 before stepping, so 12 gives 15 and not 17. From 50 the step
  // gives 55, which wraps to 0.
  v = v - v % 5 + 5;
  if (v > 50) v = 0;
  // Both players share one value here; the label reads only the first.
  m->settings.player_deadzone[0] = v;
  m->settings.player_deadzone[1] = v;
}

//-----------------------------------------------------------------------------
// [SECTION] Aspect and view modes
//-----------------------------------------------------------------------------

void launcher_model_cycle_aspect(LauncherModel* m) {
  if (!m) return;
  LauncherSettings& s = m->settings;
  // While the adaptive view is active in either fullscreen mode, the stored aspect stays as it is.
  if (AdaptiveOn(m) && s.Fullscreen != 0) return;
  if (HasAspectList(m)) {
    s.DisplayAspect = StepIndex(s.DisplayAspect, m->aspect_choice_count);
  } else if (AspectBits(m)) {
    const int next = NextOfferedAspect(m, s.DisplayAspect);
    // Past the last offered aspect the cycle returns to 4:3. With neither a list nor flag bits the
    // setting is left unchanged.
    s.DisplayAspect = next < 0 ? 0 : next;
  }
}

void launcher_model_cycle_view_mode(LauncherModel* m) {
  if (!m) return;
  LauncherSettings& s = m->settings;
  // One control walks through the aspects and then the adaptive view. With 16:9 and adaptive
  // offered, the order is 4:3, 16:9, Adaptive, 4:3.
  if (HasAspectList(m) || AspectBits(m)) {
    // Adaptive is the last stop, so leaving it restarts at the first aspect, whatever
    // DisplayAspect held meanwhile.
    if (AdaptiveOn(m)) {
      s.adaptive_view = 0;
      s.DisplayAspect = 0;
      return;
    }
    int next;
    if (HasAspectList(m)) {
      // Clamping first makes a stale index count as the last entry: with three choices, 9 becomes
      // 2, then 3, which is past the end and turns into -1. That is the same end mark
      // NextOfferedAspect uses.
      next = Clamp(s.DisplayAspect, 0, m->aspect_choice_count - 1) + 1;
      if (next >= m->aspect_choice_count) next = -1;
    } else {
      next = NextOfferedAspect(m, s.DisplayAspect);
    }
    if (next >= 0) {
      s.DisplayAspect = next;
    } else if (m->adaptive_view_offered) {
      s.adaptive_view = 1;
    } else {
      // With no adaptive view to go to, the cycle wraps straight to the first aspect.
      s.DisplayAspect = 0;
    }
    return;
  }
  // Without aspect choices the order is Native, 16:9 fixed, Adaptive, Native, and modes not
  // offered are skipped.
  if (AdaptiveOn(m)) {
    s.adaptive_view = 0;
    s.widescreen = 0;
  } else if (!s.widescreen) {
    if (m->widescreen_offered) {
      s.widescreen = 1;
    } else if (m->adaptive_view_offered) {
      s.adaptive_view = 1;
    }
  } else {
    // Fixed widescreen is cleared in any case, so a saved flag can be left even when widescreen is
    // no longer offered.
    s.widescreen = 0;
    if (m->adaptive_view_offered) s.adaptive_view = 1;
  }
}

const char* launcher_model_view_mode_label(const LauncherModel* m) {
  if (!m) return "Native";
  // Tests in the same order as launcher_model_cycle_view_mode, so the text names the state from
  // which the next step starts. Adaptive hides the stored aspect.
  if (AdaptiveOn(m)) return "Adaptive";
  if (HasAspectList(m)) {
    return NonNull(m->aspect_choices[Clamp(m->settings.DisplayAspect, 0, m->aspect_choice_count - 1)]);
  }
  if (AspectBits(m)) return kAspectBuiltinLabels[Clamp(m->settings.DisplayAspect, 0, 2)];
  return m->settings.widescreen ? "16:9 fixed" : "Native";
}

// Answers from the flag bits alone; kinds other than 0, 1 and 2 give false.
bool launcher_model_aspect_offered(const LauncherModel* m, int kind) { return m && AspectKindOffered(m, kind); }

const char* launcher_model_aspect_label(const LauncherModel* m) {
  if (!m) return "";
  if (HasAspectList(m)) {
    return NonNull(m->aspect_choices[Clamp(m->settings.DisplayAspect, 0, m->aspect_choice_count - 1)]);
  }
  return kAspectBuiltinLabels[Clamp(m->settings.DisplayAspect, 0, 2)];
}

//-----------------------------------------------------------------------------
// [SECTION] Setters
//-----------------------------------------------------------------------------

void launcher_model_set_scale(LauncherModel* m, int scale) {
  // The range equals the entries of kScales, so the cycle finds whatever is set here.
  if (m) m->settings.WindowScale = Clamp(scale, 1, 6);
}
void launcher_model_set_run_ahead(LauncherModel* m, int frames) {
  if (m && m->run_ahead_offered) m->settings.RunAhead = Clamp(frames, 0, 4);
}
void launcher_model_volume_delta(LauncherModel* m, int delta) {
  if (m) m->settings.Volume = AddClamped(m->settings.Volume, delta, 0, 100);
}

void launcher_model_ws_cells_delta(LauncherModel* m, int delta) {
  if (!m || !m->profile || !m->profile->widescreen_cells) return;
  // 0 stands for the default of 8, so a delta of 1 gives 9 and -1 gives 7. Starting from the raw 0
  // would make the value jump to 1. The result is at least 1, so the default mark is gone after
  // the first change.
  const int cells = m->settings.widescreen_cells == 0 ? 8 : m->settings.widescreen_cells;
  m->settings.widescreen_cells = AddClamped(cells, delta, 1, 16);
}

void launcher_model_set_vsync(LauncherModel* m, int value) {
  // Values outside 1 to 3 are ignored rather than clamped, since the nearest number would be a
  // different mode and not a closer amount.
  if (m && m->vsync_offered && value >= 1 && value <= 3) m->settings.VSync = value;
}
void launcher_model_set_fullscreen(LauncherModel* m, int mode) {
  if (m) m->settings.Fullscreen = Clamp(mode, 0, 2);
}
void launcher_model_set_scanline_strength_pct(LauncherModel* m, int pct) {
  if (m && m->scanlines_offered) m->settings.scanline_strength_pct = Clamp(pct, 1, 100);
}

void launcher_model_set_internal_resolution(LauncherModel* m, int index) {
  if (!m || !ResolutionOffered(m) || index < 0 || index >= m->resolution_count) return;
  // The list's value is stored, not its position. With values 1, 2 and 4, index 2 stores 4.
  m->settings.internal_resolution = m->resolution_values[index];
}

void launcher_model_set_shader_path(LauncherModel* m, const char* path) {
  if (!m || !m->shader_offered) return;
  CopyText(m->settings.Shader, path);
  // An empty path ends here, so the output method and renderer change only when a shader is really
  // set.
  if (!m->settings.Shader[0]) return;
  m->settings.OutputMethod = 2;
  // Index 1 is OpenGL in the built-in pair. The id is updated along with the index, because
  // launcher_model_apply_renderer_settings trusts the id text over the index.
  m->settings.renderer_index = 1;
  CopyRendererId(m, HasRendererIds(m) && m->renderer_count > 1 ? 1 : -1);
}

void launcher_model_clear_shader_path(LauncherModel* m) {
  // Removes only the path; the output method and renderer chosen with the shader stay.
  if (m && m->shader_offered) m->settings.Shader[0] = '\0';
}

//-----------------------------------------------------------------------------
// [SECTION] Renderer and internal resolution
//-----------------------------------------------------------------------------

void launcher_model_apply_renderer_settings(LauncherModel* m) {
  // Brings saved renderer settings into line with the choices offered now. The rule depends on
  // whether ids, labels only, or neither exist.
  if (!m || !m->renderer_offered) return;
  LauncherSettings& s = m->settings;
  if (HasRendererIds(m)) {
    // The id decides when it is still known, so a saved choice survives a reordered list even
    // though its old index now points elsewhere.
    if (s.Renderer[0]) {
      for (int i = 0; i < m->renderer_count; ++i) {
        if (m->renderer_ids[i] && strcmp(m->renderer_ids[i], s.Renderer) == 0) {
          s.renderer_index = i;
          return;
        }
      }
    }
    // An empty or unknown id falls back to the first renderer, and index and id are set together
    // so they keep naming the same one.
    s.renderer_index = 0;
    CopyRendererId(m, 0);
  } else if (HasRendererLabels(m)) {
    // Without ids only the index can be checked. One out of range goes to the first label
    // containing "OpenGL", or to 0 if there is none.
    if (s.renderer_index >= 0 && s.renderer_index < m->renderer_count) return;
    s.renderer_index = 0;
    for (int i = 0; i < m->renderer_count; ++i) {
      if (m->renderer_labels[i] && strstr(m->renderer_labels[i], "OpenGL")) {
        s.renderer_index = i;
        break;
      }
    }
  } else {
    s.renderer_index = s.renderer_index != 0 ? 1 : 0;
  }
}

void launcher_model_set_renderer(LauncherModel* m, int index) {
  if (!m || !m->renderer_offered) return;
  LauncherSettings& s = m->settings;
  if (HasRendererIds(m)) {
    // With a count of 0 the upper bound must stay 0, not -1; CopyRendererId then finds no id for
    // that index.
    s.renderer_index = Clamp(index, 0, m->renderer_count > 0 ? m->renderer_count - 1 : 0);
    CopyRendererId(m, s.renderer_index);
    return;
  }
  s.renderer_index = Clamp(index, 0, HasRendererLabels(m) ? m->renderer_count - 1 : 1);
  // There are no ids in this mode, so a text left from an earlier list must not remain.
  s.Renderer[0] = '\0';
}

void launcher_model_set_renderer_id(LauncherModel* m, const char* id) {
  // Unlike the apply function, an id that is not in the list leaves the current renderer
  // unchanged.
  if (!m || !m->renderer_offered || !HasRendererIds(m) || !id || !id[0]) return;
  for (int i = 0; i < m->renderer_count; ++i) {
    if (m->renderer_ids[i] && strcmp(m->renderer_ids[i], id) == 0) {
      m->settings.renderer_index = i;
      CopyRendererId(m, i);
      return;
    }
  }
}

void launcher_model_toggle_renderer(LauncherModel* m) {
  if (!m) return;
  LauncherSettings& s = m->settings;
  if (HasRendererIds(m)) {
    // An id array may come with a count of 0, and PosMod would then divide by zero. The label
    // branch needs no such test because HasRendererLabels requires a positive count.
    if (m->renderer_count <= 0) return;
    s.renderer_index = PosMod(PosMod(s.renderer_index, m->renderer_count) + 1, m->renderer_count);
    CopyRendererId(m, s.renderer_index);
  } else if (HasRendererLabels(m)) {
    s.renderer_index = PosMod(PosMod(s.renderer_index, m->renderer_count) + 1, m->renderer_count);
  } else {
    s.renderer_index = s.renderer_index == 0 ? 1 : 0;
  }
}

void launcher_model_apply_internal_resolution_settings(LauncherModel* m) {
  if (!m || !ResolutionOffered(m)) return;
  // A stored value no longer in the list is replaced by the first one: with values 1, 2 and 4, a
  // stored 3 becomes 1.
  if (launcher_model_internal_resolution_index(m) < 0) m->settings.internal_resolution = m->resolution_values[0];
}

int launcher_model_renderer_count(const LauncherModel* m) {
  if (!m) return 0;
  if (HasRendererIds(m)) return m->renderer_count > 0 ? m->renderer_count : 0;
  if (HasRendererLabels(m)) return m->renderer_count;
  // The two built-in renderers, matching the names launcher_model_renderer_label_at gives when
  // there is no list.
  return 2;
}

bool launcher_model_renderer_offered(const LauncherModel* m) {
  // An id array without entries leaves nothing to choose, so the control is not offered.
  return m && m->renderer_offered && (!HasRendererIds(m) || m->renderer_count > 0);
}

const char* launcher_model_renderer_id(const LauncherModel* m) { return m ? m->settings.Renderer : ""; }
const char* launcher_model_renderer_note(const LauncherModel* m) { return m ? m->renderer_note : nullptr; }

const char* launcher_model_renderer_label_at(const LauncherModel* m, int index) {
  if (!m) return "";
  if (HasRendererIds(m)) {
    if (index < 0 || index >= m->renderer_count) return "";
    // A missing or empty label falls back to the id. Both arrays are read with the same index, so
    // a label array must have renderer_count entries, though single ones may be null.
    if (m->renderer_labels && m->renderer_labels[index] && m->renderer_labels[index][0])
      return m->renderer_labels[index];
    return NonNull(m->renderer_ids[index]);
  }
  if (HasRendererLabels(m)) {
    return index >= 0 && index < m->renderer_count ? NonNull(m->renderer_labels[index]) : "";
  }
  // The profile's names count only when both are present, so a built-in name is not mixed with one
  // from the profile. Any index other than 0 means the second.
  if (m->profile && m->profile->renderer_labels[0] && m->profile->renderer_labels[1])
    return m->profile->renderer_labels[index == 0 ? 0 : 1];
  return index == 0 ? "Software" : "OpenGL";
}

const char* launcher_model_renderer_label(const LauncherModel* m) {
  if (!m) return "";
  int index = m->settings.renderer_index;
  // A label list may meet a stale index, which is clamped so that a name still shows. With ids an
  // index out of range gives an empty text instead.
  if (!HasRendererIds(m) && HasRendererLabels(m)) index = Clamp(index, 0, m->renderer_count - 1);
  return launcher_model_renderer_label_at(m, index);
}

bool launcher_model_render_pipeline_offered(const LauncherModel* m) {
  // Tied to renderer index 1, so switching to another renderer withdraws the option while its
  // saved setting is kept.
  return m && m->render_pipeline_offered && m->settings.renderer_index == 1;
}
bool launcher_model_render_pipeline_children_enabled(const LauncherModel* m) {
  return launcher_model_render_pipeline_offered(m) && m->settings.render_pipeline;
}

bool launcher_model_internal_resolution_offered(const LauncherModel* m) { return m && ResolutionOffered(m); }
int launcher_model_internal_resolution_count(const LauncherModel* m) {
  return m && ResolutionOffered(m) ? m->resolution_count : 0;
}
const char* launcher_model_internal_resolution_label_at(const LauncherModel* m, int index) {
  if (!m || !ResolutionOffered(m) || index < 0 || index >= m->resolution_count) return "";
  return NonNull(m->resolution_labels[index]);
}
int launcher_model_internal_resolution_index(const LauncherModel* m) {
  // Needs only the lists, so the stored value can be looked up even when the choice is not
  // offered. -1 means no list or no match; with duplicate values the first position wins.
  if (!m || !ResolutionLists(m)) return -1;
  for (int i = 0; i < m->resolution_count; ++i)
    if (m->resolution_values[i] == m->settings.internal_resolution) return i;
  return -1;
}
const char* launcher_model_internal_resolution_label(const LauncherModel* m) {
  if (!m || !ResolutionLists(m)) return "";
  const int i = launcher_model_internal_resolution_index(m);
  return i < 0 ? "" : NonNull(m->resolution_labels[i]);
}
const char* launcher_model_internal_resolution_note(const LauncherModel* m) {
  // Gives null, not an empty text, when there is no choice to annotate, so callers must test for
  // it.
  return m && ResolutionOffered(m) ? m->resolution_note : nullptr;
}

//-----------------------------------------------------------------------------
// [SECTION] Labels and queries
//-----------------------------------------------------------------------------

const char* launcher_model_scale_label(const LauncherModel* m) {
  // The returned text lives in a static buffer that the next call of this function overwrites, so
  // copy it if it must last. The other labels with a buffer work alike, each with its own, and
  // none may be called from two threads at once.
  static char buffer[32];
  if (!m) return "";
  snprintf(buffer, sizeof buffer, "%dx", m->settings.WindowScale > 0 ? m->settings.WindowScale : 1);
  return buffer;
}

const char* launcher_model_scaling_filter_label(const LauncherModel* m) {
  if (!m) return "Nearest";
  if (m->settings.sharp_scaling) return "Sharp fractional";
  return m->settings.LinearFiltering ? "Linear" : "Nearest";
}

const char* launcher_model_display_layout_label(const LauncherModel* m) {
  if (!m || !m->layout_names || m->layout_count <= 0) return "Default";
  const char* name = m->layout_names[Clamp(m->settings.display_layout, 0, m->layout_count - 1)];
  // A null entry in the list gives the same text as having no list.
  return name ? name : "Default";
}

const char* launcher_model_ws_cells_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m) return "";
  // Shows 0 as 8, the same default from which launcher_model_ws_cells_delta starts.
  const int cells = m->settings.widescreen_cells == 0 ? 8 : Clamp(m->settings.widescreen_cells, 1, 16);
  snprintf(buffer, sizeof buffer, "%d cells", cells);
  return buffer;
}

const char* launcher_model_freq_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m) return "";
  snprintf(buffer, sizeof buffer, "%d Hz", m->settings.AudioFreq);
  return buffer;
}

const char* launcher_model_window_size_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m) return "";
  // 64-bit arithmetic keeps the multiplication by 9 from overflowing for large stored widths.
  const int64_t width = m->settings.window_width > 0 ? m->settings.window_width : 960;
  const int aspect = m->settings.DisplayAspect;
  // Division drops the fraction. A width of 1280 gives 960 for 4:3, 720 for 16:9 and 548 for the
  // widest shape.
  const int64_t height = aspect <= 0 ? width * 3 / 4 : aspect == 1 ? width * 9 / 16 : width * 9 / 21;
  // The escaped bytes are the UTF-8 multiplication sign. The casts match the arguments to %lld,
  // since int64_t is not long long on every platform.
  snprintf(buffer, sizeof buffer, "%lld \xC3\x97 %lld", static_cast<long long>(width),
           static_cast<long long>(height));
  return buffer;
}

const char* launcher_model_supersampling_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m) return "";
  const int v = m->settings.supersampling;
  if (v <= 1) return "1x";
  snprintf(buffer, sizeof buffer, "%dx", v > 4 ? 4 : v);
  return buffer;
}

const char* launcher_model_aa_label(const LauncherModel* m) {
  if (!m) return "";
  switch (m->settings.antialiasing) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    // A level outside the table still reads as enabled, and the next cycle step takes it to 0,
    // "Off".
    default: return "On";
  }
}

const char* launcher_model_texture_filter_label(const LauncherModel* m) {
  if (!m) return "";
  return m->settings.texture_filter ? "Bilinear" : "Nearest";
}

const char* launcher_model_fmv_filter_label(const LauncherModel* m) {
  if (!m) return "Bicubic";
  switch (m->settings.fmv_filter) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    default: return "Bicubic";
  }
}

bool launcher_model_geometry_correction_inert(const LauncherModel* m) {
  if (!m || !m->settings.geometry_correction) return false;
  // The correction counts as inert at native scale. An offered resolution list decides by its
  // value 1; otherwise supersampling below 2 decides, which includes 0 and negative values.
  if (m->internal_resolution_offered && ResolutionLists(m)) return m->settings.internal_resolution == 1;
  return m->settings.supersampling < 2;
}

const char* launcher_model_screen_kind_label(const LauncherModel* m) {
  if (!m) return "";
  const bool own = m->profile && m->profile->screen_kinds && m->profile->screen_kind_count > 0;
  const char* const* names = own ? m->profile->screen_kinds : kScreenKindNames;
  // The built-in count must match both kScreenKindNames and the 4 in
  // launcher_model_cycle_screen_kind.
  const int count = own ? m->profile->screen_kind_count : 4;
  return NonNull(names[Clamp(m->settings.screen_kind, 0, count - 1)]);
}

int launcher_model_scanline_strength_pct(const LauncherModel* m) {
  if (!m) return 50;
  const int v = m->settings.scanline_strength_pct;
  // A value out of range is replaced by the default rather than clamped, so both 0 and 150 give
  // 50.
  return v >= 1 && v <= 100 ? v : 50;
}

const char* launcher_model_interp_fps_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m) return "";
  if (m->settings.interp_fps == 0) return "Display refresh";
  snprintf(buffer, sizeof buffer, "%d fps", m->settings.interp_fps);
  return buffer;
}

const char* launcher_model_rewind_depth_label(const LauncherModel* m) {
  static char buffer[32];
  // Only listed depths are shown; a stored 75 reads "50", and the cycle continues from there at
  // 100.
  if (!m || !In(kRewindDepths, m->settings.RewindDepth)) return "50";
  snprintf(buffer, sizeof buffer, "%d", m->settings.RewindDepth);
  return buffer;
}

const char* launcher_model_rewind_interval_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m || !In(kRewindIntervals, m->settings.RewindInterval)) return "15";
  snprintf(buffer, sizeof buffer, "%d", m->settings.RewindInterval);
  return buffer;
}

const char* launcher_model_vsync_label(const LauncherModel* m) {
  if (!m) return "On";
  // Every value other than 2 and 3 reads "On", so an unset 0 does too, and the cycle then goes to
  // 2 as it does from 1.
  return m->settings.VSync == 2 ? "Off" : m->settings.VSync == 3 ? "Adaptive" : "On";
}

const char* launcher_model_fullscreen_label(const LauncherModel* m) {
  static const char* const kNames[3] = {"Off", "Borderless", "Exclusive"};
  if (!m) return "";
  // A negative value reads "Off" and one above 2 "Exclusive", which matches how the cycle treats
  // them.
  return kNames[Clamp(m->settings.Fullscreen, 0, 2)];
}

const char* launcher_model_language_label(const LauncherModel* m) {
  if (!m || !m->language_names || m->language_count <= 0) return "";
  return NonNull(m->language_names[Clamp(m->settings.language, 0, m->language_count - 1)]);
}

const char* launcher_model_deadzone_pct_label(const LauncherModel* m) {
  static char buffer[32];
  if (!m) return "";
  // Clamped like the cycle but not rounded: a stored 12 shows as 12%, and the next step gives 15%.
  snprintf(buffer, sizeof buffer, "%d%%", Clamp(m->settings.player_deadzone[0], 0, 50));
  return buffer;
}
