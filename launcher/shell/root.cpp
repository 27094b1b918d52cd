// The launcher's root frame (shell/root.h).
//
// [SECTION] Helpers
// [SECTION] Online-play hooks
// [SECTION] Header
// [SECTION] Body
// [SECTION] Dialogs
// [SECTION] The frame
#include "launcher/shell/root.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "launcher/shell/loop.h"
#include "launcher/text/emoji_text.h"
#include "launcher/shell/commit.h"
#include "launcher/shell/footer.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/panels.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "mods/recomp_launcher_mods.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

void colored_text(const LauncherColor& c, const char* text) {
  // Drawn unformatted, so a percent sign in `text` stays literal. The line is not wrapped;
  // `colored_wrapped` is the variant for long text.
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// Wraps at the right edge of the current window or child. The text goes in as an argument of "%s",
// never as the format itself, because credits and mod diagnostics may contain percent signs.
void colored_wrapped(const LauncherColor& c, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

// `text` wrapped at `width` units from the cursor.
void wrapped_at(float width, const char* text) {
  // The wrap position is measured in window coordinates, not from the cursor, so the cursor's own
  // x has to be added to make `width` a line length.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
}

ImTextureID texture_id(const LauncherTexture& t) { return static_cast<ImTextureID>(t.id); }

// `tex` scaled to fit `box` keeping its proportions, centred vertically on a
// row of `row_h` starting at `top`.
void fitted_image(const LauncherTexture& tex, ImVec2 box, float top, float row_h) {
  // The smaller ratio wins, so neither side exceeds the box: a 200x100 image in a 44x33 box gets
  // min(0.22, 0.33) = 0.22 and is drawn 44x22. Both image dimensions must be non-zero, which the
  // caller checks.
  const float scale = std::min(box.x / float(tex.width), box.y / float(tex.height));
  const ImVec2 size(float(tex.width) * scale, float(tex.height) * scale);
  // Only y is moved; x stays where the caller left the cursor. An image 22 high in a row of 60
  // starts 19 below `top`.
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top + (row_h - size.y) / 2.0f));
  ImGui::Image(ImTextureRef(texture_id(tex)), size);
}

//-----------------------------------------------------------------------------
// [SECTION] Online-play hooks
//-----------------------------------------------------------------------------
// The lobby room's header: no Back button, the lobby's mods on the right.
void draw_header_lobby_status(LauncherModel* m, const LauncherTheme& theme, float right, float top) {
  char text[192];
  np_lobby_mods_status(m, text, sizeof text);
  // The text is measured before it is drawn because it is aligned by its right edge. The 34
  // matches the height of the navigation buttons, so the status sits on the same centre line they
  // use on other views.
  const ImVec2 size = ImGui::CalcTextSize(text);
  ImGui::SetCursorScreenPos(ImVec2(right - size.x, top + (34.0f - size.y) / 2.0f));
  np_colored_text(theme.accent_alt, text);
}

// In a lobby the lobby room is the only view; leaving it returns to the
// browser.
void follow_lobby(LauncherModel* m) {
  // Without online play the view is never touched here, whatever the lobby fields hold.
  if (!m->netplay_offered) return;
  const RecompLauncherCNetplayCallbacks* np = m->netplay;
  // When the callback exists its answer alone decides; `host_on_lan` is consulted only when there
  // is no callback to ask.
  const bool in_lobby = np && np->in_lobby ? np->in_lobby(np->user) != 0 : m->host_on_lan != 0;
  // Comparing with the current view makes both branches act on a transition only, not in each
  // frame of a stay. It also means that any other view chosen while in the lobby is replaced by
  // the lobby at the next call.
  if (in_lobby && m->view != kViewLobby) {
    launcher_model_set_view(m, kViewLobby);
    g_lobby_settings_synced = false;
  } else if (!in_lobby && m->view == kViewLobby) {
    // Leaving drops the state that belonged to this lobby. The two open flags are cleared so that
    // its settings and mods panels do not carry over into the next lobby.
    m->host_on_lan = 0;
    m->lobby_settings_open = 0;
    m->lobby_mods_open = 0;
    g_lobby_settings_synced = false;
    launcher_model_set_view(m, kViewNetplay);
    // Written after the view change, so it ends up zero whatever the change did to it.
    m->lobby_list_requested = 0;
  }
}

//-----------------------------------------------------------------------------
// [SECTION] Header
//-----------------------------------------------------------------------------

constexpr float kNavW = 110.0f, kNavH = 34.0f, kNavGap = 6.0f;

// A navigation button at (x, y); true when clicked.
bool nav_button(const char* label, float x, float y) {
  // Placed in screen coordinates, independent of what was laid out before. Dear ImGui derives the
  // button's identity from the label passed to it, so labels shown together must stay distinct
  // after `T`.
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  return ImGui::Button(T(label), ImVec2(kNavW, kNavH));
}

// The player-name button of the online pages, left of the Back button: the
// name other players see, or an invitation to set one; it opens the
// player-name dialog over that name.
void draw_header_player_name(LauncherModel* m, const LauncherTheme&, float right, float top) {
  // Must not be null: the first character is read straight away to choose between the name and the
  // invitation.
  const char* name = np_effective_name(m);
  char label[96];
  emoji_display(name[0] ? name : T("Set player name"), label, sizeof label);
  // The button spans `right` - 286 to `right` - 116, which leaves the 6 unit gap before the Back
  // button that starts at `right` - 110.
  ImGui::SetCursorScreenPos(ImVec2(right - (kNavW + 170.0f + kNavGap), top));
  if (ImGui::Button(label, ImVec2(170.0f, kNavH))) {
    // The edit buffer is filled from the name itself, not from `label`, which holds the display
    // form made by `emoji_display` or the invitation text. A longer name is cut to the buffer's
    // size.
    std::snprintf(m->player_name_edit, sizeof m->player_name_edit, "%s", np_effective_name(m));
    m->player_name_open = 1;
  }
}

// Fills the right end of the header according to the view: page buttons on the dashboard, the mods
// status in the lobby, a Back button elsewhere. A click changes `m->view` at once, and since the
// header is drawn before the body, the new page already appears in the same frame.
void draw_nav(LauncherModel* m, const LauncherTheme& theme, float right, float top) {
  const float y = top + 6.0f;
  if (m->view == kViewDashboard) {
    struct Target {
      const char* label;
      int view;
    } targets[4];
    // The targets are collected before any is drawn, because the row is right-aligned and its left
    // edge depends on how many there are. Settings is unconditional, so `n` is at least 1. The
    // array must grow with any further target.
    int n = 0;
    targets[n++] = {"Settings", kViewSettings};
    if (m->mod_provider) targets[n++] = {"Mods", kViewMods};
    if (m->assist_tools_offered) targets[n++] = {"Assist Tools", kViewAssistTools};
    if (m->credits_text && m->credits_text[0]) targets[n++] = {"Credits", kViewCredits};
    // With three buttons the row is 3 * 110 + 2 * 6 = 342 wide, so the first starts at `right` -
    // 342 and the last ends exactly at `right`.
    float x = right - (float(n) * kNavW + float(n - 1) * kNavGap);
    for (int i = 0; i < n; ++i, x += kNavW + kNavGap)
      if (nav_button(targets[i].label, x, y)) launcher_model_set_view(m, targets[i].view);
    // A click above may already have changed `m->view`; falling through would then draw the new
    // view's Back button over this row in the same frame.
    return;
  }
  if (m->view == kViewLobby) {
    draw_header_lobby_status(m, theme, right, y);
    return;
  }
  // The sign-in page has a Back button but no name button.
  if ((m->view == kViewNetplay || m->view == kViewNetplayMode) && m->netplay_offered)
    draw_header_player_name(m, theme, right, y);
  if (nav_button("< Back", right - kNavW, y)) {
    // Back climbs one level: the lobby browser and the sign-in page return to the mode page, and
    // the mode page, like the remaining views, returns to the dashboard.
    const bool online = m->view == kViewNetplay || m->view == kViewSignIn;
    launcher_model_set_view(m, online ? kViewNetplayMode : kViewDashboard);
  }
}

// Lays out brand image, title block and navigation on one row, draws the accent rule beneath, and
// leaves the cursor where the body starts.
void draw_header(LauncherModel* m, const LauncherTheme& theme) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float content_w = ImGui::GetContentRegionAvail().x;
  const float right = origin.x + content_w;
  // The minimum height of the row, derived from the font so it follows the text size: a line
  // height of 20 with a spacing of 8 gives 59. A taller title block pushes `bottom` further down.
  const float row_h = ImGui::GetTextLineHeight() * 2.55f + ImGui::GetStyle().ItemSpacing.y;
  float bottom = origin.y + row_h;

  // Brand image.
  if (g_brand.id && g_brand.width > 0) {
    const SystemProfile* prof = m->profile;
    // A brand image named by the profile is treated as a wide logo, 32 high and up to 130 wide;
    // any other gets the 44x33 box. A 400x100 logo gets a 128x32 box, while a 500x100 one is
    // capped at 130 and `fitted_image` shrinks it to 130x26.
    const bool named = prof && prof->brand_image && prof->brand_image[0];
    ImVec2 box(44.0f, 33.0f);
    if (named && g_brand.height > 0)
      box = ImVec2(std::min(float(g_brand.width) * 32.0f / float(g_brand.height), 130.0f), 32.0f);
    // `fitted_image` divides by the height, so an image without one is not drawn.
    if (g_brand.height > 0) fitted_image(g_brand, box, origin.y, row_h);
    ImGui::SameLine(0.0f, 12.0f);
    // `SameLine` returns to the image's line, whose y was shifted for centring; the title has to
    // start at the top of the row instead.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, origin.y));
  }

  // Title, then the wordmark or the platform name.
  ImGui::BeginGroup();
  // A null font keeps the current one and changes only the size. `FontSizeBase` is the size before
  // global scaling, which `PushFont` applies itself; starting from the scaled size would scale
  // twice.
  ImGui::PushFont(nullptr, ImGui::GetStyle().FontSizeBase * 1.55f);
  ImGui::TextUnformatted(m->title ? m->title : "(null)");
  ImGui::PopFont();
  if (g_wordmark.id) {
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    if (g_wordmark.width > 0 && g_wordmark.height > 0) {
      // Fits the wordmark into 240x20 with its proportions kept: a 600x40 image gets min(0.4, 0.5)
      // = 0.4 and is drawn 240x16.
      const float scale = std::min(240.0f / float(g_wordmark.width), 20.0f / float(g_wordmark.height));
      ImGui::Image(ImTextureRef(texture_id(g_wordmark)),
                   ImVec2(float(g_wordmark.width) * scale, float(g_wordmark.height) * scale));
    } else {
      // A loaded wordmark without usable dimensions still reserves its full box, so the header
      // keeps its height and nothing is divided by zero.
      ImGui::Dummy(ImVec2(240.0f, 20.0f));
    }
  } else if (m->platform_name && m->platform_name[0]) {
    colored_text(theme.text_dim, m->platform_name);
  }
  // Closing the group makes the whole title block the last item, which is what the next line
  // measures. Nothing may be drawn between the two.
  ImGui::EndGroup();
  bottom = std::max(bottom, ImGui::GetItemRectMax().y);

  // Comes after `bottom` has been measured, since the buttons would replace the title group as the
  // last item.
  draw_nav(m, theme, right, origin.y);

  // The accent rule with a soft glow over its left half.
  const float y = bottom + 8.0f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 a(origin.x, y), b(right, y + 2.0f);
  const ImU32 left = color_u32(theme.accent_alt, 0.9f), right_col = color_u32(theme.accent_alt, 0.15f);
  // Three rectangles, each larger and fainter than the one before, are stacked. Near the rule all
  // three overlap and their opacities build up to about 0.1; at the outer edge only the last, at
  // 0.017, remains.
  const float growth[3] = {2.0f, 4.0f, 6.0f}, alpha[3] = {0.05f, 0.033f, 0.017f};
  for (int i = 0; i < 3; ++i) {
    const float g = growth[i];
    dl->AddRectFilled(ImVec2(a.x - g, a.y - g), ImVec2(a.x + (b.x - a.x) / 2.0f + g, b.y + g),
                      color_u32(theme.accent_alt, alpha[i]), g);
  }
  // The colours go clockwise from the upper left corner, so equal pairs on the left and right
  // sides give a purely horizontal fade from 0.9 to 0.15.
  dl->AddRectFilledMultiColor(a, b, left, right_col, right_col, left);
  // Draw-list shapes do not advance the layout, and the navigation left the cursor at its own
  // buttons, so the start of the body is set explicitly: 12 below the rule.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, y + 2.0f + 12.0f));
}

//-----------------------------------------------------------------------------
// [SECTION] Body
//-----------------------------------------------------------------------------

void draw_load_errors(const RecompLauncherCModProvider* p, const LauncherTheme& theme) {
  if (!p->load_error_count || !p->load_error_get) return;
  const int count = p->load_error_count(p->user);
  if (count <= 0) return;
  char heading[96];
  // The chosen string is used as a format, so each translation must keep exactly one %d.
  std::snprintf(heading, sizeof heading,
                T(count == 1 ? "%d mod package could not be loaded" : "%d mod packages could not be loaded"), count);
  if (ImGui::CollapsingHeader(heading, ImGuiTreeNodeFlags_DefaultOpen)) {
    colored_wrapped(theme.text_dim,
                    T("These are not installed. Fix the manifest and restart, or run: dodizu validate <path>"));
    for (int i = 0; i < count; ++i) {
      // A fresh zeroed record for each entry, so nothing from the previous one can show through.
      RecompLauncherCModDiagnostic d{};
      // An entry the provider does not deliver is skipped, though the heading still counts it.
      if (!p->load_error_get(p->user, i, &d)) continue;
      // The provider fills fixed-size arrays; ending both here keeps the text calls from reading
      // past them if a message used the full length.
      d.subject[sizeof d.subject - 1] = '\0';
      d.message[sizeof d.message - 1] = '\0';
      colored_text(theme.warn, d.subject);
      if (d.message[0]) ImGui::TextWrapped("%s", d.message);
    }
  }
  ImGui::Separator();
}

// The game patch section and the mod provider are independent: either may be present without the
// other. The patch comes first, and load errors stay above both mod pages.
void draw_mods_view(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCModProvider* p = m->mod_provider;
  if (m->rom_patch_offered) {
    draw_rom_patch(m, theme);
    if (p) ImGui::Dummy(ImVec2(0.0f, 8.0f));
  }
  if (!p) return;
  draw_load_errors(p, theme);
  // The features page needs all five callbacks. If one is absent there is no page choice, and
  // `mods_page` is set to 1 so that the stored page agrees with what is drawn.
  const bool features = p->feature_count && p->feature_get && p->feature_option_get && p->feature_enable &&
                        p->feature_set_option;
  if (!features) {
    m->mods_page = 1;
    draw_mod_packages(m, theme);
    return;
  }
  // The radio buttons write `mods_page` before it is read below, so a switch shows in the same
  // frame.
  if (ImGui::RadioButton(T("Features"), m->mods_page == 0)) m->mods_page = 0;
  ImGui::SameLine();
  if (ImGui::RadioButton(T("Installed packages"), m->mods_page == 1)) m->mods_page = 1;
  if (m->mods_page == 0)
    draw_mod_features(m, theme);
  else
    draw_mod_packages(m, theme);
}

void draw_credits(const LauncherModel* m, const LauncherTheme& theme) {
  // The child grows with its text instead of scrolling by itself; credits longer than the page
  // scroll in the surrounding body.
  ImGui::BeginChild("credits_page", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY);
  eyebrow_tracked(T("CREDITS"));
  const bool given = m->credits_text && m->credits_text[0];
  colored_wrapped(theme.text, given ? m->credits_text : T("Credits have not been supplied for this title."));
  ImGui::EndChild();
}

void draw_body(LauncherModel* m, const LauncherTheme& theme, float width) {
  // Keeps 92 units below the body for the footer: 600 available gives a body of 508. In a very
  // small window the body stops shrinking at 80, even though the footer then moves down.
  const float height = std::max(ImGui::GetContentRegionAvail().y - 92.0f, 80.0f);
  ImGui::BeginChild("body", ImVec2(0.0f, height), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  switch (m->view) {
    case kViewDashboard:
      draw_dashboard(m, theme, width);
      break;
    case kViewSettings:
      draw_settings(m, theme);
      break;
    // The panel comes from the profile's controller list, or from a null list when there is no
    // profile. When none is found the page stays empty.
    case kViewController:
      if (const LauncherPanel* panel =
              find_composed(m->profile ? m->profile->controller_panels : nullptr, "controller_config", m))
        panel->draw(m, theme);
      break;
    case kViewNetplay:
      draw_netplay(m, theme);
      break;
    case kViewMods:
      draw_mods_view(m, theme);
      break;
    case kViewAssistTools:
      draw_assist_tools(m, theme);
      break;
    case kViewCredits:
      draw_credits(m, theme);
      break;
    case kViewLobby:
      draw_lobby(m, theme);
      break;
    case kViewNetplayMode:
      draw_netplay_mode_page(m, theme);
      break;
    case kViewSignIn:
      draw_signin_page(m, theme);
      break;
    // A view without a case leaves the body empty, while the header still offers Back to the
    // dashboard.
    default:
      break;
  }
  ImGui::EndChild();
}

//-----------------------------------------------------------------------------
// [SECTION] Dialogs
//-----------------------------------------------------------------------------

// A modal popup that is open exactly while `flag` is set: opened (centred on
// the main viewport) once no other popup is up, closed in the frame in
// which the flag clears. A `pinned` one stays centred at `width` every frame
// and cannot be moved. True while its contents are to be drawn; then call
// ImGui::EndPopup.
bool begin_flag_modal(const char* title, bool flag, float width = 0.0f, bool pinned = false) {
  // The title doubles as the popup's identity, so the check, the opening and the begin must all
  // use the same string and run in the same window.
  const bool open = ImGui::IsPopupOpen(title);
  if (!open && !flag) return false;
  if (!open) {
    // One dialog at a time: with any popup up at any level this one waits. Its flag stays set, so
    // it opens in a later frame once the other has gone.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return false;
    ImGui::OpenPopup(title);
  }
  const ImGuiCond when = pinned ? ImGuiCond_Always : ImGuiCond_Appearing;
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), when, ImVec2(0.5f, 0.5f));
  // A height of 0 leaves the height to the automatic fit; only the width is imposed.
  if (width > 0.0f) ImGui::SetNextWindowSize(ImVec2(width, 0.0f), when);
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | (pinned ? ImGuiWindowFlags_NoMove : 0);
  // A dialog whose title is hidden ("##...") says what it is itself: no
  // empty title bar over it.
  if (std::strncmp(title, "##", 2) == 0) flags |= ImGuiWindowFlags_NoTitleBar;
  // When this returns false nothing was begun, so `EndPopup` must not be called. Callers follow
  // the same rule by returning at once on false.
  if (!ImGui::BeginPopupModal(title, nullptr, flags)) return false;
  // The flag was cleared outside the dialog's own buttons. Closing works only between begin and
  // end of the popup, which is why it is begun once more even though nothing will be drawn.
  if (!flag) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  return true;
}

// Ends a dialog of begin_flag_modal; a flag its buttons cleared closes it now.
void end_flag_modal(bool flag) {
  // `flag` is a copy, so the caller has to read the model's field again after its buttons ran. The
  // value from the start of the dialog would miss a click and leave the popup up for another
  // frame.
  if (!flag) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

// "Generate & rebuild…" of the BIOS dialogs: it needs a game file and a
// way to prepare the disc the rebuild starts from. The BIOS-prepare job,
// when the configuration has one, needs neither.
bool bios_rebuild_button(LauncherModel* m, bool prepare) {
  if (prepare) return ImGui::Button(launcher_model_bios_prepare_button(m), ImVec2(200.0f, 32.0f));
  // Either form of disc preparation will do. `known` is kept apart from `enabled` so that the
  // tooltip can tell a missing disc image from a missing way to prepare it.
  const bool known = m->prepare_disc_fn || m->prepare_disc_progress_fn;
  const bool enabled = known && m->rom_selected;
  ImGui::BeginDisabled(!enabled);
  const bool pressed = ImGui::Button(T("Generate & rebuild\xE2\x80\xA6"), ImVec2(200.0f, 32.0f));
  ImGui::EndDisabled();
  // A disabled item normally never reports hovering, so the flag is needed to explain the greyed
  // button. The test refers to the last item and must stay directly behind the button.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", T(known ? "Select a disc image first"
                                    : "Generate is unavailable (project/SDK not found).\nLaunch from Tessaly, or run "
                                      "the game from its source tree (src/current)."));
  return pressed;
}

// The BIOS path shown after `label`, "OpenBIOS" for none.
void bios_selection(const LauncherTheme& theme, const char* label, const char* path) {
  if (!path[0]) {
    char line[96];
    std::snprintf(line, sizeof line, "%s OpenBIOS", T(label));
    colored_text(theme.text_dim, line);
    return;
  }
  colored_text(theme.text_dim, T(label));
  ImGui::SameLine();
  ImGui::TextUnformatted(path);
}

void draw_bios_switch_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!begin_flag_modal(T("Switch BIOS?"), m->bios_confirm_open)) return;
  // Chooses the explanation and the button together, so the text always describes the action
  // offered.
  const bool prepare = launcher_model_bios_prepare_available(m);
  // The window sizes itself to its contents and gives the text no edge to wrap at; the explicit
  // width keeps the paragraph from becoming one long line and so sets the dialog's width.
  wrapped_at(420.0f, prepare ? launcher_model_bios_prepare_note(m)
                             : T("This retail BIOS is not compiled into the current build yet. Generate & rebuild "
                                 "will emit its BIOS C and rebuild the game binary with your current disc and "
                                 "toolchain. OpenBIOS switches never need this \xE2\x80\x94 use Use OpenBIOS instead."));
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  // Shows the candidate awaiting confirmation, whereas the play dialog shows the path already in
  // the settings.
  bios_selection(theme, "Selected:", m->bios_candidate_path);
  if (m->bios_status_text[0]) colored_wrapped(theme.warn, m->bios_status_text);
  if (bios_rebuild_button(m, prepare)) launcher_model_bios_confirm_accept(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Use OpenBIOS"), ImVec2(130.0f, 32.0f))) {
    // The pending confirmation is dropped before the new path is requested, so the cancel cannot
    // undo anything the request sets up.
    launcher_model_bios_confirm_cancel(m);
    launcher_model_request_bios_path(m, "");
  }
  ImGui::SameLine();
  if (ImGui::Button(T("Cancel"), ImVec2(100.0f, 32.0f))) launcher_model_bios_confirm_cancel(m);
  // The buttons only call the model; whether the dialog closes depends on the model having cleared
  // this field.
  end_flag_modal(m->bios_confirm_open);
}

// Counterpart of the switch dialog for a play attempt. It has its own flag and its own model
// calls, so the two can be answered independently while sharing the button and path helpers.
void draw_bios_play_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!begin_flag_modal(T("BIOS not ready to Play"), m->bios_play_prompt_open)) return;
  const bool prepare = launcher_model_bios_prepare_available(m);
  wrapped_at(440.0f, prepare ? launcher_model_bios_prepare_note(m)
                             : T("The selected retail BIOS is not compiled into this build. Generate & rebuild with "
                                 "it (same disc and toolchain), switch to OpenBIOS to Play without rebuilding, or "
                                 "cancel and keep the current selection."));
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  bios_selection(theme, "Current selection:", m->settings.bios_path);
  if (m->bios_status_text[0]) colored_wrapped(theme.warn, m->bios_status_text);
  if (bios_rebuild_button(m, prepare)) launcher_model_bios_play_generate(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Use OpenBIOS"), ImVec2(130.0f, 32.0f))) launcher_model_bios_play_use_openbios(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Cancel"), ImVec2(100.0f, 32.0f))) launcher_model_bios_play_cancel(m);
  end_flag_modal(m->bios_play_prompt_open);
}

void draw_pgo_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!begin_flag_modal(T("Optimize FMV Playback?"), m->pgo_confirm_open)) return;
  wrapped_at(460.0f, T("This will rebuild an instrumented binary, run the intro FMV in PGO training mode (video window "
                       "open \xE2\x80\x94 do not close or interact with it), then rebuild the game with those "
                       "profiles. Existing generated C is reused; the setup wizard is not run."));
  // `wrapped_at` takes no colour, so the colour is pushed around it. Each push needs its pop
  // before the buttons, or they would inherit the text colour.
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.warn));
  wrapped_at(460.0f, T("Expect several minutes. Keep this launcher open until training finishes, then the optimized "
                       "binary relaunches."));
  ImGui::PopStyleColor();
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  wrapped_at(460.0f, T("Each peer may run this independently for rollback netplay. Digests must still match."));
  ImGui::PopStyleColor();
  if (ImGui::Button(T("Start training"), ImVec2(160.0f, 32.0f))) launcher_model_pgo_confirm_accept(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Cancel"), ImVec2(100.0f, 32.0f))) launcher_model_pgo_confirm_cancel(m);
  end_flag_modal(m->pgo_confirm_open);
}

// Built like the training dialog but with its own flag and its own accept and cancel calls, so
// confirming one never starts the other.
void draw_fmv_timing_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!begin_flag_modal(T("Apply FMV Timing Opt?"), m->fmv_timing_confirm_open)) return;
  wrapped_at(460.0f, T("This regenerates game C from game.toml (including load_charge_batch for VLC leaves), then "
                       "rebuilds. It does not disable load-delay and does not run PGO training."));
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.warn));
  wrapped_at(460.0f, T("Expect a few minutes for generate + rebuild. The launcher will relaunch the new binary when "
                       "done."));
  ImGui::PopStyleColor();
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.text_dim));
  wrapped_at(460.0f, T("Both peers need the same load_charge_batch setting for matching rollback digests."));
  ImGui::PopStyleColor();
  if (ImGui::Button(T("Generate & rebuild"), ImVec2(180.0f, 32.0f))) launcher_model_fmv_timing_confirm_accept(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Cancel"), ImVec2(100.0f, 32.0f))) launcher_model_fmv_timing_confirm_cancel(m);
  end_flag_modal(m->fmv_timing_confirm_open);
}

void draw_skip_modal(LauncherModel* m) {
  if (!begin_flag_modal(T("Skip the launcher on boot?"), m->skip_confirm_open)) return;
  wrapped_at(420.0f, T("The launcher will no longer appear - the game boots straight in. Run with \"--launcher\" or "
                       "set \"SkipLauncher = 0\" in config.ini to bring it back."));
  // Cancel comes first here and in the restore dialog, unlike the rebuild dialogs. A button height
  // of 0 means the normal height of a framed widget.
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) launcher_model_skip_cancel(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Skip on Boot"), ImVec2(140.0f, 0.0f))) launcher_model_skip_confirm(m);
  end_flag_modal(m->skip_confirm_open);
}

void draw_restore_modal(LauncherModel* m) {
  if (!begin_flag_modal(T("Restore default settings?"), m->restore_confirm_open)) return;
  wrapped_at(420.0f, T("This resets display, audio, controller, and launcher choices. Your selected ROM, SRAM, and "
                       "save states are not changed."));
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) launcher_model_cancel_restore_defaults(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Restore Defaults"), ImVec2(150.0f, 0.0f))) launcher_model_restore_defaults(m);
  end_flag_modal(m->restore_confirm_open);
}

// The built-in browser in its own popup, centred every frame.
void draw_picker_modal(LauncherModel* m, const LauncherTheme& theme) {
  // Open state comes from the picker itself rather than a model field. The "##" title hides the
  // title bar, and pinning fixes the width at 720.
  if (!begin_flag_modal("##builtin_picker_modal", builtin_picker_wants_modal(), 720.0f, true)) return;
  draw_builtin_rom_picker_contents(m, theme, true);
  // A plain end suffices: if the picker finished while being drawn, the next frame's query returns
  // false and `begin_flag_modal` closes the popup then.
  ImGui::EndPopup();
}

void draw_dialogs(LauncherModel* m, const LauncherTheme& theme) {
  // No dialog is submitted while the mod commit job is busy. A null job counts as idle. The flags
  // are left alone, so a dialog still wanted is drawn after the job.
  const LauncherModPreparation* job = launcher_launch_commit();
  if (job && job->busy) return;
  draw_setup_wizard_modal(m, theme);
  // Order is priority among the dialogs built on `begin_flag_modal`: if two flags are set in the
  // same frame with no popup up, the one called first opens and the other waits.
  draw_bios_switch_modal(m, theme);
  draw_bios_play_modal(m, theme);
  draw_pgo_modal(m, theme);
  draw_fmv_timing_modal(m, theme);
  draw_picker_modal(m, theme);
  draw_skip_modal(m);
  draw_netplay_player_modal(m, theme);
  draw_network_settings_modal(m, theme);
  draw_netplay_host_modal(m, theme);
  draw_join_lobby_modal(m, theme);
  draw_join_direct_modal(m, theme);
  draw_netplay_automatch_modal(m, theme);
  draw_moderation_modal(m, theme);
  draw_netplay_report_modal(m, theme);
  draw_restore_modal(m);
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The frame
//-----------------------------------------------------------------------------

void draw_ui(LauncherModel* m, const LauncherTheme& theme, float width) {
  if (!m) return;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  draw_crt_background(vp->Pos, vp->Size);
  // Runs before the header and body are drawn, so both see the corrected view and no frame shows a
  // lobby that has already been left.
  follow_lobby(m);

  // Set in every frame, so the root window follows the size of the main viewport.
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  // The window has no background of its own, so the backdrop drawn above stays visible. Focusing
  // it does not raise it over other windows, which matters because it covers the whole viewport.
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoBackground;
  ImGui::Begin("##launcher", nullptr, flags);
  draw_header(m, theme);
  draw_body(m, theme, width);
  draw_footer(m, theme);
  // Called last so that a flag set by a header, body or footer button opens its dialog in the same
  // frame, and inside the root window, to which the popup identities are relative.
  draw_dialogs(m, theme);
  ImGui::End();
}
