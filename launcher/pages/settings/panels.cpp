// The settings page's audio, system, input, solar sensor and hotkey panels,
// and the gamepad binding labels of the controller pages
// (pages/settings/page.h).
#include <SDL3/SDL_gamepad.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/pages/settings/page.h"
#include "launcher/panels/rows.h"
#include "launcher/gui/widgets.h"

namespace {

// These two flags outlive the frame because the window is rebuilt on every draw: each records
// whether its solar text row currently shows the edit field. If the panel switches to Fixed while
// a row is being edited, the flag stays set and the half-typed text is back when Live is chosen
// again.
bool s_zip_editing = false;
bool s_cc_editing = false;
// Edit buffers for the postal code and country rows. They hold at most 15 and 7 bytes of text plus
// the terminator, and are filled from the settings when Edit is pressed, so typing does not touch
// the model until it is stored.
char s_zip_buf[16];
char s_cc_buf[8];
// Static so that the title pointer handed to the BIOS picker stays valid after the drawing
// function has returned.
char named_bios_picker_title[160];

// A missing profile or a profile without an id matches nothing, so callers fall through to their
// generic wording instead of dereferencing null.
bool profile_is(const LauncherModel* m, const char* id) {
  return m->profile && m->profile->id && std::strcmp(m->profile->id, id) == 0;
}

// TextUnformatted takes the string literally, so a "%" in a translated or stored text is not read
// as a format.
void dim_text(const LauncherTheme& theme, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// A wrap position of 0 wraps at the right edge of the window's content, so long status lines
// follow the panel's width. Both pushes must be popped here, or the colour and wrapping would leak
// into later widgets.
void colored_wrapped(const LauncherColor& color, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(color));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// A bordered panel that grows with its content; `rows` only while visible.
template <class F> void panel(const char* name, F&& rows) {
  // Dear ImGui requires EndChild even when BeginChild returns false, so it stays outside the
  // condition. For the same reason a `return` inside `rows` is harmless: it leaves only the
  // lambda, and the child is still closed.
  if (ImGui::BeginChild(name, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) rows();
  ImGui::EndChild();
}

// A text elided on the left to `width`, in `color`.
void elided(const LauncherColor& color, const char* text, float width) {
  char shown[512];
  elide_left(text, width, shown, sizeof shown);
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(color));
  ImGui::TextUnformatted(shown);
  ImGui::PopStyleColor();
}

// The cursor x at which a control `width` wide ends on the content region's
// right edge (never left of the current position).
float right_edge_x(float width) {
  // The result is window-local, which is what SameLine expects as its offset. In
  // `SameLine(right_edge_x(w))` the argument is evaluated first, while the cursor is already at
  // the start of the next line, so the full row width is measured. With x = 8, 400 available and a
  // 78 wide button the result is 330; if only 50 were available the result stays at 8.
  const float x = ImGui::GetCursorPosX();
  return std::max(x, x + ImGui::GetContentRegionAvail().x - width);
}

void msu1_row(LauncherModel* m, const LauncherTheme& theme) {
  // The checkbox edits a local copy; the setting itself changes only through the toggle call, made
  // on the frame of the click.
  bool on = m->settings.Msu1Enabled != 0;
  if (ImGui::Checkbox(T("Enable MSU-1 music"), &on)) launcher_model_toggle_msu1(m);
  if (m->msu1_help && m->msu1_help[0]) {
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.accent));
    ImGui::TextUnformatted("(?)");
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
      ImGui::BeginTooltip();
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 360.0f);
      ImGui::TextUnformatted(m->msu1_help);
      ImGui::PopTextWrapPos();
      ImGui::EndTooltip();
    }
  }
  ImGui::SameLine(0.0f, 14.0f);
  ImGui::AlignTextToFramePadding();
  // The path gets what is left after the 78 wide button and one gap, but at least 50, so a narrow
  // panel never passes a zero or negative width to the eliding.
  elided(theme.text_dim, m->settings.Msu1Dir[0] ? m->settings.Msu1Dir : T("(not set)"),
         std::max(ImGui::GetContentRegionAvail().x - 78.0f - theme.space_s, 50.0f));
  ImGui::SameLine(right_edge_x(78.0f));
  if (ImGui::Button(T("Browse"), ImVec2(78.0f, 30.0f))) {
    // The callback captures the model pointer, not the model, so the model must still exist when
    // it runs. A null path leaves the stored folder as it was.
    ui_pick_folder(m, "Select MSU-1 music folder", [m](const char* path) {
      if (path) launcher_model_set_msu1_dir(m, path);
    });
  }
}

void audio_device_row(LauncherModel* m, const LauncherTheme& theme) {
  settings_row_label(theme, "Output device");
  ImGui::SameLine(0.0f, theme.space_m);
  // EndCombo may only be called when the combo is open, hence the early return. The list below is
  // built only while it is dropped down.
  if (!settings_begin_combo("##audiodev", T(launcher_model_audio_device_label(m)), -FLT_MIN)) return;
  // An empty stored name means the system default, and choosing this entry passes null rather than
  // its translated label.
  if (ImGui::Selectable(T("(system default)"), m->settings.audio_device[0] == '\0'))
    launcher_model_set_audio_device(m, nullptr);
  for (int i = 0; i < m->audio_device_count; ++i) {
    const char* name = m->audio_devices[i];
    if (!name || !name[0]) continue;
    // The index goes into the ID so that two devices reporting the same name remain separate
    // entries. Blank names are skipped before the push, which keeps push and pop balanced.
    ImGui::PushID(i);
    if (ImGui::Selectable(name, std::strcmp(name, m->settings.audio_device) == 0))
      launcher_model_set_audio_device(m, name);
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

}  // namespace

//-----------------------------------------------------------------------------
// Audio panel
//-----------------------------------------------------------------------------

void panel_audio_draw(LauncherModel* m, const LauncherTheme& theme) {
  // The panel sizes itself to its content when an optional row may appear or the page has one
  // column. Otherwise it has only the fixed rows and, with a height of 0 and no auto-resize, fills
  // the remaining height of its column; scrolling is turned off in that case. A new optional row
  // should be considered in this condition too, or it could be cut off without a scrollbar.
  const bool grows = m->spu_hq_offered || m->language_count > 0 || m->audio_device_count > 0 || !g_settings_two_col;
  const ImGuiChildFlags child_flags =
      grows ? ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY : ImGuiChildFlags_Borders;
  const ImGuiWindowFlags window_flags =
      grows ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  if (ImGui::BeginChild("audio", ImVec2(0.0f, 0.0f), child_flags, window_flags)) draw_audio_controls(m, theme);
  ImGui::EndChild();
}

void draw_audio_controls(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  eyebrow_tracked(T("AUDIO"));
  // Off plays without a sound device: the way back in for a player whose
  // start ended at "Failed to open audio device".
  if (settings_check_row(theme, "Sound", "##sound", m->settings.EnableAudio != 0)) launcher_model_toggle_audio(m);
  if (!(m->profile && m->profile->fixed_audio_rate) &&
      settings_cycle_row(theme, "Sample rate", launcher_model_freq_label(m), 150.0f))
    launcher_model_cycle_freq(m);

  settings_row_label(theme, "Volume");
  // The 150 reserved here is the sum of the parts below: 32 for "-", 6 gap, 74 for the value, 6
  // gap, 32 for "+". Changing one width means changing this total.
  settings_right_align(theme, 150.0f);
  // Scopes the IDs of the bare "-" and "+" buttons so they cannot collide with buttons of the same
  // label in this window.
  ImGui::PushID("vol");
  const bool down = ImGui::Button("-", ImVec2(32.0f, 30.0f));
  ImGui::SameLine(0.0f, 6.0f);
  const float slot = ImGui::GetCursorPosX();
  char value[16];
  std::snprintf(value, sizeof value, "%d%s", m->settings.Volume, "%");
  // Centres the value in its 74 wide slot: a text 30 wide starts at slot + 22. The "+" button is
  // then placed from `slot`, not from the end of the text, so it does not shift when the value
  // goes from "95%" to "100%".
  ImGui::SetCursorPosX(slot + (74.0f - ImGui::CalcTextSize(value).x) / 2.0f);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(value);
  ImGui::SameLine(slot + 74.0f + 6.0f);
  const bool up = ImGui::Button("+", ImVec2(32.0f, 30.0f));
  ImGui::PopID();
  // The step is applied after the row is drawn, so the number shown changes on the next frame. The
  // limits of the volume are not checked here.
  if (up) launcher_model_volume_delta(m, 5);
  else if (down) launcher_model_volume_delta(m, -5);

  // Both the count and the array are tested, since the row indexes the array directly.
  if (m->audio_device_count > 0 && m->audio_devices) audio_device_row(m, theme);
  if (m->spu_hq_offered && settings_check_row(theme, "High-quality SPU", "##spuhq", m->settings.spu_hq != 0))
    launcher_model_toggle_spu_hq(m);
  if (m->msu1_offered) msu1_row(m, theme);
  if (m->language_count >= 1) {
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    eyebrow_tracked(T("LOCALIZATION"));
    if (settings_cycle_row(theme, "Language", launcher_model_language_label(m), 150.0f))
      launcher_model_cycle_language(m);
  }
}

//-----------------------------------------------------------------------------
// System panel
//-----------------------------------------------------------------------------

void panel_system_draw(LauncherModel* m, const LauncherTheme& theme) {
  panel("system", [&] { draw_system_controls(m, theme); });
}

namespace {

void named_bios_rows(LauncherModel* m, const LauncherTheme& theme) {
  // An empty path means that no file was chosen by hand; it decides the text shown, its colour and
  // whether the Clear button exists.
  const char* path = m->settings.bios_path;
  settings_row_label(theme, "BIOS");
  ImGui::SameLine(0.0f, theme.space_m);
  const float width = std::max(ImGui::GetContentRegionAvail().x - 120.0f - theme.space_s, 50.0f);
  ImGui::AlignTextToFramePadding();
  if (path[0]) elided(theme.text, path, width);
  else elided(theme.text_dim, m->bios_ok ? T("Found automatically") : T("Not selected"), width);
  ImGui::SameLine(right_edge_x(120.0f));
  if (ImGui::Button(T("Select BIOS..."), ImVec2(120.0f, 34.0f))) {
    // The title has to be built at run time from the BIOS name, so it goes into the file-level
    // buffer rather than a local one.
    std::snprintf(named_bios_picker_title, sizeof named_bios_picker_title, "Select %s", m->bios_name);
    request_bios_picker(m, named_bios_picker_title, false);
  }
  char status[320];
  // A status text supplied by the model wins; otherwise the line is composed from the name, for
  // example "<name> OK" or "<name> required".
  if (m->bios_status_text[0]) std::snprintf(status, sizeof status, "%s", m->bios_status_text);
  else std::snprintf(status, sizeof status, "%s %s", m->bios_name, m->bios_ok ? T("OK") : T("required"));
  // The OK colour needs both `bios_ok` set and `bios_error` clear; either one failing gives the
  // warning colour.
  colored_wrapped(!m->bios_ok || m->bios_error ? theme.warn : theme.ok, status);
  if (path[0]) {
    // Clearing is a request for an empty path, the same value the test above treats as "not
    // chosen".
    if (ImGui::Button(T("Clear"), ImVec2(0.0f, 34.0f))) launcher_model_request_bios_path(m, "");
    if (ImGui::IsItemHovered()) {
      char tip[320];
      std::snprintf(tip, sizeof tip, "Forget this file and look for %s automatically (beside the game, then in bios/).",
                    m->bios_name);
      ImGui::SetTooltip("%s", tip);
    }
  }
}

void pgo_rows(LauncherModel* m, const LauncherTheme& theme) {
  ImGui::Dummy(ImVec2(0.0f, 14.0f));
  colored_wrapped(theme.text_dim,
                  T("Train this PC on the intro FMV, then rebuild with profile-guided optimization. Safe for rollback "
                    "netplay \xE2\x80\x94 each peer may optimize independently."));
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  // The button needs a selected disc with a non-empty path, a size text other than the placeholder
  // "--", and no build job already running. The tooltip below checks the running job first, so
  // that reason is shown even when the disc is missing as well.
  const bool enabled =
      m->rom_selected && m->rom_path[0] && std::strcmp(m->rom_size_text, "--") != 0 && !m->setup_job_running;
  ImGui::BeginDisabled(!enabled);
  if (ImGui::Button(T("Optimize FMV Playback"), ImVec2(0.0f, 34.0f))) launcher_model_request_pgo_optimize(m);
  ImGui::EndDisabled();
  if (enabled)
    settings_tooltip(
        "Instrument \xE2\x86\x92 play intro (~3 min) \xE2\x86\x92 rebuild with PGO. Uses existing generated C (no "
        "setup wizard).",
        true, false);
  else
    settings_tooltip(m->setup_job_running ? "A build job is already running." : "Select a disc image first.", true,
                     true);
}

void generic_bios_rows(LauncherModel* m, const LauncherTheme& theme) {
  const bool gba = profile_is(m, "gba"), psx = profile_is(m, "psx");
  const char* path = m->settings.bios_path;
  settings_row_label(theme, "BIOS");
  ImGui::SameLine(0.0f, theme.space_m);
  const float width = std::max(ImGui::GetContentRegionAvail().x - 96.0f - theme.space_s, 50.0f);
  ImGui::AlignTextToFramePadding();
  // With no file chosen, the GBA profile shows that a BIOS is required, while the other profiles
  // reaching this function show "OpenBIOS".
  if (path[0]) elided(theme.text, path, width);
  else elided(theme.text_dim, gba ? T("Retail GBA BIOS required") : "OpenBIOS", width);
  ImGui::SameLine(right_edge_x(96.0f));
  if (ImGui::Button(T("Browse"), ImVec2(96.0f, 34.0f)))
    request_bios_picker(m, gba ? "Select Game Boy Advance BIOS (gba_bios.bin)" : "Select BIOS file", false);
  // Without a chosen file only the PlayStation profile has more rows. Returning before the Indent
  // below keeps Indent and Unindent paired.
  if (!psx && !path[0]) return;
  // The rows below start under the value column.
  const float indent = ImGui::CalcTextSize(T("BIOS")).x + theme.space_m;
  ImGui::Indent(indent);
  if (psx) {
    // For PlayStation the button stays visible and is greyed out when no file is set, because an
    // empty path already selects OpenBIOS. The other profiles get a Clear button instead, and only
    // when there is something to clear.
    ImGui::BeginDisabled(!path[0]);
    if (ImGui::Button(T("Use OpenBIOS"), ImVec2(0.0f, 34.0f))) launcher_model_request_bios_path(m, "");
    ImGui::EndDisabled();
    settings_tooltip(path[0] ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected.", true,
                     true);
    // The optimisation rows appear only for the PlayStation profile and only when the model has
    // `pgo_job` set. They are drawn inside the indent opened above.
    if (m->pgo_job) pgo_rows(m, theme);
  } else {
    if (ImGui::Button(T("Clear"), ImVec2(0.0f, 34.0f))) launcher_model_request_bios_path(m, "");
    settings_tooltip(gba ? "Remove this selection. A retail GBA BIOS is required before the game can launch."
                         : "Stop using this BIOS and go back to the one included with this build.",
                     true, false);
  }
  ImGui::Unindent(indent);
}

}  // namespace

void draw_system_controls(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  eyebrow_tracked(T("SYSTEM"));
  // The larger padding covers both variants of the BIOS rows. It is popped here in the caller, so
  // an early return inside either of them cannot leave it on the style stack.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14.0f, 8.0f));
  // A model with a named BIOS uses the rows with a status line; one without a name gets the rows
  // worded by profile.
  if (m->bios_name) named_bios_rows(m, theme);
  else generic_bios_rows(m, theme);
  ImGui::PopStyleVar();
}

//-----------------------------------------------------------------------------
// Input panel
//-----------------------------------------------------------------------------

void panel_input_draw(LauncherModel* m, const LauncherTheme& theme) {
  panel("input", [&] {
    eyebrow_tracked(T("INPUT"));
    // Set by the first box drawn, so the gap goes between visible boxes and not above the first,
    // whichever of the three happens to be available.
    bool before = false;
    // Draws one checkbox for a model flag. The widget works on a copy, and the model is changed
    // through `toggle` only when the copy differs from the value passed in. `tip` may be null,
    // which leaves the box without a tooltip.
    auto box = [&](const char* label, bool shown, void (*toggle)(LauncherModel*), const char* tip) {
      if (before) ImGui::Dummy(ImVec2(0.0f, theme.space_s));
      before = true;
      bool v = shown;
      if (ImGui::Checkbox(label, &v) && v != shown) toggle(m);
      if (tip && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 320.0f);
        ImGui::TextUnformatted(T(tip));
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
      }
    };
    if (launcher_model_multitap_available(m))
      box("Multitap", launcher_model_multitap_enabled(m), launcher_model_toggle_multitap,
          "Enable SCPH-1070 multitap for 3+ player seats. Off limits Play Local to two native controller ports. "
          "Netplay lobbies with 3 or more players always use multitap.");
    if (launcher_model_multitap_analog_available(m))
      box("Multitap analog (hack)", launcher_model_multitap_analog_enabled(m), launcher_model_toggle_multitap_analog,
          "Allow DualShock sticks on multitap tap seats (not faithful \xE2\x80\x94 many titles expect digital taps). "
          "Saved to game.toml / settings. Netplay hosts can enforce this for the lobby.");
    if (launcher_model_virtual_stylus_available(m))
      box("Virtual Stylus", launcher_model_virtual_stylus_enabled(m), launcher_model_toggle_virtual_stylus, nullptr);
  });
}

//-----------------------------------------------------------------------------
// Solar sensor panel
//-----------------------------------------------------------------------------

namespace {

// One editable text of the solar panel: the stored value or its stand-in
// with an Edit button, or the field with Save and Cancel.
void solar_text_row(LauncherModel* m, const LauncherTheme& theme, const char* label, const char* stored,
                    const char* empty_text, bool& editing, char* buf, size_t buf_size, const char* field,
                    const char* ids, float min_width, void (*store)(LauncherModel*, const char*)) {
  // The row has two states selected by `editing`. Edit copies the stored text into `buf` and
  // switches to the field; Enter or Save stores `buf` and switches back; Cancel switches back
  // without storing. The caller owns both the flag and the buffer, and they must persist between
  // frames.
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  settings_row_label(theme, label);
  ImGui::SameLine(0.0f, theme.space_m);
  // `ids` is appended to the button labels so that two rows in the same panel have different IDs:
  // "Edit" for the postal code and "Edit##cc" for the country. Dear ImGui does not display the
  // part from "##" on.
  char edit[16], save[16], cancel[16];
  std::snprintf(edit, sizeof edit, "%s%s", T("Edit"), ids);
  std::snprintf(save, sizeof save, "%s%s", T("Save"), ids);
  std::snprintf(cancel, sizeof cancel, "%s%s", T("Cancel"), ids);
  if (!editing) {
    ImGui::AlignTextToFramePadding();
    if (stored[0]) {
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text));
      ImGui::TextUnformatted(stored);
      ImGui::PopStyleColor();
    } else {
      dim_text(theme, T(empty_text));
    }
    ImGui::SameLine(right_edge_x(78.0f));
    if (ImGui::Button(edit, ImVec2(78.0f, 28.0f))) {
      // Refilled on every Edit, so text left over from a cancelled edit does not come back. Stored
      // text longer than the buffer is cut.
      std::snprintf(buf, buf_size, "%s", stored);
      editing = true;
    }
    return;
  }
  // Leaves room for the two 78 wide buttons (156) and the two gaps, with `min_width` as the floor.
  // With 500 available and a gap of 8 the field is 328 wide.
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 156.0f - 2.0f * theme.space_s, min_width));
  // With this flag InputText returns true only when Enter is pressed, not on each keystroke; `buf`
  // still follows the typing, so Save can use it directly.
  const bool entered = ImGui::InputText(field, buf, buf_size, ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::SameLine(0.0f, theme.space_s);
  const bool saved = ImGui::Button(save, ImVec2(78.0f, 28.0f));
  ImGui::SameLine(0.0f, theme.space_s);
  const bool cancelled = ImGui::Button(cancel, ImVec2(78.0f, 28.0f));
  if (entered || saved) {
    // The text is passed on as typed, an empty one included; this row does no checking of its own.
    store(m, buf);
    editing = false;
  } else if (cancelled) {
    editing = false;
  }
}

// `value` is the caller's local copy. `*changed` is overwritten on every call and is true on each
// frame the slider alters the value, so a drag can store several times.
void solar_slider_row(const LauncherTheme& theme, const char* label, const char* id, int* value, int lo, int hi,
                      const char* format, bool* changed) {
  settings_row_label(theme, label);
  settings_right_align(theme, 200.0f);
  ImGui::SetNextItemWidth(200.0f);
  *changed = ImGui::SliderInt(id, value, lo, hi, format);
}

}  // namespace

void panel_solar_draw(LauncherModel* m, const LauncherTheme& theme) {
  panel("solar", [&] {
    eyebrow_tracked(T("SOLAR SENSOR"));
    // Source 0 is live; every other stored value is shown as Fixed. The rows further down follow
    // the value read here, so a click on either button changes them on the next frame.
    const bool live = m->settings.solar_source == 0;
    settings_row_label(theme, "Light source");
    ImGui::SameLine(0.0f, theme.space_m);
    // Reserves two 96 wide buttons and the gap between them, so the pair ends at the right edge.
    ImGui::SetCursorPosX(right_edge_x(192.0f + theme.space_s));
    if (ImGui::Button(live ? "Live \xE2\x9C\x93##live" : "Live##live", ImVec2(96.0f, 28.0f)))
      launcher_model_set_solar_source(m, 0);
    settings_tooltip("Read the current sunlight where you are.", true, false);
    ImGui::SameLine(0.0f, theme.space_s);
    if (ImGui::Button(live ? "Fixed##fixed" : "Fixed \xE2\x9C\x93##fixed", ImVec2(96.0f, 28.0f)))
      launcher_model_set_solar_source(m, 1);
    settings_tooltip("Hold a chosen level. Makes no network request.", true, false);

    bool changed = false;
    if (live) {
      solar_text_row(m, theme, "Postal code", m->settings.solar_zip, "(not set \xE2\x80\x94 sensor stays dark)",
                     s_zip_editing, s_zip_buf, sizeof s_zip_buf, "##solarzip", "", 80.0f, launcher_model_set_solar_zip);
      solar_text_row(m, theme, "Country", m->settings.solar_country, "us", s_cc_editing, s_cc_buf, sizeof s_cc_buf,
                     "##solarcc", "##cc", 60.0f, launcher_model_set_solar_country);
      ImGui::Dummy(ImVec2(0.0f, 4.0f));
      // A stored value of zero or less is shown as 900. That substitute is only a display value:
      // it reaches the settings once the slider is moved, not by drawing the panel.
      int watts = m->settings.solar_full_sun > 0 ? m->settings.solar_full_sun : 900;
      solar_slider_row(theme, "Full sun", "##solarfullsun", &watts, 300, 1200, "%d W/m\xC2\xB2", &changed);
      if (changed) launcher_model_set_solar_full_sun(m, watts);
      settings_tooltip("Irradiance that reads as a full gauge. Lower it in winter or at high latitude.", true, false);
    } else {
      ImGui::Dummy(ImVec2(0.0f, 4.0f));
      // A copy again, so the level goes through the setter and the setting is left alone while the
      // slider is untouched.
      int step = m->settings.solar_manual_step;
      solar_slider_row(theme, "Level", "##solarlevel", &step, 0, 8, "%d / 8", &changed);
      if (changed) launcher_model_set_solar_manual_step(m, step);
    }
  });
}

//-----------------------------------------------------------------------------
// Hotkey panel
//-----------------------------------------------------------------------------

void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme& theme) {
  panel("hotkeys", [&] {
    eyebrow_tracked(T("HOTKEYS"));
    // Bit i of the mask shows hotkey i. Without a profile the default 0x7ff shows hotkeys 0 to 10;
    // the solar option adds 11 to 13 and the in-game launcher adds 16. The loops stop at 18, so a
    // hotkey with a higher index needs both limits raised.
    uint32_t mask = m->profile ? m->profile->hotkey_mask : 0x7ffu;
    if (m->solar_offered) mask |= 0x3800u;
    if (m->in_game_launcher_offered) mask |= 0x10000u;
    // One column per 280 of width, held between 1 and 3: 200 gives 1, 600 gives 2 and 900 gives 3.
    // The lower bound matters because a table needs at least one column.
    const int columns = std::clamp(int(ImGui::GetContentRegionAvail().x / 280.0f), 1, 3);
    // Measures the translated names of the visible hotkeys before drawing, so that the buttons can
    // line up.
    float widest = 0.0f;
    for (int i = 0; i < 18; ++i)
      if (mask & (1u << i)) widest = std::max(widest, ImGui::CalcTextSize(T(launcher_hotkey_name(i))).x);
    // Leaves only the lambda, so the panel is still closed. EndTable must not be called when
    // BeginTable returns false.
    if (!ImGui::BeginTable("hk", columns)) return;
    for (int i = 0; i < 18; ++i) {
      if (!(mask & (1u << i))) continue;
      ImGui::TableNextColumn();
      ImGui::PushID(i);
      const char* name = T(launcher_hotkey_name(i));
      ImGui::AlignTextToFramePadding();
      dim_text(theme, name);
      // The gap shrinks as the name grows, which puts each button at the same distance from its
      // cell's start. With a widest name of 120, a name 50 wide gets a gap of 86 and its button
      // starts at 136.
      ImGui::SameLine(0.0f, widest + 16.0f - ImGui::CalcTextSize(name).x);
      // At most one row matches, as the model holds a single capture index; that index counts only
      // while capture is armed.
      const bool capturing = m->hk_capture_armed && m->hk_capture_index == i;
      bool pressed = false;
      if (capturing) {
        // The accent whether or not the pointer is still over it.
        for (ImGuiCol col : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
          ImGui::PushStyleColor(col, color_vec4(theme.accent));
        pressed = ImGui::Button(T("[ press... ]"), ImVec2(130.0f, 0.0f));
        // Must equal the number of colours pushed in the loop above.
        ImGui::PopStyleColor(3);
      } else {
        const char* label = m->hotkey_labels[i][0] ? m->hotkey_labels[i] : T("(unbound)");
        pressed = ImGui::Button(label, ImVec2(130.0f, 0.0f));
      }
      // Starts the capture for this row; pressing a different row's button during a capture calls
      // this with the new index.
      if (pressed) launcher_model_begin_hk_capture(m, i);
      ImGui::PopID();
    }
    ImGui::EndTable();
    // Static so that the string passed to `settings_notice` keeps its content from one frame to
    // the next.
    static std::string s_warned;
    if (m->bind_warning[0]) settings_notice(theme.warn, m->bind_warning, s_warned);
  });
}

//-----------------------------------------------------------------------------
// Gamepad binding labels
//-----------------------------------------------------------------------------

const char* settings_pad_button_label(int button) {
  const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(button));
  if (!name || !name[0]) return "button";
  static const struct {
    const char* sdl;
    const char* shown;
  } kRenamed[] = {
      {"back", "select"}, {"leftstick", "l3"}, {"rightstick", "r3"}, {"leftshoulder", "l1"}, {"rightshoulder", "r1"}};
  for (const auto& r : kRenamed)
    if (std::strcmp(name, r.sdl) == 0) return r.shown;
  return name;
}

// The label is built in a local buffer that starts as "(unbound)", so codes that match no range
// keep that text. The final snprintf cuts it to the caller's size and always terminates it.
void settings_pad_label(int code, char* out, size_t size) {
  if (!out || size == 0) return;
  char text[96] = "(unbound)";
  if (code >= 1 && code <= 99) {
    std::snprintf(text, sizeof text, "%s", settings_pad_button_label(code - 1));
  } else if (code >= 100 && code <= 999) {
    // Two codes share one axis, and the integer division drops the direction. 102 and 103 both
    // give axis 1, SDL's "lefty", shown as "lefty-" and "lefty+". An axis SDL cannot name becomes
    // "axis" with its sign.
    const char* axis = SDL_GetGamepadStringForAxis(SDL_GamepadAxis((code - 100) / 2));
    std::snprintf(text, sizeof text, "%s%s", axis && axis[0] ? axis : "axis", (code & 1) ? "+" : "-");
  } else if (code >= 1000) {
    // Code 1005 leaves 5, bits 0 and 2, which SDL names "a" and "x", so the label is "a + x". Code
    // 1000 has no bits set; `joined` stays empty and the label remains "(unbound)".
    const unsigned bits = unsigned(code - 1000);
    std::string joined;
    // 31 bits are enough, because `code` is a positive int and its top bit cannot be set.
    for (int i = 0; i < 31; ++i) {
      if (!(bits & (1u << i))) continue;
      if (!joined.empty()) joined += " + ";
      joined += settings_pad_button_label(i);
    }
    if (!joined.empty()) std::snprintf(text, sizeof text, "%s", joined.c_str());
  }
  std::snprintf(out, size, "%s", text);
}
