// Online play's pages outside a lobby room (pages/pages.h): the mode page
// (view 8) with its two choice cards and the sign-in line, and the browser
// (view 3) with the lobby list and the players online; and the "Player
// Name" dialog; and the sign-in wait (view 9). Every call goes
// through the online-play table only when online play is offered, the table
// is there and the entry is set.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/text/emoji_text.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/config/netplay_table.h"
#include "launcher/config/recomp_moderation.h"

namespace {

ImU32 col(const LauncherColor& c) { return ImGui::ColorConvertFloat4ToU32(color_vec4(c)); }

// What the browser keeps across frames: when a quiet check of a saved
// sign-in began (negative while none runs) and whether the network settings
// file was read, which happens on the browser's first frame of the run.
struct BrowserState {
  // Time in seconds from ImGui::GetTime(). The rest value is -1 because 0 is a valid time.
  double sign_in_check_began = -1.0;
  // Raised before the read is tried, so a missing file is not looked for again on each frame.
  // np_network_settings_read_again lowers it.
  bool network_settings_read = false;
} g_browser;
// Seconds the "Online Netplay" card stays disabled while a saved sign-in is being checked. After
// that it can be clicked even though the check still runs.
constexpr double kSignInCheckQuiet = 5.0;

const char* const kDiscordDescription =
    "Find players on the lobby server. Sign in with Discord so your name is yours across sessions.";
const char* const kCheckingSignIn = "Checking your saved sign-in\xE2\x80\xA6";

// The view-size choice, shown when the configuration offers more than one.
void display_combo(LauncherModel* m) {
  if (m->display_size_count <= 1 || !m->display_sizes) return;
  int& choice = m->settings.display_size;
  // `choice` refers to the setting itself, so an index outside the list is corrected in the
  // settings too, before it is used to index display_sizes below.
  if (choice < 0 || choice >= m->display_size_count) choice = 0;
  ImGui::SetNextItemWidth(200.0f);
  if (ImGui::BeginCombo(T("Your display##netplay_view"), m->display_sizes[choice])) {
    for (int i = 0; i < m->display_size_count; ++i) {
      // The index keeps two sizes with the same label apart in ImGui's ID stack.
      ImGui::PushID(i);
      if (ImGui::Selectable(m->display_sizes[i], i == choice)) choice = i;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", T("Only changes your view. Other players can use a different size."));
  ImGui::Spacing();
}

// Shared by the online card and the sign-in page. Clearing lobby_list_requested makes draw_netplay
// connect and ask for the list on its next frame; the view change comes last, when mode and status
// are in place.
void start_online(LauncherModel* m) {
  // 1 is LAN and 2 is online. draw_netplay tests for 1, so another value is treated as online.
  m->netplay_mode = 2;
  m->lobby_list_requested = 0;
  np_status(m, T("Connecting to lobby server\xE2\x80\xA6"));
  launcher_model_set_view(m, kViewNetplay);
}

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

void dim_text(const LauncherTheme& theme, const char* text) { np_colored_text(theme.text_dim, text); }

// Text centred vertically on a row of `row_h` that began at `row_top`.
void cell_at(float row_top, float row_h) {
  // Moves only the height and keeps the column's x. With a 32 pixel row and a 16 pixel text line
  // the text starts 8 pixels below row_top. Call it after TableSetColumnIndex, which places the
  // cursor in the new cell.
  ImGui::SetCursorScreenPos(
      ImVec2(ImGui::GetCursorScreenPos().x, row_top + (row_h - ImGui::GetTextLineHeight()) * 0.5f));
}

// Draws one row for each lobby the table reports. A double click on the row and the "Join" button
// lead to the same steps: set selected_lobby, clear the old status, then call np_join_selected, so
// the selection must be written first.
void lobby_table(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  const int count = cb->lobby_count ? cb->lobby_count(cb->user) : 0;
  const ImGuiTableFlags flags =
      ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
  // Pushed before BeginTable, which takes the cell padding into account when it lays out the
  // columns. Both ways out of this method must pop it again.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(14.0f, 3.0f));
  // When BeginTable returns false EndTable must not be called, so this exit only restores the
  // style.
  if (!ImGui::BeginTable("netplay_lobby_table", 5, flags)) {
    ImGui::PopStyleVar();
    return;
  }
  ImGui::TableSetupColumn(T("Lobby"), ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableSetupColumn(T("Players"), ImGuiTableColumnFlags_WidthFixed, 64.0f);
  ImGui::TableSetupColumn(T("Spectators"), ImGuiTableColumnFlags_WidthFixed, 82.0f);
  ImGui::TableSetupColumn(T("Latency"), ImGuiTableColumnFlags_WidthFixed, 64.0f);
  ImGui::TableSetupColumn(T("Join"), ImGuiTableColumnFlags_WidthFixed, 80.0f);
  ImGui::TableHeadersRow();
  constexpr float kRowH = 32.0f;
  if (count < 1) {
    ImGui::TableNextRow(ImGuiTableRowFlags_None, kRowH);
    ImGui::TableSetColumnIndex(0);
    cell_at(ImGui::GetCursorScreenPos().y, kRowH);
    ImGui::TextUnformatted(T("No lobbies yet - host one."));
    launcher_item_log_text(T("No lobbies yet - host one."));
  }
  const bool disc_ok = launcher_model_netplay_disc_ok(m);
  for (int i = 0; i < count; ++i) {
    RecompLauncherCNetplayLobby row{};
    // A row the table will not give is skipped before PushID and TableNextRow, so the ID stack
    // stays balanced and no empty row is left.
    if (!cb->lobby_get || !cb->lobby_get(cb->user, i, &row)) continue;
    // The row was filled through a C call, so the text fields are terminated here before they are
    // read as strings. The country field gets the same treatment further down.
    row.id[sizeof row.id - 1] = '\0';
    row.name[sizeof row.name - 1] = '\0';
    // The rows share the labels "##lobby_row" and "Join"; the index gives each row its own IDs.
    // Each PushID is matched by the PopID at the end of the loop body.
    ImGui::PushID(i);
    ImGui::TableNextRow(ImGuiTableRowFlags_None, kRowH);
    ImGui::TableSetColumnIndex(0);
    const float top = ImGui::GetCursorScreenPos().y;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // The selectable covers the whole row. AllowOverlap lets the "Join" button, drawn later on top
    // of it, still take the mouse.
    if (ImGui::Selectable("##lobby_row", m->selected_lobby == i,
                          ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick |
                              ImGuiSelectableFlags_AllowOverlap,
                          ImVec2(0.0f, kRowH))) {
      m->selected_lobby = i;
      m->netplay_status[0] = '\0';
      // With AllowDoubleClick the selectable reports the first click and the second one: the first
      // selects the lobby, the second also joins it.
      if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) np_join_selected(m);
    }
    // The selectable has moved the cursor past itself, so it is set back to draw the flag and name
    // over the same area.
    ImGui::SetCursorScreenPos(start);
    cell_at(top, kRowH);
    row.country[sizeof row.country - 1] = '\0';
    np_draw_country_flag(theme, row.country);
    // Type 1 adds the link tag and a password adds the lock tag. A type 1 lobby named "Duel" with
    // a password reads "Duel  [PSX-Link] [locked]"; another type without a password gets no tag.
    const char* tag = row.lobby_type == 1 ? (row.has_password ? "  [PSX-Link] [locked]" : "  [PSX-Link]")
                                          : (row.has_password ? "  [locked]" : "");
    char label[96];
    // A name too long for the buffer is cut, and the tag at the end goes first. A negative result
    // means formatting failed, and the label is then left empty.
    if (std::snprintf(label, sizeof label, "%s%s", row.name[0] ? row.name : T("Unnamed lobby"), tag) < 0)
      label[0] = '\0';
    // The name is other people's text, so it is drawn unformatted; a percent sign in it has no
    // effect.
    ImGui::TextUnformatted(label);
    launcher_item_log_text(label);

    char text[48];
    ImGui::TableSetColumnIndex(1);
    cell_at(top, kRowH);
    std::snprintf(text, sizeof text, "%d/%d", row.players, row.max_players);
    ImGui::TextUnformatted(text);
    launcher_item_log_text(text);

    ImGui::TableSetColumnIndex(2);
    cell_at(top, kRowH);
    // A lobby that allows spectators but has no slots for them also shows "No".
    if (row.spectators_allowed && row.spectator_slots >= 1) {
      std::snprintf(text, sizeof text, "%d/%d", row.spectators, row.spectator_slots);
      ImGui::TextUnformatted(text);
      launcher_item_log_text(text);
    } else {
      dim_text(theme, T("No"));
    }

    ImGui::TableSetColumnIndex(3);
    cell_at(top, kRowH);
    // A negative latency means there is no measurement and shows a dash; 0 is a real value and
    // shows "0 ms".
    if (row.latency_ms >= 0) {
      std::snprintf(text, sizeof text, "%d ms", row.latency_ms);
      ImGui::TextUnformatted(text);
      launcher_item_log_text(text);
    } else {
      dim_text(theme, "\xE2\x80\x94");
    }

    ImGui::TableSetColumnIndex(4);
    const float cell_x = ImGui::GetCursorScreenPos().x;
    const float cell_w = ImGui::GetContentRegionAvail().x;
    // Centres the 64 by 24 button. In 80 free pixels it starts (80 - 64) / 2 = 8 from the left,
    // and 4 pixels down leaves equal room above and below in the 32 pixel row. The max stops a
    // narrow cell from giving a negative offset.
    ImGui::SetCursorScreenPos(ImVec2(cell_x + std::max(0.0f, (cell_w - 64.0f) * 0.5f), top + 4.0f));
    ImGui::BeginDisabled(!disc_ok);
    if (ImGui::Button(T("Join"), ImVec2(64.0f, 24.0f))) {
      if (launcher_model_netplay_disc_ok(m)) {
        m->selected_lobby = i;
        m->netplay_status[0] = '\0';
        np_join_selected(m);
      } else {
        np_status(m, m->netplay_disc_message[0] ? m->netplay_disc_message
                                                : T("Mount the supported .cue dump before joining."));
      }
    }
    ImGui::EndDisabled();
    ImGui::PopID();
  }
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

// Calls online_player_count and online_player_get without a check, so the caller must make sure
// both entries are set. draw_netplay does this through `side`.
void online_panel(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  np_colored_text(theme.accent_alt, T("PLAYERS ONLINE"));
  const int count = cb->online_player_count(cb->user);
  ImGui::SameLine();
  char text[32];
  std::snprintf(text, sizeof text, "%d", count);
  dim_text(theme, text);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", T("Players on the lobby server for this game."));
  ImGui::Spacing();
  if (count < 1) {
    dim_text(theme, T("Nobody else is online for this game."));
    return;
  }
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8.0f, 3.0f));
  if (ImGui::BeginTable("netplay_online_table", 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
    ImGui::TableSetupColumn(T("Player"), ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn(T("Where"), ImGuiTableColumnFlags_WidthFixed, 72.0f);
    for (int i = 0; i < count; ++i) {
      RecompLauncherCNetplayOnlinePlayer p{};
      if (!cb->online_player_get(cb->user, i, &p)) continue;
      p.name[sizeof p.name - 1] = '\0';
      p.account_id[sizeof p.account_id - 1] = '\0';
      p.lobby_name[sizeof p.lobby_name - 1] = '\0';
      // Blocked players are left out, while ignored ones stay listed with a mark. The player's own
      // row is kept whatever the block list holds.
      if (!p.is_self && recomp_moderation_is_blocked(p.account_id)) continue;
      ImGui::PushID(i);
      ImGui::TableNextRow(ImGuiTableRowFlags_None, 26.0f);
      ImGui::TableSetColumnIndex(0);
      const float top = ImGui::GetCursorScreenPos().y;
      cell_at(top, 26.0f);
      p.country[sizeof p.country - 1] = '\0';
      np_draw_country_flag(theme, p.country);
      char name[96];
      emoji_display(p.name[0] ? p.name : T("Player"), name, sizeof name);
      // The own row gets the "(you)" mark and no player menu, so one can't block or ignore oneself
      // from here.
      if (p.is_self) {
        np_colored_text(theme.accent_alt, name);
        ImGui::SameLine(0.0f, 4.0f);
        dim_text(theme, T("(you)"));
      } else {
        ImGui::TextUnformatted(name);
        launcher_item_log_text(name);
        np_player_menu(m, theme, p.account_id, p.name, nullptr);
        if (recomp_moderation_is_ignored(p.account_id)) {
          ImGui::SameLine(0.0f, 4.0f);
          dim_text(theme, T("(ignored)"));
        }
      }
      ImGui::TableSetColumnIndex(1);
      cell_at(top, 26.0f);
      if (p.in_lobby) {
        np_colored_text(p.hosting ? theme.ok : theme.text, p.hosting ? T("Hosting") : T("In lobby"));
        if (p.lobby_name[0] && ImGui::IsItemHovered()) {
          char lobby[96];
          emoji_display(p.lobby_name, lobby, sizeof lobby);
          ImGui::SetTooltip("%s", lobby);
        }
      } else {
        dim_text(theme, T("Browsing"));
      }
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

}  // namespace

// Returns true on the frame the card is clicked. `online` chooses colours only; what a click does
// is up to the caller. On return the cursor is at the card's left edge, 14 pixels below it.
bool np_mode_card(const LauncherTheme& theme, const char* id, const char* title, const char* description, bool online,
                  float width) {
  ImGui::PushID(id);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const ImVec2 size(width, 150.0f);
  // The invisible button reserves the area and takes the input. It comes before the painting
  // because the colours depend on whether it is hovered or focused.
  const bool clicked = ImGui::InvisibleButton(id, size);
  // Focus counts as well as hover, so the card also lights up when reached by keyboard or gamepad.
  const bool lit = ImGui::IsItemHovered() || ImGui::IsItemFocused();
  launcher_item_log_text(title);
  launcher_item_log_text(description);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 end(pos.x + size.x, pos.y + size.y);
  dl->AddRectFilled(pos, end, col(lit ? theme.surface_hi : theme.surface), 10.0f);
  dl->AddRect(pos, end, col(lit ? (online ? theme.accent : theme.focus) : theme.border), 10.0f, 0, lit ? 2.0f : 1.0f);
  dl->AddText(ImVec2(pos.x + 20.0f, pos.y + 18.0f), col(online ? theme.accent_alt : theme.text), title);
  // The text starts 20 pixels in and keeps 28 free on the right, so a 420 pixel card wraps it at
  // 372.
  dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(pos.x + 20.0f, pos.y + 50.0f), col(theme.text_dim),
              description, nullptr, width - 20.0f - 28.0f);
  ImGui::SetCursorScreenPos(ImVec2(pos.x, end.y + 14.0f));
  ImGui::PopID();
  return clicked;
}

void draw_netplay_mode_page(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  display_combo(m);
  // Polled before the sign-in state is read below, so the page shows what this poll brought in.
  if (cb && cb->poll) cb->poll(cb->user);

  const float avail = ImGui::GetContentRegionAvail().x;
  // Above 900 pixels the cards keep a fixed width. Below, they share the room: 800 gives 385 each,
  // and two cards with the 24 pixel gap take 794.
  const float card_w = avail > 900.0f ? 420.0f : (avail - 30.0f) * 0.5f;

  np_colored_text(theme.accent_alt, T("NETPLAY"));
  ImGui::Spacing();
  np_colored_wrapped_at(theme.text_dim, std::min(avail, 760.0f),
                        T("How do you want to play? You can change this any time by coming back here."));
  ImGui::Dummy(ImVec2(0.0f, 18.0f));

  // Kept because drawing the first card moves the cursor; the second card and the line below both
  // are placed from this point.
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

  // When this is true, cb and its sign_in_state entry are set, and the branches below rely on
  // that. A table that cannot begin a sign-in counts as not offering one, and the player goes on
  // as a guest.
  const bool sign_in_offered =
      cb && cb->sign_in_state && cb->begin_sign_in && cb->sign_in_offered && cb->sign_in_offered(cb->user);
  // As used on these pages: 1 is a sign-in under way, 2 is signed in and 3 is failed, possibly
  // with an error text. 0 stands in when there is no table or entry.
  const int state = cb && cb->sign_in_state ? cb->sign_in_state(cb->user) : 0;
  const double now = ImGui::GetTime();
  bool checking = false, check_quiet_over = false;
  const char* description =
      T("Find players on the lobby server. This server does not offer sign-in, so you will play as a guest.");
  bool enabled = true;
  if (sign_in_offered) {
    if (state == 1) {
      // Stamped on the first frame of a check only. The other branch resets it, so a later check
      // gets its full quiet time.
      if (g_browser.sign_in_check_began < 0.0) g_browser.sign_in_check_began = now;
      checking = true;
      // A check that began at 12.0 keeps the card disabled at 16.0 and frees it from 17.0 on.
      check_quiet_over = now - g_browser.sign_in_check_began >= kSignInCheckQuiet;
      enabled = check_quiet_over;
      description = check_quiet_over ? T(kDiscordDescription) : T(kCheckingSignIn);
    } else {
      g_browser.sign_in_check_began = -1.0;
      description = T(kDiscordDescription);
    }
  }

  ImGui::SetCursorScreenPos(ImVec2(top.x + card_w + 24.0f, top.y));
  ImGui::BeginDisabled(!enabled);
  const bool online_clicked = np_mode_card(theme, "online", T("Online Netplay"), description, true, card_w);
  ImGui::EndDisabled();
  if (online_clicked && enabled) {
    // A guest on a server without sign-in, or a player already signed in, goes straight to the
    // browser. Others, also those whose check is still running, go to the sign-in page, which
    // calls start_online itself once the state becomes 2.
    if (!sign_in_offered || state == 2) start_online(m);
    else launcher_model_set_view(m, kViewSignIn);
  }

  // The cards are 150 high, so this line starts 40 pixels below them.
  ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 190.0f));
  if (!sign_in_offered) {
    ImGui::Dummy(ImVec2(0.0f, 0.0f));  // the page reaches below the cards
  } else if (state == 2) {
    np_colored_text(theme.text_dim, T("Signed in as"));
    ImGui::SameLine(0.0f, 6.0f);
    const char* name = cb->account_display_name ? cb->account_display_name(cb->user) : nullptr;
    char shown[256];
    emoji_display(name ? name : "", shown, sizeof shown);
    np_colored_text(theme.ok, shown);
  } else if (checking) {
    np_colored_text(theme.text_dim,
                    check_quiet_over ? T("Still checking your saved sign-in \xE2\x80\x94 you can continue as a guest.")
                                     : T(kCheckingSignIn));
  } else if (state == 3) {
    const char* error = cb->sign_in_error ? cb->sign_in_error(cb->user) : nullptr;
    const bool has_error = error && error[0];
    char line[512];
    // With the error "timed out" this gives "Not signed in", a dash and "timed out"; without an
    // error both inserts are empty.
    std::snprintf(line, sizeof line, T("Not signed in%s%s"), has_error ? " \xE2\x80\x94 " : "", has_error ? error : "");
    np_colored_wrapped_at(theme.warn, 760.0f, line);
  } else {
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
  }
}

// The order within a frame matters: the settings file is applied first, then the list is
// requested, then the table is polled and its errors and launch signal are handled, and only then
// is anything drawn from its state.
void draw_netplay(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  display_combo(m);

  if (!g_browser.network_settings_read) {
    g_browser.network_settings_read = true;
    // This has to come before the list request below, so that the first connection already uses
    // the address from the file. An empty address leaves the table's own one in place.
    if (np_read_network_settings(m) && cb->set_lobby_url && m->lobby_address[0])
      cb->set_lobby_url(cb->user, m->lobby_address);
    np_refresh_host_ip(m);
  }

  // player_name_offered keeps the dialog from opening again on each frame while there is no name.
  // Cancelling without a name clears it, so the next visit asks again.
  if (!np_effective_name(m)[0] && !m->player_name_open && !m->player_name_offered) {
    m->player_name_offered = 1;
    std::snprintf(m->player_name_edit, sizeof m->player_name_edit, "%s", np_effective_name(m));
    m->player_name_open = 1;
    m->player_name_error[0] = '\0';
  }

  const bool lan = m->netplay_mode == 1;
  // The mode page and start_online clear this flag to ask for a fresh list. LAN needs no
  // connection and refreshes at once; online goes through np_connect_and_list.
  if (!m->lobby_list_requested) {
    if (lan) {
      if (cb->set_browse_mode) cb->set_browse_mode(cb->user, 1);
      if (cb->refresh_lobbies) cb->refresh_lobbies(cb->user);
      m->lobby_list_requested = 1;
      m->netplay_status[0] = '\0';
    } else {
      np_connect_and_list(m);
    }
    // A row index from the old list could point at a different lobby in the new one.
    m->selected_lobby = -1;
  }

  if (cb->poll) cb->poll(cb->user);
  np_ingest_last_error(m, cb);
  if (cb->launch_ready && cb->launch_ready(cb->user)) np_try_launch(m);

  const bool connected = cb->is_connected && cb->is_connected(cb->user);
  if (connected) {
    // Only a status that still starts with "Connecting" is replaced, here and below, so another
    // message such as a join error stays on screen.
    if (starts_with(m->netplay_status, "Connecting")) m->netplay_status[0] = '\0';
  } else if (!(cb->is_connecting && cb->is_connecting(cb->user)) && m->lobby_list_requested &&
             starts_with(m->netplay_status, "Connecting")) {
    np_status(m, T("Could not reach lobby server."));
  }

  const ImVec2 avail = ImGui::GetContentRegionAvail();
  // The side panel takes 300 pixels plus a 20 pixel gap, so at the minimum width of 880 the lobby
  // list still has 560.
  const bool side = !lan && cb->online_player_count && cb->online_player_get && avail.x >= 880.0f;
  const bool chat = !lan && cb->server_chat_send && cb->server_chat_count && cb->server_chat_get && connected;
  const float gap = std::max(ImGui::GetStyle().ItemSpacing.y * 2.0f, 10.0f);
  float list_w = 0.0f, list_h = 0.0f;  // 0: the remaining room
  if (!lan) {
    if (side) list_w = avail.x - 320.0f;
    // Leaves room for the 230 pixel chat panel. With 700 available and a gap of 16 the list gets
    // 700 - 230 - 16 - 2 = 452. This does not depend on being connected, so the list keeps its
    // height when the chat appears.
    if (avail.y > 430.0f) list_h = avail.y - 230.0f - gap - 2.0f;
  }

  ImGui::BeginChild("netplay_lobbies", ImVec2(list_w, list_h), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  np_colored_text(theme.accent_alt, T("LOBBIES"));
  if (m->netplay_status[0]) np_colored_text(theme.warn, m->netplay_status);
  ImGui::Spacing();
  np_push_blocks(m);
  if (cb->set_browse_mode) cb->set_browse_mode(cb->user, lan ? 1 : 2);
  lobby_table(m, theme, cb);
  // EndChild is due whatever BeginChild returned, unlike the end calls of tables and popups.
  ImGui::EndChild();

  if (side) {
    ImGui::SameLine(0.0f, 20.0f);
    ImGui::BeginChild("netplay_online", ImVec2(300.0f, list_h), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    online_panel(m, theme, cb);
    ImGui::EndChild();
  }
  if (chat) {
    // ImGui adds the item spacing before and after this spacer, so both are taken off the gap.
    // With a spacing of 4 the gap is 10 and the spacer 2: 4 + 2 + 4 = 10.
    ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, gap - ImGui::GetStyle().ItemSpacing.y * 2.0f)));
    ImGui::BeginChild("netplay_server_chat", ImVec2(0.0f, 230.0f), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    const ChatPanelIo io{cb->user, cb->server_chat_send, cb->server_chat_count, cb->server_chat_get};
    draw_chat_panel(m, theme, io, "server_chat", T("SERVER CHAT"),
                    T("Everyone online for this game sees this \xE2\x80\x94 no history, only what is said while you "
                      "are here."),
                    T("Message everyone playing this game\xE2\x80\xA6"), T("Server chat is not available right now."),
                    m->server_chat_input, m->server_chat_last_seen, m->server_chat_refocus);
    ImGui::EndChild();
  }
}

// Makes the next frame of the browser read the file again and hand its lobby address to the table
// once more.
void np_network_settings_read_again() { g_browser.network_settings_read = false; }

namespace {

void warn_wrapped(const LauncherTheme& theme, float width, const char* text) {
  np_colored_wrapped_at(theme.warn, width, text);
}

// On success it clears player_name_open, which makes the dialog close. On a refusal it returns
// early with the error set, so the dialog stays open with the typed text.
void save_player_name(LauncherModel* m, const RecompLauncherCNetplayCallbacks* cb, bool signed_in) {
  const char* const kRejected = T("That name can't be used. Please pick another one.");
  const char* text = m->player_name_edit;
  if (cb && cb->name_rejected && cb->name_rejected(cb->user, text)) {
    std::snprintf(m->player_name_error, sizeof m->player_name_error, "%s", kRejected);
    return;
  }
  if (signed_in) {
    // A nonzero result is a refusal. The account is asked first, so a refused name never reaches
    // set_player_name. A signed-in change leaves m->player_name, the guest name, alone.
    if (cb->set_account_display_name && cb->set_account_display_name(cb->user, text)) {
      std::snprintf(m->player_name_error, sizeof m->player_name_error, "%s", kRejected);
      return;
    }
    if (cb->set_player_name) cb->set_player_name(cb->user, text);
  } else {
    // Built from the old player name, so this must run before player_name is overwritten. With the
    // name "Ann", a lobby called "Ann's Lobby" counts as the default and follows the new name,
    // while "Friday games" is the player's own and stays. An empty lobby name is filled in as
    // well.
    char default_lobby[sizeof m->host_lobby_name];
    std::snprintf(default_lobby, sizeof default_lobby, T("%s's Lobby"), m->player_name);
    const bool own_lobby_name = m->host_lobby_name[0] && std::strcmp(m->host_lobby_name, default_lobby) != 0;
    std::snprintf(m->player_name, sizeof m->player_name, "%s", text);
    if (!own_lobby_name)
      std::snprintf(m->host_lobby_name, sizeof m->host_lobby_name, T("%s's Lobby"), np_effective_name(m));
    if (cb && cb->set_player_name) cb->set_player_name(cb->user, m->player_name);
  }
  m->player_name_open = 0;
  m->player_name_error[0] = '\0';
}

}  // namespace

// Two states are kept in step here: ImGui's open popup and the model's player_name_open. Other
// code raises or clears the flag, and this method opens or closes the popup to match.
void draw_netplay_player_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m) return;
  // The title is also the popup's ID, so the open test, OpenPopup and BeginPopupModal must use the
  // same string.
  const char* const title = "Player Name";
  const bool open = ImGui::IsPopupOpen(title);
  if (!open && !m->player_name_open) return;
  if (!open) {
    // While another popup is open this one waits; the flag stays set, so it opens on a later
    // frame.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return;
    ImGui::OpenPopup(title);
  }
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // The flag was cleared elsewhere while the popup was up. Closing has to happen between a
  // successful begin and EndPopup.
  if (!m->player_name_open) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }

  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  const bool sign_in = cb && cb->sign_in_state && cb->sign_in_offered && cb->sign_in_offered(cb->user);
  const int state = sign_in ? cb->sign_in_state(cb->user) : 0;
  const bool signed_in = sign_in && state == 2;
  const char* label = T("Player name");
  if (sign_in) {
    if (state == 2) {
      np_colored_text(theme.text_dim, T("Signed in as"));
      ImGui::SameLine(0.0f, 6.0f);
      const char* name = cb->account_display_name ? cb->account_display_name(cb->user) : nullptr;
      char shown[256];
      emoji_display(name && name[0] ? name : T("Signed in"), shown, sizeof shown);
      np_colored_text(theme.ok, shown);
      const char* handle = cb->account_handle ? cb->account_handle(cb->user) : nullptr;
      if (handle && handle[0]) {
        char at[128];
        // The handle is cut to 100 bytes, which with the "@" and the terminator fits the 128 byte
        // buffer.
        std::snprintf(at, sizeof at, "@%.100s", handle);
        ImGui::SameLine(0.0f, 6.0f);
        np_colored_text(theme.text_dim, at);
      }
      if (ImGui::Button(T("Sign out"), ImVec2(120.0f, 0.0f))) {
        // The state was read before this click, so the rest of this frame is still drawn as signed
        // in; the next frame reads it anew.
        if (cb->sign_out) cb->sign_out(cb->user);
        m->player_name_error[0] = '\0';
      }
      label = T("Display name (other players see this)");
    } else if (state == 1) {
      np_colored_text(theme.accent_alt, T("Waiting for Discord\xE2\x80\xA6"));
      np_colored_wrapped_at(theme.text_dim, 360.0f,
                            T("Finish signing in on the page that opened in your browser, then come back here."));
    } else {
      np_colored_wrapped_at(theme.text_dim, 360.0f,
                            T("Sign in with Discord so your name is yours across sessions. Optional \xE2\x80\x94 you "
                              "can play as a guest."));
      if (ImGui::Button(T("Sign in with Discord"), ImVec2(200.0f, 0.0f)) && cb->begin_sign_in) {
        // Nonzero means the sign-in did not start. The reason goes into player_name_error, which
        // is shown under the name field.
        if (cb->begin_sign_in(cb->user) != 0) {
          const char* error = cb->sign_in_error ? cb->sign_in_error(cb->user) : nullptr;
          std::snprintf(m->player_name_error, sizeof m->player_name_error, "%s",
                        error && error[0] ? error : T("Could not start the sign-in."));
        } else {
          m->player_name_error[0] = '\0';
        }
      }
      if (state == 3) {
        const char* error = cb->sign_in_error ? cb->sign_in_error(cb->user) : nullptr;
        if (error && error[0]) warn_wrapped(theme, 360.0f, error);
      }
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
  }

  np_colored_text(theme.text_dim, label);
  ImGui::SetNextItemWidth(320.0f);
  // The flag makes this true on Enter alone; the typed text reaches player_name_edit either way.
  const bool enter = ImGui::InputText("##player_name", m->player_name_edit, sizeof m->player_name_edit,
                                      ImGuiInputTextFlags_EnterReturnsTrue);
  // An error belongs to the text that was refused, so the first edit removes it.
  if (ImGui::IsItemEdited()) {
    m->player_name_error[0] = '\0';
  } else if (m->player_name_error[0]) {
    warn_wrapped(theme, 320.0f, m->player_name_error);
  }
  ImGui::Spacing();

  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) {
    std::snprintf(m->player_name_edit, sizeof m->player_name_edit, "%s", np_effective_name(m));
    m->player_name_open = 0;
    m->player_name_error[0] = '\0';
    // Online play needs a name. Without one the player is sent back to the dashboard, as the
    // browser would otherwise stay open nameless.
    if (!np_effective_name(m)[0]) {
      m->player_name_offered = 0;
      launcher_model_set_view(m, kViewDashboard);
    }
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(!m->player_name_edit[0]);
  const bool save = ImGui::Button(T("Save"), ImVec2(120.0f, 0.0f));
  ImGui::EndDisabled();
  // Enter bypasses the disabled "Save" button, so the empty name is ruled out here again.
  if ((save || enter) && m->player_name_edit[0]) save_player_name(m, cb, signed_in);
  // Catches both "Cancel" and a successful save on the same frame.
  if (!m->player_name_open) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

namespace {
// When the current wait for a sign-in in the browser began; negative when
// no wait runs.
double s_signin_waiting_since = -1.0;
// Seconds of waiting before the retry button is shown.
constexpr double kSignInWaitPatience = 10.0;
}  // namespace

void draw_signin_page(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (cb && cb->poll) cb->poll(cb->user);
  const int state = cb && cb->sign_in_state ? cb->sign_in_state(cb->user) : 0;
  // Reached when the poll above completes a sign-in, or at once if the player already was signed
  // in. The wait is reset and the page moves on without drawing anything.
  if (state == 2) {
    s_signin_waiting_since = -1.0;
    start_online(m);
    return;
  }
  np_colored_text(theme.accent_alt, T("SIGN IN"));
  np_colored_wrapped_at(theme.text, 640.0f,
                        T("Signing in with Discord gives you a name that is yours across sessions and devices, on this "
                          "server and any other that uses it."));
  np_colored_wrapped_at(theme.text_dim, 640.0f,
                        T("Online play on this server needs an account. LAN and Direct IP do not \xE2\x80\x94 go back "
                          "and pick those to play without signing in."));
  ImGui::Dummy(ImVec2(0.0f, 16.0f));
  const double now = ImGui::GetTime();
  if (state == 1) {
    if (s_signin_waiting_since < 0.0) s_signin_waiting_since = now;
    np_colored_text(theme.accent_alt, T("Waiting for Discord\xE2\x80\xA6"));
    np_colored_text(
        theme.text_dim,
        T("Finish signing in on the page that opened in your browser. This screen will move on by itself."));
    if (now - s_signin_waiting_since > kSignInWaitPatience) {
      np_colored_text(theme.text_dim,
                      T("Still waiting. If the browser never opened, or you closed the page, start again:"));
      if (ImGui::Button(T("Retry Discord Sign In"), ImVec2(240.0f, 36.0f))) {
        if (cb && cb->begin_sign_in) cb->begin_sign_in(cb->user);
        // Starts the patience again, so the retry button disappears for another ten seconds
        // instead of inviting repeated clicks.
        s_signin_waiting_since = now;
      }
    }
  } else {
    // No wait runs in the other states; without this reset a new attempt would inherit the old
    // start and offer the retry too early.
    s_signin_waiting_since = -1.0;
    if (ImGui::Button(T("Sign in with Discord"), ImVec2(240.0f, 40.0f)) && cb && cb->begin_sign_in)
      cb->begin_sign_in(cb->user);
    if (state == 3) {
      const char* error = cb->sign_in_error ? cb->sign_in_error(cb->user) : nullptr;
      if (error && error[0]) np_colored_wrapped_at(theme.warn, 640.0f, error);
    }
  }
  ImGui::Dummy(ImVec2(0.0f, 20.0f));
  // Changes the view only. A sign-in under way is not cancelled, and the mode page then shows it
  // as a check in progress.
  if (ImGui::Button(T("Back"), ImVec2(120.0f, 34.0f))) launcher_model_set_view(m, kViewNetplayMode);
}
