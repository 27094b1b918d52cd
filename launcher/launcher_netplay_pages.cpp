// Online play's pages outside a lobby room (launcher_pages.h): the mode page
// (view 8) with its two choice cards and the sign-in line. Every call goes
// through the online-play table only when online play is offered, the table
// is there and the entry is set.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "launcher/launcher_emoji_text.h"
#include "launcher/launcher_item_log.h"
#include "launcher/launcher_model.h"
#include "launcher/launcher_pages.h"
#include "launcher/launcher_theme.h"
#include "launcher/launcher_widgets.h"
#include "launcher/recomp_launcher_netplay.h"

namespace {

// Null unless online play is offered and a table is set, so callers test this one pointer and then
// the entry they need.
const RecompLauncherCNetplayCallbacks* Table(const LauncherModel* m) {
  return m && m->netplay_offered && m->netplay ? m->netplay : nullptr;
}

void colored_text(const LauncherColor& c, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  launcher_item_log_text(text);
}

// `width` counts from the current cursor, while ImGui wants the wrap position in window
// coordinates, hence the sum.
void colored_wrapped_at(const LauncherColor& c, float width, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  launcher_item_log_text(text);
}

ImU32 col(const LauncherColor& c) { return ImGui::ColorConvertFloat4ToU32(color_vec4(c)); }

// When a quiet check of a saved sign-in began; negative while none runs.
double g_sign_in_check_began = -1.0;
// Seconds the online card stays disabled while a saved sign-in is checked. A check first seen at
// 12.0 enables the card from 17.0 on, so a slow server cannot block the player for good.
constexpr double kSignInCheckQuiet = 5.0;

const char* const kDiscordDescription =
    "Find players on the lobby server. Sign in with Discord so your name is yours across sessions.";
const char* const kCheckingSignIn = "Checking your saved sign-in\xE2\x80\xA6";

// The view-size choice, shown when the configuration offers more than one.
void display_combo(LauncherModel* m) {
  if (m->display_size_count <= 1 || !m->display_sizes) return;
  int& choice = m->settings.display_size;
  // `choice` refers to the setting itself, so an index outside the offered sizes is reset to 0 in
  // the settings too. This must happen before it indexes display_sizes.
  if (choice < 0 || choice >= m->display_size_count) choice = 0;
  ImGui::SetNextItemWidth(200.0f);
  if (ImGui::BeginCombo(T("Your display##netplay_view"), m->display_sizes[choice])) {
    for (int i = 0; i < m->display_size_count; ++i) {
      ImGui::PushID(i);
      if (ImGui::Selectable(m->display_sizes[i], i == choice)) choice = i;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", T("Only changes your view. Other players can use a different size."));
  ImGui::Spacing();
}

// Enters the lobby side as mode 2. Clearing lobby_list_requested drops the mark of an earlier
// visit, and the status line is replaced before the view changes, so no old message shows there.
void start_online(LauncherModel* m) {
  m->netplay_mode = 2;
  m->lobby_list_requested = 0;
  std::snprintf(m->netplay_status, sizeof m->netplay_status, "%s", T("Connecting to lobby server\xE2\x80\xA6"));
  launcher_model_set_view(m, kViewNetplay);
}

}  // namespace

// Draws one choice card and returns true in the frame it is clicked. An invisible button takes the
// input and the visible parts go straight to the draw list. Such drawing is not an ImGui item, so
// both texts are logged by hand. `online` changes colours only.
bool np_mode_card(const LauncherTheme& theme, const char* id, const char* title, const char* description, bool online,
                  float width) {
  ImGui::PushID(id);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const ImVec2 size(width, 150.0f);
  const bool clicked = ImGui::InvisibleButton(id, size);
  // Refers to the last submitted item, so it has to follow the button. Focus lights the card as
  // well, which shows keyboard and gamepad users where they are.
  const bool lit = ImGui::IsItemHovered() || ImGui::IsItemFocused();
  launcher_item_log_text(title);
  launcher_item_log_text(description);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 end(pos.x + size.x, pos.y + size.y);
  dl->AddRectFilled(pos, end, col(lit ? theme.surface_hi : theme.surface), 10.0f);
  dl->AddRect(pos, end, col(lit ? (online ? theme.accent : theme.focus) : theme.border), 10.0f, 0, lit ? 2.0f : 1.0f);
  dl->AddText(ImVec2(pos.x + 20.0f, pos.y + 18.0f), col(online ? theme.accent_alt : theme.text), title);
  // Text starts 20 pixels in and wraps 28 pixels before the right edge: a 420 pixel card leaves
  // 372 for the description.
  dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(pos.x + 20.0f, pos.y + 50.0f), col(theme.text_dim),
              description, nullptr, width - 20.0f - 28.0f);
  ImGui::SetCursorScreenPos(ImVec2(pos.x, end.y + 14.0f));
  ImGui::PopID();
  return clicked;
}

void draw_netplay_mode_page(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const RecompLauncherCNetplayCallbacks* cb = Table(m);
  display_combo(m);
  // Polled before the sign-in state is read below, so a change it brings in can show in this same
  // frame.
  if (cb && cb->poll) cb->poll(cb->user);

  const float avail = ImGui::GetContentRegionAvail().x;
  // Two cards and a 24 pixel gap must fit side by side. At 800 available each card is 385 wide and
  // the pair takes 794; above 900 the width is fixed at 420.
  const float card_w = avail > 900.0f ? 420.0f : (avail - 30.0f) * 0.5f;

  colored_text(theme.accent_alt, T("NETPLAY"));
  ImGui::Spacing();
  colored_wrapped_at(theme.text_dim, std::min(avail, 760.0f),
                     T("How do you want to play? You can change this any time by coming back here."));
  ImGui::Dummy(ImVec2(0.0f, 18.0f));

  const ImVec2 top = ImGui::GetCursorScreenPos();
  if (np_mode_card(theme, "lan", T("LAN / Direct IP"),
                   T("Play with someone on your network, or connect straight to an address they give you. No "
                     "account, no lobby server."),
                   false, card_w)) {
    m->netplay_mode = 1;
    m->lobby_list_requested = 0;
    m->netplay_status[0] = '\0';
    launcher_model_set_view(m, kViewNetplay);
  }

  // True only when the table exists and can both report and begin a sign-in. The branches below
  // that use `cb` without a test depend on this.
  const bool sign_in_offered = cb && cb->sign_in_state && cb->begin_sign_in && cb->sign_in_offered &&
                               cb->sign_in_offered(cb->user);
  // As used below, 1 is a check in progress, 2 is signed in and 3 is a failed sign-in; without the
  // entry it counts as 0.
  const int state = cb && cb->sign_in_state ? cb->sign_in_state(cb->user) : 0;
  const double now = ImGui::GetTime();
  bool checking = false, check_quiet_over = false;
  const char* description = T("Find players on the lobby server. This server does not offer sign-in, so you will play as a guest.");
  bool enabled = true;
  if (sign_in_offered) {
    if (state == 1) {
      if (g_sign_in_check_began < 0.0) g_sign_in_check_began = now;
      checking = true;
      check_quiet_over = now - g_sign_in_check_began >= kSignInCheckQuiet;
      enabled = check_quiet_over;
      description = check_quiet_over ? T(kDiscordDescription) : T(kCheckingSignIn);
    } else {
      // Leaving state 1 resets the timer, so the next check gets its full quiet period.
      g_sign_in_check_began = -1.0;
      description = T(kDiscordDescription);
    }
  }

  // The first card moved the cursor below itself, so the second is placed from the saved `top`.
  ImGui::SetCursorScreenPos(ImVec2(top.x + card_w + 24.0f, top.y));
  ImGui::BeginDisabled(!enabled);
  const bool online_clicked = np_mode_card(theme, "online", T("Online Netplay"), description, true, card_w);
  ImGui::EndDisabled();
  if (online_clicked && enabled) {
    // Without a sign-in to offer, or with one already done, the lobby opens at once. Otherwise the
    // sign-in view comes first, also when a check has outlasted its quiet period.
    if (!sign_in_offered || state == 2)
      start_online(m);
    else
      launcher_model_set_view(m, kViewSignIn);
  }

  // The cards are 150 high, so this leaves 40 pixels between them and the sign-in line.
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 190.0f));
  if (!sign_in_offered) {
    ImGui::Dummy(ImVec2(0.0f, 0.0f));  // the page reaches below the cards
  } else if (state == 2) {
    colored_text(theme.text_dim, T("Signed in as"));
    ImGui::SameLine(0.0f, 6.0f);
    const char* name = cb->account_display_name ? cb->account_display_name(cb->user) : nullptr;
    char shown[256];
    emoji_display(name ? name : "", shown, sizeof shown);
    colored_text(theme.ok, shown);
  } else if (checking) {
    colored_text(theme.text_dim,
                 check_quiet_over ? T("Still checking your saved sign-in \xE2\x80\x94 you can continue as a guest.")
                                  : T(kCheckingSignIn));
  } else if (state == 3) {
    const char* error = cb->sign_in_error ? cb->sign_in_error(cb->user) : nullptr;
    const bool has_error = error && error[0];
    char line[512];
    // The translated format must keep both %s places. They hold the dash and the error text, or
    // two empty strings when there is no error.
    std::snprintf(line, sizeof line, T("Not signed in%s%s"), has_error ? " \xE2\x80\x94 " : "", has_error ? error : "");
    colored_wrapped_at(theme.warn, 760.0f, line);
  } else {
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
  }
}
