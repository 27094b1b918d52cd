// The settings view and the video panel (pages/settings/page.h).
#include "launcher/pages/settings/page.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/panels/rows.h"
#include "launcher/gui/widgets.h"

// Draws the launcher's settings page and its video panel with immediate-mode ImGui, so every row
// is rebuilt from the model each frame and a click goes straight back into it. draw_settings picks
// one or two columns, stores that choice in g_settings_two_col and then runs the panels the
// profile lists. panel_video_draw reads the flag to size its box, so draw_settings has to run
// first in a frame. draw_display_controls then picks a full or a compact set of rows, built from
// the shared label, alignment, combo and tooltip helpers.
bool g_settings_two_col = true;

namespace {

// Pairs a stored setting value with the text shown for it. Menus list the entries in table order,
// and the value is what gets stored, so entries can be reordered without changing saved settings.
struct Choice {
  int value;
  const char* label;
};

constexpr Choice kScaleChoices[] = {{1, "1x"}, {2, "2x"}, {3, "3x"}, {4, "4x"}, {5, "5x"}, {6, "6x"}};
constexpr Choice kFullscreenChoices[] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
constexpr Choice kRunAheadChoices[] = {{0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};
// Listed in menu order, not by number. Off is 2, which is why the plain VSync check box tests for
// a value other than 2 instead of for non-zero.
constexpr Choice kVsync[] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}};
constexpr Choice kResolutionFloors[] = {{1, "Native"}, {720, "720p"}, {1080, "1080p"}, {1440, "1440p"}};

// Searches the table from the front and returns null when no entry has the value, so each caller
// has to supply its own fallback before the text reaches ImGui.
template <size_t N> const char* label_of(const Choice (&table)[N], int value) {
  for (const Choice& c : table)
    if (c.value == value) return c.label;
  return nullptr;
}

// Any row beyond window scale, fullscreen and linear filtering.
bool video_panel_grows(const LauncherModel* m) {
  // False leaves the video column at a fixed height of 240 in the two-column layout, and the panel
  // inside it does not scroll, so rows past that height would be cut off. A flag that adds a row
  // belongs in this test.
  return m->window_sizes_offered || launcher_model_renderer_offered(m) || m->internal_resolution_offered ||
         m->antialiasing_offered || m->texture_filter_offered || m->fmv_filter_offered || m->screen_model_offered ||
         m->scanlines_offered || m->frame_interp_offered || m->skip_fmv_offered || m->rewind_offered ||
         m->perspective_offered || (m->aspect_choices && m->aspect_choice_count > 0) || m->aspect_flags != 0 ||
         m->shader_offered || m->scaling_filter_offered || m->affine_filter_offered || m->frame_blend_offered ||
         m->vsync_offered || m->run_ahead_offered || m->layout_count > 0 || m->integer_scale_offered ||
         m->hdpack_offered;
}

// Decides only the height of the audio column: false gives it the fixed 240 when there are two
// columns, true lets it follow its content. A single language is already enough to make it grow.
bool audio_panel_grows(const LauncherModel* m) {
  return m->spu_hq_offered || m->language_count >= 1 || m->audio_device_count > 0;
}

// One true flag is enough to choose full_set over compact_set. Every condition here is also part
// of video_panel_grows, so the long set of rows never lands in the fixed-height panel; keep it
// that way when adding one.
bool full_row_set(const LauncherModel* m) {
  return m->window_sizes_offered || launcher_model_renderer_offered(m) || m->internal_resolution_offered ||
         m->antialiasing_offered || m->texture_filter_offered || m->screen_model_offered || m->scanlines_offered ||
         m->fmv_filter_offered || m->frame_interp_offered || m->skip_fmv_offered || m->rewind_offered ||
         m->perspective_offered;
}

// A child of the settings view's columns: no border, transparent.
bool column_child(const char* name, float width, float height) {
  // The colour is needed only while BeginChild draws the background. Popping it straight
  // afterwards lets children nested inside this one get the theme's normal background.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
  // A height of 0 means the child grows with its content, while a positive height is kept as
  // given. The caller must call EndChild whatever this returns, because ImGui opens the child even
  // when it reports it as not visible.
  const bool open = ImGui::BeginChild(name, ImVec2(width, height),
                                      height > 0.0f ? ImGuiChildFlags_None : ImGuiChildFlags_AutoResizeY);
  ImGui::PopStyleColor();
  return open;
}

}  // namespace

//-----------------------------------------------------------------------------
// Row helpers shared by the settings panels
//-----------------------------------------------------------------------------

void settings_row_label(const LauncherTheme& theme, const char* label) {
  // Lowers the text to the baseline of a framed control, so the label lines up with the button or
  // combo that follows on the same line.
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextUnformatted(T(label));
  ImGui::PopStyleColor();
  // Leaves the cursor right behind the label with no spacing, which is where settings_right_align
  // measures the remaining width from. A row must therefore draw its control next.
  ImGui::SameLine(0.0f, 0.0f);
}

void settings_right_align(const LauncherTheme& theme, float control_width) {
  // With 400 left and a control of 150, the cursor moves 250 and the control ends at the right
  // edge. With only 140 left the difference is -10, so space_m is used instead: the control then
  // runs past the edge rather than over its label.
  const float advance = std::max(ImGui::GetContentRegionAvail().x - control_width, theme.space_m);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + advance);
}

bool settings_check_row(const LauncherTheme& theme, const char* label, const char* id, bool value) {
  settings_row_label(theme, label);
  // An ImGui check box without visible text is a square with the frame height as its side, so that
  // height is the control's width. The id should start with ## to keep it free of text.
  settings_right_align(theme, ImGui::GetFrameHeight());
  // ImGui flips this copy, which is then dropped. The return value is true only in the frame of
  // the click, and the caller changes the stored setting; the new state shows when the row is next
  // drawn.
  bool v = value;
  return ImGui::Checkbox(id, &v);
}

bool settings_cycle_row(const LauncherTheme& theme, const char* label, const char* shown, float width) {
  settings_row_label(theme, label);
  settings_right_align(theme, width);
  // A button's ID is made from its text, so two rows that both read "Off" would clash. Pushing the
  // row's label keeps them apart, as long as labels differ within one ID scope.
  ImGui::PushID(label);
  const bool pressed = ImGui::Button(T(shown), ImVec2(width, 30.0f));
  ImGui::PopID();
  return pressed;
}

bool settings_begin_combo(const char* id, const char* preview, float width) {
  ImGui::SetNextItemWidth(width);
  // Taken before BeginCombo, because an open combo makes its popup the current window and the same
  // string would then hash to a different ID.
  const ImGuiID combo = ImGui::GetID(id);
  // The list starts at its first choice: the launcher's wide window padding
  // would stand above it like an empty row.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(ImGui::GetStyle().WindowPadding.x,
                                                          ImGui::GetStyle().FramePadding.y));
  const bool open = ImGui::BeginCombo(id, preview);
  // The popup has taken over its padding by the time BeginCombo returns, so the style goes back at
  // once and does not reach what is drawn inside the list. The caller calls EndCombo only when
  // this function returns true.
  ImGui::PopStyleVar();
  launcher_item_log_label(combo, id);
  return open;
}

void settings_notice(const LauncherColor& colour, const char* text, std::string& last) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(colour));
  // The text goes through "%s" so that a percent sign in a message is not read as a format.
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
  launcher_item_log_text(text);
  // Scrolls only when the message changes. Doing it every frame would pull the page back each time
  // the user scrolls away. The caller must keep `last` between frames, and has to clear it if the
  // same message should scroll into view again later.
  if (last != text) {
    last = text;
    ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
  }
}

void settings_tooltip(const char* text, bool at_once, bool when_disabled) {
  // Without at_once the style's tooltip flags decide on the delay. The test looks at the last item
  // submitted, so this call has to come directly after the control it explains.
  ImGuiHoveredFlags flags = at_once ? ImGuiHoveredFlags_None : ImGuiHoveredFlags_ForTooltip;
  // ImGui does not report a disabled item as hovered unless a flag allows it. Rows that explain
  // why they are greyed out pass true here.
  if (when_disabled) flags |= ImGuiHoveredFlags_AllowWhenDisabled;
  if (ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", T(text));
}

//-----------------------------------------------------------------------------
// Settings view
//-----------------------------------------------------------------------------

void draw_settings(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  if (m->saves_on_close) {
    ImGui::TextDisabled("%s", T("Changes are saved when you press Play or close the launcher."));
    ImGui::Spacing();
  }
  const float gap = theme.space_m;
  const float avail = ImGui::GetContentRegionAvail().x;
  const float half = (avail - gap) / 2.0f;
  // Uses the translated width of one long label, a 150 wide control and three gaps as the least a
  // column needs. With avail 900 and a gap of 12, half is 444; a label of 200 needs 386, so two
  // columns fit. A label of 270 needs 456 and the page falls back to one.
  const float need = ImGui::CalcTextSize(T("Affine background smoothing")).x + 150.0f + 3.0f * gap;
  const bool two = need <= half;
  g_settings_two_col = two;
  const float w = two ? half : avail;
  // This condition must match the one in panel_video_draw. If only one of them chose to grow, a
  // filling panel would sit in a column sized by its content, or a growing panel in a column of
  // fixed height.
  const float left_h = (!two || video_panel_grows(m)) ? 0.0f : 240.0f;
  const float right_h = (!two || audio_panel_grows(m)) ? 0.0f : 240.0f;

  // The list is an array of panel ids that ends with a null pointer. A missing profile gives a
  // null list, which the loop below also accepts.
  const char* const* list = m->profile ? m->profile->settings_panels : nullptr;
  const LauncherPanel* video = find_composed(list, "video", m);
  const LauncherPanel* audio = find_composed(list, "audio", m);
  const LauncherPanel* hotkeys = find_composed(list, "hotkeys", m);
  const bool psx = m->profile && m->profile->id && std::strcmp(m->profile->id, "psx") == 0;
  const float page_left = ImGui::GetCursorScreenPos().x;
  float bottom_l = ImGui::GetCursorScreenPos().y;

  if (video) {
    if (column_child("set_l", w, left_h)) video->draw(m, theme);
    ImGui::EndChild();
    // EndChild hands the finished child to the parent as an item, so its rectangle is available
    // here. The value is the real bottom edge, also for a column that sized itself.
    bottom_l = ImGui::GetItemRectMax().y;
    if (audio) {
      if (two) ImGui::SameLine(0.0f, gap);
      else ImGui::SetCursorScreenPos(ImVec2(page_left, bottom_l + gap));
    }
  }
  float audio_left = 0.0f, bottom_r = bottom_l;
  if (audio) {
    if (column_child("set_r", w, right_h)) audio->draw(m, theme);
    ImGui::EndChild();
    // In two columns this is the left edge of the right column, in one column that of the page.
    // Stacking the later panels at this x therefore works for both layouts.
    audio_left = ImGui::GetItemRectMin().x;
    bottom_r = ImGui::GetItemRectMax().y;
  }

  bool hotkeys_drawn = false, drew_more = false;
  for (const char* const* id = list; id && *id; ++id) {
    // Video and audio are already drawn above, and an empty id names no panel.
    if (!(*id)[0] || std::strcmp(*id, "video") == 0 || std::strcmp(*id, "audio") == 0) continue;
    const LauncherPanel* panel = nullptr;
    if (std::strcmp(*id, "hotkeys") == 0) {
      // Only the psx profile draws the hotkeys at their place in the list. For the others they are
      // left for the end of the page, below both columns.
      if (!psx) continue;
      panel = hotkeys;
      hotkeys_drawn = panel != nullptr;
    } else {
      panel = find_composed(list, *id, m);
      // Of the remaining panels, only those marked for column 1 are drawn here; the rest are
      // passed over.
      if (panel && panel->column != 1) panel = nullptr;
    }
    if (!panel) continue;
    drew_more = true;
    // Without an audio panel there is no right column to stack under, so the panel is drawn at the
    // current cursor without a child of its own.
    if (!audio) {
      panel->draw(m, theme);
      continue;
    }
    char name[48];
    // Each child needs its own name, since ImGui keeps size and scroll state by it. The buffer
    // leaves 41 characters for the id after the prefix, so ids have to differ within that length.
    std::snprintf(name, sizeof name, "set_r_%s", *id);
    ImGui::SetCursorScreenPos(ImVec2(audio_left, bottom_r + gap));
    if (column_child(name, w, 0.0f)) panel->draw(m, theme);
    ImGui::EndChild();
    bottom_r = ImGui::GetItemRectMax().y;
  }
  const bool hotkeys_last = hotkeys && !hotkeys_drawn;
  if (drew_more && audio) {
    // The stacked panels moved the cursor by hand, so ImGui no longer knows which column is
    // taller. With bottoms at 500 and 620 and a gap of 12, the page goes on at 632. When nothing
    // was stacked, ImGui's own line layout already puts the cursor below both.
    ImGui::SetCursorScreenPos(ImVec2(page_left, std::max(bottom_l, bottom_r) + gap));
    // Moving the cursor does not by itself extend the scrollable content; an item has to follow.
    // The hotkeys panel serves as that item when it comes last.
    if (!hotkeys_last) ImGui::Dummy(ImVec2(0.0f, 0.0f));  // the page ends below the columns
  }
  if (hotkeys_last) hotkeys->draw(m, theme);
}

//-----------------------------------------------------------------------------
// Video panel
//-----------------------------------------------------------------------------

void panel_video_draw(LauncherModel* m, const LauncherTheme& theme) {
  const bool grows = video_panel_grows(m) || !g_settings_two_col;
  const ImGuiChildFlags child_flags =
      grows ? ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY : ImGuiChildFlags_Borders;
  const ImGuiWindowFlags window_flags =
      grows ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  // A size of 0 takes the full width, and the full height of the 240 column unless the panel
  // grows. EndChild follows whether or not BeginChild returned true.
  if (ImGui::BeginChild("disp", ImVec2(0.0f, 0.0f), child_flags, window_flags)) draw_display_controls(m, theme);
  ImGui::EndChild();
}

const char* window_scale_preview(int scale) {
  // A stored scale of 0 or less reads as 1x, just as row_window_scale marks the 1x entry for it.
  // The table answers for 2 to 6.
  if (scale < 2) return "1x";
  const char* label = label_of(kScaleChoices, scale);
  return label ? label : "";
}
// Replaces the null that label_of gives for an unknown mode, since write_back_combo passes the
// result on to T as it is.
const char* fullscreen_preview(int mode) {
  const char* label = label_of(kFullscreenChoices, mode);
  return label ? label : "";
}
const char* run_ahead_preview(int frames) {
  const char* label = label_of(kRunAheadChoices, frames);
  return label ? label : "";
}

namespace {

// A combo over `table` whose chosen (or unchanged) value goes back through
// `set` every frame.
template <size_t N> void write_back_combo(LauncherModel* m, const LauncherTheme& theme, const char* label,
                                          const char* id, const Choice (&table)[N], int current, int selected,
                                          const char* preview, void (*set)(LauncherModel*, int), const char* tooltip) {
  settings_row_label(theme, label);
  settings_right_align(theme, 150.0f);
  // Starts from the stored value, not from the highlighted one. With a stored scale of 0 the list
  // marks 1x, yet 0 is written back until the user picks something. The setter runs every frame,
  // open or closed, so it must cope with being given the same value again.
  int value = current;
  if (settings_begin_combo(id, T(preview), 150.0f)) {
    for (const Choice& c : table)
      if (ImGui::Selectable(T(c.label), c.value == selected)) value = c.value;
    ImGui::EndCombo();
  }
  if (tooltip) settings_tooltip(tooltip, false, false);
  set(m, value);
}

// `toggle` has to flip the stored value itself, because it is told neither the old nor the new
// state.
void check_row(LauncherModel* m, const LauncherTheme& theme, const char* label, const char* id, bool value,
               void (*toggle)(LauncherModel*)) {
  if (settings_check_row(theme, label, id, value)) toggle(m);
}

void linear_filter_row(LauncherModel* m, const LauncherTheme& theme) {
  check_row(m, theme, "Linear filtering", "##filter", m->settings.LinearFiltering != 0, launcher_model_toggle_filter);
}

void frame_blend_row(LauncherModel* m, const LauncherTheme& theme) {
  if (!m->frame_blend_offered) return;
  check_row(m, theme, "Frame blending", "##frame_blend", m->settings.FrameBlend != 0,
            launcher_model_toggle_frame_blend);
  settings_tooltip(
      "Average each frame with the previous one.\nSteadies alternate-frame flicker transparency\n(thrusters, "
      "explosions) as a CRT would; costs a\nlittle motion ghosting.",
      false, false);
}

void affine_row(LauncherModel* m, const LauncherTheme& theme) {
  if (!m->affine_filter_offered) return;
  check_row(m, theme, "Affine background smoothing", "##affine_filter", m->settings.affine_filter != 0,
            launcher_model_toggle_affine_filter);
}

void integer_scale_row(LauncherModel* m, const LauncherTheme& theme) {
  if (!m->integer_scale_offered) return;
  check_row(m, theme, "Integer scaling", "##intscale", m->settings.integer_scale != 0,
            launcher_model_toggle_integer_scale);
}

void layout_row(LauncherModel* m, const LauncherTheme& theme) {
  if (m->layout_count <= 0) return;
  ImGui::PushID("screen_layout");
  if (settings_cycle_row(theme, "Screen layout", launcher_model_display_layout_label(m), 180.0f))
    launcher_model_cycle_display_layout(m);
  ImGui::PopID();
}

// The compact set passes 180 as the width and the full set 150, so the button matches its
// neighbours in either set.
void scaling_filter_row(LauncherModel* m, const LauncherTheme& theme, float width) {
  if (settings_cycle_row(theme, "Scaling filter", launcher_model_scaling_filter_label(m), width))
    launcher_model_cycle_scaling_filter(m);
}

// Returns a pointer into the given string, just past the last slash or backslash, so it lives only
// as long as that string. "C:\packs\hd" gives "hd", and a path without a separator comes back
// whole. The path must not be null.
const char* path_tail(const char* path) {
  const char* tail = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') tail = p + 1;
  return tail;
}

void hdpack_compact_row(LauncherModel* m, const LauncherTheme& theme) {
  bool on = m->settings.hdpack_enabled != 0;
  if (ImGui::Checkbox(T("HD texture pack"), &on)) launcher_model_toggle_hdpack(m);
  ImGui::SameLine(0.0f, 14.0f);
  // Remembers the right edge before the path is drawn, because the cursor moves on with the text
  // and the button still has to end there.
  const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
  char shown[192];
  // Keeps room for the 78 wide button and a small space. With 300 left and a space of 8 the path
  // gets 214, and it never gets less than 50, however narrow the panel is.
  elide_left(m->settings.hdpack_dir[0] ? m->settings.hdpack_dir : T("(not set)"),
             std::max(ImGui::GetContentRegionAvail().x - 78.0f - theme.space_s, 50.0f), shown, sizeof shown);
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextUnformatted(shown);
  ImGui::PopStyleColor();
  // After the text the cursor already stands at the start of the next line, so the second value is
  // the row's left edge. It keeps the button from starting further left than that in a very narrow
  // panel.
  ImGui::SameLine(std::max(right - 78.0f, ImGui::GetCursorPosX()));
  if (ImGui::Button(T("Browse"), ImVec2(78.0f, 30.0f))) {
    // The callback holds the model by pointer, so the model must be alive whenever the picker
    // calls it. A null path leaves the stored folder unchanged.
    ui_pick_folder(m, "Select HD pack folder (contains hires.txt)", [m](const char* path) {
      if (path) launcher_model_set_hdpack_dir(m, path);
    });
  }
}

void hdpack_full_row(LauncherModel* m, const LauncherTheme& theme) {
  bool on = m->settings.hdpack_enabled != 0;
  if (ImGui::Checkbox(T("HD textures"), &on)) launcher_model_toggle_hdpack(m);
  ImGui::SameLine(0.0f, 14.0f);
  // Shows only the last part of the folder's path to save width; hovering the text gives the whole
  // path.
  const char* tail = path_tail(m->settings.hdpack_dir);
  char shown[512];
  elide_left(tail[0] ? tail : T("(none selected)"), ImGui::GetContentRegionAvail().x, shown, sizeof shown);
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextUnformatted(shown);
  ImGui::PopStyleColor();
  // Has to come directly after the text, as the hover test applies to the last item drawn.
  if (m->settings.hdpack_dir[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", m->settings.hdpack_dir);
}

void render_pipeline_rows(LauncherModel* m, const LauncherTheme& theme) {
  LauncherSettings& s = m->settings;
  if (settings_check_row(theme, "Render thread", "##render_thread", s.render_thread != 0))
    s.render_thread = s.render_thread ? 0 : 1;
  settings_tooltip(
      "Draws on a separate thread so the game keeps running while a frame renders.\nTurn off if you see stutter or "
      "glitches. Applies at next launch.",
      false, false);
  // Greys out the two rows that depend on the render thread. Their stored values are not touched,
  // so they show up again as they were once the rows are enabled.
  ImGui::BeginDisabled(!launcher_model_render_pipeline_children_enabled(m));
  if (settings_check_row(theme, "Present thread", "##present_thread", s.present_thread != 0))
    s.present_thread = s.present_thread ? 0 : 1;
  settings_tooltip(
      "Shows finished frames from another thread so waiting for the display never stalls drawing.\nNeeds Render "
      "thread. Applies at next launch.",
      false, true);
  if (settings_check_row(theme, "Smooth motion", "##frame_generation", s.frame_generation != 0))
    s.frame_generation = s.frame_generation ? 0 : 1;
  settings_tooltip(
      "Adds extra in-between frames up to your display's refresh rate, made from the camera.\nAdds up to one frame "
      "of delay. Needs Render thread. Applies at next launch.",
      false, true);
  ImGui::EndDisabled();
}

void vsync_check_row(LauncherModel* m, const LauncherTheme& theme) {
  // Any mode but 2 shows as checked, so a stored adaptive mode of 3 also reads as on. The combo
  // version of this row is the one that tells the three modes apart.
  check_row(m, theme, "VSync", "##vsync", m->settings.VSync != 2, launcher_model_toggle_vsync);
  settings_tooltip(
      "On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately \xE2\x80\x94 lowest display "
      "latency, may tear.\n\nThe runtime still paces frames to the console's own rate either way, so Off does not "
      "run the game fast.",
      false, false);
}

void vsync_combo_row(LauncherModel* m, const LauncherTheme& theme) {
  settings_row_label(theme, "VSync");
  settings_right_align(theme, 150.0f);
  if (settings_begin_combo("##vsync_mode", T(launcher_model_vsync_label(m)), 150.0f)) {
    for (const Choice& c : kVsync)
      if (ImGui::Selectable(T(c.label), c.value == m->settings.VSync)) launcher_model_set_vsync(m, c.value);
    ImGui::EndCombo();
  }
  settings_tooltip(
      "On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately \xE2\x80\x94 lowest display "
      "latency, may tear.\nAdaptive: vsync while the game keeps up, immediate when it drops below the refresh "
      "rate.\n\nThe runtime still paces frames to the console's own rate either way, so Off does not run the game "
      "fast.",
      false, false);
}

void compact_set(LauncherModel* m, const LauncherTheme& theme) {
  row_window_scale(m, theme);
  if (launcher_model_render_pipeline_offered(m)) render_pipeline_rows(m, theme);
  row_fullscreen(m, theme);
  layout_row(m, theme);
  draw_aspect_row(m, theme);
  integer_scale_row(m, theme);
  // The scaling filter takes the place of the linear filter, so only one of the two rows appears.
  if (m->scaling_filter_offered) scaling_filter_row(m, theme, 180.0f);
  else linear_filter_row(m, theme);
  affine_row(m, theme);
  frame_blend_row(m, theme);
  if (m->run_ahead_offered) row_run_ahead(m, theme);
  if (m->vsync_offered) vsync_check_row(m, theme);
  draw_shader_row(m, theme);
  if (m->hdpack_offered) hdpack_compact_row(m, theme);
}

void renderer_row(LauncherModel* m, const LauncherTheme& theme) {
  settings_row_label(theme, "Renderer");
  settings_right_align(theme, 150.0f);
  if (settings_begin_combo("##renderer", T(launcher_model_renderer_label(m)), 150.0f)) {
    const int count = launcher_model_renderer_count(m);
    for (int i = 0; i < count; ++i) {
      const char* label = launcher_model_renderer_label_at(m, i);
      // An entry without a label is skipped, but the others keep their index. The index passed to
      // launcher_model_set_renderer is therefore the model's own and not the position in the
      // visible list.
      if (!label || !label[0]) continue;
      // Keeps the entries apart for ImGui even if two renderers carry the same label.
      ImGui::PushID(i);
      if (ImGui::Selectable(T(label), i == m->settings.renderer_index)) launcher_model_set_renderer(m, i);
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // Must come before the note is drawn, otherwise the hover test would apply to the note and not
  // to the combo.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip)) ImGui::SetTooltip("%s", T(launcher_model_renderer_label(m)));
  const char* note = launcher_model_renderer_note(m);
  if (note && note[0]) {
    ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
    ImGui::TextUnformatted(T(note));
    ImGui::PopStyleColor();
  }
}

void resolution_rows(LauncherModel* m, const LauncherTheme& theme) {
  // The model's list of resolutions goes first. The supersampling row appears only when that list
  // is not offered but the plain flag is set, so the two never show together.
  if (launcher_model_internal_resolution_offered(m)) {
    settings_row_label(theme, "Internal resolution");
    settings_right_align(theme, 150.0f);
    if (settings_begin_combo("##internal_resolution", T(launcher_model_internal_resolution_label(m)), 150.0f)) {
      const int count = launcher_model_internal_resolution_count(m);
      const int selected = launcher_model_internal_resolution_index(m);
      for (int i = 0; i < count; ++i) {
        const char* label = launcher_model_internal_resolution_label_at(m, i);
        if (!label || !label[0]) continue;
        ImGui::PushID(i);
        if (ImGui::Selectable(T(label), i == selected)) launcher_model_set_internal_resolution(m, i);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    settings_tooltip(
        "Renders the game at this height, not an upscale.\nCost grows with the square of the scale.\nMatch display "
        "uses your monitor's full resolution.\nApplies when the game starts.\nNetplay: your view only; other "
        "players are unaffected.",
        false, false);
    const char* note = launcher_model_internal_resolution_note(m);
    if (note && note[0]) {
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
      // A wrap position of 0 breaks the note at the right edge of the window, so a long one does
      // not run out of the panel.
      ImGui::PushTextWrapPos(0.0f);
      ImGui::TextUnformatted(T(note));
      ImGui::PopTextWrapPos();
      ImGui::PopStyleColor();
    }
  } else if (m->internal_resolution_offered) {
    ImGui::PushID("supersampling");
    if (settings_cycle_row(theme, "Supersampling", launcher_model_supersampling_label(m), 150.0f))
      launcher_model_cycle_supersampling(m);
    settings_tooltip(
        "Internal-resolution SSAA.\nOffline: full software/GL supersampling.\nNetplay (OpenGL): present quality via "
        "GPU FBO;\nCPU VRAM authority stays at 1x for snaps/digests.",
        false, false);
    ImGui::PopID();
  }
}

void dynamic_resolution_rows(LauncherModel* m, const LauncherTheme& theme) {
  LauncherSettings& s = m->settings;
  // Hides both rows unless the renderer index is 1 and the internal resolution is something other
  // than 1. Stored values stay as they are while the rows are hidden.
  if (!m->dynamic_resolution_offered || s.renderer_index != 1 || s.internal_resolution == 1) return;
  if (settings_check_row(theme, "Dynamic resolution", "##dynamic_resolution", s.dynamic_resolution != 0))
    s.dynamic_resolution = s.dynamic_resolution ? 0 : 1;
  settings_tooltip("Steps down when the game misses frame budgets, then returns to full resolution when there is room.",
                   false, false);
  if (!s.dynamic_resolution) return;
  settings_row_label(theme, "Lowest resolution");
  settings_right_align(theme, 150.0f);
  // A stored floor outside the table, such as 900, is shown as 720p with no entry marked. It stays
  // stored until the user picks one from the list.
  const char* preview = label_of(kResolutionFloors, s.dynamic_resolution_floor);
  if (settings_begin_combo("##dynamic_resolution_min", preview ? preview : "720p", 150.0f)) {
    for (const Choice& c : kResolutionFloors)
      if (ImGui::Selectable(c.label, c.value == s.dynamic_resolution_floor)) s.dynamic_resolution_floor = c.value;
    ImGui::EndCombo();
  }
}

void fmv_filter_row(LauncherModel* m, const LauncherTheme& theme) {
  ImGui::PushID("fmv_filter");
  // With antialiasing offered but off, a fixed greyed button stands in for the setting. The stored
  // filter choice is kept and comes back when antialiasing is turned on.
  if (m->antialiasing_offered && m->settings.antialiasing == 0) {
    settings_row_label(theme, "FMV filtering");
    settings_right_align(theme, 150.0f);
    ImGui::BeginDisabled();
    ImGui::Button(T("Nearest"), ImVec2(150.0f, 30.0f));
    ImGui::EndDisabled();
    settings_tooltip("Antialiasing is off, so video is presented with hard pixels.", true, true);
  } else if (settings_cycle_row(theme, "FMV filtering", launcher_model_fmv_filter_label(m), 150.0f)) {
    launcher_model_cycle_fmv_filter(m);
  }
  ImGui::PopID();
}

void scanline_rows(LauncherModel* m, const LauncherTheme& theme) {
  settings_row_label(theme, "Scanlines");
  ImGui::SameLine(0.0f, theme.space_m);
  bool on = m->settings.scanlines != 0;
  if (ImGui::Checkbox("##scanlines", &on)) launcher_model_toggle_scanlines(m);
  settings_tooltip(
      "Darkens the gaps between display lines for a CRT look.\nApplied at the console's own scanline pitch; "
      "cleanest when the\nwindow is at least twice the console's line count tall.",
      false, false);
  // Reads the setting again after the check box, so the strength row follows a click within the
  // same frame.
  if (!m->settings.scanlines) return;
  settings_row_label(theme, "Scanline strength");
  ImGui::SameLine(0.0f, theme.space_m);
  ImGui::PushID("scanline_strength");
  ImGui::SetNextItemWidth(150.0f);
  int pct = launcher_model_scanline_strength_pct(m);
  // The slider works in percent from 1 to 100. Zero is left out of the range, since the check box
  // is what turns the effect off.
  if (ImGui::SliderInt("##scanline_strength", &pct, 1, 100, "%d%%")) launcher_model_set_scanline_strength_pct(m, pct);
  ImGui::PopID();
}

void rewind_rows(LauncherModel* m, const LauncherTheme& theme) {
  check_row(m, theme, "Rewind", "##rewind_enabled", m->settings.RewindEnabled != 0,
            launcher_model_toggle_rewind_enabled);
  settings_tooltip(
      "Rewind the last few seconds of play (F8, or Select+R3).\nOff by default: it keeps whole-machine snapshots in "
      "memory,\nwhich costs hundreds of MB and a capture every few frames.\nTurning it off frees that immediately.",
      false, false);
  // Comes after the check box so that the depth and interval rows follow its new state at once.
  // They stay visible while rewind is off, only greyed out.
  ImGui::BeginDisabled(!m->settings.RewindEnabled);
  if (settings_cycle_row(theme, "Rewind buffer", launcher_model_rewind_depth_label(m), 150.0f))
    launcher_model_cycle_rewind_depth(m);
  settings_tooltip(
      "How many local rewind snapshots to keep (50 / 100 / 150 / 200).\nEach one is a few MB of machine "
      "state.\nTakes effect on the next launch.",
      false, false);
  if (settings_cycle_row(theme, "Rewind interval", launcher_model_rewind_interval_label(m), 150.0f))
    launcher_model_cycle_rewind_interval(m);
  settings_tooltip(
      "Frames between rewind snapshots (1 / 4 / 8 / 12 / 15).\nFMV still densifies toward 4 when this is "
      "sparser.\nTakes effect on the next launch.",
      false, false);
  ImGui::EndDisabled();
}

void full_set(LauncherModel* m, const LauncherTheme& theme) {
  // A reference, not a copy, so the tests further down see what the rows above them changed in
  // this frame.
  LauncherSettings& s = m->settings;
  if (m->window_sizes_offered) {
    if (settings_cycle_row(theme, "Window size", launcher_model_window_size_label(m), 150.0f))
      launcher_model_cycle_window_size(m);
  } else {
    row_window_scale(m, theme);
  }
  integer_scale_row(m, theme);
  if (launcher_model_renderer_offered(m)) renderer_row(m, theme);
  resolution_rows(m, theme);
  dynamic_resolution_rows(m, theme);
  row_fullscreen(m, theme);
  layout_row(m, theme);
  draw_aspect_row(m, theme);
  // Only one filter row is drawn: the scaling filter if offered, else texture filtering, else the
  // linear filter check box.
  if (m->scaling_filter_offered) {
    scaling_filter_row(m, theme, 150.0f);
  } else if (m->texture_filter_offered) {
    if (settings_cycle_row(theme, "Texture filtering", launcher_model_texture_filter_label(m), 150.0f))
      launcher_model_toggle_texture_filter(m);
  } else {
    linear_filter_row(m, theme);
  }
  frame_blend_row(m, theme);
  if (m->antialiasing_offered) {
    ImGui::PushID("antialiasing");
    if (settings_cycle_row(theme, "Antialiasing", launcher_model_aa_label(m), 150.0f)) launcher_model_cycle_aa(m);
    ImGui::PopID();
  }
  if (m->fmv_filter_offered) fmv_filter_row(m, theme);
  affine_row(m, theme);
  draw_shader_row(m, theme);
  if (m->perspective_offered) {
    check_row(m, theme, "Perspective textures", "##persptex", s.perspective_texturing != 0,
              launcher_model_toggle_perspective_texturing);
    settings_tooltip(
        "Interpolates textures with perspective, which stops large floors and walls from warping as the camera "
        "moves.\n\nApplied only to polygons the runtime can prove came from the 3D pipeline, so 2D art and menus "
        "are left alone.",
        true, false);
  }
  // The order of the two tests matters: settings_cycle_row draws the row as a side effect, so it
  // must not run when the screen model is not offered.
  if (m->screen_model_offered && settings_cycle_row(theme, "Screen model", launcher_model_screen_kind_label(m), 220.0f))
    launcher_model_cycle_screen_kind(m);
  if (m->scanlines_offered) scanline_rows(m, theme);
  // Not drawn for renderer index 0, whatever is stored. The presentation target below it needs
  // interpolation to be on as well.
  if (m->frame_interp_offered && s.renderer_index != 0) {
    check_row(m, theme, "Frame interpolation", "##fi", s.frame_interp != 0, launcher_model_toggle_frame_interp);
    if (s.frame_interp && settings_cycle_row(theme, "Presentation target", launcher_model_interp_fps_label(m), 150.0f))
      launcher_model_cycle_interp_fps(m);
  }
  if (m->vsync_offered) vsync_combo_row(m, theme);
  if (m->skip_fmv_offered)
    check_row(m, theme, "Skip FMVs", "##skipfmv", s.skip_fmv != 0, launcher_model_toggle_skip_fmv);
  if (m->rewind_offered) rewind_rows(m, theme);
  if (m->run_ahead_offered) row_run_ahead(m, theme);
  if (m->hdpack_offered) hdpack_full_row(m, theme);
}

}  // namespace

void draw_display_controls(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  eyebrow_tracked(T("DISPLAY"));
  if (full_row_set(m)) full_set(m, theme);
  else compact_set(m, theme);
}

void row_window_scale(LauncherModel* m, const LauncherTheme& theme) {
  // Zero or less counts as no chosen scale, and the list then marks 1x. The stored number itself
  // is passed as the current value, so just showing the row does not turn 0 into 1.
  const int stored = m->settings.WindowScale;
  write_back_combo(m, theme, "Window scale", "##window_scale", kScaleChoices, stored, stored > 0 ? stored : 1,
                   window_scale_preview(stored), launcher_model_set_scale, nullptr);
}

void row_fullscreen(LauncherModel* m, const LauncherTheme& theme) {
  const int stored = m->settings.Fullscreen;
  write_back_combo(m, theme, "Fullscreen", "##fullscreen", kFullscreenChoices, stored, stored,
                   fullscreen_preview(stored), launcher_model_set_fullscreen, nullptr);
}

void row_run_ahead(LauncherModel* m, const LauncherTheme& theme) {
  const int stored = m->settings.RunAhead;
  write_back_combo(m, theme, "Run-ahead", "##run_ahead", kRunAheadChoices, stored, stored, run_ahead_preview(stored),
                   launcher_model_set_run_ahead,
                   "Emulate ahead and show a frame from the future, so\nthe game's own input lag is hidden. Each frame "
                   "of depth\ncosts one extra emulated frame -- start at 1.\n\nLocal only: the runtime turns it off "
                   "during netplay,\nwhere a peer's input cannot be predicted.");
}

void draw_aspect_row(LauncherModel* m, const LauncherTheme& theme) {
  // The same condition as in video_panel_grows, so the panel makes room whenever this row is
  // drawn. Either a list of choices or a non-zero set of flags is enough.
  if (!((m->aspect_choices && m->aspect_choice_count > 0) || m->aspect_flags != 0)) return;
  const char* label = m->aspect_label && m->aspect_label[0] ? m->aspect_label : "Aspect ratio";
  const float badge = ImGui::CalcTextSize("EXPERIMENTAL").x;
  settings_row_label(theme, label);
  // The badge is counted as part of the control, so that button and badge together end at the
  // right edge. A badge of 90 makes the width 180 + 8 + 90 = 278.
  settings_right_align(theme, m->aspect_experimental ? 180.0f + 8.0f + badge : 180.0f);
  ImGui::PushID("aspect_ratio");
  if (ImGui::Button(launcher_model_aspect_label(m), ImVec2(180.0f, 30.0f))) launcher_model_cycle_aspect(m);
  if (m->aspect_experimental) {
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.warn));
    ImGui::TextUnformatted("EXPERIMENTAL");
    ImGui::PopStyleColor();
  }
  if (m->aspect_help && m->aspect_help[0] && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip))
    ImGui::SetTooltip("%s", m->aspect_help);
  ImGui::PopID();
}
