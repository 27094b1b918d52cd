// The lobby room, view 7 (netplay/lobby.h): the seat tables, the
// lobby chat, the room settings, the swap and game prompts, and the mod
// files prompt. Every fact comes from the online-play client each frame.
//
// [SECTION] Seat moves
// [SECTION] Seat rows
// [SECTION] Match settings
// [SECTION] Room settings
// [SECTION] Prompts
// [SECTION] Mod files prompt
// [SECTION] The page
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/text/emoji_text.h"
#include "launcher/gui/item_log.h"
#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

namespace {

// Time on ImGui's clock until which seat swap requests are refused without asking. "Keep my seat"
// sets it 30 seconds ahead; 0.0 means no refusal period is running.
double s_swap_decline_until = 0.0;
// The game prompt was put off with "Later".
bool s_lobby_rom_dismissed = false;
// The missing files as last seen, joined into one key. draw_lobby_mod_files_popup compares it with
// the current key to decide whether the prompt should come back after it was closed.
std::string s_lobby_files_seen;
bool s_lobby_files_open = false;

constexpr const char* kHostSpectates = "This room cannot run the match with the host in the spectator table.";

// False when the model has no profile or the profile has no id.
bool is_psx(const LauncherModel* m) { return m->profile && m->profile->id && std::strcmp(m->profile->id, "psx") == 0; }

//-----------------------------------------------------------------------------
// [SECTION] Seat moves
//-----------------------------------------------------------------------------

// Finds member index `index` in the views: its view and row.
bool find_member(const LobbySeatView* views, int count, int index, int* view, int* row) {
  // Each view covers the indices from its base up to, but not including, base + rows. With players
  // at base 0 and spectators at base 4, four rows each, index 5 fails the first view (5 is not
  // below 4) and is row 1 of the second. The outputs stay untouched when nothing matches.
  for (int v = 0; v < count; ++v) {
    const int r = index - views[v].base;
    if (r >= 0 && r < views[v].rows) {
      *view = v;
      *row = r;
      return true;
    }
  }
  return false;
}

// The format must take a string and then an int: the table's prefix and the row counted from 1.
// Prefix "P" and row 0 read as P1.
void status_label(LauncherModel* m, const char* format, const LobbySeatView& v, int row) {
  char line[160];
  std::snprintf(line, sizeof line, format, v.prefix, row + 1);
  np_status(m, line);
}

// The request path of a player moving its own entry: a swap with an
// occupied seat, a seat request for a free one. `crossing` reports a
// missing swap entry, which within one table says nothing.
void request_path(LauncherModel* m, const RecompLauncherCNetplayCallbacks* cb, const LobbySeatView& tv, int t_row,
                  int t, bool crossing) {
  if (tv.used[t_row]) {
    if (!cb->request_swap) {
      if (crossing) status_label(m, "%s%d is taken.", tv, t_row);
      return;
    }
    // Zero means the client took the request. Nothing moves here; seats_column shows the progress
    // of the swap through swap_state.
    if (cb->request_swap(cb->user, t) != 0) {
      char line[160];
      std::snprintf(line, sizeof line, "Could not ask %s to swap seats.", tv.seats[t_row].name);
      np_status(m, line);
    }
    return;
  }
  // A client without seat requests gets the same message as a refused one.
  if (!cb->request_seat || cb->request_seat(cb->user, t) != 0)
    status_label(m, "Could not move to %s%d (seat refused by the host).", tv, t_row);
}

}  // namespace

// Passing false lets game_prompt open again while the game is still needed; passing true keeps it
// shut until that need has ended once.
void lobby_set_rom_prompt_dismissed(bool dismissed) { s_lobby_rom_dismissed = dismissed; }

LobbyCardState np_lobby_card_state(const RecompLauncherCNetplaySeat& seat, bool is_host, bool guests_allowed) {
  LobbyCardState st{};
  st.guests_allowed = guests_allowed;
  const bool brings = seat.memcard_capable && seat.has_memcard;
  // The card is in use only when four things hold: the launcher can bring one, the player has one,
  // the player offered it, and the host allows guest cards.
  st.on = brings && seat.memcard_offered && guests_allowed;
  // A player can toggle their own seat whenever they have a card to bring. For other seats only
  // the host can click: either guest cards are off and can be allowed again, or the player has
  // offered a card that can be turned off. The host therefore cannot switch on a card that was
  // never offered.
  if (seat.is_self) st.clickable = brings;
  else st.clickable = is_host && (!guests_allowed || (brings && seat.memcard_offered));
  // The first matching case supplies the tooltip, so the order matters. A capable launcher with
  // guest cards turned off gets the host's reason even if the player has no card, while a launcher
  // without card support gets its own text whatever the host chose.
  if (st.on) {
    std::snprintf(st.tooltip, sizeof st.tooltip,
                  "P2's memory card is in: %s brings their slot-1 card and it becomes\nslot 2 for everyone this "
                  "match. The host's slot-2 card is not used.%s",
                  seat.name, st.clickable ? "\nClick to turn it off." : "");
  } else if (seat.memcard_capable && !guests_allowed) {
    std::snprintf(st.tooltip, sizeof st.tooltip,
                  "Guest memory cards are turned off by the host \xE2\x80\x94 the match uses the\nhost's slot "
                  "choices only.%s",
                  is_host ? "\nClick to allow P2's card." : "");
  } else if (!seat.memcard_capable) {
    std::snprintf(st.tooltip, sizeof st.tooltip, "%s's launcher cannot bring a memory card (older build).", seat.name);
  } else if (seat.has_memcard) {
    if (seat.is_self)
      std::snprintf(st.tooltip, sizeof st.tooltip,
                    "Bring your memory card: your slot-1 card becomes slot 2 for\neveryone this match (needed for "
                    "games like Yu-Gi-Oh! where each\nplayer duels from their own card). Click to turn it on.");
    else
      std::snprintf(st.tooltip, sizeof st.tooltip,
                    "%s has a memory card but has not offered it. Only %s can turn\nthat on.", seat.name, seat.name);
  } else if (seat.is_self) {
    std::snprintf(st.tooltip, sizeof st.tooltip,
                  "No memory card enabled in your slot 1. Enable one on the\ndashboard to bring it to the match.");
  } else {
    std::snprintf(st.tooltip, sizeof st.tooltip, "%s has no slot-1 memory card to bring.", seat.name);
  }
  return st;
}

void np_lobby_seat_drop(LauncherModel* m, const RecompLauncherCNetplayCallbacks* cb, const LobbySeatView* views,
                        int view_count, bool is_host, int d, int t) {
  // Decides what dropping member d on seat t means for this player, in this order: the host moving
  // itself between tables, the host moving somebody else, the host within its table, and then a
  // guest moving itself. The seat data is only read; the client is asked to make the change.
  if (!m || !cb || d == t) return;
  int dv = 0, dr = 0, tv = 0, tr = 0;
  // Either index may no longer belong to a table that is shown. The drop is then ignored without a
  // message.
  if (!find_member(views, view_count, d, &dv, &dr) || !find_member(views, view_count, t, &tv, &tr)) return;
  const RecompLauncherCNetplaySeat& src = views[dv].seats[dr];
  const LobbySeatView& target = views[tv];
  const bool own = src.is_self != 0;
  const bool crossing = views[dv].spectator || target.spectator;
  // A client without this callback counts as not allowing a spectating host.
  const bool may_spectate = cb->host_may_spectate && cb->host_may_spectate(cb->user) != 0;
  auto could_not_move = [&] {
    char line[160];
    std::snprintf(line, sizeof line, "Could not move %s to %s%d.", src.name, target.prefix, tr + 1);
    np_status(m, line);
  };

  // The host changes tables itself. With move_seat and permission to spectate it moves directly.
  // Heading for the spectators without permission is refused, and the remaining cases go through
  // request_path like any other player. Only this branch passes 1 as the last argument of
  // move_seat.
  if (is_host && own && crossing) {
    if (cb->move_seat && may_spectate) {
      if (cb->move_seat(cb->user, d, t, 1, 1) != 0) could_not_move();
    } else if (target.spectator && !may_spectate) {
      np_status(m, kHostSpectates);
    } else {
      request_path(m, cb, target, tr, t, true);
    }
  } else if (is_host && !own) {
    // The host moves other members without asking them. If the client has no move_seat, the drop
    // does nothing.
    if (cb->move_seat && cb->move_seat(cb->user, d, t, 1, 0) != 0) could_not_move();
  } else if (is_host) {
    // Within one table the host uses the request path too, so an occupied seat becomes a swap
    // request.
    request_path(m, cb, target, tr, t, false);
  } else if (!own) {
    // A guest moves nobody but itself.
  } else if (crossing) {
    // A spectator swapping with a seated host would send the host to the spectator table. That is
    // refused here, before any request goes out, unless the host may spectate.
    if (target.used[tr] && views[dv].spectator && target.seats[tr].is_host && !may_spectate) {
      np_status(m, kHostSpectates);
      return;
    }
    request_path(m, cb, target, tr, t, true);
  } else {
    request_path(m, cb, target, tr, t, false);
  }
}

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Seat rows
//-----------------------------------------------------------------------------

constexpr float kRowH = 42.0f;

bool can_drag(const RecompLauncherCNetplayCallbacks* cb, const RecompLauncherCNetplaySeat& seat, bool used,
              bool is_host) {
  // Free rows can be drop targets but not sources. An own row can be dragged if at least one of
  // the calls used by np_lobby_seat_drop exists; other rows need the host and move_seat.
  if (!used) return false;
  if (seat.is_self) return (is_host && cb->move_seat) || cb->request_seat || cb->request_swap;
  return is_host && cb->move_seat;
}

void status_cell(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplaySeat& seat, bool used,
                 bool spectator) {
  if (!used) {
    np_colored_text(theme.text_dim, "Waiting");
    return;
  }
  // The first match wins, so a host shows "Host" whatever else its seat reports, and missing mods
  // hide missing files. Mod counts are looked at only when the seat reports them.
  if (seat.is_host) np_colored_text(theme.ok, "Host");
  else if (spectator) np_colored_text(theme.text_dim, "Watching");
  else if (seat.reports_mod_state && seat.missing_mods > 0) np_colored_text(theme.warn, "Needs mods");
  else if (seat.reports_mod_state && seat.missing_files > 0) np_colored_text(theme.warn, "Needs files");
  else if (seat.ready) np_colored_text(theme.ok, "Connected");
  else np_colored_text(theme.warn, "Not ready");
  // Refers to the status text just drawn, so the tooltip belongs to the word and not to the whole
  // cell.
  if (!ImGui::IsItemHovered()) return;
  // Separates a player who is not ready for lack of mods or files from one who lacks neither,
  // because the "not selected" tooltip is for the second only.
  const bool lacks = seat.reports_mod_state && (seat.missing_mods > 0 || seat.missing_files > 0);
  if (spectator) {
    ImGui::SetTooltip("Runs the match in sync. Its controllers do not reach the game.");
  } else if (!seat.is_host && !seat.ready && !lacks) {
    ImGui::SetTooltip("Has not selected their copy of the game yet.");
  } else if (!seat.is_host && seat.reports_mod_state && seat.missing_mods <= 0 && seat.missing_files > 0) {
    // Files are listed only once no mods are missing. With missing mods this case is skipped and
    // the BIOS line is shown if it is known.
    ImGui::SetTooltip("Has to select: %s", lobby_files_labels(m, seat.missing_files_text).c_str());
  } else if (seat.bios_known) {
    ImGui::SetTooltip("BIOS: %s%s", seat.uses_openbios ? "OpenBIOS" : "SCPH-1001",
                      seat.has_scph_dump ? "" : " (no SCPH dump)");
  }
}

void kick_cell(const RecompLauncherCNetplayCallbacks* cb, const LobbySeatView& v, int row, bool is_host, int index) {
  const RecompLauncherCNetplaySeat& seat = v.seats[row];
  const bool used = v.used[row];
  const ImVec2 cell = ImGui::GetCursorScreenPos();
  const float avail = ImGui::GetContentRegionAvail().x;
  // Centres the 34-pixel button in the cell: with 56 pixels available it starts 11 pixels in. In a
  // narrower cell the offset stops at 0 instead of going negative.
  const ImVec2 pos(cell.x + std::max(0.0f, (avail - 34.0f) / 2.0f), cell.y + 4.0f);
  char boot[16];
  emoji_display("\xF0\x9F\xA5\xBE", boot, sizeof boot);  // the boot, as a sprite once the fonts are built
  const ImVec2 text = ImGui::CalcTextSize(boot);
  const ImVec2 at(pos.x + (34.0f - text.x) / 2.0f, pos.y + (34.0f - text.y) / 2.0f);
  ImGui::SetCursorScreenPos(pos);
  // The host can kick any occupied seat except its own, provided the client supports it. All other
  // cases fall through to a dimmed copy of the button.
  if (is_host && used && !seat.is_host && cb->kick) {
    if (ImGui::Button("##kick", ImVec2(34.0f, 34.0f))) cb->kick(cb->user, index);
    // The boot is painted over the button, whose own label is hidden. Painting through the draw
    // list adds no item, so the hover test on the next line still means the button.
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), boot);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Kick player");
    return;
  }
  // Takes the same space as the real button, which keeps the rows aligned and gives the tooltip
  // something to hover.
  ImGui::Dummy(ImVec2(34.0f, 34.0f));
  ImGui::GetWindowDrawList()->AddRect(pos, ImVec2(pos.x + 34.0f, pos.y + 34.0f), ImGui::GetColorU32(ImGuiCol_Border),
                                      ImGui::GetStyle().FrameRounding, 0, 1.0f);
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), boot);
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    // Gives the first reason that applies. The last one remains when the host looks at an occupied
    // guest seat but the client has no kick call.
    const char* why = !is_host       ? "Only the host can kick"
                      : !used        ? (v.spectator ? "Open seat" : "Open slot")
                      : seat.is_host ? "Cannot kick the host"
                                     : "Kick unavailable";
    ImGui::SetTooltip("%s", why);
  }
}

bool card_usable(const LauncherModel* m) {
  // Slot 1 must be inserted, and its card must not be known to be unformatted. With no path set,
  // or before the card has been probed, it counts as usable; only a card with a path that was
  // probed and found unformatted is turned down.
  return m->settings.memcard_inserted[0] &&
         (!m->settings.memcard_paths[0][0] || !m->memcard_probed[0] || m->memcard_formatted[0]);
}

// The P2 memory-card icon beside the name: a card outline with its label
// and contact strips; this player's own card offer, or the host's switch
// for guest cards.
void memcard_icon(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                  const RecompLauncherCNetplaySeat& seat, bool is_host) {
  // A client without memcard_sharing counts as allowing guest cards.
  const LobbyCardState st = np_lobby_card_state(seat, is_host, !cb->memcard_sharing || cb->memcard_sharing(cb->user));
  ImGui::SameLine(0.0f, 10.0f);
  const float w = 26.0f, h = 18.0f;
  // Centres the icon on the text line. When the line is lower than 18 pixels the offset is
  // negative and the icon moves up.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (ImGui::GetTextLineHeight() - h) / 2.0f);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // The invisible button supplies the hit area and the item ID. The icon itself is painted over it
  // afterwards.
  const bool pressed = ImGui::InvisibleButton("##p2_memcard", ImVec2(w, h));
  launcher_item_log_label(ImGui::GetItemID(), "##p2_memcard");
  const bool hovered = ImGui::IsItemHovered();
  if (hovered && st.clickable) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  // True for a capable launcher that has a card or meets a host who turned guest cards off. These
  // get the dim text colour, brighter under a clickable pointer, and the remaining seats get the
  // border colour.
  const bool known = (seat.memcard_capable && seat.has_memcard) || (seat.memcard_capable && !st.guests_allowed);
  const ImU32 col = st.on   ? color_u32(theme.accent)
                    : known ? color_u32(hovered && st.clickable ? theme.text : theme.text_dim)
                            : color_u32(theme.border);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float r = 0.18f * h;
  if (st.on) dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), color_u32(theme.accent, hovered ? 0.55f : 0.35f), r);
  dl->AddRect(p, ImVec2(p.x + w, p.y + h), col, r, 0, 1.5f);
  dl->AddRectFilled(ImVec2(p.x + 0.16f * w, p.y + 0.24f * h), ImVec2(p.x + 0.84f * w, p.y + 0.50f * h), col, r / 2.0f);
  dl->AddRectFilled(ImVec2(p.x + 0.16f * w, p.y + h - 0.22f * h), ImVec2(p.x + 0.58f * w, p.y + h - 1.5f), col);
  // The invisible button also reports presses when the icon is not clickable, so that has to be
  // tested here.
  if (pressed && st.clickable) {
    // An own click flips this player's offer; a host's click on another seat flips sharing for the
    // room. offer_memcard is called without a check because draw_lobby_seat_row draws the icon
    // only when it exists.
    if (seat.is_self) cb->offer_memcard(cb->user, card_usable(m) ? 1 : 0, seat.memcard_offered ? 0 : 1);
    else if (cb->set_memcard_sharing) cb->set_memcard_sharing(cb->user, st.on ? 0 : 1);
  }
  if (hovered) ImGui::SetTooltip("%s", st.tooltip);
}

void draw_lobby_seat_row(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                   const LobbySeatView& v, int row, const LobbySeatView* views, int view_count, bool is_host,
                   float line_h) {
  const RecompLauncherCNetplaySeat& seat = v.seats[row];
  const bool used = v.used[row];
  // One numbering runs across both tables. It serves as the ID scope, the drag payload and the
  // seat number handed to the client.
  const int index = v.base + row;
  char label[16];
  std::snprintf(label, sizeof label, "%s%d", v.prefix, row + 1);
  ImGui::PushID(index);
  ImGui::TableNextRow(ImGuiTableRowFlags_None, kRowH);
  const float pad = (kRowH - line_h) / 2.0f;

  ImGui::TableSetColumnIndex(0);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  // This selectable fills the row and is the drop target. Allowing overlap lets the drag handle,
  // the memory card icon and the kick button on top of it receive the mouse.
  ImGui::Selectable("##member_row_drop", false, ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowOverlap,
                    ImVec2(0.0f, kRowH));
  if (ImGui::BeginDragDropTarget()) {
    // The payload name has to match the one set by the drag source below, and both sides treat the
    // data as one int, the member index.
    if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("NETPLAY_MEMBER_SLOT")) {
      int from = 0;
      std::memcpy(&from, p->Data, sizeof from);
      // The seats being drawn are not changed by a drop; the call only sends requests to the
      // client. The remaining rows can therefore be drawn as usual.
      np_lobby_seat_drop(m, cb, views, view_count, is_host, from, index);
    }
    ImGui::EndDragDropTarget();
  }
  const bool draggable = can_drag(cb, seat, used, is_host);
  // Back to the start of the row, so that the handle lies over the selectable instead of below it.
  ImGui::SetCursorScreenPos(top);
  ImGui::InvisibleButton("##member_drag_handle", ImVec2(28.0f, kRowH));
  if (draggable && ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const ImU32 grip = color_u32(draggable ? theme.text_dim : theme.border);
  for (int i = -1; i <= 1; ++i) {
    const float y = top.y + kRowH / 2.0f + 4.0f * float(i);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(top.x + 7.0f, y), ImVec2(top.x + 21.0f, y), grip, 1.5f);
  }
  // The drag source attaches to the last item, which is still the invisible handle because the
  // grip lines are only painted. An item added between the two would become the source instead.
  if (draggable && ImGui::BeginDragDropSource(ImGuiDragDropFlags_None)) {
    // ImGui copies the payload, so passing the address of a local variable is fine.
    ImGui::SetDragDropPayload("NETPLAY_MEMBER_SLOT", &index, sizeof index);
    ImGui::TextUnformatted(label);
    ImGui::SameLine(0.0f, 28.0f);
    ImGui::TextUnformatted(seat.name);
    ImGui::SameLine(0.0f, 28.0f);
    np_colored_text(theme.ok, seat.is_host ? "Host" : v.spectator ? "Watching" : "Connected");
    ImGui::EndDragDropSource();
  }

  ImGui::TableSetColumnIndex(1);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad);
  np_colored_text(theme.text, label);

  ImGui::TableSetColumnIndex(2);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad);
  if (used) {
    if (seat.country[0]) {
      np_draw_country_flag(theme, seat.country);
      ImGui::SameLine();
    }
    np_colored_text(theme.text, seat.name);
    if (!seat.is_self) np_player_menu(m, theme, seat.account_id, seat.name, nullptr);
    // The memory card icon belongs to P2 only, which is index 1 in the player table.
    if (!v.spectator && index == 1 && cb->offer_memcard && is_psx(m)) memcard_icon(m, theme, cb, seat, is_host);
  } else {
    np_colored_text(theme.text_dim, v.spectator ? "Open seat" : "Open slot");
  }

  ImGui::TableSetColumnIndex(3);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad);
  status_cell(m, theme, seat, used, v.spectator);

  ImGui::TableSetColumnIndex(4);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + pad);
  // A dash replaces the latency for free seats, for this player's own seat and for a negative
  // value; 0 ms is shown as a number.
  if (used && !seat.is_self && seat.latency_ms >= 0) {
    char ms[24];
    std::snprintf(ms, sizeof ms, "%d ms", int(seat.latency_ms));
    np_colored_text(theme.text, ms);
  } else {
    np_colored_text(theme.text_dim, "\xE2\x80\x94");
  }

  ImGui::TableSetColumnIndex(5);
  kick_cell(cb, v, row, is_host, index);
  ImGui::PopID();
}

bool begin_seat_table(const char* id, bool spectator) {
  // The six columns set up here have to match the column indices 0 to 5 used by
  // draw_lobby_seat_row. On false the caller must not call EndTable.
  if (!ImGui::BeginTable(id, 6,
                         ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp))
    return false;
  ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, 32.0f);
  ImGui::TableSetupColumn("Slot", ImGuiTableColumnFlags_WidthFixed, 40.0f);
  ImGui::TableSetupColumn(spectator ? "Spectator" : "Player", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthFixed, 100.0f);
  ImGui::TableSetupColumn("Latency", ImGuiTableColumnFlags_WidthFixed, 72.0f);
  ImGui::TableSetupColumn("Kick", ImGuiTableColumnFlags_WidthFixed, 56.0f);
  ImGui::TableHeadersRow();
  return true;
}

void seat_table(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb, const char* id,
                const LobbySeatView& v, int first, int end, const LobbySeatView* views, int view_count, bool is_host) {
  // Draws rows first to end - 1 of one view, so one view can be split over several tables: rows 2
  // and 3 still read P3 and P4. All views are passed on because a row can be dropped here from
  // another table.
  if (!begin_seat_table(id, v.spectator)) return;
  const float line_h = ImGui::GetTextLineHeight();
  for (int row = first; row < end; ++row) draw_lobby_seat_row(m, theme, cb, v, row, views, view_count, is_host, line_h);
  ImGui::EndTable();
}

//-----------------------------------------------------------------------------
// [SECTION] Match settings
//-----------------------------------------------------------------------------

void help_button(const char* id, const char* text) {
  ImGui::SameLine();
  const float h = ImGui::GetFrameHeight();
  // Clicking does nothing; the button exists for its tooltip.
  ImGui::Button(id, ImVec2(h, h));
  // Guests see these buttons inside a disabled block, where hovering is not reported without the
  // AllowWhenDisabled flag.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal | ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 0.0f + 360.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
}

// The literal is cut into pieces on purpose. A hex escape takes in every hex digit that follows,
// so "\xA7" directly followed by "59" would be read as one oversized escape. Keep the breaks when
// the text is edited.
constexpr const char* kDelayHelp =
    "Committed input delay D (send lead / buffer).\n\nWith rollback (Disable Rollback off), auto D from max peer RTT "
    "(\xC2\xA7"
    "59/\xC2\xA7"
    "60 WAN-aware):\n  0\xE2\x80\x93"
    "50 ms \xE2\x86\x92 4, 50\xE2\x80\x93"
    "80 \xE2\x86\x92 5, "
    "80\xE2\x80\x93"
    "120 \xE2\x86\x92 7,\n  120\xE2\x80\x93"
    "160 \xE2\x86\x92 8, 160\xE2\x80\x93"
    "200 \xE2\x86\x92 9, "
    "200+ \xE2\x86\x92 10.\nForced TURN floors at 6 (lobby RTT underestimates the relay path).\n\nWith delay-sync "
    "(Disable Rollback on), auto D covers one-way RTT at 60 Hz plus a 3-frame jitter pad:\n  D = ceil(RTT_ms / 33.3) "
    "+ 3  (min 3, max 20)\n\nToo low stalls when packets arrive late. Too high adds input lag for everyone.";
constexpr const char* kPredictionHelp =
    "How far ahead of the remote tip a peer may invent hold-last inputs before stalling (phase_lock).\n\nTip: "
    "prediction should be 4 + delay.\n\nAuto (checkbox off): P = 4 + D (clamped 6..16).\nManual: keep the same "
    "relationship unless you are deliberately tuning.\n\nOutside this window the fast peer freezes until the buffer "
    "refills; sustained freezes raise delay.";

}  // namespace

void draw_lobby_match_settings(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                               bool is_host) {
  // Draws the shared match settings from the model and sends the host's changes to the client.
  // Guests see the same controls, disabled and filled from the client.
  if (!m || !cb) return;
  np_colored_text(theme.accent_alt, "MATCH SETTINGS");
  if (!is_host) {
    ImGui::SameLine(0.0f, 0.0f);
    np_colored_text(theme.text_dim, " (set by the host)");
  }
  ImGui::Spacing();
  // Guests copy the client's values every frame. The host copies them once, until
  // g_lobby_settings_synced is set, and from then on the model holds the host's own edits, which
  // another copy would overwrite.
  if (!is_host || !g_lobby_settings_synced) {
    if (cb->input_delay) m->net_input_delay = cb->input_delay(cb->user);
    if (cb->prediction_frames) m->net_prediction = cb->prediction_frames(cb->user);
    if (cb->rollback_enabled) m->net_rollback = cb->rollback_enabled(cb->user) ? 1 : 0;
    if (is_host) g_lobby_settings_synced = true;
  }
  // Applied after the copy, so values from the client are held to the same ranges as typed ones: a
  // delay of 0 becomes 2 and one of 30 becomes 20.
  m->net_input_delay = std::clamp(int(m->net_input_delay), 2, 20);
  m->net_prediction = std::clamp(int(m->net_prediction), 2, 16);

  // Outermost of the nested disabled blocks: it covers everything down to the end of the function
  // for guests. The inner blocks can only disable more, never enable something again.
  ImGui::BeginDisabled(!is_host);
  // The picker needs all three read calls and at least one type. The setter is optional and is
  // tested at the click.
  if (cb->connection_type_count && cb->connection_type_get && cb->connection_type &&
      cb->connection_type_count(cb->user) > 0) {
    const int n = cb->connection_type_count(cb->user), current = cb->connection_type(cb->user);
    // Remains as the preview when the current id matches no entry that has a label.
    const char* preview = "Unsupported connection type";
    for (int i = 0; i < n; ++i) {
      int32_t id = 0;
      const char* label = cb->connection_type_get(cb->user, i, &id);
      if (label && id == current) preview = label;
    }
    if (ImGui::BeginCombo("Connection type", preview)) {
      for (int i = 0; i < n; ++i) {
        int32_t id = 0;
        const char* label = cb->connection_type_get(cb->user, i, &id);
        // Entries without a label are left out of the list. The selection compares and sends the
        // client's id, not the position in the list.
        if (!label) continue;
        ImGui::PushID(i);
        if (ImGui::Selectable(label, id == current) && cb->set_connection_type) cb->set_connection_type(cb->user, id);
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
  }

  np_colored_text(theme.text, "Manual Input Delay");
  ImGui::SameLine();
  np_colored_text(theme.text_dim, "(frames)");
  bool manual = m->net_delay_manual != 0;
  // Only the model remembers this switch; unlike the frame count next to it, it is not sent to the
  // client here.
  if (ImGui::Checkbox("##manual_input_delay", &manual)) m->net_delay_manual = manual ? 1 : 0;
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
    ImGui::SetTooltip("%s",
                      "Off (default): at match start the host sets input delay from the highest peer latency in the "
                      "lobby.\n\nOn: use the frame value to the right for every player.");
  ImGui::SameLine();
  ImGui::BeginDisabled(!m->net_delay_manual);
  int delay = m->net_input_delay;
  ImGui::SetNextItemWidth(140.0f);
  const bool delay_changed = ImGui::InputInt("##lobby_input_delay", &delay, 1);
  // The value is clamped and sent on each change and once more when an edit ends. A typed 50 is
  // stored and sent as 20.
  if (delay_changed || ImGui::IsItemDeactivatedAfterEdit()) {
    m->net_input_delay = std::clamp(delay, 2, 20);
    if (cb->set_input_delay) cb->set_input_delay(cb->user, m->net_input_delay);
  }
  ImGui::EndDisabled();
  help_button("?##input_delay_help", kDelayHelp);

  ImGui::Spacing();
  np_colored_text(theme.text, "Manual Input Prediction");
  ImGui::SameLine();
  np_colored_text(theme.text_dim, "(frames)");
  // Prediction matters only with rollback, so the whole row is locked without it. The frame count
  // has a second lock of its own for the manual switch.
  ImGui::BeginDisabled(!m->net_rollback);
  bool manual_p = m->net_prediction_manual != 0;
  if (ImGui::Checkbox("##manual_input_prediction", &manual_p)) m->net_prediction_manual = manual_p ? 1 : 0;
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
    ImGui::SetTooltip("%s",
                      "Rollback invent runway P. Off (default): host sets P from peer RTT at match start. On: use "
                      "the frame value to the right.\n\nLocked when Disable Rollback is on (delay-sync).");
  ImGui::SameLine();
  ImGui::BeginDisabled(!m->net_prediction_manual);
  int prediction = m->net_prediction;
  ImGui::SetNextItemWidth(140.0f);
  const bool prediction_changed = ImGui::InputInt("##lobby_input_prediction", &prediction, 1);
  if (prediction_changed || ImGui::IsItemDeactivatedAfterEdit()) {
    m->net_prediction = std::clamp(prediction, 2, 16);
    if (cb->set_prediction_frames) cb->set_prediction_frames(cb->user, m->net_prediction);
  }
  ImGui::EndDisabled();
  // Two blocks end here, first the manual lock and then the rollback lock. The help button comes
  // after both, so of the blocks opened in this function only the guest lock still covers it.
  ImGui::EndDisabled();
  help_button("?##input_prediction_help", kPredictionHelp);

  ImGui::Spacing();
  if (launcher_model_multitap_analog_available(m)) {
    // The client's value is preferred and the local setting is used only without that call. A
    // click writes both, so they stay the same.
    bool analog = cb->multitap_analog ? cb->multitap_analog(cb->user) != 0 : m->settings.multitap_analog != 0;
    if (ImGui::Checkbox("Multitap analog (hack)", &analog)) {
      m->settings.multitap_analog = analog ? 1 : 0;
      if (cb->set_multitap_analog) cb->set_multitap_analog(cb->user, analog ? 1 : 0);
    }
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s",
                        "Host-enforced DualShock sticks on multitap tap seats for this match "
                        "(match_caps.multitap_analog). Off = faithful digital taps. Peers apply the host setting at "
                        "launch.");
    ImGui::Spacing();
  }
  ImGui::EndDisabled();
}

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Room settings
//-----------------------------------------------------------------------------

void room_settings_modal(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                         bool is_host) {
  if (!np_begin_modal("Lobby Settings", m->lobby_settings_open != 0, 520.0f)) return;
  np_colored_text(theme.accent_alt, "ROOM");
  ImGui::Spacing();
  // A LAN or direct lobby shows the addresses others need to join; an online one shows the lobby
  // server and, if the client reports it, the match relay.
  if (m->host_on_lan) {
    char address[96] = "", port[16] = "7777";
    lobby_endpoint_parts(m->lobby_endpoint, address, sizeof address, port, sizeof port);
    // The public address is asked for once, not every frame. The flag and the "Unavailable" text
    // are set before the call, so a failed or empty answer leaves that text in place and is not
    // asked for again while the flag stays set.
    if (!m->public_address_queried) {
      m->public_address_queried = 1;
      std::snprintf(m->public_address, sizeof m->public_address, "Unavailable");
      char answer[64] = "";
      if (cb->public_ip && cb->public_ip(cb->user, answer, int32_t(sizeof answer)) && answer[0]) {
        // The buffer was filled by the client, so it is terminated here before it is used as a
        // string.
        answer[sizeof answer - 1] = '\0';
        std::snprintf(m->public_address, sizeof m->public_address, "%s", answer);
      }
    }
    const float avail = ImGui::GetContentRegionAvail().x;
    np_colored_text(theme.text_dim, "LAN IP Address");
    // Places the label above the port box. With 500 pixels available the address box is 396 wide
    // and the gap is 8, so the port box starts at 404, which is 500 - 96.
    ImGui::SameLine(avail - 96.0f);
    np_colored_text(theme.text_dim, "Port");
    ImGui::SetNextItemWidth(avail - 104.0f);
    np_copyable_readonly_input("##lobby_ip", address, sizeof address, theme);
    launcher_item_log_text(address);
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetNextItemWidth(96.0f);
    np_copyable_readonly_input("##lobby_port", port, sizeof port, theme);
    launcher_item_log_text(port);
    ImGui::Spacing();
    np_colored_text(theme.text_dim, "Public IP Address");
    const float h = ImGui::GetFrameHeight();
    ImGui::SetNextItemWidth(avail - h - 8.0f);
    np_copyable_readonly_input("##lobby_public_ip", m->public_address, sizeof m->public_address, theme);
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::Button("?", ImVec2(h, h));
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal)) {
      ImGui::BeginTooltip();
      ImGui::PushTextWrapPos(360.0f);
      ImGui::TextUnformatted(
          "Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On your router, forward the "
          "Port shown above (UDP) from the Public IP Address to this PC's LAN IP Address.\n2. Remote friends Join "
          "Direct with your Public IP and that Port.\n3. Players on your local network can keep using the LAN IP "
          "Address.\n\nRouter menus differ (Port Forwarding, Virtual Server, or NAT). Leave the lobby open while they "
          "connect.");
      ImGui::PopTextWrapPos();
      ImGui::EndTooltip();
    }
  } else {
    char server[256];
    const char* url = cb->lobby_url ? cb->lobby_url(cb->user) : nullptr;
    // The client's own address comes first, then the stored one, then a plain text, so the field
    // is not empty.
    std::snprintf(server, sizeof server, "%s",
                  url && *url           ? url
                  : m->lobby_address[0] ? m->lobby_address
                                        : "lobby server");
    np_colored_text(theme.text_dim, "Lobby Server");
    ImGui::SetNextItemWidth(-1.0f);
    np_copyable_readonly_input("##lobby_server", server, sizeof server, theme);
    launcher_item_log_text(server);
    if (cb->match_relay_text && cb->match_relay_text(cb->user, m->match_relay, int32_t(sizeof m->match_relay))) {
      m->match_relay[sizeof m->match_relay - 1] = '\0';
      if (m->match_relay[0]) {
        ImGui::Spacing();
        np_colored_text(theme.text_dim, "Match Relay");
        np_colored_wrapped_at(theme.text, 0.0f, m->match_relay);
      }
    }
  }
  ImGui::Dummy(ImVec2(0.0f, 14.0f));
  draw_lobby_match_settings(m, theme, cb, is_host);
  ImGui::Spacing();
  // The flag is cleared before np_end_modal reads it, so the modal learns of the close in the same
  // frame.
  if (ImGui::Button("Close", ImVec2(120.0f, 0.0f))) m->lobby_settings_open = 0;
  np_end_modal(m->lobby_settings_open != 0);
}

//-----------------------------------------------------------------------------
// [SECTION] Prompts
//-----------------------------------------------------------------------------

void swap_prompt(const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb, const LobbySnapshot& s) {
  // The name and seat are kept between frames because the popup stays open after the frame that
  // opened it. They are set only at opening, so a later request does not change the text of a
  // question already on screen.
  static char s_name[64];
  static int32_t s_from = -1;
  if (cb->swap_request_from) {
    char name[64] = "";
    int32_t from = -1;
    if (cb->swap_request_from(cb->user, name, int32_t(sizeof name), &from)) {
      name[sizeof name - 1] = '\0';
      // During the refusal period after "Keep my seat" a request is answered with no at once, and
      // the popup does not appear.
      if (ImGui::GetTime() < s_swap_decline_until) {
        if (cb->answer_swap) cb->answer_swap(cb->user, 0);
      } else if (!ImGui::IsPopupOpen("Swap seats?")) {
        std::snprintf(s_name, sizeof s_name, "%s", name);
        s_from = from;
        ImGui::OpenPopup("Swap seats?");
      }
    }
  }
  if (!ImGui::BeginPopupModal("Swap seats?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  char line[160];
  std::snprintf(line, sizeof line, "%s wants to swap seats with you.", s_name[0] ? s_name : "Another player");
  np_colored_text(theme.text, line);
  // A negative index means the seat is not known, and the line about where the other player sits
  // is left out.
  if (s_from >= 0) {
    // Turns the shared index into a seat label. With the spectators starting at 4, index 5 becomes
    // S2, while index 1 is below the base and becomes P2.
    if (s.spectator_base > 0 && s_from >= s.spectator_base)
      std::snprintf(line, sizeof line,
                    "They are watching from S%d; you would move there and they would take your seat.",
                    s_from - s.spectator_base + 1);
    else std::snprintf(line, sizeof line, "They are in P%d; you would move there.", s_from + 1);
    np_colored_text(theme.text_dim, line);
  }
  if (ImGui::Button("Swap", ImVec2(120.0f, 0.0f))) {
    if (cb->answer_swap) cb->answer_swap(cb->user, 1);
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("Keep my seat", ImVec2(140.0f, 0.0f))) {
    if (cb->answer_swap) cb->answer_swap(cb->user, 0);
    // Refuses further requests for 30 seconds. seats_column shows the time that is left.
    s_swap_decline_until = ImGui::GetTime() + 30.0;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void game_prompt(LauncherModel* m, const LauncherTheme& theme, const LobbySnapshot& s) {
  const char* id = "Game ROM needed";
  // Once the game is no longer needed, "Later" is forgotten, so a new need opens the prompt again.
  // It also waits while the file picker is open, so that it does not appear on top of the picker.
  if (!s.needs_game) s_lobby_rom_dismissed = false;
  else if (!s_lobby_rom_dismissed && !g_picker.open && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // The need can end while the prompt is on screen, for instance after a copy was selected. The
  // popup then closes itself.
  if (!s.needs_game) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  const char* title = m->title && m->title[0] ? m->title : "this game";
  const char* noun = m->media_noun && m->media_noun[0] ? m->media_noun : "ROM";
  char line[320];
  std::snprintf(line, sizeof line,
                "Every player runs the match from their own copy of %s. Select your %s so the match can start.", title,
                noun);
  np_colored_wrapped_at(theme.text, 520.0f, line);
  // A copy has been selected and the game is still needed, so the prompt names that file as not
  // recognized.
  if (m->rom_selected && m->rom_name[0]) {
    ImGui::Spacing();
    std::snprintf(line, sizeof line, "%s is not a recognized copy of %s.", m->rom_name, title);
    np_colored_wrapped_at(theme.warn, 520.0f, line);
  }
  ImGui::Spacing();
  std::snprintf(line, sizeof line, "Select %s\xE2\x80\xA6", noun);
  if (ImGui::Button(line, ImVec2(180.0f, 0.0f))) lobby_pick_game_rom(m);
  ImGui::SameLine();
  if (ImGui::Button("Later", ImVec2(120.0f, 0.0f))) {
    // Set along with the close; without it the prompt would open again on the next frame.
    s_lobby_rom_dismissed = true;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace

void lobby_endpoint_parts(const char* endpoint, char* address, size_t address_size, char* port, size_t port_size) {
  // Both outputs get their defaults first, so each early return leaves valid strings: an empty
  // address and port 7777.
  std::snprintf(address, address_size, "%s", "");
  std::snprintf(port, port_size, "%s", "7777");
  if (!endpoint || !endpoint[0]) return;
  // Splits at the last colon. "host:7000" gives "host" and "7000", "host" alone keeps port 7777,
  // and ":7000" gives an empty address. Text after the colon is copied as it stands and is not
  // checked to be a number.
  const char* colon = std::strrchr(endpoint, ':');
  if (!colon) {
    std::snprintf(address, address_size, "%s", endpoint);
    return;
  }
  std::snprintf(address, address_size, "%.*s", int(colon - endpoint), endpoint);
  std::snprintf(port, port_size, "%s", colon + 1);
}

//-----------------------------------------------------------------------------
// [SECTION] Mod files prompt
//-----------------------------------------------------------------------------

void draw_lobby_mod_files_popup(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                                bool is_host) {
  // Collected anew each frame, so a file drops out of the list as soon as it is no longer reported
  // as missing.
  const std::vector<LobbyMissingFile> missing = lobby_local_missing_files(m, cb);
  std::string key;
  // The key lists every missing file as package/feature/resource with a semicolon after each. It
  // can be compared as text without keeping the previous list.
  for (const LobbyMissingFile& f : missing) key += f.package_id + "/" + f.feature_id + "/" + f.resource.id + ";";
  // With nothing missing the key is forgotten and the prompt closes. The next missing file then
  // counts as new and opens it again.
  if (missing.empty()) {
    s_lobby_files_seen.clear();
    s_lobby_files_open = false;
  } else if (key.size() > s_lobby_files_seen.size() || s_lobby_files_seen.empty()) {
    // A longer key is taken as more files being needed, so the prompt returns even after "Later".
    // Going from "a/b/c;" to "a/b/c;a/b/d;" opens it.
    s_lobby_files_open = true;
    s_lobby_files_seen = key;
  } else if (key != s_lobby_files_seen) {
    // A key that changed without growing, as after one of two files was selected, is only
    // remembered. A prompt that was put off stays closed.
    s_lobby_files_seen = key;
  }
  const char* id = "Mod files needed";
  if (!missing.empty() && s_lobby_files_open && !g_picker.open && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  // Passing the flag gives the popup a close box. Using it clears the flag just as "Later" does.
  if (!ImGui::BeginPopupModal(id, &s_lobby_files_open, ImGuiWindowFlags_AlwaysAutoResize)) return;
  if (!s_lobby_files_open) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  const float wrap = 520.0f;
  np_colored_wrapped_at(theme.text, wrap,
                        is_host ? "Mods enabled for this lobby use files from your own copy of other games. Select "
                                  "them before you start the match."
                                : "The host enabled mods that use files from your own copy of other games. Select "
                                  "them so the match can start.");
  ImGui::Spacing();
  for (const LobbyMissingFile& f : missing) {
    const std::string push = f.package_id + "/" + f.feature_id + "/" + f.resource.id;
    // Every file has a button with one of the same two labels, so the full path of the resource is
    // pushed to keep their IDs apart.
    ImGui::PushID(push.c_str());
    ImGui::Separator();
    np_colored_text(theme.text, f.resource.label);
    ImGui::SameLine();
    char title[96];
    std::snprintf(title, sizeof title, "(%s)", f.title.c_str());
    np_colored_text(theme.text_dim, title);
    if (f.resource.description[0]) np_colored_wrapped_at(theme.text_dim, wrap, f.resource.description);
    // A specific message from the resource, if there is one, replaces the general "Not selected".
    np_colored_text(theme.warn, f.resource.message[0] ? f.resource.message : "Not selected");
    if (ImGui::Button(f.resource.path[0] ? "Change file" : "Select file"))
      pick_mod_feature_resource(m, f.package_id.c_str(), f.feature_id.c_str(), f.resource, nullptr);
    ImGui::PopID();
  }
  ImGui::Separator();
  ImGui::Spacing();
  if (ImGui::Button("Later", ImVec2(120.0f, 0.0f))) {
    s_lobby_files_open = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

//-----------------------------------------------------------------------------
// [SECTION] The page
//-----------------------------------------------------------------------------

namespace {

void seats_column(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                  const LobbySnapshot& s) {
  np_colored_text(theme.accent_alt, "PLAYERS");
  ImGui::SameLine(0.0f, 0.0f);
  char line[256];
  std::snprintf(line, sizeof line, "  %d / %d seated", s.seated, s.seat_count);
  np_colored_text(theme.text_dim, line);
  if (m->netplay_status[0]) np_colored_wrapped_at(theme.warn, 0.0f, m->netplay_status);
  ImGui::Spacing();

  // Both tables share one index range: players start at 0 and spectators at spectator_base. This
  // is what lets find_member trace a drag between tables.
  LobbySeatView views[2] = {
      {s.seats, s.seat_used, s.seat_count, 0, false, "P"},
      {s.spectators, s.spectator_used, s.spectator_count, s.spectator_base, true, "S"},
  };
  // Without spectator seats the second view is not passed on, so no index can resolve to it.
  const int view_count = s.spectator_count > 0 ? 2 : 1;
  if (!s.linked_consoles) {
    if (s.spectator_count > 0) np_colored_text(theme.text_dim, "Players");
    seat_table(m, theme, cb, "lobby_players", views[0], 0, s.seat_count, views, view_count, s.is_host);
  } else {
    np_colored_text(theme.accent, "PSX-Link lobby");
    ImGui::SameLine(0.0f, 0.0f);
    np_colored_text(theme.text_dim, " \xE2\x80\x94 two linked consoles, 2 players each");
    np_colored_text(theme.text_dim, "Console A \xE2\x80\x94 Players 1 & 2");
    seat_table(m, theme, cb, "lobby_players_a", views[0], 0, 2, views, view_count, s.is_host);
    ImGui::Spacing();
    np_colored_text(theme.text_dim, "Console B \xE2\x80\x94 Players 3 & 4");
    // The second console shows rows 2 and up of the same player view, so its seats read P3 and P4.
    // With three seats only row 2 is drawn, and with two the range is empty.
    seat_table(m, theme, cb, "lobby_players_b", views[0], 2, std::min(4, s.seat_count), views, view_count, s.is_host);
    // Seat 3 is looked at only when there are more than three seats. With three seats a free third
    // one is enough for the note; with four, both the third and the fourth must be free.
    if (s.seat_count < 3 || (!s.seat_used[2] && (s.seat_count == 3 || !s.seat_used[3])))
      np_colored_text(theme.text_dim,
                      "Console B is empty \xE2\x80\x94 the match will start as a standard 2-player race.");
  }

  // Repeats the conditions that turn the card on in np_lobby_card_state, for P2 only. The seat
  // count is tested first, so seat 1 is not read when the room has no second seat.
  if (s.seat_count > 1 && s.seat_used[1] && cb->offer_memcard && is_psx(m) && s.seats[1].memcard_capable &&
      s.seats[1].has_memcard && s.seats[1].memcard_offered && (!cb->memcard_sharing || cb->memcard_sharing(cb->user))) {
    std::snprintf(line, sizeof line,
                  "P2 (%s) brings their memory card \xE2\x80\x94 it is slot 2 for everyone this match.",
                  s.seats[1].name);
    np_colored_text(theme.text_dim, line);
  }

  if (s.spectator_count > 0) {
    ImGui::Spacing();
    np_colored_text(theme.text_dim, "Spectators");
    seat_table(m, theme, cb, "lobby_spectators", views[1], 0, s.spectator_count, views, view_count, s.is_host);
    // Looks for a host among the spectators. The first one found gives the note, worded for the
    // host itself or for everybody else, and ends the search.
    for (int i = 0; i < s.spectator_count; ++i) {
      if (!s.spectator_used[i] || !s.spectators[i].is_host) continue;
      np_colored_wrapped_at(theme.text_dim, 0.0f,
                            s.is_host ? "You are hosting from the spectator table: you keep save states and the host "
                                        "controls; your controller is not in the game."
                                      : "The host is spectating and still runs the match.");
      break;
    }
  }

  if (is_psx(m) && s.seat_count > 0) {
    int occupied = 0;
    bool all_scph = true, host_openbios = false, host_seated = false;
    for (int i = 0; i < s.seat_count; ++i) {
      if (!s.seat_used[i]) continue;
      const RecompLauncherCNetplaySeat& seat = s.seats[i];
      ++occupied;
      // Stays true only while every occupied seat has a known BIOS and an SCPH dump. One player
      // whose BIOS is not known makes it false.
      all_scph = all_scph && seat.bios_known && seat.has_scph_dump;
      if (seat.is_host) {
        host_seated = true;
        // A host whose BIOS is not known counts as using OpenBIOS.
        host_openbios = !seat.bios_known || seat.uses_openbios;
      }
    }
    // The note depends on the host's choice, so it is left out when the host is not in a player
    // seat, for example when it spectates.
    if (occupied > 0 && host_seated) {
      ImGui::Spacing();
      const char* note = "\nNote: Save states are not cross compatible with SCPH1001 and OpenBIOS sessions";
      // The host's choice comes first. If the host uses SCPH1001 but one seated guest has no dump,
      // all_scph is false and the last text announces OpenBIOS, in the warning colour.
      if (host_openbios) std::snprintf(line, sizeof line, "Host has selected OpenBIOS for this session.%s", note);
      else if (all_scph)
        std::snprintf(line, sizeof line, "All users agree on proprietary BIOS SCPH1001.bin for this session.%s", note);
      else
        std::snprintf(line, sizeof line,
                      "1 or more users lacks proprietary BIOS, using OpenBIOS for this session instead.%s", note);
      np_colored_wrapped_at(host_openbios || all_scph ? theme.ok : theme.warn, 0.0f, line);
    }
  }

  // State 1 is a request still waiting. State -1 is a refusal, which stays on screen until OK
  // acknowledges it. State 2 is acknowledged at once without a text, and other values show
  // nothing.
  if (cb->swap_state) {
    const int state = cb->swap_state(cb->user);
    if (state == 1) {
      np_colored_text(theme.text_dim, "Waiting for the other player to accept the seat swap\xE2\x80\xA6");
    } else if (state == -1) {
      np_colored_text(theme.warn, "That player kept their seat.");
      ImGui::SameLine();
      if (ImGui::SmallButton("OK##swapres") && cb->ack_swap) cb->ack_swap(cb->user);
    } else if (state == 2 && cb->ack_swap) {
      cb->ack_swap(cb->user);
    }
  }
  const double now = ImGui::GetTime();
  if (now < s_swap_decline_until) {
    // Rounded down and then raised by one, so the countdown ends at 1 and does not show 0: with
    // 29.4 seconds left it reads 30, and with 0.2 left it reads 1.
    std::snprintf(line, sizeof line, "Declining seat requests for another %d s.", int(s_swap_decline_until - now) + 1);
    np_colored_text(theme.text_dim, line);
  }
  if (s.is_host && (cb->move_seat || cb->kick)) {
    ImGui::Spacing();
    np_colored_text(theme.text_dim, s.spectator_count > 0 ? "Drag a row to move a player; drag between the tables to "
                                                            "move somebody in or out of play."
                                                          : "Drag a row to move a player to another seat.");
  }
}

void side_column(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  // The chat panel needs all three calls, to send, count and read messages. If one is missing, the
  // short note below takes its place.
  if (cb->lobby_chat_send && cb->lobby_chat_count && cb->lobby_chat_get) {
    const ChatPanelIo io{cb->user, cb->lobby_chat_send, cb->lobby_chat_count, cb->lobby_chat_get};
    draw_chat_panel(m, theme, io, "lobby_chat", "CHAT", "Say hello \xE2\x80\x94 everyone in the room sees this.",
                    "Message the lobby\xE2\x80\xA6", "Chat is not available in this room.", m->chat_input,
                    m->chat_last_seen, m->chat_refocus);
    return;
  }
  np_colored_text(theme.accent_alt, "CHAT");
  ImGui::Spacing();
  np_colored_wrapped_at(theme.text_dim, 0.0f, "This build does not have lobby chat.");
}

}  // namespace

void draw_lobby(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb) return;
  if (m->display_sizes && m->display_size_count > 1) {
    ImGui::SetNextItemWidth(200.0f);
    // At most 16 sizes are offered, and a stored index outside the list is brought back into it
    // before the combo uses it.
    const int count = std::min(int(m->display_size_count), 16);
    int current = std::clamp(int(m->settings.display_size), 0, count - 1);
    if (ImGui::Combo("Your display##netplay_view", &current, m->display_sizes, count))
      m->settings.display_size = current;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Only changes your view. Other players can use a different size.");
    ImGui::Spacing();
  }
  // Polled before anything else is asked of the client, so the error, the launch test and the
  // snapshot below all reflect this frame's poll.
  if (cb->poll) cb->poll(cb->user);
  np_ingest_last_error(m, cb);
  if (cb->offer_memcard && is_psx(m)) {
    // The same test as card_usable, reported every frame so that the client learns when the card
    // changes. The last argument is -1 here, where a click on the icon passes 0 or 1 for the
    // offer.
    const bool usable = m->settings.memcard_inserted[0] &&
                        (!m->settings.memcard_paths[0][0] || !m->memcard_probed[0] || m->memcard_formatted[0]);
    cb->offer_memcard(cb->user, usable ? 1 : 0, -1);
  }
  // Sent every frame, so a game selected or lost while in the room changes the ready state without
  // any further step.
  if (cb->set_local_ready) cb->set_local_ready(cb->user, launcher_model_can_launch(m) ? 1 : 0);
  // The launch is tried before the page is drawn. If a close has been requested by then, the rest
  // of the frame is skipped.
  if (cb->launch_ready && cb->launch_ready(cb->user)) np_try_launch(m);
  if (m->close_request != kCloseNone) return;

  // A client that cannot tell whether it is in a lobby is taken to be in one while host_on_lan is
  // set.
  const bool in_lobby = cb->in_lobby ? cb->in_lobby(cb->user) != 0 : m->host_on_lan != 0;
  if (!in_lobby) {
    np_colored_text(theme.text_dim, "Leaving lobby\xE2\x80\xA6");
    return;
  }

  // Taken once per frame, after the poll. The seat tables and the prompts read this one copy, so
  // they agree with each other within a frame.
  LobbySnapshot s;
  np_lobby_snapshot(m, cb, &s);
  const float w = ImGui::GetContentRegionAvail().x;
  // At 920 pixels the two columns just fit: 520 for the seats, a gap of 20 and 380 for the chat.
  // Below that the seats take the full width at their own height, with a chat of 320 pixels under
  // them.
  const bool wide = w >= 920.0f;
  if (wide) {
    ImGui::BeginChild("lobby_seats", ImVec2(w - 400.0f, 0.0f), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  } else {
    ImGui::BeginChild("lobby_seats", ImVec2(w, 0.0f), ImGuiChildFlags_AutoResizeY, ImGuiWindowFlags_NoBackground);
  }
  seats_column(m, theme, cb, s);
  // EndChild has to be called whatever BeginChild returned, which is why neither result is tested.
  ImGui::EndChild();
  if (wide) {
    ImGui::SameLine(0.0f, 20.0f);
    ImGui::BeginChild("lobby_side", ImVec2(380.0f, 0.0f), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  } else {
    ImGui::Dummy(ImVec2(0.0f, 12.0f));
    ImGui::BeginChild("lobby_side", ImVec2(w, 320.0f), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
  }
  side_column(m, theme, cb);
  ImGui::EndChild();

  // Called outside both child windows and on every frame. Each of these decides for itself whether
  // it has anything to open or draw.
  room_settings_modal(m, theme, cb, s.is_host);
  swap_prompt(theme, cb, s);
  game_prompt(m, theme, s);
  draw_lobby_mods_modal(m, theme, cb, s.is_host);
  // The lobby mods modal takes the frame while it is open.
  if (m->lobby_mods_open) return;
  // Held back until the player has the game, so that the two prompts do not ask for files at the
  // same time.
  if (!s.needs_game) draw_lobby_mod_files_popup(m, theme, cb, s.is_host);
}
