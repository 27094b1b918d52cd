// The dashboard, the game card and the verdict block (pages/dashboard.h).
//
// [SECTION] Helpers
// [SECTION] Dashboard
// [SECTION] Game card
// [SECTION] Verdict block
#include "launcher/pages/dashboard.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/gui/images.h"
#include "launcher/platform/launcher_files.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/widgets.h"

// Draws the dashboard and its game card afresh from the launcher model each frame, in Dear ImGui's
// immediate mode. draw_dashboard looks up the panels the profile names, picks a one- or two-column
// layout by width and calls each panel's draw callback. Those callbacks take just the model and
// theme, so the layout passes its height choice through the two fill flags, which have to be set
// before the panel is drawn. The game card sizes its art from the height left over, then stacks
// the verdict, file details, browse buttons and optional notices below it. Clicks go straight to
// the model or open a file picker.
bool g_game_fill_h = false;
// Raised just around the save panel's draw in the layout for three or more players and lowered
// straight after, so it stays false for the other layouts.
bool g_save_fill_h = false;
// A zero id means no texture: the box art then gives way to the drawn cartridge, and a verdict
// icon to state_mark or blank space.
LauncherTexture g_boxart, g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none;

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

void colored(const LauncherColor& c, const char* text) {
  // TextUnformatted draws a percent sign as it stands, so names and messages can be passed in
  // without being read as a format string.
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

void wrapped(const LauncherColor& c, const char* text, float width) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  // ImGui takes the wrap position in window coordinates, not as a width, so the cursor's X is
  // added to make `width` count from where the text starts.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// ImGui adds its item spacing on both sides of the dummy, so the visible distance is larger than
// `h`: with a spacing of 4, gap(10) parts two items by 18.
void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

// An empty item of `size` that carries a name in the item log.
void named_space(const char* name, ImVec2 size) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  // The rectangle has to be taken before ItemSize, which moves the cursor on to the next item.
  const ImRect bb(w->DC.CursorPos, ImVec2(w->DC.CursorPos.x + size.x, w->DC.CursorPos.y + size.y));
  ImGui::ItemSize(size);
  const ImGuiID id = w->GetID(name);
  // ItemAdd returns false for a clipped item. The layout room is already claimed by then, so
  // scrolling the item out of view does not move what follows.
  if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) return;
  if (GImGui->TestEngineHookItems) ImGuiTestEngineHook_ItemInfo(GImGui, id, name, 0);
}

// A null or empty noun falls back to "ROM", so callers can format the result without a check.
const char* media_noun(const LauncherModel* m) {
  return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
}

// Decides between the disc and cartridge forms of the card: verdict block or headline, the height
// reserved under the art, and whether the file table has its own Region row. A missing profile
// counts as not a disc.
bool identifies_discs(const LauncherModel* m) { return m->profile && m->profile->media_kind == 1; }

// Looks for the exact, case-sensitive pattern "*.sbi" in the profile's list; null entries are
// skipped and a missing profile or list gives false.
bool uses_sbi(const LauncherModel* m) {
  const SystemProfile* p = m->profile;
  for (int i = 0; p && p->file_patterns && i < p->file_pattern_count; ++i)
    if (p->file_patterns[i] && std::strcmp(p->file_patterns[i], "*.sbi") == 0) return true;
  return false;
}

// Shared by dashboard_art_height and draw_game_panel, as is password_offered, so the height
// reserved and the row drawn depend on the same test.
bool save_ram_offered(const LauncherModel* m) {
  return m->profile && m->profile->save_kind == 1 && m->sram_path && m->sram_path[0];
}

bool password_offered(const LauncherModel* m) {
  return (m->password_text_path && m->password_text_path[0]) || (m->password_record_path && m->password_record_path[0]);
}

// The game file filters: the model's own list, else the profile's.
void game_filters(const LauncherModel* m, const char* const** patterns, int* count, const char** label) {
  *patterns = nullptr;
  *count = 0;
  *label = nullptr;
  // Patterns, count and label are taken together from one source and never mixed, so the label may
  // be null beside valid patterns. The pointers are borrowed from the model or profile, not
  // copied.
  if (m->game_patterns && m->game_pattern_count > 0) {
    *patterns = m->game_patterns;
    *count = m->game_pattern_count;
    *label = m->game_filter_label;
  } else if (m->profile && m->profile->file_patterns && m->profile->file_pattern_count > 0) {
    *patterns = m->profile->file_patterns;
    *count = m->profile->file_pattern_count;
    *label = m->profile->file_filter_label;
  }
}

// A transparent child region.
bool begin_region(const char* id, ImVec2 size, ImGuiChildFlags child = 0, ImGuiWindowFlags flags = 0) {
  // BeginChild paints the background itself, so the colour can be popped at once and child regions
  // inside keep the theme's own. The caller must call EndChild even when this returns false.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
  const bool open = ImGui::BeginChild(id, size, child, flags);
  ImGui::PopStyleColor();
  return open;
}

// Accepts a null panel, which lets the layout pass on the result of a lookup that found nothing.
void draw_panel(const LauncherPanel* p, LauncherModel* m, const LauncherTheme& theme) {
  if (p && p->draw) p->draw(m, theme);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Dashboard
//-----------------------------------------------------------------------------

void draw_dashboard(LauncherModel* m, const LauncherTheme& theme, float width) {
  if (!m || !m->profile || !m->profile->dashboard_panels) return;
  const char* const* list = m->profile->dashboard_panels;
  const LauncherPanel* game = find_composed(list, "game", m);
  const LauncherPanel* ctrl = find_composed(list, "controller", m);
  const LauncherPanel* save = find_composed(list, "save", m);
  const LauncherPanel* tpak = find_composed(list, "tpak", m);
  const LauncherPanel* identity = find_composed(list, "identity", m);
  const float space = theme.space_m;
  // The gap belongs to the panel below it, so an absent panel leaves no empty band in the column.
  auto gapped = [&](const LauncherPanel* p) {
    if (!p) return;
    gap(space);
    draw_panel(p, m, theme);
  };

  // The comparison is strict: a width of exactly 819 still gets the single column.
  if (width > 819.0f) {
    // A save panel makes the game card shrink to its content; without one, both columns run the
    // full height.
    if (save) {
      g_game_fill_h = false;
      if (begin_region("dash_l", ImVec2(400.0f, 0.0f), ImGuiChildFlags_AutoResizeY)) draw_panel(game, m, theme);
      ImGui::EndChild();
      if (!ctrl) return;
      ImGui::SameLine(0.0f, space);
      // For up to two players the right column grows with its content. From three on it gets a
      // fixed height, and the controller panel is put in a region that scrolls by itself.
      if (launcher_model_visible_player_count(m) <= 2) {
        if (begin_region("dash_r", ImVec2(0.0f, 0.0f), ImGuiChildFlags_AutoResizeY)) {
          draw_panel(ctrl, m, theme);
          gapped(tpak);
          gapped(identity);
          gapped(save);
        }
        ImGui::EndChild();
      } else {
        const float h = std::max(ImGui::GetContentRegionAvail().y, 80.0f);
        if (begin_region("dash_r", ImVec2(0.0f, h), 0, ImGuiWindowFlags_NoScrollbar)) {
          // Holds back 300 units and one gap for what follows the controllers. With 700 available
          // and a gap of 16 the controller region gets 384; with 380 the result would be 64, so
          // the floor of 100 applies.
          const float ctrl_h = std::max(ImGui::GetContentRegionAvail().y - 300.0f - space, 100.0f);
          if (begin_region("dash_ctrl", ImVec2(0.0f, ctrl_h))) draw_panel(ctrl, m, theme);
          ImGui::EndChild();
          gapped(tpak);
          gapped(identity);
          g_save_fill_h = true;
          gapped(save);
          g_save_fill_h = false;
        }
        ImGui::EndChild();
      }
    } else {
      // Set before the draw because panel_game_draw reads it during the callback, and cleared
      // after so that a later draw outside this branch does not inherit it.
      g_game_fill_h = true;
      if (begin_region("dash_l", ImVec2(400.0f, 0.0f))) draw_panel(game, m, theme);
      ImGui::EndChild();
      g_game_fill_h = false;
      if (!ctrl) return;
      ImGui::SameLine(0.0f, space);
      if (begin_region("dash_r", ImVec2(0.0f, 0.0f))) {
        draw_panel(ctrl, m, theme);
        gapped(tpak);
        gapped(identity);
      }
      ImGui::EndChild();
    }
    return;
  }
  g_game_fill_h = false;
  // Spacing goes in only once a panel has been drawn, so a missing first panel leaves no blank at
  // the top.
  bool first = true;
  for (const LauncherPanel* p : {game, ctrl, tpak, identity, save}) {
    if (!p) continue;
    if (!first) ImGui::Spacing();
    first = false;
    draw_panel(p, m, theme);
  }
}

void panel_game_draw(LauncherModel* m, const LauncherTheme& theme) { draw_game_panel(m, theme, g_game_fill_h); }

//-----------------------------------------------------------------------------
// [SECTION] Game card
//-----------------------------------------------------------------------------

DashArtSize dashboard_box_art_size(int tex_w, int tex_h, float h, float m) {
  // Also keeps the divisions below from a zero height or width. A 600 x 400 picture at h 300 would
  // be 450 wide; in a card of 372 it becomes 372 x 248, keeping its proportions but shorter than
  // `h`. A 300 x 400 picture fits as 225 x 300.
  if (tex_w <= 0 || tex_h <= 0) return {0.0f, 0.0f};
  const float w = float(tex_w) * h / float(tex_h);
  if (w > m) return {m, m * float(tex_h) / float(tex_w)};
  return {w, h};
}

// At h 300 the cartridge is 216 wide. In a narrower card just the width gives way, as draw_art
// keeps the full height.
float dashboard_cartridge_width(float m, float h) { return std::min(m, 0.72f * h); }

float dashboard_art_height(const LauncherModel* m, float avail) {
  // Each amount stands for a block draw_game_panel draws below the art, so a change to those
  // blocks belongs here too. Two discs with save RAM reserve 318 + 62 + 96 = 476: 800 available
  // leaves 324 for the art, 1000 hits the cap of 368, and 600 is raised to 248, where the card's
  // content can exceed the available height.
  float reserved = identifies_discs(m) ? 318.0f : 198.0f;
  if (launcher_model_disc_count(m) > 1) reserved += 62.0f;
  if (save_ram_offered(m)) reserved += 96.0f;
  if (password_offered(m)) reserved += 96.0f;
  if (launcher_model_bios_missing(m)) reserved += 110.0f;
  if (m->msu1_patch_offer) reserved += 198.0f;
  return std::clamp(avail - reserved, 248.0f, 368.0f);
}

// The translated text is itself the format string, so each translation must keep exactly one %s.
// Output longer than `size` is cut off but still terminated.
bool dashboard_headline(const LauncherModel* m, char* out, size_t size) {
  const bool verified = launcher_model_rom_verified(m);
  if (!m->rom_selected)
    std::snprintf(out, size, T("No %s loaded"), media_noun(m));
  else
    std::snprintf(out, size, verified ? T("%s verified") : T("%s not recognized"), media_noun(m));
  return verified;
}

namespace {

void draw_art(const LauncherTheme& theme, float h, float m) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (g_boxart.id && g_boxart.width > 0 && g_boxart.height > 0) {
    const DashArtSize s = dashboard_box_art_size(g_boxart.width, g_boxart.height, h, m);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (m - s.w) / 2.0f);
    // Read after the cursor was moved to centre the picture; the draw list works in absolute
    // screen coordinates.
    const ImVec2 p = ImGui::GetCursorScreenPos(), q(p.x + s.w, p.y + s.h);
    dl->AddImageRounded(ImTextureRef(static_cast<ImTextureID>(g_boxart.id)), p, q, ImVec2(0, 0), ImVec2(1, 1),
                        IM_COL32_WHITE, 4.0f);
    dl->AddRect(p, q, color_u32(theme.border), 4.0f, 0, 1.0f);
    // Draw list calls take no layout room, so this item claims the picture's area; without it the
    // headline would be drawn over the art.
    named_space("##boxart", ImVec2(s.w, s.h));
    gap(10.0f);
    return;
  }
  const float W = dashboard_cartridge_width(m, h);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (m - W) / 2.0f);
  const ImVec2 p = ImGui::GetCursorScreenPos(), q(p.x + W, p.y + h);
  dl->AddRectFilled(p, q, color_u32(theme.surface_hi), 6.0f);
  dl->AddRect(p, q, color_u32(theme.border), 6.0f, 0, 1.0f);
  // The label is sized from the cartridge's width alone and centred both ways: a width of 216
  // gives a label of about 112 x 117.
  const float lw = 0.52f * W, lh = 0.5408f * W;
  const ImVec2 l0(p.x + (W - lw) / 2.0f, p.y + (h - lh) / 2.0f), l1(l0.x + lw, l0.y + lh);
  dl->AddRectFilled(l0, l1, color_u32(theme.accent_deep), 0.1f * lw);
  // The tabs start at 0.20, 0.44 and 0.68 of the label's width and are 0.12 wide, so the last ends
  // at 0.80 and the row is symmetric. They rise above the label's top edge by 5% of its height.
  for (int i = 0; i < 3; ++i) {
    const float x = l0.x + (0.2f + 0.24f * float(i)) * lw;
    dl->AddRectFilled(ImVec2(x, l0.y - 0.05f * lh), ImVec2(x + 0.12f * lw, l0.y + 0.1f * lh), color_u32(theme.accent),
                      0.03f * lw);
  }
  dl->AddRectFilled(ImVec2(l0.x + 0.16f * lw, l0.y + 0.3f * lh), ImVec2(l1.x - 0.16f * lw, l1.y - 0.16f * lh),
                    color_u32(theme.surface), 0.04f * lw);
  named_space("##cartridge", ImVec2(W, h));
  gap(10.0f);
}

// The tick or cross, a 6-unit gap and the text, centred in `m`.
void draw_headline(const LauncherModel* m, const LauncherTheme& theme, float width) {
  char text[96];
  const bool verified = dashboard_headline(m, text, sizeof text);
  const float line = ImGui::GetTextLineHeight();
  // The mark is counted as one text line wide. In a card of 372, a line height of 16 and text of
  // 110 make a group of 132, shifted right by 120; a group wider than the card starts at the left
  // edge.
  const float group = line + 6.0f + ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - group) / 2.0f));
  ImGui::BeginGroup();
  state_mark(verified, theme);
  ImGui::SameLine(0.0f, 6.0f);
  colored(verified ? theme.ok : theme.warn, text);
  ImGui::EndGroup();
  gap(10.0f);
}

void draw_meta(const LauncherModel* m, const LauncherTheme& theme) {
  // EndTable may be called only after BeginTable returned true, hence the early return.
  if (!ImGui::BeginTable("meta", 2, ImGuiTableFlags_SizingStretchProp)) return;
  ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76.0f);
  ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
  auto row = [&](const char* key, const char* value) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    colored(theme.text_dim, T(key));
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(value);
  };
  // Discs show their region in the verdict block's checklist, so the row is left out for them
  // here.
  if (!identifies_discs(m) && m->rom_region_text[0]) row("Region", m->rom_region_text);
  row("File", m->rom_name[0] ? m->rom_name : T("(none)"));
  ImGui::EndTable();
}

void draw_browse(LauncherModel* m, float width) {
  const char* noun = media_noun(m);
  const int slots = launcher_model_disc_count(m);
  // Zero means that no disc number is shown. With two or more slots, the label can read "Browse
  // For Disc 2 / SBI", so the user sees which disc the pick is for.
  const int number = slots >= 2 ? launcher_model_disc_number(m, launcher_model_disc_selected(m)) : 0;
  const char* sbi = uses_sbi(m) ? " / SBI" : "";
  char label[48];
  if (number > 0)
    std::snprintf(label, sizeof label, "%s %s %d%s", T("Browse For"), noun, number, sbi);
  else
    std::snprintf(label, sizeof label, "%s %s%s", T("Browse For"), noun, sbi);
  const char* const* patterns;
  int count;
  const char* filter;
  game_filters(m, &patterns, &count, &filter);
  if (ImGui::Button(label, ImVec2(width, 34.0f))) {
    char title[64];
    if (number > 0)
      std::snprintf(title, sizeof title, T("Select %s %d"), noun, number);
    else
      std::snprintf(title, sizeof title, T("Select %s%s"), noun, sbi);
    request_rom_picker(m, title, patterns, count, filter, false);
  }
  // The built-in browser when no desktop picker can run.
  if (builtin_file_picker_forced() || !(g_native_picker_failed || !launcher_native_file_picker_available())) return;
  // Reached when the built-in picker is not forced and the desktop one is absent or has failed;
  // the text tells those two cases apart.
  const char* why = T(g_native_picker_failed ? "The desktop file picker could not run."
                                             : "No desktop file picker (zenity/kdialog) found.");
  wrapped(g_th ? g_th->text_dim : LauncherColor{0.6f, 0.6f, 0.6f, 1.0f}, why, width);
  launcher_item_log_text(why);
  char builtin[64];
  // The suffix also keeps this button's ImGui id, which is hashed from its label, different from
  // that of the button above.
  std::snprintf(builtin, sizeof builtin, "%s %s%s", T("Browse For"), noun, T(" (built-in)"));
  if (ImGui::Button(builtin, ImVec2(width, 28.0f))) {
    char title[64];
    std::snprintf(title, sizeof title, T("Select %s"), noun);
    PickRequest r = rom_pick_request(m, title, patterns, count, filter, false);
    // A null path leaves the current ROM in place. The callback holds the bare model pointer and
    // runs after this function may have returned, so the model has to outlive the open picker.
    r.on_done = [m](const char* path) {
      if (path) launcher_model_set_rom(m, path);
    };
    open_builtin_picker(m, std::move(r));
  }
}

void draw_msu1_offer(LauncherModel* m, const LauncherTheme& theme, float width) {
  gap(10.0f);
  ImGui::PushStyleColor(ImGuiCol_ChildBg, color_vec4(theme.surface_hi));
  ImGui::PushStyleColor(ImGuiCol_Border, color_vec4(theme.warn));
  const bool open = ImGui::BeginChild("msu1_patch_block", ImVec2(width, 0.0f),
                                     ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY,
                                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // BeginChild has drawn the background and border by now, so both colours are popped before the
  // buttons inside are drawn.
  ImGui::PopStyleColor(2);
  if (open) {
    colored(theme.warn, T("MSU-1 patch available"));
    const float w = ImGui::GetContentRegionAvail().x;
    wrapped(theme.text_dim,
            m->msu1_help && m->msu1_help[0]
                ? m->msu1_help
                : T("An MSU-1 patch exists for this game. Patch a copy beside your ROM (the original is never "
                    "modified)?"),
            w);
    gap(8.0f);
    // A width of -FLT_MIN stretches the button to the right edge of the content area.
    if (ImGui::Button(T("Patch ROM"), ImVec2(-FLT_MIN, 32.0f))) launcher_model_apply_msu1_patch(m);
    gap(theme.space_xs);
    if (ImGui::Button(T("Skip (Play Unpatched)"), ImVec2(-FLT_MIN, 32.0f))) launcher_model_skip_msu1_patch(m);
  }
  ImGui::EndChild();
}

}  // namespace

void draw_game_panel(LauncherModel* m, const LauncherTheme& theme, bool fill) {
  if (!m) return;
  ImGui::PushStyleColor(ImGuiCol_Border, color_vec4(theme.border));
  // A size of zero takes all the room left. Without `fill`, AutoResizeY makes the height follow
  // the content instead.
  const bool open = ImGui::BeginChild("game", ImVec2(0.0f, 0.0f),
                                      ImGuiChildFlags_Borders | (fill ? 0 : ImGuiChildFlags_AutoResizeY));
  ImGui::PopStyleColor();
  if (open) {
    const float width = ImGui::GetContentRegionAvail().x;
    // Measured before anything is drawn in the child, so it is the card's whole inner height that
    // the reserved amounts are taken from.
    const float h = dashboard_art_height(m, ImGui::GetContentRegionAvail().y);
    draw_art(theme, h, width);
    if (identifies_discs(m)) {
      draw_verdict_block(m, theme, width);
      gap(10.0f);
    } else {
      draw_headline(m, theme, width);
    }
    draw_meta(m, theme);
    gap(12.0f);
    draw_browse(m, width);
    if (launcher_model_bios_missing(m)) {
      gap(10.0f);
      char line[160];
      std::snprintf(line, sizeof line, "%s %s", m->bios_name ? m->bios_name : "BIOS", T("required"));
      wrapped(theme.warn, line, width);
      if (m->bios_status_text[0]) wrapped(theme.text_dim, m->bios_status_text, width);
      wrapped(theme.text_dim, T("Select it in Settings > System."), width);
    }
    if (m->setup_error_text[0]) wrapped(theme.warn, m->setup_error_text, width);
    if (m->msu1_patch_offer) draw_msu1_offer(m, theme, width);
    if (save_ram_offered(m) || password_offered(m)) {
      gap(8.0f);
      ImGui::PushStyleColor(ImGuiCol_Separator, color_vec4(theme.border));
      ImGui::Separator();
      ImGui::PopStyleColor();
      gap(6.0f);
      draw_save_row(m, theme);
    }
  }
  ImGui::EndChild();
}

//-----------------------------------------------------------------------------
// [SECTION] Verdict block
//-----------------------------------------------------------------------------

const char* dashboard_verdict_headline(const LauncherModel* m, int* tone) {
  // The verdict is read only when a file is selected, so a value left in the model does not show
  // without one. An unlisted verdict shares tone 2 with the warnings but has its own text.
  // Translation happens once, at the end.
  int t = 0;
  const char* text = "No disc selected";
  if (m->rom_selected) {
    switch (m->disc_verdict) {
      case 1:
        text = "Disc verified";
        t = 1;
        break;
      case 2:
        text = "Disc verified (warnings)";
        t = 2;
        break;
      case 3:
        text = "Disc verification failed";
        t = 3;
        break;
      default:
        text = "Disc not recognized";
        t = 2;
        break;
    }
  }
  if (tone) *tone = t;
  return T(text);
}

void draw_verdict_block(LauncherModel* m, const LauncherTheme& theme, float width) {
  if (!m) return;
  const bool chosen = m->rom_selected != 0;
  // A reference, so the checklist below reads the identity as it stands after a disc picked in the
  // combo, while `chosen` and the headline were taken before it.
  const LauncherDiscIdentity& id = m->disc_identity;
  int tone = 0;
  const char* text = dashboard_verdict_headline(m, &tone);
  const LauncherColor color = tone == 1   ? theme.ok
                              : tone == 2 ? theme.warn
                              : tone == 3 ? LauncherColor{0.945f, 0.322f, 0.322f, 1.0f}
                                          : theme.text_dim;
  // An unlisted verdict uses the neutral icon although its text is in the warning colour.
  const LauncherTexture* icon = !chosen                   ? &g_verdict_none
                                : m->disc_verdict == 1 ? &g_verdict_ok
                                : m->disc_verdict == 2 ? &g_verdict_warn
                                : m->disc_verdict == 3 ? &g_verdict_bad
                                                       : &g_verdict_none;
  const float H = 1.35f * ImGui::GetTextLineHeight();
  // Keeps the texture's proportions: a line height of 16 gives H 21.6, and a 64 x 32 icon is then
  // 43.2 wide. With no texture height the icon's room is square.
  const float W = icon->height > 0 ? H * float(icon->width) / float(icon->height) : H;
  const float group = W + 6.0f + ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - group) / 2.0f));
  ImGui::BeginGroup();
  // Without a texture, a chosen disc gets a tick for verdict 1 and a cross for the rest, warnings
  // included. With nothing chosen, blank space keeps the text in position.
  if (icon->id)
    ImGui::Image(ImTextureRef(static_cast<ImTextureID>(icon->id)), ImVec2(W, H));
  else if (chosen)
    state_mark(m->disc_verdict == 1, theme);
  else
    ImGui::Dummy(ImVec2(W, H));
  ImGui::SameLine(0.0f, 6.0f);
  colored(color, text);
  ImGui::EndGroup();
  gap(8.0f);

  const int slots = launcher_model_disc_count(m);
  if (slots > 1) {
    colored(theme.text_dim, T("Disc Selection"));
    gap(4.0f);
    const int selected = launcher_model_disc_selected(m);
    ImGui::SetNextItemWidth(width);
    // Taken before BeginCombo because, while the list is open, the popup is the current window and
    // the same name would hash to another id.
    const ImGuiID combo = ImGui::GetID("##disc_selection");
    const bool listing = ImGui::BeginCombo("##disc_selection", launcher_model_disc_label(m, selected));
    launcher_item_log_label(combo, "##disc_selection");
    if (listing) {
      for (int i = 0; i < slots; ++i) {
        // Scopes each entry's id by its index, so two discs with the same label stay separate
        // entries.
        ImGui::PushID(i);
        if (ImGui::Selectable(launcher_model_disc_label(m, i), i == selected)) launcher_model_select_disc(m, i);
        if (i == selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    gap(10.0f);
  }

  // A note is enough to bring up the Tracks row even when the count is zero.
  const bool tracks = m->netplay_offered && chosen && (int(id.track_count) > 0 || id.note[0]);
  if (ImGui::BeginTable("verdict_checklist", 3, ImGuiTableFlags_SizingStretchProp)) {
    ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed,
                            std::max(ImGui::CalcTextSize(T("ISO header")).x + 18.0f, 96.0f));
    ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("m", ImGuiTableColumnFlags_WidthFixed, 28.0f);
    // mark: -1 none, 0 cross, 1 tick.
    auto row = [&](const char* key, const char* value, int mark) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      colored(theme.text_dim, T(key));
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(chosen ? value : "\xE2\x80\x94");
      ImGui::TableNextColumn();
      if (chosen && mark >= 0) state_mark(mark == 1, theme);
    };
    const char* dash = "\xE2\x80\x94";
    // The tick for serial and region means just that the text is present; nothing is compared
    // here.
    row("Serial", id.serial[0] ? id.serial : dash, id.serial[0] ? 1 : 0);
    row("Region", id.region[0] ? id.region : dash, id.region[0] ? 1 : 0);
    row("ISO header", T(id.header_ok ? "OK" : "Mismatch"), id.header_ok ? 1 : 0);
    // State 2 gives "OK" with a tick, 1 gives "Missing" with a cross, and other values give "N/A"
    // with no mark, since -1 draws none.
    const char* sbi = id.sbi_state == 2 ? "OK" : id.sbi_state == 1 ? "Missing" : "N/A";
    row("SBI File", T(sbi), id.sbi_state == 2 ? 1 : id.sbi_state == 1 ? 0 : -1);
    if (tracks) {
      char count[16];
      if (int(id.track_count) > 0)
        std::snprintf(count, sizeof count, "%u", id.track_count);
      else
        std::snprintf(count, sizeof count, "%s", dash);
      row("Tracks", count, id.tracks_ok ? 1 : 0);
    }
    ImGui::EndTable();
  }
  // Drawn after EndTable so the note can wrap across the full card width rather than inside a
  // column. When the tracks are fine it is held back.
  if (m->netplay_offered && chosen && id.note[0] && !id.tracks_ok) {
    gap(4.0f);
    wrapped(theme.warn, id.note, width);
  }
}
