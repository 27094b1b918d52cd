// The controller page: sections by profile, host flags and player, each a
// bordered child of automatic height; the binding tables with capture and
// auto map; the gyro meter.
#include "launcher/pages/settings/controller_config.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/gui/images.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/platform/launcher_input.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/player_cards.h"
#include "launcher/pages/settings/page.h"
#include "launcher/panels/rows.h"
#include "launcher/gui/widgets.h"
#include "launcher/model/system_profile.h"
#include "mods/recomp_launcher_mods.h"

namespace {

// Draws the controller page for one player, chosen by config_player, as a stack of sections that
// appear by profile, player, input source and model flags. Clicking a binding button only starts a
// capture in the model; on the following frames the tables compare the capture fields with their
// own button to show which one is armed. PSX profiles get their own pad or keyboard table, and the
// others share generic_table, which also steps through auto map. Players count from 0 here and in
// the launcher_model calls, but launcher_binds functions that take a player count from 1, hence
// the many `p + 1`.
constexpr const char* kMouseRows[3] = {"Left click", "Right click", "Middle click"};
// The index is the camera action number, shared with kPadDefaults, camera_labels and
// capture_camera_index, so a new order here has to be matched in all of them.
constexpr const char* kActionLabels[12] = {"Look up",         "Look down",       "Look left",  "Look right",
                                           "Roll left",       "Roll right",      "Zoom in",    "Zoom out",
                                           "Sprites smaller", "Sprites larger",  "Reset view", "Toggle Voxel 3D"};
// Display text only, one entry for each action; "-" marks an action without a gamepad default.
constexpr const char* kPadDefaults[12] = {"Right stick up", "Right stick down", "Right stick left", "Right stick right",
                                          "-", "-", "-", "-", "-", "-", "-", "-"};
constexpr const char* kListening = "Listening... (Esc cancels, Backspace unbinds)";
// Added to ImGui::GetTime, which counts seconds: a save at 10.0 shows its notice until 12.5.
constexpr double kSavedNoticeSeconds = 2.5;

// Each profile has its own text and open flag, shared by all players. The size must stay 64, since
// open_rename and rename_popup receive a bare pointer and use that number themselves.
char s_snes_rename_buf[64];
bool s_snes_rename_open = false;
char s_n64_rename_buf[64];
bool s_n64_rename_open = false;
char s_rename_buf[64];
bool s_rename_open = false;
double s_n64_saved_until = 0.0;

// Auto map position: -1 when idle, otherwise the index of the next step to arm. It equals the
// button count while the last capture is still pending.
int s_automap_i = -1;
// The player who started auto map. On another player's page the walk neither advances nor shows,
// and it goes on when the page returns to this player.
int s_automap_player = -1;
double s_profile_saved_until = 0.0;
double s_kb_profile_saved_until = 0.0;

// A model without a profile, or a profile without an id, matches nothing, so such pages take the
// generic path.
bool profile_is(const LauncherModel* m, const char* id) {
  return m->profile && m->profile->id && std::strcmp(m->profile->id, id) == 0;
}

// The per-player arrays are indexed with the result, so every config_player value is forced into 0
// to 7.
int clamp_player(int p) { return p < 0 ? 0 : p > 7 ? 7 : p; }

bool on_gamepad(const LauncherModel* m, int p) { return m->settings.player_source[p] == 2; }
// Needs both the gamepad source and a stored GUID. It reads settings only and doesn't look at the
// list of attached pads.
bool pad_connected(const LauncherModel* m, int p) { return on_gamepad(m, p) && m->settings.pad_guid[p][0] != '\0'; }

// Null, empty and the literal "(unbound)" all count as no binding, so callers can treat them
// alike.
bool unbound(const char* label) { return !label || !label[0] || std::strcmp(label, "(unbound)") == 0; }

void colored_text(const LauncherColor& c, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

void dim_label(const LauncherTheme& theme, const char* text) {
  // Lowers the text to the baseline of the framed control that follows on the same line.
  ImGui::AlignTextToFramePadding();
  colored_text(theme.text_dim, text);
  ImGui::SameLine(0.0f, theme.space_m);
}

// Moves the cursor so that a `w`-wide button ends at the content region's
// right edge, when that is right of the current position.
void right_align(float w) {
  // With the cursor at 100, 400 units available and a 130-wide button, the button starts at 370.
  // When there is too little room the cursor stays put, so the button never moves back over what
  // was drawn before it.
  const float x = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - w;
  if (x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(x);
}

// The SDL name of a key code, or "(unbound)".
const char* key_name(int code) {
  // Scancode 0 is SDL's "unknown" and negative codes aren't keys, so both read as unbound, as do
  // codes without a name.
  if (code < 1) return "(unbound)";
  const char* name = SDL_GetScancodeName(SDL_Scancode(code));
  return name && name[0] ? name : "(unbound)";
}

template <class F>
void section(const char* name, F&& body) {
  // ImGui requires EndChild even when BeginChild returns false, unlike EndCombo, EndTable and
  // EndPopup, so only the body depends on the result.
  if (ImGui::BeginChild(name, ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) body();
  ImGui::EndChild();
}

// A button shown on the accent colour while its capture is armed.
bool capture_button(const LauncherTheme& theme, bool armed, const char* label, ImVec2 size) {
  // The push and the pop both test the `armed` argument, which the click can't change, so the
  // style stack stays balanced even though callers start a capture right after.
  if (armed) ImGui::PushStyleColor(ImGuiCol_Button, color_vec4(theme.accent));
  const bool clicked = ImGui::Button(label, size);
  if (armed) ImGui::PopStyleColor();
  return clicked;
}

// A capture for an assist shortcut uses the same capture_index, so it must be ruled out before
// that index is compared with a button number.
bool capture_for_buttons(const LauncherModel* m) { return m->capture_active && !m->capture_assist; }

// The rename popup of one profile: open while `*open` is set.
void rename_popup(const char* title, const char* prompt, const char* field, char* buf, bool* open,
                  void (*rename)(LauncherModel*, int, const char*), LauncherModel* m, int p) {
  if (!*open) return;
  // The flag, not the click, opens the popup. OpenPopup therefore runs under the same ID stack as
  // BeginPopupModal, which ImGui needs to match the two, and it isn't repeated while the popup is
  // up.
  if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // Passing `open` gives the window a close button that clears the flag, so closing it that way
  // isn't undone by the check above on the next frame. EndPopup must not be called on this return.
  if (!ImGui::BeginPopupModal(title, open, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextUnformatted(prompt);
  ImGui::SetNextItemWidth(320.0f);
  // Returns true only on Enter, not on each edit; the typed text is in `buf` all the same.
  const bool enter = ImGui::InputText(field, buf, 64, ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::Spacing();
  bool done = false;
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) done = true;
  ImGui::SameLine();
  const bool empty = buf[0] == '\0';
  ImGui::BeginDisabled(empty);
  const bool ok = ImGui::Button(T("OK"), ImVec2(120.0f, 0.0f));
  ImGui::EndDisabled();
  // Enter doesn't go through the disabled OK button, so the empty name has to be refused here as
  // well. The popup then stays open.
  if ((ok || enter) && !empty) {
    rename(m, p + 1, buf);
    done = true;
  }
  // Both steps are needed: clearing the flag stops the popup from being reopened next frame, and
  // CloseCurrentPopup ends it in ImGui.
  if (done) {
    *open = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void open_rename(const LauncherModel* m, int p, char* buf, bool* open) {
  // Starts the edit from the current name, cut to 63 characters plus the terminator.
  std::snprintf(buf, 64, "%s", m->pad_name[p]);
  *open = true;
}

// Save, rename and delete of the player's saved pad profile.
void profile_row(LauncherModel* m, const LauncherTheme& theme, int p) {
  // Taken once before the buttons, so BeginDisabled and the tooltips use one answer for the whole
  // row.
  const bool connected = pad_connected(m, p);
  const char* save_tip = "Store this controller's mapping, name and deadzone so it comes back next time it is selected";
  if (profile_is(m, "snes")) {
    ImGui::SameLine(0.0f, theme.space_m);
    ImGui::BeginDisabled(!connected);
    if (ImGui::Button("Save Profile")) launcher_binds_save_snes_gamepad(m, p + 1);
    if (connected) settings_tooltip(save_tip, false, false);
    ImGui::SameLine();
    // Only fills the buffer and sets the flag; source_section draws the popup afterwards, outside
    // the disabled block.
    if (ImGui::Button("Rename")) open_rename(m, p, s_snes_rename_buf, &s_snes_rename_open);
    ImGui::SameLine();
    right_align(130.0f);
    if (ImGui::Button("Delete Profile", ImVec2(130.0f, 0.0f))) launcher_binds_delete_snes_gamepad(m, p + 1);
    if (connected) settings_tooltip("Forget this controller's saved profile. The mapping in use is not changed.", false, false);
    ImGui::EndDisabled();
  } else if (profile_is(m, "n64")) {
    ImGui::SameLine(0.0f, theme.space_m);
    ImGui::BeginDisabled(!connected);
    if (ImGui::Button(T("Save Profile"))) {
      launcher_binds_save_n64_gamepad(m, p + 1);
      // The notice shows from this frame on, as the comparison at the end of the branch comes
      // after this assignment.
      s_n64_saved_until = ImGui::GetTime() + kSavedNoticeSeconds;
    }
    if (connected) settings_tooltip(save_tip, false, false);
    ImGui::SameLine();
    if (ImGui::Button(T("Rename Gamepad"))) open_rename(m, p, s_n64_rename_buf, &s_n64_rename_open);
    ImGui::SameLine();
    right_align(130.0f);
    if (ImGui::Button(T("Delete Gamepad"), ImVec2(130.0f, 0.0f))) launcher_binds_delete_n64_gamepad(m, p + 1);
    if (connected) settings_tooltip("Forget this controller's saved mapping, name and deadzone.", false, false);
    ImGui::EndDisabled();
    if (ImGui::GetTime() < s_n64_saved_until) colored_text(theme.accent_alt, T("Input Profile Saved!"));
  } else if (profile_is(m, "psx")) {
    // This profile has no save button in the row, because its binding tables carry their own.
    ImGui::SameLine(0.0f, theme.space_m);
    ImGui::BeginDisabled(!connected);
    if (ImGui::Button(T("Rename Gamepad"))) open_rename(m, p, s_rename_buf, &s_rename_open);
    ImGui::EndDisabled();
    ImGui::SameLine();
    right_align(130.0f);
    ImGui::BeginDisabled(!connected);
    if (ImGui::Button(T("Delete Gamepad"), ImVec2(130.0f, 0.0f))) launcher_binds_delete_psx_gamepad(m, p + 1);
    ImGui::EndDisabled();
  }
}

void source_section(LauncherModel* m, const LauncherTheme& theme, int p) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.accent_alt));
  ImGui::Text("%s %d", T("CONTROLLER - PLAYER"), p + 1);
  ImGui::PopStyleColor();
  ImGui::Spacing();
  dim_label(theme, T("Input source"));
  if (settings_begin_combo("##csrc", T(launcher_model_player_src_label(m, p)), 200.0f)) {
    draw_source_selectables(m, p);
    ImGui::EndCombo();
  }
  // Has to come before the popups: a Rename click sets the flag here and the popup opens in the
  // same frame.
  profile_row(m, theme, p);
  if (profile_is(m, "snes"))
    rename_popup("Rename Controller", "Display name for this controller:", "##snes_rename_pad", s_snes_rename_buf,
                 &s_snes_rename_open, launcher_binds_rename_snes_gamepad, m, p);
  else if (profile_is(m, "n64"))
    rename_popup(T("Rename Gamepad"), T("Display name for this gamepad:"), "##n64_rename_pad", s_n64_rename_buf,
                 &s_n64_rename_open, launcher_binds_rename_n64_gamepad, m, p);
  else if (profile_is(m, "psx"))
    rename_popup(T("Rename Gamepad"), T("Display name for this gamepad:"), "##rename_pad", s_rename_buf,
                 &s_rename_open, launcher_binds_rename_psx_gamepad, m, p);

  dim_label(theme, T("Deadzone"));
  int dz = m->settings.player_deadzone[p];
  ImGui::SetNextItemWidth(240.0f);
  // The upper limit grows when the stored value is above 50, because AlwaysClamp would otherwise
  // cut it: 30 gives a range of 0 to 50, while 70 gives 0 to 100. Once the value is back at 50 or
  // below, the next frame uses the short range again.
  if (ImGui::SliderInt("##dz", &dz, 0, dz > 50 ? 100 : 50, "%d%%",
                       ImGuiSliderFlags_AlwaysClamp))
    launcher_model_set_deadzone(m, p, dz);
}

void mouse_section(LauncherModel* m, const LauncherTheme& theme) {
  eyebrow_tracked(T("MOUSE"));
  dim_label(theme, T("Sensitivity"));
  float sens = m->settings.mouse_sensitivity;
  ImGui::SetNextItemWidth(200.0f);
  if (ImGui::SliderFloat("##msens", &sens, 0.01f, 0.5f, "%.2f")) launcher_model_set_mouse_sensitivity(m, sens);
  // Local copies for the checkboxes. On a click the model flips its own value, and the copies are
  // read afresh next frame.
  bool inv_x = m->settings.mouse_invert_x != 0, inv_y = m->settings.mouse_invert_y != 0;
  if (ImGui::Checkbox(T("Invert X"), &inv_x)) launcher_model_toggle_mouse_invert_x(m);
  ImGui::SameLine();
  if (ImGui::Checkbox(T("Invert Y"), &inv_y)) launcher_model_toggle_mouse_invert_y(m);
  const SystemProfile* prof = m->profile;
  // Zero without a profile, which makes every preview "None" and skips the button loop, so `prof`
  // is not dereferenced when null.
  const int count = prof ? prof->button_count : 0;
  for (int row = 0; row < 3; ++row) {
    ImGui::PushID(row);
    dim_label(theme, T(kMouseRows[row]));
    const int bind = m->settings.mouse_binds[row];
    // A stored number past the end of the current profile's buttons also shows as "None"; the
    // setting itself isn't changed by that.
    const char* preview = bind < 0 || bind >= count ? T("None") : prof->buttons[bind].name;
    if (settings_begin_combo("##mbtn", preview, 200.0f)) {
      if (ImGui::Selectable(T("None"), bind < 0)) launcher_model_set_mouse_bind(m, row, -1);
      for (int b = 0; b < count; ++b) {
        // Selectable takes its ID from the label, so the index keeps two buttons with the same
        // name apart.
        ImGui::PushID(b);
        if (ImGui::Selectable(prof->buttons[b].name, bind == b)) launcher_model_set_mouse_bind(m, row, b);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    ImGui::PopID();
  }
}

// The pad of player 1 in the front end's list, or null.
const LauncherGamepadInfo* player1_pad(const LauncherModel* m) {
  // Player 1 must have the gamepad source; a pad that is merely plugged in doesn't count.
  if (!on_gamepad(m, 0) || g_pad_count <= 0) return nullptr;
  const char* guid = m->settings.pad_guid[0];
  const int instance = m->pad_instance[0];
  for (int i = 0; i < g_pad_count && i < 8; ++i) {
    const LauncherGamepadInfo& pad = g_pads[i];
    // Empty GUIDs must not match each other, so both sides have to be set. The instance number is
    // the second way to match, and there 0 means none.
    const bool same_guid = guid[0] && pad.guid[0] && std::strcmp(guid, pad.guid) == 0;
    // The first entry that matches either way wins, so with two pads of the same GUID the earlier
    // one is returned even if the instance number fits the later one.
    if (same_guid || (instance != 0 && pad.instance_id == uint32_t(instance))) return &pad;
  }
  return nullptr;
}

void gyro_meter(const LauncherModel* m, const LauncherTheme& theme) {
  const LauncherGamepadInfo* pad = player1_pad(m);
  const bool gyro = pad && pad->gyro_valid;
  // Without a gyro the rate is 0, so the needle rests in the middle, drawn in the warning colour.
  const float sensor = gyro ? pad->gyro : 0.0f;
  const float output = gyro_meter_output(sensor, m->settings.gyro_sensitivity);
  // Brings the output into -1 to 1, as gyro_meter_output limits it to 1536 either way.
  const float fraction = output / 1536.0f;
  ImGui::TextUnformatted(!pad ? T("No gyro controller detected")
                              : gyro ? pad->name : T("Selected controller has no gyro sensor"));

  const float w = std::min(ImGui::GetContentRegionAvail().x, 360.0f), h = 26.0f;
  const ImVec2 a = ImGui::GetCursorScreenPos(), b(a.x + w, a.y + h);
  // Reserves the space of the meter in the layout, since draw list calls don't move the cursor.
  // ImGui rejects a zero-sized invisible button, hence the minimum width of 1.
  ImGui::InvisibleButton("##gyro_meter", ImVec2(std::max(w, 1.0f), h));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(a, b, color_u32(theme.control), theme.radius_s);
  dl->AddRect(a, b, color_u32(theme.border), theme.radius_s);
  const float cx = a.x + w / 2.0f;
  for (int k = -2; k <= 2; ++k) {
    // Five marks, a fifth of the width apart. The outer ones lie 0.4 of the width from the middle,
    // which is 80% of full deflection.
    const float x = cx + float(k) * w * 0.2f;
    dl->AddLine(ImVec2(x, a.y + 7.0f), ImVec2(x, b.y - 7.0f), color_u32(k == 0 ? theme.text_dim : theme.border),
                k == 0 ? 2.0f : 1.0f);
  }
  // Full deflection reaches the edge: with w = 360 and an output of -256 the fraction is -1/6, so
  // the needle sits 30 units left of the middle.
  const float nx = cx + w * fraction / 2.0f;
  if (fraction != 0.0f)
    dl->AddRectFilled(ImVec2(std::min(cx, nx), a.y + 9.0f), ImVec2(std::max(cx, nx), b.y - 9.0f),
                      color_u32(theme.accent), 3.0f);
  dl->AddLine(ImVec2(nx, a.y + 3.0f), ImVec2(nx, b.y - 3.0f), color_u32(gyro ? theme.ok : theme.warn), 3.0f);
  ImGui::Text("Output %+.0f / 1536   Sensor %+.2f rad/s", output, sensor);
}

void motion_section(LauncherModel* m, const LauncherTheme& theme) {
  eyebrow_tracked(T("MOTION"));
  dim_label(theme, T("Gyro sensitivity"));
  float sens = m->settings.gyro_sensitivity;
  ImGui::SetNextItemWidth(200.0f);
  if (ImGui::SliderFloat("##gyrosens", &sens, 0.25f, 4.0f, "%.2fx")) launcher_model_set_gyro_sensitivity(m, sens);
  gyro_meter(m, theme);
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextWrapped("%s", T("A compatible controller motion sensor is used automatically. Mouse drag remains "
                             "available as a fallback."));
  ImGui::PopStyleColor();
}

// Whether the mod provider has an enabled feature that takes camera input.
bool camera_feature_enabled(const LauncherModel* m) {
  const RecompLauncherCModProvider* prov = m->mod_provider;
  // The provider and both of its callbacks are optional; if one is missing, the camera section
  // stays hidden.
  if (!prov || !prov->feature_count || !prov->feature_get) return false;
  const int n = prov->feature_count(prov->user);
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModFeature f;
    // Cleared on each turn, so fields that the provider leaves unset read as zero and nothing
    // carries over from the feature before.
    std::memset(&f, 0, sizeof f);
    if (prov->feature_get(prov->user, i, &f) && f.enabled && f.camera_controls) return true;
  }
  return false;
}

void camera_section(LauncherModel* m, const LauncherTheme& theme) {
  // Runs before the table, which shows camera_labels.
  launcher_binds_refresh_camera(m);
  eyebrow_tracked(T("3D CAMERA"));
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextWrapped("%s", T("Active while the enabled Voxel mod is running. Right-stick look is the gamepad default; "
                             "keyboard actions use the numpad."));
  ImGui::PopStyleColor();
  ImGui::Spacing();
  const ImGuiTableFlags flags = ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg;
  if (ImGui::BeginTable("camera_binds", 3, flags)) {
    ImGui::TableSetupColumn(T("Action"), ImGuiTableColumnFlags_WidthStretch, 1.2f);
    ImGui::TableSetupColumn(T("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn(T("Gamepad default"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableHeadersRow();
    for (int i = 0; i < 12; ++i) {
      ImGui::PushID(i);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(T(kActionLabels[i]));
      ImGui::TableNextColumn();
      // Camera captures have their own flag and index, apart from capture_active and
      // capture_index, so the other tables don't light up for them.
      const bool armed = m->capture_camera && m->capture_camera_index == i;
      if (capture_button(theme, armed, armed ? T("[ press a key... ]") : m->camera_labels[i], ImVec2(-FLT_MIN, 0)))
        launcher_model_begin_camera_capture(m, i);
      ImGui::TableNextColumn();
      colored_text(theme.text_dim, T(kPadDefaults[i]));
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::Spacing();
  if (ImGui::Button(T("Reset Camera Bindings"))) launcher_binds_reset_camera(m);
  if (m->capture_camera) colored_text(theme.warn, T(kListening));
}

void zapper_section(LauncherModel* m, const LauncherTheme& theme) {
  colored_text(theme.accent, T("ZAPPER (LIGHT GUN)"));
  ImGui::Spacing();
  colored_text(theme.text_dim, T("The mouse is the Zapper: move to aim, left-click to fire."));
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  // As with the mouse options, the bools are only copies; the model toggles its own values.
  bool mouse = m->zapper_mouse != 0, crosshair = m->zapper_crosshair != 0;
  if (ImGui::Checkbox(T("Mouse acts as the Zapper"), &mouse)) launcher_model_toggle_zapper_mouse(m);
  if (ImGui::Checkbox(T("Show crosshair (hides the OS cursor)"), &crosshair)) launcher_model_toggle_zapper_crosshair(m);
}

}  // namespace

void assist_binding_rows(LauncherModel* m, bool pad_column, const AssistRowLook& look) {
  // The first 8 assist slots hold keys and the next 8 pad codes, so a ninth action would read pad
  // codes as keys.
  const int n = std::min(m->assist_count, 8);
  for (int i = 0; i < n; ++i) {
    ImGui::PushID(i);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(m->assist_names[i] ? m->assist_names[i] : "");
    ImGui::TableNextColumn();
    const bool mine = m->capture_active && m->capture_assist && m->capture_index == i;
    // Buttons get their ID from the label, and many rows may show "(unbound)". The row number
    // together with "key" or "pad" keeps them distinct.
    ImGui::PushID("key");
    // capture_pad tells which of the row's two cells is waiting, so only that one shows its
    // prompt.
    if (ImGui::Button(mine && !m->capture_pad ? look.key_prompt : key_name(assist_stored_code(m, i)),
                      ImVec2(look.button_width, 0)))
      launcher_model_begin_assist_capture(m, i, 0);
    ImGui::PopID();
    if (pad_column) {
      ImGui::TableNextColumn();
      char label[112];
      // Pad codes are stored 8 slots after the key of the same action: row 2 reads slot 10.
      assist_pad_label(m, assist_stored_code(m, 8 + i), label, sizeof label);
      ImGui::PushID("pad");
      if (ImGui::Button(mine && m->capture_pad ? look.pad_prompt : label, ImVec2(look.button_width, 0)))
        launcher_model_begin_assist_capture(m, i, 1);
      ImGui::PopID();
    }
    ImGui::PopID();
  }
}

void assist_hidden_hint(const LauncherModel* m, const LauncherTheme& theme, bool pad_column) {
  // With the column visible there is nothing hidden to explain, so the chord hint takes its place.
  if (pad_column) {
    draw_assist_pad_chord_hint(m, theme);
    return;
  }
  // The column can be missing although the source is a gamepad, when the pad isn't in the list;
  // the two texts tell these cases apart.
  colored_text(theme.text_dim, on_gamepad(m, 0)
                                   ? T("Controller shortcuts hidden: Player 1's gamepad is not connected.")
                                   : T("Controller shortcuts hidden: set Player 1's input source to a gamepad."));
}

namespace {

void assist_binds_section(LauncherModel* m, const LauncherTheme& theme) {
  colored_text(theme.accent_alt, m->assist_global ? T("ASSIST SHORTCUTS") : T("HOST SHORTCUTS"));
  ImGui::SameLine();
  colored_text(theme.text_dim, m->assist_global ? T("(global; requires Assist Tools)") : T("(keyboard and controller)"));
  const bool pad_column = assist_pad_column_available(m);
  const ImGuiTableFlags flags = ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg;
  // BeginTable returns false when the table is clipped, and EndTable must not be called then. The
  // hint is drawn either way, so it still adds to the height.
  if (!ImGui::BeginTable("controller_assist_binds", pad_column ? 3 : 2, flags)) {
    assist_hidden_hint(m, theme, pad_column);
    return;
  }
  ImGui::TableSetupColumn(T("Action"), ImGuiTableColumnFlags_WidthStretch, 1.1f);
  ImGui::TableSetupColumn(T("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
  if (pad_column) ImGui::TableSetupColumn(T("Controller"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
  ImGui::TableHeadersRow();
  // A width of -FLT_MIN makes ImGui stretch the button to the right edge of its cell.
  assist_binding_rows(m, pad_column, {-FLT_MIN, T("[ key... ]"), T("[ button... ]")});
  ImGui::EndTable();
  assist_hidden_hint(m, theme, pad_column);
  if (m->capture_active && m->capture_assist) colored_text(theme.warn, T(kListening));
}

// ---- binding tables ----

const char* button_name(const LauncherModel* m, int b) {
  const SystemProfile* prof = m->profile;
  // Handles a missing profile, a number out of range and a missing name, so callers may pass
  // capture_index or a layout entry unchecked.
  return prof && b >= 0 && b < prof->button_count && prof->buttons[b].name ? prof->buttons[b].name : "?";
}

// The widest of the first `n` button names plus 20, at least `floor`.
float label_width(const LauncherModel* m, int n, float floor) {
  float w = floor;
  // Measured again each frame, so a change of font or profile needs no further step. The extra 20
  // separates the longest name from its button.
  for (int b = 0; b < n; ++b) w = std::max(w, ImGui::CalcTextSize(button_name(m, b)).x + 20.0f);
  return w;
}

void cell_name(const LauncherTheme& theme, const char* name, float width) {
  ImGui::AlignTextToFramePadding();
  colored_text(theme.text_dim, name);
  // The gap fills up what the name leaves of `width`, so the buttons line up: with a width of 90,
  // a name 50 wide gets a gap of 40, and one 88 wide gets the minimum of 6.
  ImGui::SameLine(0.0f, std::max(6.0f, width - ImGui::CalcTextSize(name).x));
}

bool pad_busy(const LauncherModel* m, int p) {
  // An instance of 0 means no open pad, which counts as not busy, so nothing waits for a release
  // that can't come.
  return m->pad_instance[p] != 0 && !launcher_input_gamepad_at_rest(uint32_t(m->pad_instance[p]));
}

const char* map_all_suffix(const LauncherModel* m) { return m->capture_map_all ? " \xE2\x80\x94 Map All" : ""; }
const char* captured_name(const LauncherModel* m) {
  // These tables know the buttons 0 to 23; a higher capture index has no name here. A negative one
  // gets its "?" from button_name.
  return m->capture_index > 23 ? "?" : button_name(m, m->capture_index);
}

void saved_notice(const LauncherTheme& theme, double until) {
  if (ImGui::GetTime() < until) colored_text(theme.accent_alt, T("Input Profile Saved!"));
}

void psx_pad_table(LauncherModel* m, const LauncherTheme& theme, int p) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.accent_alt));
  ImGui::Text(T("GAMEPAD BINDINGS - PLAYER %d"), p + 1);
  ImGui::PopStyleColor();
  ImGui::Spacing();
  const float L = label_width(m, 24, 90.0f);
  if (ImGui::BeginTable("psx_pad_binds", 3, ImGuiTableFlags_SizingFixedFit)) {
    for (int c = 0; c < 3; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, L + 140.0f + 16.0f);
    for (int i = 0; i < 24; ++i) {
      // The loop runs over display positions and the table turns them into button numbers; IDs,
      // labels and captures all use the button number `b`.
      const int b = kPsxGamepadBindOrder[i];
      ImGui::TableNextColumn();
      ImGui::PushID(b);
      cell_name(theme, button_name(m, b), L);
      // capture_pad separates this table's captures from key captures, and capture_assist from
      // shortcuts, because all three share capture_index.
      const bool armed = m->capture_active && m->capture_pad && !m->capture_assist && m->capture_index == b;
      const char* label = armed ? (m->capture_release_wait ? T("[ release button... ]") : T("[ press a button... ]"))
                          : unbound(m->pad_labels[p][b]) ? "(unbound)"
                                                         : m->pad_labels[p][b];
      if (capture_button(theme, armed, label, ImVec2(140.0f, 0))) {
        // A click on a single button ends a running Map All and drops an old release wait. Both
        // are cleared before the capture starts, so they can't carry over into it.
        m->capture_map_all = 0;
        m->capture_release_wait = 0;
        launcher_model_begin_pad_capture(m, b);
        // Checked after the start, since the capture may not have become active. If a control on
        // the pad is still held, the cell asks for its release first.
        if (m->capture_active && pad_busy(m, p)) m->capture_release_wait = 1;
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::Spacing();
  if (ImGui::Button(T("Map All Bindings"))) {
    launcher_model_begin_map_all(m);
    // The same release check as for a single button, but capture_map_all isn't cleared here.
    if (m->capture_active && pad_busy(m, p)) m->capture_release_wait = 1;
  }
  ImGui::SameLine();
  if (ImGui::Button(T("Reset to Defaults"))) launcher_binds_reset_player(m, p + 1);
  ImGui::SameLine();
  right_align(120.0f);
  if (ImGui::Button(T("Save Profile"), ImVec2(120.0f, 0))) {
    launcher_binds_save_psx_gamepad(m, p + 1);
    s_profile_saved_until = ImGui::GetTime() + kSavedNoticeSeconds;
  }
  if (m->capture_active && m->capture_pad && !m->capture_assist) {
    char status[256];
    if (m->capture_release_wait)
      std::snprintf(status, sizeof status, T("Release Button (Esc cancels, Backspace unbinds)%s"), map_all_suffix(m));
    else
      std::snprintf(status, sizeof status, T("Map an input to %s (Esc cancels, Backspace unbinds)%s"),
                    captured_name(m), map_all_suffix(m));
    colored_text(theme.warn, status);
  }
  saved_notice(theme, s_profile_saved_until);
}

// The names of the buttons other than (`b`, `slot`) whose slots hold
// `label`, joined by ", " within 159 characters.
std::string also_bound(const LauncherModel* m, int p, int b, int slot, const char* label) {
  std::string out;
  for (int o = 0; o < 24; ++o) {
    // Only the exact slot asked about is skipped. If a button holds the same input in both of its
    // slots, it is listed for itself.
    const bool hit = (!(o == b && slot == 0) && std::strcmp(m->key_labels[p][o], label) == 0) ||
                     (!(o == b && slot == 1) && std::strcmp(m->key_alt_labels[p][o], label) == 0);
    if (!hit) continue;
    const std::string next = (out.empty() ? "" : ", ") + std::string(button_name(m, o));
    // Stops at the first name that doesn't fit, separator included, and leaves out the rest rather
    // than cutting a name in half.
    if (out.size() + next.size() > 159) break;
    out += next;
  }
  return out;
}

void psx_key_slot(LauncherModel* m, const LauncherTheme& theme, int p, int b, int slot) {
  ImGui::PushID(slot);
  const char* label = slot ? m->key_alt_labels[p][b] : m->key_labels[p][b];
  // capture_alt is compared with the slot, so of the two cells of a button just one is armed.
  const bool armed = m->capture_active && !m->capture_pad && !m->capture_assist && m->capture_index == b &&
                     m->capture_alt == slot;
  const bool empty = unbound(label);
  int uses = 0;
  if (!empty)
    for (int o = 0; o < 24; ++o)
      uses += (std::strcmp(m->key_labels[p][o], label) == 0) + (std::strcmp(m->key_alt_labels[p][o], label) == 0);
  const char* shown = armed ? T("[ press... ]") : empty ? (slot ? "-" : "(unbound)") : label;
  // An empty alternate is dimmed and a shared label gets the warning colour. An armed cell keeps
  // the normal text colour on its accent background.
  const bool tinted = !armed && ((empty && slot) || uses > 1);
  if (tinted) ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(empty ? theme.text_dim : theme.warn));
  if (capture_button(theme, armed, shown, ImVec2(112.0f, 0))) {
    m->capture_map_all = 0;
    launcher_model_begin_capture_slot(m, b, slot);
  }
  if (tinted) ImGui::PopStyleColor();
  // ImGui's Button reacts to the left mouse button only, so the right click is read from the hover
  // state. During a capture it is ignored, as mouse buttons can themselves be bound.
  if (!m->capture_active && !empty && ImGui::IsItemHovered() && ImGui::IsMouseReleased(ImGuiMouseButton_Right))
    launcher_binds_set_button_slot(m, p + 1, b, slot, 0);
  if (!armed && ImGui::IsItemHovered()) {
    const char* kind = slot ? T("Alternate") : T("Primary");
    const char* value = empty ? "(unbound)" : label;
    if (uses > 1)
      ImGui::SetTooltip(T("%s bind: %s\nAlso bound to: %s\nClick to rebind (key or mouse button), right-click to clear"),
                        kind, value, also_bound(m, p, b, slot, label).c_str());
    else
      ImGui::SetTooltip(T("%s bind: %s\nClick to rebind (key or mouse button), right-click to clear"), kind, value);
  }
  ImGui::PopID();
}

void psx_key_table(LauncherModel* m, const LauncherTheme& theme, int p) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.accent_alt));
  ImGui::Text(T("KEYBOARD BINDINGS - PLAYER %d"), p + 1);
  ImGui::PopStyleColor();
  ImGui::SameLine();
  colored_text(theme.text_dim, T("  (click to rebind, right-click to clear; yellow = bound more than once)"));
  ImGui::Spacing();
  const float L = label_width(m, 24, 90.0f);
  if (ImGui::BeginTable("psx_key_binds", 3, ImGuiTableFlags_SizingFixedFit)) {
    for (int c = 0; c < 3; ++c)
      ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, L + 224.0f + 6.0f + 16.0f);
    for (int i = 0; i < 24; ++i) {
      const int b = kPsxGamepadBindOrder[i];
      ImGui::TableNextColumn();
      ImGui::PushID(b);
      cell_name(theme, button_name(m, b), L);
      // Both slots share the ID of button `b`; psx_key_slot adds the slot number, so equal labels
      // don't clash.
      psx_key_slot(m, theme, p, b, 0);
      ImGui::SameLine(0.0f, 6.0f);
      psx_key_slot(m, theme, p, b, 1);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::Spacing();
  if (ImGui::Button(T("Map All Bindings"))) launcher_model_begin_map_all(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Reset to Defaults"))) launcher_binds_reset_player(m, p + 1);
  ImGui::SameLine();
  right_align(120.0f);
  if (ImGui::Button(T("Save Profile"), ImVec2(120.0f, 0))) {
    launcher_binds_save_psx_keyboard(m, p + 1);
    s_kb_profile_saved_until = ImGui::GetTime() + kSavedNoticeSeconds;
  }
  // Tests the opposite of the pad table's capture_pad condition, so a key capture gets its status
  // line here and a pad capture doesn't.
  if (m->capture_active && !m->capture_pad && !m->capture_assist) {
    char status[256];
    std::snprintf(status, sizeof status, T("Map %s to %s (Esc cancels, Backspace unbinds)%s"),
                  m->capture_alt ? T("an alternate key / mouse button") : T("a key"), captured_name(m),
                  map_all_suffix(m));
    colored_text(theme.warn, status);
  }
  saved_notice(theme, s_kb_profile_saved_until);
}

void end_automap() {
  s_automap_i = -1;
  s_automap_player = -1;
}

void generic_table(LauncherModel* m, const LauncherTheme& theme, int p) {
  const SystemProfile* prof = m->profile;
  // In this mode the codes come from the model's host_key_codes and host_pad_codes and are reset
  // through the model; otherwise labels and resets come from launcher_binds.
  const bool model_mode = m->host_bindings != 0;
  // Host bindings have one slot for each button. Otherwise the profile decides, with at least one
  // slot.
  const int slots = model_mode ? 1 : std::max(1, prof ? prof->bind_slots : 1);
  // Comes before the cells, which read the label arrays below.
  launcher_binds_refresh(m);

  const bool input_heading = model_mode || (prof && prof->pad_bindable);
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.accent_alt));
  ImGui::Text(input_heading ? T("INPUT BINDINGS - PLAYER %d") : T("KEYBOARD BINDINGS - PLAYER %d"), p + 1);
  ImGui::PopStyleColor();
  ImGui::Spacing();
  const bool pad_cells = input_heading && on_gamepad(m, p);

  // The label and code arrays are read up to `n`, so the model's count is limited to 24, the most
  // these tables handle.
  const int n = std::clamp(launcher_model_active_button_count(m, p), 0, 24);
  const float L = label_width(m, n, 70.0f);
  // One cell takes 160 and two take 118 each with 6 between them, plus 16 of spacing: a label
  // width of 70 gives 246 or 328.
  const float col_w = slots == 1 ? L + 160.0f + 16.0f : L + 118.0f + 6.0f + 118.0f + 16.0f;
  const bool layout = prof && prof->bind_layout && prof->bind_layout_cols >= 1 && prof->bind_layout_rows >= 1 &&
                      prof->bind_layout_cols * prof->bind_layout_rows == n;
  const int cols = layout ? prof->bind_layout_cols
                          : std::clamp(int(ImGui::GetContentRegionAvail().x / col_w), 1, 4);
  const auto step_button = [&](int k) {
    if (k < 0 || k >= n) return 0;
    // Auto map follows the layout array in its stored order, which runs down the columns, while
    // the table is filled row by row.
    return layout ? prof->bind_layout[k] : k;
  };
  // Waiting for the pad to come to rest keeps one long press from also answering the next step.
  // Key cells and a missing pad need no wait.
  const bool pad_ready = m->pad_instance[p] == 0 || !pad_cells || !pad_busy(m, p);

  // One auto-map step per frame, before the buttons.
  const bool automap = s_automap_i >= 0 && s_automap_player == p;
  if (automap) {
    // Tested ahead of the next step, so Escape ends the whole walk instead of letting it arm
    // another button.
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, true)) {
      end_automap();
    } else if (!m->capture_active && pad_ready) {
      if (s_automap_i < n) {
        const int b = step_button(s_automap_i);
        if (pad_cells)
          launcher_model_begin_pad_capture(m, b);
        else
          launcher_model_begin_capture(m, b);
        // Moves on when the capture is started, not when it ends. From here on the index is one
        // past the button being captured, which the status line relies on.
        ++s_automap_i;
      } else {
        // Reached one step after the last button, when its capture is over; this is what ends a
        // completed walk.
        end_automap();
      }
    }
  }

  if (n > 0 && ImGui::BeginTable("binds", cols, ImGuiTableFlags_SizingFixedFit)) {
    for (int c = 0; c < cols; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, col_w);
    for (int i = 0; i < n; ++i) {
      // The layout is stored by column but ImGui fills the table by row. With 2 columns and 3
      // rows, cells 0, 1, 2, 3 read the entries 0, 3, 1, 4.
      const int b = layout ? prof->bind_layout[(i % cols) * prof->bind_layout_rows + i / cols] : i;
      ImGui::TableNextColumn();
      ImGui::PushID(b);
      cell_name(theme, button_name(m, b), L);
      const bool mine = capture_for_buttons(m) && m->capture_index == b;
      if (pad_cells) {
        ImGui::PushID("pad");
        const bool armed = mine && m->capture_pad;
        char label[96];
        if (model_mode)
          settings_pad_label(m->host_pad_codes[p][b], label, sizeof label);
        else
          std::snprintf(label, sizeof label, "%s", unbound(m->pad_labels[p][b]) ? "(unbound)" : m->pad_labels[p][b]);
        if (capture_button(theme, armed, armed ? T("[ press a button... ]") : label, ImVec2(160.0f, 0)))
          launcher_model_begin_pad_capture(m, b);
        ImGui::PopID();
      } else if (slots == 1) {
        const bool armed = mine && !m->capture_pad;
        // Host codes are turned into SDL key names here; the other mode already has finished
        // labels.
        const char* label = model_mode ? key_name(m->host_key_codes[p][b]) : m->key_labels[p][b];
        if (capture_button(theme, armed, armed ? T("[ press a key... ]") : label, ImVec2(160.0f, 0)))
          launcher_model_begin_capture(m, b);
      } else {
        for (int s = 0; s < slots; ++s) {
          ImGui::PushID(s);
          if (s) ImGui::SameLine(0.0f, 6.0f);
          // capture_alt picks the slot, so that arming one cell of a pair doesn't light up the
          // other.
          const bool armed = mine && !m->capture_pad && m->capture_alt == s;
          const char* label = s == 0 ? m->key_labels[p][b] : m->key_alt_labels[p][b];
          if (capture_button(theme, armed, armed ? T("[ press a key... ]") : label, ImVec2(118.0f, 0)))
            launcher_model_begin_capture_slot(m, b, s);
          ImGui::PopID();
        }
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }

  ImGui::Spacing();
  // Worked out again after the step above, which may have ended the walk, so the button and the
  // status line match the new state.
  const bool walking = s_automap_i >= 0 && s_automap_player == p;
  if (walking) {
    if (ImGui::Button(T("Cancel Auto Map"))) end_automap();
  } else if (ImGui::Button(T("Auto Map All"))) {
    // Only marks the start. The first capture is armed at the top of the next frame, and `walking`
    // is still false for the rest of this one.
    s_automap_i = 0;
    s_automap_player = p;
  }
  ImGui::SameLine();
  if (ImGui::Button(T("Reset to Defaults"))) {
    if (model_mode)
      launcher_model_reset_player_bindings(m, p);
    else
      launcher_binds_reset_player(m, p + 1);
  }
  if (m->capture_active) colored_text(theme.warn, T(kListening));
  // The Cancel button above may have just set the index to -1, so it is tested once more.
  if (walking && s_automap_i >= 0) {
    const int k = s_automap_i;
    char status[160];
    const bool with_pad = pad_cells && m->pad_instance[p] != 0;
    // True when no capture is running and the pad is still held, which is exactly when the next
    // step is being put off.
    if (with_pad && !(m->capture_active || !pad_busy(m, p))) {
      colored_text(theme.warn, T("Auto Map - release the controller to continue"));
      launcher_item_log_text(T("Auto Map - release the controller to continue"));
    } else {
      // The index was already moved on, so it serves as the step number counted from 1, while k -
      // 1 names the button: the first step shows 1/n with the name of step 0.
      std::snprintf(status, sizeof status, T("Auto Map %d/%d - press %s%s"), k, n, button_name(m, step_button(k - 1)),
                    pad_cells ? T(" on the controller") : "");
      colored_text(theme.accent, status);
      launcher_item_log_text(status);
    }
  }
  // Static, so the same string is handed to settings_notice on every frame; it is shared by all
  // players.
  static std::string s_warned;
  if (m->bind_warning[0]) settings_notice(theme.warn, m->bind_warning, s_warned);
}

}  // namespace

float gyro_meter_output(float rate, float sensitivity) {
  // The sign is turned round and the result limited to 1536 either way: 2 rad/s at sensitivity 1
  // gives -256, while -3 rad/s at sensitivity 4 just reaches 1536.
  return std::clamp(-(rate * 128.0f) * sensitivity, -1536.0f, 1536.0f);
}

int assist_stored_code(const LauncherModel* m, int slot) {
  if (!m || slot < 0 || slot > 15) return 0;
  // Slots 0 to 7 read the key codes and 8 to 15 the pad codes, so slot 10 is assist_pads[2].
  // Anything outside gives 0, which key_name shows as unbound.
  return slot < 8 ? m->settings.assist_keys[slot] : m->settings.assist_pads[slot - 8];
}

bool assist_pad_column_available(const LauncherModel* m) {
  // Only the PSX profile makes the column depend on a pad; the others show it with none attached.
  if (!m || !profile_is(m, "psx")) return true;
  if (!on_gamepad(m, 0)) return false;
  const char* guid = m->settings.pad_guid[0];
  for (int i = 0; i < g_pad_count && i < 8; ++i) {
    // Either the instance number or the GUID is enough. An instance of 0 and empty GUIDs are left
    // out, as two unset values would otherwise match.
    if (g_pads[i].instance_id != 0 && int(g_pads[i].instance_id) == m->pad_instance[0]) return true;
    if (g_pads[i].guid[0] && guid[0] && std::strcmp(g_pads[i].guid, guid) == 0) return true;
  }
  return false;
}

void assist_pad_label(const LauncherModel* m, int code, char* out, size_t size) {
  if (!out || size == 0) return;
  char label[96];
  settings_pad_label(code, label, sizeof label);
  // Codes from 1 to 999 are single buttons, which on this profile work together with Select, so
  // the label says so. Other codes keep their plain label.
  if (m && profile_is(m, "psx") && code >= 1 && code <= 999)
    std::snprintf(out, size, "select + %s", label);
  else
    std::snprintf(out, size, "%s", label);
}

void draw_assist_pad_chord_hint(const LauncherModel* m, const LauncherTheme& theme) {
  if (!m || m->assist_count < 1 || !m->profile || !profile_is(m, "psx")) return;
  const int n = std::min(m->assist_count, 8);
  for (int i = 0; i < n; ++i) {
    const int code = assist_stored_code(m, 8 + i);
    // One single-button shortcut is enough for the hint, and the return below keeps it from being
    // repeated for each of them.
    if (code >= 1 && code <= 999) {
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
      ImGui::TextWrapped("%s", T("Single-button shortcuts fire with Select held; capture two buttons together for a "
                                 "chord without Select."));
      ImGui::PopStyleColor();
      return;
    }
  }
}

void draw_controller_bind_tables(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const int p = clamp_player(m->config_player);
  if (profile_is(m, "psx")) {
    // A gamepad source without a stored GUID gets the keyboard table.
    if (pad_connected(m, p))
      psx_pad_table(m, theme, p);
    else
      psx_key_table(m, theme, p);
  } else {
    generic_table(m, theme, p);
  }
}

void draw_controller_config_view(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const int p = clamp_player(m->config_player);
  // Fills in missing names before the sections are drawn, since the rename popup starts from
  // pad_name. While the name stays empty, this runs again on each frame.
  if (profile_is(m, "psx") && on_gamepad(m, p) && m->settings.pad_guid[p][0] && !m->pad_name[p][0])
    launcher_binds_hydrate_psx_pad_names(m);

  section("cfg_src", [&] { source_section(m, theme, p); });
  // Players beyond the number of pak ports have no pak section, which also keeps `p` within the
  // range the pak calls expect.
  if (p < launcher_model_pak_ports(m))
    section("cfg_pak", [&] {
      eyebrow_tracked(T("CONTROLLER PAK"));
      ImGui::PushID(p);
      pak_kind_picker(m, theme, p, ImGui::GetContentRegionAvail().x);
      ImGui::PopID();
      // Read after the picker, so a change made there shows or hides the body in the same frame.
      if (launcher_model_tpak_enabled(m, p) == 1) {
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        pak_body_transfer(m, theme, p);
      }
    });
  if (m->mouse_offered && m->settings.player_source[p] == 1) section("cfg_mouse", [&] { mouse_section(m, theme); });
  if (m->motion_offered && p == 0) section("cfg_motion", [&] { motion_section(m, theme); });
  // The player test comes first, so the mod provider is asked about its features only on player
  // 1's page.
  if (p == 0 && camera_feature_enabled(m)) section("cfg_camera", [&] { camera_section(m, theme); });
  // Leaves out the binding tables and also the light gun and assist sections after them; a section
  // that should show regardless belongs above this line.
  if (m->bindings_hidden) return;
  section("cfg_binds", [&] { draw_controller_bind_tables(m, theme); });
  if (m->zapper_offered) section("cfg_zapper", [&] { zapper_section(m, theme); });
  // assist_binding_rows indexes assist_names without testing it, so the array has to be checked
  // here.
  if (m->assist_count > 0 && m->assist_names) section("cfg_assist_binds", [&] { assist_binds_section(m, theme); });
}

void panel_controller_config_draw(LauncherModel* m, const LauncherTheme& theme) { draw_controller_config_view(m, theme); }
