// The launcher's action bar (launcher_footer.h).
//
// [SECTION] PLAY
// [SECTION] The bar
#include "launcher/launcher_footer.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "launcher/launcher_commit.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_theme.h"
#include "launcher/launcher_widgets.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] PLAY
//-----------------------------------------------------------------------------

void play_pressed(LauncherModel* m) {
  // The BIOS check comes first: its prompt takes over the press, and no patch is prepared or
  // launch committed.
  if (launcher_model_bios_blocks_play(m)) {
    launcher_model_bios_play_prompt(m);
    return;
  }
  if (!launcher_model_prepare_rom_patch(m)) {
    // The mods page holds the patch row and its status text.
    if (m->rom_patch_offered && m->settings.rom_patch_enabled) launcher_model_set_view(m, kViewMods);
    // A failed preparation ends the press here, whether or not the view changed, so the commit
    // below runs only after both checks have passed.
    return;
  }
  launcher_commit_play(launcher_launch_commit(), m);
}

void draw_play(LauncherModel* m, float x, float y) {
  // A launch blocked by the BIOS still leaves the button enabled, because the press has to reach
  // `play_pressed`, which opens the prompt.
  const bool enabled = launcher_model_can_launch(m) || launcher_model_bios_blocks_play(m);
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  if (neon_cta("##play", T(m->in_game ? "RESUME" : "PLAY"), ImVec2(210.0f, 46.0f), enabled, true)) play_pressed(m);
  // Dear ImGui reports a disabled item as not hovered unless this flag is given, and the reason is
  // wanted exactly when the button is disabled.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", launcher_footer_play_blocked_reason(m));
    // A disabled button never reports a press, so the click is read from the mouse while the
    // pointer is over it.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && m->setup_wizard_offered) m->setup_open = 1;
  }
  ImGui::SetItemDefaultFocus();
}

//-----------------------------------------------------------------------------
// [SECTION] The bar
//-----------------------------------------------------------------------------

// Backspace or the pad's B or Start, with nothing else taking keys: focus
// the next button drawn.
bool focus_shortcut() {
  // A text field needs Backspace for editing, and an active item may be using the pad, so the
  // shortcut yields to both.
  if (ImGui::GetIO().WantTextInput || ImGui::IsAnyItemActive()) return false;
  // The two flags make the query cover every popup at every level, not one particular popup.
  if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return false;
  // The false argument turns off key repeat: holding the key asks for focus once.
  return ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadStart, false) ||
         ImGui::IsKeyPressed(ImGuiKey_Backspace, false);
}

// Buttons are laid out from the right edge. With x = 0 and w = 1000, PLAY starts at 790 and the
// second button at 608; that one is 170 wide, ends at 778 and leaves a gap of 12.
void draw_main_bar(LauncherModel* m, float x, float b, float w) {
  bool focus_next = focus_shortcut();
  const float r = x + w - 210.0f;
  const bool first_pages = m->view == kViewDashboard || m->view == kViewSettings || m->view == kViewController;
  if (m->in_game || (m->netplay_offered && first_pages)) {
    ImGui::SetCursorScreenPos(ImVec2(r - 182.0f, b));
    // This focuses the next item submitted, so it must come before the button. Clearing the flag
    // afterwards keeps PLAY from taking the focus as well.
    if (focus_next) ImGui::SetKeyboardFocusHere();
    focus_next = false;
    if (m->in_game) {
      if (ImGui::Button(T("QUIT GAME"), ImVec2(170.0f, 46.0f))) m->close_request = kCloseQuit;
    } else if (ImGui::Button(T("NETPLAY"), ImVec2(170.0f, 46.0f))) {
      launcher_model_set_view(m, kViewNetplayMode);
    }
  }
  // This view has no PLAY button, but the in-game QUIT GAME button above is still drawn.
  if (m->view == kViewNetplayMode) return;
  if (focus_next) {
    ImGui::SetCursorScreenPos(ImVec2(r, b));
    ImGui::SetKeyboardFocusHere();
  }
  draw_play(m, r, b);
}

// The online-play bar and the lobby footer come with the online pages; until
// then they draw nothing.
void draw_netplay_bar(LauncherModel*, const LauncherTheme&, float, float, float) {}
void draw_lobby_footer(LauncherModel*, const LauncherTheme&, float, float, float) {}

}  // namespace

const char* launcher_footer_play_blocked_reason(const LauncherModel* m) {
  // Formatted reasons share this buffer, so a returned text is overwritten by the next call that
  // formats one. Use or copy it at once, and on one thread.
  static char text[160];
  if (!m) return "";
  const char* noun = m->profile && m->profile->media_noun && m->profile->media_noun[0] ? m->profile->media_noun : "ROM";
  const bool readable = m->rom_selected && std::strcmp(m->rom_size_text, "--") != 0;
  const bool disc_refused =
      m->profile && m->profile->media_kind == 1 && (m->disc_verdict == 0 || m->disc_verdict == 3);
  const char* format = "Select a valid %s first";
  const char* arg = noun;
  // The first matching reason wins, BIOS before media: with a named BIOS missing and no media
  // selected, the text asks for the BIOS. If nothing matches, the default asks for valid media.
  if (m->bios_name && m->bios_name[0] && launcher_model_bios_missing(m)) {
    format = "Select the %s first";
    arg = m->bios_name;
  } else if (m->uses_bios && !m->bios_ok) {
    return T("Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
  } else if (readable && disc_refused) {
    format = "Select a verified %s first";
  } else if (readable && m->setup_job_running) {
    return T("Wait for the current setup job to finish");
  }
  // The translation serves as the format string, so it must keep exactly one %s. Text beyond 159
  // bytes is cut off.
  std::snprintf(text, sizeof text, T(format), arg);
  return text;
}

void draw_footer(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float x = p.x, y = p.y, w = ImGui::GetContentRegionAvail().x;
  const ImU32 left = color_u32(theme.border, 0.2f), right = color_u32(theme.accent_alt, 0.7f);
  // Colours go clockwise from the upper left, so left, right, right, left gives a purely
  // horizontal fade.
  ImGui::GetWindowDrawList()->AddRectFilledMultiColor(ImVec2(x, y), ImVec2(x + w, y + 1.5f), left, right, right, left);
  const float b = y + 1.5f + 22.25f;

  if (m->view == kViewDashboard) {
    // Centres the checkbox on the 46-high buttons: a frame height of 20 puts it 13 below their
    // top.
    ImGui::SetCursorScreenPos(ImVec2(x, b + (46.0f - ImGui::GetFrameHeight()) / 2.0f));
    // The checkbox edits a copy. A change reaches the model only as a request, and the box is read
    // from the settings again next frame.
    bool skip = m->settings.SkipLauncher != 0;
    if (ImGui::Checkbox(T("Skip launcher on boot"), &skip)) launcher_model_request_skip_toggle(m);
  } else if (m->view == kViewSettings && launcher_model_can_restore_defaults(m)) {
    ImGui::SetCursorScreenPos(ImVec2(x, b + 6.0f));
    if (ImGui::Button(T("Restore Defaults"), ImVec2(150.0f, 34.0f))) launcher_model_request_restore_defaults(m);
  }

  // These two views return before the main bar, so they get neither PLAY nor the focus shortcut.
  if (m->view == kViewLobby) {
    draw_lobby_footer(m, theme, x, b, w);
    return;
  }
  if (m->view == kViewNetplay) {
    draw_netplay_bar(m, theme, x, b, w);
    return;
  }
  draw_main_bar(m, x, b, w);
}
