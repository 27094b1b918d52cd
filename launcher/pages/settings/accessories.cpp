// The assist tools page (view 5) and the controller-pak widgets: the pak
// kind picker, the transfer-pak cards of the panel registry and the
// transfer-pak body with its cartridge and battery-save picks.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "launcher/gui/images.h"
#include "launcher/pages/settings/controller_config.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/panels/player_cards.h"
#include "launcher/panels/rows.h"
#include "launcher/gui/widgets.h"

// Draws the assist tools page and the transfer-pak widgets anew each frame from the LauncherModel,
// and sends clicks back through launcher_model calls or direct writes to its fields. The pak kind
// table links a port's on/off state to a label and a body function. The panel collects the ports
// whose kind has a body and calls that body inside one card per port. The body places its parts at
// fixed offsets from the cursor it starts at, so its width rules and offsets have to change
// together.
LauncherTexture g_tpak;
// Index 0 is the fallback picture; 1 to 4 are picked by the cartridge's color_kind.
LauncherTexture g_cart[5];

namespace {

using PakBody = void (*)(LauncherModel*, const LauncherTheme&, int);

// A null `body` means the kind has nothing to configure, and panel_tpak_draw then makes no card
// for the port.
struct PakKind {
  int kind;
  const char* label;
  PakBody body;
};
// Each entry sits at the index equal to its `kind`, because kind_of and pak_kind_picker index the
// table with 0 or 1.
const PakKind kPakKinds[] = {{0, "None", nullptr}, {1, "Transfer Pak", pak_body_transfer}};

// Only a result of exactly 1 selects the transfer pak; every other value falls back to "None", so
// the index stays inside the table.
const PakKind& kind_of(const LauncherModel* m, int port) {
  return kPakKinds[launcher_model_tpak_enabled(m, port) == 1 ? 1 : 0];
}

void colored_text(const LauncherColor& c, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// TextWrapped takes a format string, so the text goes in through "%s" and a percent sign in it is
// printed as it stands.
void wrapped_dim(const LauncherTheme& theme, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

void assist_table(LauncherModel* m, const LauncherTheme& theme) {
  colored_text(theme.accent_alt, m->assist_global ? T("ASSIST CONTROLS") : T("HOST SHORTCUTS"));
  colored_text(theme.text_dim, m->assist_global ? T("Global controls; they only operate while Assist Tools is enabled.")
                                                : T("Press a controller button or chord."));
  // Read once, so the column count, the column setup, the rows and the hint below agree within the
  // frame.
  const bool pad_column = assist_pad_column_available(m);
  if (ImGui::BeginTable("assist_binds", pad_column ? 3 : 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg)) {
    ImGui::TableSetupColumn(T("Action"), ImGuiTableColumnFlags_WidthFixed, 150.0f);
    ImGui::TableSetupColumn(T("Keyboard"), ImGuiTableColumnFlags_WidthFixed, 180.0f);
    if (pad_column) ImGui::TableSetupColumn(T("Controller"), ImGuiTableColumnFlags_WidthFixed, 180.0f);
    ImGui::TableHeadersRow();
    assist_binding_rows(m, pad_column, {170.0f, T("[ press a key... ]"), T("[ press a button... ]")});
    ImGui::EndTable();
  }
  assist_hidden_hint(m, theme, pad_column);
  if (ImGui::Button(m->assist_global ? T("Reset Assist Controls") : T("Reset Host Shortcuts")))
    launcher_model_reset_assist_bindings(m);
  if (m->capture_active && m->capture_assist)
    colored_text(theme.warn, T("Listening... (Esc cancels, Backspace unbinds)"));
}

// Besides a missing texture, this rejects zero sizes, which fitted_image would otherwise divide
// by.
bool texture_ok(const LauncherTexture& t) { return t.id != 0 && t.width > 0 && t.height > 0; }

// A picture scaled to fit `w` x `h` at the cursor, or an empty space.
void fitted_image(const LauncherTexture& t, float w, float h) {
  if (!texture_ok(t)) {
    ImGui::Dummy(ImVec2(w, h));
    return;
  }
  // The smaller ratio keeps the proportions: a 176 x 112 texture in an 88 x 112 box gives min(0.5,
  // 1.0) = 0.5 and is drawn 88 x 56.
  const float s = std::min(w / float(t.width), h / float(t.height));
  ImGui::Image(ImTextureRef(static_cast<ImTextureID>(t.id)), ImVec2(float(t.width) * s, float(t.height) * s));
}

// Returns a pointer into `path`, not a copy. Both separators count, so "a/b\c.gb" gives "c.gb"; a
// path without one comes back whole, and one ending in a separator gives "".
const char* file_part(const char* path) {
  const char* out = path;
  for (const char* c = path; *c; ++c)
    if (*c == '/' || *c == '\\') out = c + 1;
  return out;
}

void elided(const LauncherColor& c, const char* text, float width) {
  char out[512];
  elide_left(text, width, out, sizeof out);
  colored_text(c, out);
}

}  // namespace

void draw_assist_tools(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  if (ImGui::BeginChild("assist_tools_page", ImVec2(0, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
    eyebrow_tracked(T("ASSIST TOOLS / CHEATS"));
    // Checkbox needs a bool to point at while the model keeps an int, so the value is copied out
    // and written back as 0 or 1 on a change.
    bool enabled = m->assist_enabled != 0;
    if (ImGui::Checkbox(T("Enable Assist Tools / Cheats"), &enabled)) m->assist_enabled = enabled ? 1 : 0;
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    wrapped_dim(theme, m->assist_note && m->assist_note[0]
                           ? m->assist_note
                           : T("This optional host mode enables game-specific convenience features. The game window "
                               "should disclose when it is active."));
    // An empty or reversed range hides the slider altogether.
    if (m->fast_forward_min < m->fast_forward_max) {
      ImGui::Dummy(ImVec2(0.0f, 8.0f));
      colored_text(theme.accent_alt, T("FAST-FORWARD SPEED"));
      colored_text(theme.text_dim, T("Target emulation speed while Fast-forward is held or latched."));
      int speed = m->fast_forward_speed;
      ImGui::SetNextItemWidth(360.0f);
      if (ImGui::SliderInt("##assist_fast_forward_speed", &speed, m->fast_forward_min, m->fast_forward_max, "%dx"))
        m->fast_forward_speed = speed;
    }
    if (m->host_bindings) {
      ImGui::Dummy(ImVec2(0.0f, 8.0f));
      if (m->assist_count > 0 && m->assist_names) assist_table(m, theme);
    }
  }
  ImGui::EndChild();
}

void pak_kind_picker(LauncherModel* m, const LauncherTheme&, int port, float width) {
  if (!m) return;
  ImGui::PushID("pak");
  const int on = launcher_model_tpak_enabled(m, port) == 1 ? 1 : 0;
  if (settings_begin_combo("##pakkind", T(kPakKinds[on].label), width)) {
    for (const PakKind& k : kPakKinds)
      if (ImGui::Selectable(T(k.label), k.kind == on) && k.kind != on) launcher_model_toggle_tpak(m, port);
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

void panel_tpak_draw(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  int ports[4], count = 0;
  const int total = launcher_model_pak_ports(m);
  // The `count < 4` test protects `ports`: once four are found the scan stops, even if the model
  // reports more ports.
  for (int port = 0; port < total && count < 4; ++port)
    if (kind_of(m, port).body) ports[count++] = port;
  if (count == 0) return;
  const float avail = ImGui::GetContentRegionAvail().x, gap = theme.space_m;
  // Adding one gap to both sides counts n cards with n - 1 gaps. With 950 units and a gap of 16,
  // 966 / 316 gives 3 columns; with two ports this is clamped to 2, each (950 - 16) / 2 = 467
  // wide.
  const int cols = std::clamp(int((avail + gap) / (300.0f + gap)), 1, count);
  float card_w = (avail - gap * float(cols - 1)) / float(cols);
  if (card_w < 1.0f) card_w = avail;
  for (int j = 0; j < count; ++j) {
    const int port = ports[j];
    // Cards after the first in a row continue the line; a card that starts a later row gets a
    // vertical gap instead.
    if (j % cols != 0) ImGui::SameLine(0.0f, gap);
    else if (j > 0) ImGui::Dummy(ImVec2(0.0f, gap));
    char id[16];
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    std::snprintf(id, sizeof id, "pk%d", port);
    if (ImGui::BeginChild(id, ImVec2(card_w, 0), ImGuiChildFlags_AutoResizeY)) {
      std::snprintf(id, sizeof id, "pak%d", port);
      if (ImGui::BeginChild(id, ImVec2(card_w, 0), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        ImGui::PushID(port);
        const PakKind& kind = kind_of(m, port);
        char heading[64];
        std::snprintf(heading, sizeof heading, "%s %d - %s", T("PLAYER"), port + 1, T(kind.label));
        // Only the bytes a to z are raised, so the multi-byte UTF-8 letters of a translated
        // heading stay intact.
        for (char* c = heading; *c; ++c)
          if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
        eyebrow_tracked(heading);
        kind.body(m, theme, port);
        ImGui::PopID();
      }
      ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
  }
}

void pak_body_transfer(LauncherModel* m, const LauncherTheme& theme, int port) {
  // The per-port arrays of the model are indexed directly below, so other ports are turned away
  // here.
  if (!m || port < 0 || port > 3) return;
  const ImVec2 origin = ImGui::GetCursorPos();
  const float x0 = origin.x, y0 = origin.y, W = ImGui::GetContentRegionAvail().x;
  const float body_w = W > 420.0f ? 420.0f : W;
  // A wide body gives 320; otherwise the 100 units left of the button are taken off, with a floor
  // of 80. W = 300 gives 200, and W = 150 gives 80.
  const float button_w = W > 420.0f ? 320.0f : std::max(80.0f, W - 100.0f);
  const char* rom = m->settings.tpak_rom_path[port];
  const bool has_rom = rom[0] != '\0';
  const bool info = m->tpak_info_valid[port] != 0;
  const LauncherTpakInfo& ti = m->tpak_info[port];

  fitted_image(g_tpak, 88.0f, 112.0f);
  ImGui::SetCursorPos(ImVec2(x0 + 100.0f, y0));
  // Without a cartridge, without valid info or with a kind outside 1 to 4, this is 0, which keeps
  // the g_cart index in range.
  const int colour = has_rom && info && ti.color_kind >= 1 && ti.color_kind <= 4 ? ti.color_kind : 0;
  fitted_image(g_cart[colour], 28.0f, 28.0f);

  // The text starts 32 units right of the button, so this width ends both at the same right edge.
  const float text_w = button_w - 32.0f;
  ImGui::SetCursorPos(ImVec2(x0 + 132.0f, y0 + 2.0f));
  if (has_rom)
    elided(theme.text, info && ti.title[0] ? ti.title : file_part(rom), text_w);
  else
    elided(theme.text_dim, T("Empty"), text_w);
  ImGui::SetCursorPos(ImVec2(x0 + 132.0f, y0 + 2.0f + ImGui::GetTextLineHeight() + 4.0f));
  char line[160];
  if (has_rom && info && ti.save_description[0]) {
    if (ti.cartridge_id[0])
      std::snprintf(line, sizeof line, "%s  \xC2\xB7  ID %s", ti.save_description, ti.cartridge_id);
    else
      std::snprintf(line, sizeof line, "%s", ti.save_description);
  } else {
    std::snprintf(line, sizeof line, "%s", has_rom ? T("No save data") : T("No cartridge"));
  }
  elided(theme.text_dim, line, text_w);

  ImGui::SetCursorPos(ImVec2(x0 + 100.0f, y0 + 48.0f));
  if (ImGui::Button(has_rom ? T("Change cartridge...") : T("Insert cartridge..."), ImVec2(button_w, 28.0f)))
    ui_pick_file(m, "Select Game Boy cartridge", {"*.gb", "*.gbc"}, "Game Boy cartridge (.gb .gbc)",
                 [m, port](const char* path) {
                   // A null or empty path leaves the present cartridge as it is.
                   if (path && path[0]) launcher_model_set_tpak_rom(m, port, path);
                 });
  if (!has_rom) {
    ImGui::SetCursorPos(ImVec2(x0, y0 + 122.0f));
    // ImGui counts a moved cursor towards the content size only once an item follows it, so this
    // empty item makes the automatic height reach 122.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    return;
  }
  ImGui::SetCursorPos(ImVec2(x0 + 100.0f, y0 + 80.0f));
  if (ImGui::Button(T("Remove"), ImVec2(button_w, 26.0f))) {
    launcher_model_clear_tpak(m, port);
    // Turns the pak back on if clearing left it off, so that removing the cartridge keeps the
    // port's card with its "Empty" row.
    if (launcher_model_tpak_enabled(m, port) != 1) launcher_model_toggle_tpak(m, port);
  }
  ImGui::SetCursorPos(ImVec2(x0, y0 + 122.0f));
  colored_text(theme.text_dim, T("Battery save"));
  const char* save = m->settings.tpak_save_path[port];
  elided(theme.text, save[0] ? file_part(save) : T("Default (runtime chooses)"), body_w);
  const float half = (body_w - theme.space_s) / 2.0f;
  if (ImGui::Button(T("Browse save..."), ImVec2(half, 26.0f)))
    ui_pick_file(m, "Select battery save", {"*.srm"}, "Game Boy battery save (.srm)", [m, port](const char* path) {
      if (path && path[0]) launcher_model_set_tpak_save(m, port, path);
    });
  ImGui::SameLine(0.0f, theme.space_s);
  // An empty save path stands for the default, which is also how the label above reads it.
  if (ImGui::Button(T("Use default"), ImVec2(half, 26.0f))) launcher_model_set_tpak_save(m, port, "");
}
