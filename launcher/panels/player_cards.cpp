// The player cards and input sources (panels/player_cards.h).
#include "launcher/panels/player_cards.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/gui/images.h"
#include "launcher/binds/launcher_binds.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/panels.h"
#include "launcher/gui/widgets.h"

// Draws a card per visible player and lets the user choose that player's input source and pad
// mode. panel_controller_draw lays the cards out in a grid and draw_player_panel fills one,
// calling the picture, mode, source and indicator helpers from top to bottom. What is shown is
// read afresh on each draw from the LauncherModel and from the pad list below, and a click goes
// back through launcher_model and launcher_binds calls. A player's source is 0 for none, 1 for the
// keyboard and 2 for a gamepad.
LauncherTexture g_pad, g_pad_analog, g_pad_digital;
LauncherGamepadInfo g_pads[8];
// Loops test this count and the array's 8 entries together, so a count above 8 still reads inside
// g_pads.
int g_pad_count = 0;

namespace {

bool profile_is(const LauncherModel* m, const char* id) {
  return m->profile && m->profile->id && std::strcmp(m->profile->id, id) == 0;
}

// May return its argument, so the result must not be kept longer than that string.
const char* shown_label(const char* label) {
  return !label || !label[0] || std::strcmp(label, "Gamepad") == 0 ? "Controller" : label;
}

int source_of(const LauncherModel* m, int p) { return m->settings.player_source[p]; }

// The pad picture for player p's card.
const LauncherTexture& pad_picture(const LauncherModel* m, int p) {
  if (!m->profile || !m->profile->analog_pad_image) return g_pad;
  const bool has_modes = m->profile->pad_modes && m->profile->pad_mode_count > 0;
  // Without a mode list the keyboard gets the digital picture even if the stored mode is 1, in
  // step with mode_buttons, which locks "Analog" for it.
  if (source_of(m, p) == 1 && !has_modes) return g_pad_digital;
  return m->settings.pad_mode[p] == 2 ? g_pad_digital : g_pad_analog;
}

void mode_buttons(LauncherModel* m, const LauncherTheme& theme, int p, float width) {
  struct Mode {
    int value;
    const char* label;
  };
  std::vector<Mode> modes;
  const bool has_list = m->profile && m->profile->pad_modes && m->profile->pad_mode_count > 0;
  if (has_list) {
    for (int i = 0; i < std::min(int(m->profile->pad_mode_count), 8); ++i)
      modes.push_back({m->profile->pad_modes[i].id, m->profile->pad_modes[i].name});
  } else {
    modes = {{1, "Analog"}, {2, "D-Pad"}};
  }
  const int k = int(modes.size());
  // k buttons have k - 1 gaps of 4 between them: at width 300, two buttons are 148 wide and three
  // about 97.3.
  const float w = (width - 4.0f * float(k - 1)) / float(k);
  for (int i = 0; i < k; ++i) {
    if (i) ImGui::SameLine(0.0f, 4.0f);
    const bool current = m->settings.pad_mode[p] == modes[i].value;
    const bool locked = !has_list && modes[i].value == 1 && source_of(m, p) == 1;
    // Locked is tested before current so that a stored but unavailable Analog is drawn dim, not
    // highlighted. The three branches push four colours apiece to match the PopStyleColor(4)
    // below; a colour added to one must be added to the others.
    if (locked) {
      ImGui::PushStyleColor(ImGuiCol_Button, color_vec4(theme.control));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, color_vec4(theme.control));
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, color_vec4(theme.control));
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
    } else if (current) {
      ImGui::PushStyleColor(ImGuiCol_Button, color_vec4(theme.accent));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, color_vec4(theme.accent));
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, color_vec4(theme.accent));
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.on_accent));
    } else {
      ImGui::PushStyleColor(ImGuiCol_Button, color_vec4(theme.control));
      ImGui::PushStyleColor(ImGuiCol_ButtonHovered, color_vec4(theme.control_hover));
      ImGui::PushStyleColor(ImGuiCol_ButtonActive, color_vec4(theme.accent));
      ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text));
    }
    ImGui::BeginDisabled(locked);
    ImGui::PushID(i);
    if (ImGui::Button(T(modes[i].label), ImVec2(w, 28.0f))) launcher_model_set_pad_mode(m, p, modes[i].value);
    ImGui::PopID();
    ImGui::EndDisabled();
    ImGui::PopStyleColor(4);
  }
}

void indicator(const LauncherModel* m, const LauncherTheme& theme, int p, float half) {
  const char* status = player_card_status(m, p);
  const bool assigned = std::strcmp(status, "connected") == 0;
  const char* text = T(status);
  const LauncherColor& c = assigned ? theme.ok : theme.text_dim;
  const float line = ImGui::GetTextLineHeight();
  const float group = ImGui::CalcTextSize(text).x + 18.0f;
  const ImVec2 row = ImGui::GetCursorScreenPos();
  // 32 is the height of the Configure button on the same line. The max keeps a text wider than the
  // half from starting left of it.
  ImGui::SetCursorScreenPos(ImVec2(row.x + std::max(0.0f, (half - group) / 2.0f), row.y + (32.0f - line) / 2.0f));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 centre(at.x + 5.0f, at.y + line / 2.0f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (assigned)
    dl->AddCircleFilled(centre, 5.0f, color_u32(c));
  else
    dl->AddCircle(centre, 5.0f, color_u32(c), 0, 1.5f);
  ImGui::Dummy(ImVec2(10.0f, line));
  ImGui::SameLine(0.0f, 8.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  launcher_item_log_text(status);
  ImGui::PopStyleColor();
}

// One gamepad entry of the source combo. The key is the pad's GUID, by which add_row drops
// duplicates and which a selection stores.
struct SourceRow {
  std::string key, label;
  int instance = 0;
  bool connected = false;
};

const LauncherGamepadInfo* connected_pad(const char* guid) {
  for (int i = 0; i < g_pad_count && i < 8; ++i)
    if (guid && guid[0] && std::strcmp(g_pads[i].guid, guid) == 0) return &g_pads[i];
  return nullptr;
}

// The first row with a key wins, so the order in which gamepad_rows adds them decides which label
// and instance are shown. Rows past 32 are dropped.
void add_row(std::vector<SourceRow>& rows, SourceRow row) {
  if (rows.size() >= 32) return;
  for (const SourceRow& r : rows)
    if (r.key == row.key) return;
  rows.push_back(std::move(row));
}

// Collects the rows in order of preference: remembered PlayStation pads, the player's own choice,
// then the connected pads. A pad met twice keeps its first row.
std::vector<SourceRow> gamepad_rows(const LauncherModel* m, int p) {
  std::vector<SourceRow> rows;
  // The PlayStation profile's remembered pads come first, plugged in or not;
  // a generic stored name gives way to the connected pad's own.
  if (profile_is(m, "psx")) {
    for (int i = 0, n = launcher_binds_psx_known_count(); i < n; ++i) {
      char guid[40] = "", label[64] = "";
      if (!launcher_binds_psx_known_at(i, guid, label) || !guid[0]) continue;
      guid[sizeof guid - 1] = label[sizeof label - 1] = '\0';
      SourceRow r{guid, label, 0, false};
      if (const LauncherGamepadInfo* pad = connected_pad(guid)) {
        r.connected = true;
        r.instance = int(pad->instance_id);
        if (!launcher_binds_psx_name_is_custom(guid) && pad->name[0] && std::strcmp(pad->name, "Gamepad") != 0)
          r.label = pad->name;
      }
      // The argument points into r.label itself, which std::string's assignment allows.
      r.label = shown_label(r.label.c_str());
      add_row(rows, std::move(r));
    }
  }
  const char* own = m->settings.pad_guid[p];
  // The player's own pad is listed even while unplugged, so the current choice stays visible,
  // marked as disconnected.
  if (source_of(m, p) == 2 && own[0]) {
    SourceRow r{own, shown_label(m->pad_name[p]), m->pad_instance[p], false};
    if (const LauncherGamepadInfo* pad = connected_pad(own)) {
      r.connected = true;
      r.instance = int(pad->instance_id);
    }
    add_row(rows, std::move(r));
  }
  for (int i = 0; i < g_pad_count && i < 8; ++i)
    add_row(rows, SourceRow{g_pads[i].guid, shown_label(g_pads[i].name), int(g_pads[i].instance_id), true});
  return rows;
}

// Looks at the visible players only, so a GUID still stored for a hidden player does not block the
// row.
bool used_by_other(const LauncherModel* m, int p, const std::string& key) {
  const int n = std::clamp(launcher_model_visible_player_count(m), 1, 8);
  for (int q = 0; q < n; ++q)
    if (q != p && source_of(m, q) == 2 && key == m->settings.pad_guid[q]) return true;
  return false;
}

}  // namespace

bool player_pad_present(const LauncherModel* m, int p) {
  if (!m || p < 0 || p > 7 || source_of(m, p) != 2) return false;
  const int n = std::min(g_pad_count, 8);
  auto is_players = [m](const LauncherGamepadInfo& pad, int q) {
    // An instance of 0 means none is stored, which leaves the comparison to the GUID. The GUID is
    // tried too when a stored instance does not match.
    if (m->pad_instance[q] != 0 && uint32_t(m->pad_instance[q]) == pad.instance_id) return true;
    return m->settings.pad_guid[q][0] && pad.guid[0] && std::strcmp(pad.guid, m->settings.pad_guid[q]) == 0;
  };
  const bool chosen = m->pad_instance[p] != 0 || m->settings.pad_guid[p][0];
  if (chosen) {
    for (int i = 0; i < n; ++i)
      if (is_players(g_pads[i], p)) return true;
    return false;
  }
  // No pad chosen: the host hands the pads that are not another player's
  // own to the players on gamepads in their order.
  const int players = std::clamp(launcher_model_visible_player_count(m), 1, 8);
  int free_pads = 0;
  for (int i = 0; i < n; ++i) {
    bool claimed = false;
    for (int q = 0; q < players && !claimed; ++q) claimed = q != p && source_of(m, q) == 2 && is_players(g_pads[i], q);
    if (!claimed) free_pads++;
  }
  int rank = 0;
  for (int q = 0; q < p; ++q)
    if (source_of(m, q) == 2 && !m->pad_instance[q] && !m->settings.pad_guid[q][0]) rank++;
  // Example: two pads are connected, player 0 has chosen one, and players 1 and 2, both on
  // gamepads, have chosen none. One pad is free; player 1 has rank 0 and gets it, player 2 has
  // rank 1 and is reported without a pad.
  return rank < free_pads;
}

// Returns untranslated texts, which indicator compares and passes to the item log; a null model
// reads as no source.
const char* player_card_status(const LauncherModel* m, int p) {
  switch (m ? source_of(m, p) : 0) {
    case 0: return "not assigned";
    case 2: return player_pad_present(m, p) ? "connected" : "no gamepad";
    default: return "connected";  // the keyboard is always there
  }
}

PlayerCardGrid player_card_grid(float avail, int players, float gap) {
  const int n = std::clamp(players, 1, 8);
  // A row of c cards has c - 1 gaps, so one gap is added to the space before dividing. Example:
  // 950 units with a gap of 12 give 962 / 312, so 3 columns; four cards are then (950 - 24) / 3,
  // about 308.7 wide, and the fourth starts a second row.
  const int fit = std::max(1, int(std::floor((avail + gap) / (gap + 300.0f))));
  const int columns = std::min(n, fit);
  float width = (avail - gap * float(columns - 1)) / float(columns);
  if (width < 1.0f) width = avail;
  return {columns, width};
}

PadPictureSize player_pad_picture_size(int tex_w, int tex_h) {
  if (tex_w <= 0 || tex_h <= 0) return {0.0f, 0.0f};
  // The smaller ratio keeps the shape, and small pictures are enlarged too: 240 x 120 gives 0.5
  // and 120 x 60, while 50 x 50 gives 1.56 and 78 x 78.
  const float s = std::min(120.0f / float(tex_w), 78.0f / float(tex_h));
  return {float(tex_w) * s, float(tex_h) * s};
}

// Asks the live session first, then looks for the player's name among the seats, and falls back to
// 1. Slots and seats count from 0, the result from 1.
int player_card_seat(const LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = m ? m->netplay : nullptr;
  if (!cb || !cb->user) return 1;
  if (cb->session) {
    RecompLauncherCNetplaySession s;
    std::memset(&s, 0, sizeof s);
    if (cb->session(cb->user, &s) && s.active && s.local_slot >= 0) return s.local_slot + 1;
  }
  const char* name = m->player_name;
  if (!name[0] && cb->default_player_name) name = cb->default_player_name(cb->user);
  if (!name || !cb->seat_count || !cb->seat_get) return 1;
  for (int i = 0, n = cb->seat_count(cb->user); i < n; ++i) {
    RecompLauncherCNetplaySeat seat;
    std::memset(&seat, 0, sizeof seat);
    if (!cb->seat_get(cb->user, i, &seat)) continue;
    seat.name[sizeof seat.name - 1] = 0;
    // A negative seat number means the entry's position counts instead: seat -1 at index 2 gives
    // 3.
    if (std::strcmp(seat.name, name) == 0) return (seat.seat >= 0 ? seat.seat : i) + 1;
  }
  return 1;
}

void panel_controller_draw(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || m->hide_player_cards) return;
  const int n = std::clamp(launcher_model_visible_player_count(m), 1, 8);
  const float g = theme.space_m;
  const PlayerCardGrid grid = player_card_grid(ImGui::GetContentRegionAvail().x, n, g);
  for (int i = 0; i < n; ++i) {
    if (i % grid.columns != 0)
      ImGui::SameLine(0.0f, g);
    else if (i > 0)
      ImGui::Dummy(ImVec2(0.0f, g));
    char id[16];
    std::snprintf(id, sizeof id, "pc%d", i);
    // The wrapper child is transparent, and the colour is popped right after BeginChild so that it
    // does not reach the card inside.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    const bool open = ImGui::BeginChild(id, ImVec2(grid.card_width, 0.0f), ImGuiChildFlags_AutoResizeY);
    ImGui::PopStyleColor();
    if (open) draw_player_panel(m, theme, i, grid.card_width);
    ImGui::EndChild();
  }
}

void draw_player_panel(LauncherModel* m, const LauncherTheme& theme, int p, float width) {
  if (!m || p < 0 || p > 7) return;
  char title[64];
  if (p == 0 && m->netplay_offered)
    std::snprintf(title, sizeof title, "%s %d / %s", T("PLAYER"), player_card_seat(m), T("NETPLAY"));
  else
    std::snprintf(title, sizeof title, "%s %d", T("PLAYER"), p + 1);
  char id[16];
  std::snprintf(id, sizeof id, "player%d", p);
  ImGui::PushStyleColor(ImGuiCol_Border, color_vec4(theme.border));
  const bool open = ImGui::BeginChild(id, ImVec2(width, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
  ImGui::PopStyleColor();
  if (open) {
    ImGui::PushID(p);
    eyebrow_tracked(title);
    const float inner = ImGui::GetContentRegionAvail().x;
    const LauncherTexture& tex = pad_picture(m, p);
    const PadPictureSize s = player_pad_picture_size(tex.width, tex.height);
    if (tex.id && s.w > 0.0f) {
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (inner - s.w) / 2.0f);
      ImGui::Image(ImTextureRef(static_cast<ImTextureID>(tex.id)), ImVec2(s.w, s.h));
    } else {
      ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (inner - 120.0f) / 2.0f);
      ImGui::Dummy(ImVec2(120.0f, 78.0f));
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    if (m->pad_modes_used && m->per_player_pad_modes) {
      mode_buttons(m, theme, p, inner);
      ImGui::Dummy(ImVec2(0.0f, 6.0f));
    }
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Taken before BeginCombo because an open combo makes its popup the current window, where the
    // same label would hash to another ID.
    const ImGuiID combo = ImGui::GetID("##src");
    const bool listing = ImGui::BeginCombo("##src", T(launcher_model_player_src_label(m, p)));
    launcher_item_log_label(combo, "##src");
    if (listing) {
      draw_source_selectables(m, p);
      ImGui::EndCombo();
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    const float half = (inner - theme.space_s) / 2.0f;
    if (ImGui::Button(T("Configure"), ImVec2(half, 32.0f))) launcher_model_open_config(m, p);
    ImGui::SameLine(0.0f, theme.space_s);
    indicator(m, theme, p, half);
    if (p < launcher_model_pak_ports(m)) {
      ImGui::Dummy(ImVec2(0.0f, 6.0f));
      pak_kind_picker(m, theme, p, inner);
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void draw_source_selectables(LauncherModel* m, int p) {
  if (!m || p < 0 || p > 7) return;
  const bool psx = profile_is(m, "psx");
  if (ImGui::Selectable(T("None"), source_of(m, p) == 0)) {
    launcher_model_set_source(m, p, 0, 0, nullptr, nullptr);
    if (psx) launcher_binds_refresh(m);
  }
  const bool keyboard = source_of(m, p) == 1;
  if (p == 0 && m->mouse_offered) {
    if (ImGui::Selectable(T("Keyboard + Mouse"), keyboard && m->settings.mouse_pointer))
      launcher_model_set_mouse_source(m, 1);
    if (ImGui::Selectable(T("Keyboard"), keyboard && !m->settings.mouse_pointer)) launcher_model_set_mouse_source(m, 0);
  } else if (ImGui::Selectable(T("Keyboard"), keyboard)) {
    launcher_model_set_source(m, p, 1, 0, nullptr, nullptr);
    if (psx) launcher_binds_refresh(m);
  }

  // This profile lists the connected pads directly, without remembered rows or blocking of pads
  // that other players use, and returns before the general list.
  if (profile_is(m, "nes")) {
    if (g_pad_count <= 0) {
      ImGui::BeginDisabled();
      ImGui::Selectable(T("(no gamepad connected)"), false);
      ImGui::EndDisabled();
      return;
    }
    for (int i = 0; i < g_pad_count && i < 8; ++i) {
      const LauncherGamepadInfo& pad = g_pads[i];
      bool selected = false;
      if (source_of(m, p) == 2) {
        // pad_live_instance holds the instance plus one, so that 0 can mean none: instance 3 is
        // stored as 4. It tells apart two pads with the same GUID, which is compared when no live
        // instance is known.
        if (m->pad_live_instance[p])
          selected = m->pad_live_instance[p] == int(pad.instance_id) + 1;
        else
          selected = m->settings.pad_guid[p][0] && std::strcmp(m->settings.pad_guid[p], pad.guid) == 0;
      }
      ImGui::PushID(i);
      if (ImGui::Selectable(pad.name, selected))
        launcher_model_set_source(m, p, 2, int(pad.instance_id), pad.name, pad.guid);
      ImGui::PopID();
    }
    return;
  }

  const std::vector<SourceRow> rows = gamepad_rows(m, p);
  if (rows.empty()) {
    ImGui::BeginDisabled();
    ImGui::Selectable(T("(no gamepad connected)"), false);
    ImGui::EndDisabled();
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const SourceRow& r = rows[i];
    char label[128];
    if (r.connected)
      std::snprintf(label, sizeof label, "%s", r.label.c_str());
    else
      std::snprintf(label, sizeof label, "%s %s", r.label.c_str(), T("(disconnected)"));
    const bool selected = source_of(m, p) == 2 && r.key == m->settings.pad_guid[p];
    const bool taken = used_by_other(m, p, r.key);
    ImGui::PushID(int(i));
    ImGui::BeginDisabled(taken);
    if (ImGui::Selectable(label, selected)) {
      // The source is set before the bind calls, so that they run on a model that has already been
      // given the new pad.
      launcher_model_set_source(m, p, 2, r.instance, r.label.c_str(), r.key.c_str());
      if (psx) {
        launcher_binds_apply_psx_pad_profile(m, p);
        launcher_binds_refresh(m);
      } else if (profile_is(m, "n64")) {
        launcher_binds_refresh(m);
      } else if (profile_is(m, "snes")) {
        launcher_binds_apply_snes_pad_profile(m, p + 1);
        launcher_binds_refresh(m);
      }
    }
    ImGui::EndDisabled();
    ImGui::PopID();
  }
}
