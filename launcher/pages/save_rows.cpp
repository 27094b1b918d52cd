// The save panel, the battery-save and password rows and the memory-card
// slots (pages/save_rows.h).
#include "launcher/pages/save_rows.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/gui/images.h"
#include "launcher/pages/dashboard.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/panels/rows.h"
#include "launcher/gui/widgets.h"

// While its id or either dimension is zero, draw_memcard_slot reserves an empty space in place of
// the picture.
LauncherTexture g_memcard;

namespace {

// The edit state lives outside the model and is shared by every password row drawn. Typed text
// stays in s_pw_buf until Save commits it, so Cancel only has to drop the flag.
bool s_pw_editing = false;
char s_pw_buf[128];

const char* kEllipsis = "\xE2\x80\xA6";

// Takes both kinds of slash, so "a\b/c.srm" gives "c.srm". The result points into `path` and lives
// no longer than it; a path ending in a slash gives an empty name, and null is not accepted.
const char* file_part(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

void dim(const LauncherTheme& theme, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

bool password_row_shown(const LauncherModel* m) {
  return (m->password_text_path && m->password_text_path[0]) ||
         (m->password_record_path && m->password_record_path[0]);
}

void password_row(LauncherModel* m, const LauncherTheme& theme) {
  // The first label that is neither null nor empty wins, with the translated "Password" as the
  // last resort.
  const char* label = m->password_label && m->password_label[0]     ? m->password_label
                      : m->password_label2 && m->password_label2[0] ? m->password_label2
                                                                     : T("Password");
  const float origin = ImGui::GetCursorPosX(), avail = ImGui::GetContentRegionAvail().x;
  ImGui::AlignTextToFramePadding();
  dim(theme, label);
  ImGui::SameLine(0.0f, theme.space_l);
  if (s_pw_editing) {
    // The field gets what two 84-unit buttons and two gaps leave, but at least 80: with 500 units
    // left and gaps of 8 it is 316 wide.
    ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 168.0f - 2.0f * theme.space_s, 80.0f));
    ImGui::InputText("##pwedit", s_pw_buf, sizeof s_pw_buf);
    ImGui::SameLine(0.0f, theme.space_s);
    if (ImGui::Button(T("Save"), ImVec2(84.0f, 30.0f))) {
      launcher_model_password_commit(m, s_pw_buf);
      s_pw_editing = false;
    }
    ImGui::SameLine(0.0f, theme.space_s);
    if (ImGui::Button(T("Cancel"), ImVec2(84.0f, 30.0f))) s_pw_editing = false;
    return;
  }
  const float start = ImGui::GetCursorPosX();
  const float right = origin + avail - 84.0f;
  if (m->password_text[0])
    ImGui::TextUnformatted(m->password_text);
  else
    dim(theme, T("(Not set)"));
  // Puts Edit at the right edge of the row, but never left of where the password text starts when
  // the row is narrow.
  ImGui::SameLine(std::max(right, start));
  if (ImGui::Button(T("Edit"), ImVec2(84.0f, 30.0f))) {
    // Each edit starts from the model's current password, so a draft cancelled earlier does not
    // come back. Text beyond 127 bytes is cut.
    std::snprintf(s_pw_buf, sizeof s_pw_buf, "%s", m->password_text);
    s_pw_editing = true;
  }
}

// The save file's existence and size as the disk has them now.
bool save_exists(const char* path) {
  if (!path || !path[0]) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  std::fclose(f);
  return true;
}

// The battery save is replaced or deleted only after the player has seen
// which file goes and where its copy is kept: Clear and a picked Import
// each open a confirmation first.
enum class SramAsk { None, Clear, Import };
// Carries a request from a button or a pick callback to sram_confirmations. `ask` lasts only until
// the popup is opened, while `import_path` has to stay, since the open dialog reads it on each
// frame and again on confirming.
struct SramConfirm {
  SramAsk ask = SramAsk::None;
  std::string import_path;
} s_sram;

// These strings are popup ids as well as titles: OpenPopup and BeginPopupModal must get the same
// translated text, or the dialog does not appear.
constexpr const char* kClearTitle = "Clear battery save?";
constexpr const char* kImportTitle = "Import battery save?";

// Called on every frame that draws the save line, since an open modal has to be submitted each
// frame. Opening happens here and not in the buttons or callbacks because ImGui ties a popup to
// the id stack in which it was opened.
void sram_confirmations(LauncherModel* m, const LauncherTheme& theme) {
  if (s_sram.ask == SramAsk::Clear) ImGui::OpenPopup(T(kClearTitle));
  if (s_sram.ask == SramAsk::Import) ImGui::OpenPopup(T(kImportTitle));
  // Cleared at once so that OpenPopup runs for one frame per request; otherwise a dialog would
  // open again right after being closed.
  s_sram.ask = SramAsk::None;
  const std::string save = m->sram_path ? m->sram_path : "";
  const std::string bak = save + ".bak";
  auto body = [&](const std::string& text) {
    // The window sizes itself to its content, so the wrap position is what bounds the width of the
    // text.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460.0f);
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0.0f, theme.space_s));
  };
  if (ImGui::BeginPopupModal(T(kClearTitle), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    char text[1400];
    std::snprintf(text, sizeof text, T("This deletes the battery save %s. Its bytes are kept as %s (which replaces any "
                                       "older copy there)."),
                  save.c_str(), bak.c_str());
    body(text);
    if (ImGui::Button(T("Cancel"), ImVec2(110.0f, 0.0f))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button(T("Clear save"), ImVec2(110.0f, 0.0f))) {
      launcher_model_clear_sram(m);
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  if (ImGui::BeginPopupModal(T(kImportTitle), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    char text[2000];
    // Looked up on each frame, so the wording follows the disk if the save appears or goes while
    // the dialog is open.
    if (save_exists(m->sram_path))
      std::snprintf(text, sizeof text, T("This replaces the battery save %s with %s. The save there now is kept as %s "
                                         "(which replaces any older copy there)."),
                    save.c_str(), s_sram.import_path.c_str(), bak.c_str());
    else
      std::snprintf(text, sizeof text, T("This copies %s to the battery save %s."), s_sram.import_path.c_str(),
                    save.c_str());
    body(text);
    if (ImGui::Button(T("Cancel"), ImVec2(110.0f, 0.0f))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button(T("Import save"), ImVec2(110.0f, 0.0f))) {
      launcher_model_import_sram(m, s_sram.import_path.c_str());
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
}

// A picked file: refused at once with its reason, else confirmed first.
void import_picked(LauncherModel* m, const char* path) {
  if (!path) return;
  char why[256];
  if (!launcher_model_sram_import_check(m, path, why, sizeof why)) {
    std::snprintf(m->sram_status, sizeof m->sram_status, T("Not imported: %s. The save is left as it was."), why);
    // Makes save_line show this message in the warning colour.
    m->sram_status_refused = 1;
    return;
  }
  s_sram.import_path = path;
  s_sram.ask = SramAsk::Import;
}

void save_line(LauncherModel* m, const LauncherTheme& theme) {
  const bool exists = save_exists(m->sram_path);
  const float origin = ImGui::GetCursorPosX();
  const float avail = ImGui::GetContentRegionAvail().x;
  // Two 84-unit buttons and the gap between them. The 76 used below is the column kept for the
  // "Save" label.
  const float buttons = 168.0f + theme.space_s;
  ImGui::AlignTextToFramePadding();
  dim(theme, T("Save"));
  ImGui::SameLine(origin + 76.0f);
  // The name, or "no save yet", whole: the buttons move to their own line
  // when the two do not fit side by side.
  const float room = avail - 76.0f - buttons - theme.space_m;
  bool own_line;
  if (!exists) {
    own_line = ImGui::CalcTextSize(T("no save yet")).x > room;
    dim(theme, T("no save yet"));
    launcher_item_log_text("no save yet");
  } else {
    char shown[512];
    // The name shares its line with the buttons only if at least the width of "save.srm" is free.
    // Otherwise it gets the whole rest of the line, and it is shortened only if that is still too
    // narrow.
    const float min_room = ImGui::CalcTextSize("save.srm").x;
    own_line = room < min_room;
    save_name_fit(file_part(m->sram_path), own_line ? avail - 76.0f : room, shown, sizeof shown);
    ImGui::TextUnformatted(shown);
  }
  // After the text ImGui's cursor is already on the next line. SameLine takes it back up beside
  // the name, while setting only X leaves the buttons below, right-aligned in both cases.
  if (!own_line) ImGui::SameLine(origin + avail - buttons);
  else ImGui::SetCursorPosX(origin + std::max(0.0f, avail - buttons));
  if (ImGui::Button(T("Import"), ImVec2(84.0f, 30.0f))) {
    ui_pick_file(m, "Import SRAM save", {"*.srm", "*.sav"}, "Battery save (.srm .sav)",
                 [m](const char* path) { import_picked(m, path); });
  }
  ImGui::SameLine(0.0f, theme.space_s);
  ImGui::BeginDisabled(!exists);
  if (ImGui::Button(T("Clear"), ImVec2(84.0f, 30.0f))) s_sram.ask = SramAsk::Clear;
  ImGui::EndDisabled();
  static std::string s_said;
  if (m->sram_status[0]) settings_notice(m->sram_status_refused ? theme.warn : theme.text_dim, m->sram_status, s_said);
  // Comes after the buttons, so a click on Clear opens its dialog in the same frame.
  sram_confirmations(m, theme);
}

// Open and save dialogs share the patterns but end differently: a SaveFile pick creates a card at
// the path, an OpenFile pick points the slot at it. A cancelled pick leaves the slot alone.
void card_pick(LauncherModel* m, int slot, PickKind kind) {
  PickRequest r;
  r.kind = kind;
  r.title = kind == PickKind::SaveFile ? "Create new memory card" : "Select memory card image";
  r.patterns = {"*.mcd", "*.mcr", "*.mc"};
  r.filter_label = kind == PickKind::SaveFile ? "PS1 memory card (.mcd)" : "PS1 memory card (.mcd .mcr .mc)";
  if (kind == PickKind::SaveFile)
    r.on_done = [m, slot](const char* path) {
      if (path) launcher_model_new_memcard(m, slot, path);
    };
  else
    r.on_done = [m, slot](const char* path) {
      if (path) launcher_model_set_memcard_path(m, slot, path);
    };
  ui_pick(m, std::move(r));
}

}  // namespace

// n cards need n * 300 + (n - 1) * gap units, which solves to n <= (avail + gap) / (300 + gap).
// With a gap of 8, 608 units give 616 / 308 = 2 columns and 607 give 1. The result is at least 1
// and at most `slots`; the inner max keeps the clamp's bounds in order when `slots` is 0.
int save_card_columns(float avail, float gap, int slots) {
  const int fit = int(std::floor((gap + avail) / (gap + 300.0f)));
  return std::clamp(fit, 1, std::max(slots, 1));
}

// Gives the file name without its folders, or the numbered default for a null or empty path,
// counting from 1 for the user: slot 0 becomes "Memory Card 1" when untranslated. The text is held
// to 39 bytes whatever `size` is.
void memcard_card_name(const char* path, int slot, char* out, size_t size) {
  const char* name = path ? file_part(path) : "";
  char text[40];
  if (!name[0])
    std::snprintf(text, sizeof text, "%s %d", T("Memory Card"), slot + 1);
  else
    std::snprintf(text, sizeof text, "%s", name);
  std::snprintf(out, size, "%s", text);
}

// Bit b stands for block b. Only the low 15 bits count, so 0x8005 gives 2.
int memcard_used_blocks(uint16_t mask) {
  int used = 0;
  for (int b = 0; b < 15; ++b) used += (mask >> b) & 1;
  return used;
}

// Shortens from the end until the name and the ellipsis fit. A width of zero or less means no
// limit, and if not even one character fits the result is the ellipsis alone, however narrow the
// space. It measures with the current font, so it needs a running ImGui frame.
void save_name_fit(const char* name, float width, char* out, size_t size) {
  std::snprintf(out, size, "%s", name);
  if (width <= 0.0f || ImGui::CalcTextSize(name).x <= width) return;
  const std::string full = name;
  for (size_t n = full.size(); n > 0; --n) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so cutting before one would split it.
    // The first round reads full[full.size()], which std::string defines as a null character.
    if ((static_cast<unsigned char>(full[n]) & 0xC0) == 0x80) continue;  // whole characters only
    const std::string cut = full.substr(0, n) + kEllipsis;
    if (ImGui::CalcTextSize(cut.c_str()).x <= width) {
      std::snprintf(out, size, "%s", cut.c_str());
      return;
    }
  }
  std::snprintf(out, size, "%s", kEllipsis);
}

void panel_save_draw(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !m->profile) return;
  if (m->profile->save_kind == 2) {
    // A profile with one slot gets one card; any other count is drawn as two, the number
    // draw_memcard_slot accepts.
    const int n = m->profile->memcard_slots == 1 ? 1 : 2;
    const float g = theme.space_s;
    const float avail = ImGui::GetContentRegionAvail().x;
    const int columns = save_card_columns(avail, g, n);
    const float card_w = columns >= 2 ? 300.0f : (avail < 300.0f ? avail : 300.0f);
    const float H = ImGui::GetContentRegionAvail().y;
    // Filling means the cards take the panel's height instead of their content's. At 180 units or
    // less they keep their natural height.
    const bool fill = g_save_fill_h && H > 180.0f;
    for (int i = 0; i < n; ++i) {
      // With two columns card 1 goes beside card 0; with one column it goes under it, after a gap.
      if (i % columns != 0)
        ImGui::SameLine(0.0f, g);
      else if (i > 0)
        ImGui::Dummy(ImVec2(0.0f, g));
      char id[16];
      std::snprintf(id, sizeof id, "mcc%d", i);
      ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
      const bool outer = ImGui::BeginChild(id, ImVec2(card_w, fill ? H : 0.0f), fill ? 0 : ImGuiChildFlags_AutoResizeY);
      // Popped straight after BeginChild so that the transparent background applies to the outer
      // frame alone. The border colour below is handled the same way.
      ImGui::PopStyleColor();
      if (outer) {
        std::snprintf(id, sizeof id, "mcp%d", i);
        ImGui::PushStyleColor(ImGuiCol_Border, color_vec4(theme.border));
        const bool inner = ImGui::BeginChild(
            id, ImVec2(card_w, 0.0f), ImGuiChildFlags_Borders | (fill ? 0 : ImGuiChildFlags_AutoResizeY),
            fill ? ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse : 0);
        ImGui::PopStyleColor();
        if (inner) draw_memcard_slot(m, theme, i);
        ImGui::EndChild();
      }
      ImGui::EndChild();
    }
    // The request holds for one draw and must be set again before the next. It is cleared after
    // the loop because draw_memcard_slot reads it for each card.
    g_save_fill_h = false;
    return;
  }
  ImGui::PushStyleColor(ImGuiCol_Border, color_vec4(theme.border));
  const bool open = ImGui::BeginChild("save", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
  ImGui::PopStyleColor();
  if (open) {
    eyebrow_tracked(T("SAVES"));
    draw_save_row(m, theme);
  }
  ImGui::EndChild();
}

// The password row comes first and the save line under it, each only if configured. The spacer is
// added only when both are shown.
void draw_save_row(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const bool save_configured = m->sram_path && m->sram_path[0];
  if (password_row_shown(m)) {
    password_row(m, theme);
    if (!save_configured) return;
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
  }
  if (save_configured) save_line(m, theme);
}

void draw_memcard_slot(LauncherModel* m, const LauncherTheme& theme, int slot) {
  // The slot indexes the settings arrays, so it is checked before anything is read.
  if (!m || slot < 0 || slot > 1) return;
  // Both cards use the same button labels; the slot in the id stack keeps their widgets apart.
  ImGui::PushID(slot);
  const bool inserted = m->settings.memcard_inserted[slot] != 0;
  const uint16_t mask = launcher_model_memcard_blocks_used(m, slot);
  const int used = memcard_used_blocks(mask);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();

  float h = 108.0f;
  // The picture is limited by the height left after 110 units for the rest and by half the width
  // at 37:41. With 280 by 300 units available, that is min(190, 155.1), so about 155 high and 140
  // wide. The clamp then keeps the height from 92 to 200.
  if (g_save_fill_h) h = std::clamp(std::min(avail.y - 110.0f, avail.x / 2.0f * 41.0f / 37.0f), 92.0f, 200.0f);
  float w = h * 37.0f / 41.0f;
  if (g_memcard.id && g_memcard.width > 0 && g_memcard.height > 0) {
    // A loaded picture keeps its own proportions, so the width is computed again from the height.
    w = h / float(g_memcard.height) * float(g_memcard.width);
    ImGui::Image(ImTextureRef(static_cast<ImTextureID>(g_memcard.id)), ImVec2(w, h));
  } else {
    ImGui::Dummy(ImVec2(w, h));
  }

  const float tx = start.x + w + 14.0f;
  ImGui::SetCursorScreenPos(ImVec2(tx, start.y));
  bool on = inserted;
  // `on` is a throwaway copy and the model does the switching. `inserted` was read earlier, so the
  // colours below change on the next frame.
  if (ImGui::Checkbox(T("Enabled"), &on)) launcher_model_toggle_memcard(m, slot);
  ImGui::SetCursorScreenPos(ImVec2(tx, start.y + ImGui::GetFrameHeight() + 10.0f));
  char name[40];
  memcard_card_name(m->settings.memcard_paths[slot], slot, name, sizeof name);
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(inserted ? theme.accent : theme.text_dim));
  ImGui::TextUnformatted(name);
  ImGui::PopStyleColor();
  ImGui::SetCursorScreenPos(
      ImVec2(tx, start.y + ImGui::GetFrameHeight() + 10.0f + ImGui::GetTextLineHeight() + 6.0f));
  char count[16];
  std::snprintf(count, sizeof count, "%d / 15", used);
  dim(theme, count);

  // A card that is not inserted is drawn at 40 percent opacity, down to the buttons. They are only
  // faded, not disabled, so a file can still be chosen for it.
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (inserted ? 1.0f : 0.4f));
  // Fifteen cells and 14 gaps of 4 (56 units) must fit the width: 281 units give (281 - 56) / 15 =
  // 15 per cell. Cells grow no larger than 18.
  const float c = std::min((avail.x - 56.0f) / 15.0f, 18.0f);
  const ImVec2 strip(start.x, start.y + h + 14.0f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (int b = 0; b < 15; ++b) {
    const ImVec2 p0(strip.x + float(b) * (c + 4.0f), strip.y), p1(p0.x + c, p0.y + c);
    const bool lit = (mask >> b) & 1;
    // Draw-list shapes ignore the style's alpha, so the fading is passed in with the colour.
    dl->AddRectFilled(p0, p1, color_u32(lit ? theme.accent : theme.control, ImGui::GetStyle().Alpha), 3.0f);
    dl->AddRect(p0, p1, color_u32(theme.border, ImGui::GetStyle().Alpha), 3.0f, 0, 1.0f);
  }
  ImGui::SetCursorScreenPos(strip);
  // Drawing through the draw list does not move the cursor; this reserves the strip's area so that
  // the buttons land below it.
  ImGui::Dummy(ImVec2(15.0f * c + 56.0f, c));
  // In a filled panel the spacer takes the remaining height less the 32 units of the button row,
  // which pushes the buttons to the bottom. It is never under 16.
  ImGui::Dummy(ImVec2(0.0f, g_save_fill_h ? std::max(ImGui::GetContentRegionAvail().y - 32.0f, 16.0f) : 16.0f));
  const float bw = (ImGui::GetContentRegionAvail().x - theme.space_s) / 2.0f;
  if (ImGui::Button(T("Browse"), ImVec2(bw, 32.0f))) card_pick(m, slot, PickKind::OpenFile);
  ImGui::SameLine(0.0f, theme.space_s);
  if (ImGui::Button(T("New"), ImVec2(bw, 32.0f))) card_pick(m, slot, PickKind::SaveFile);
  ImGui::PopStyleVar();
  ImGui::PopID();
}
