// Online play with other people (pages/pages.h): the automatch queue
// picker and the "Match found" offer, the report of a chat line, the
// right-click menu on a player's name, the "Ignored & Blocked" list, the
// blocked accounts handed to the client, and country flags.
//
// [SECTION] Helpers
// [SECTION] Automatch
// [SECTION] Report
// [SECTION] Player menu and moderation list
// [SECTION] Blocked accounts
// [SECTION] Country flags
#include <imgui.h>

#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "launcher/text/emoji_text.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/text/recomp_emoji.h"
#include "launcher/config/netplay_table.h"
#include "launcher/config/recomp_moderation.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

void plain_text(const char* text) {
  ImGui::TextUnformatted(text);
  launcher_item_log_text(text);
}

// A tooltip over the last item, named in the item log while it shows.
void tooltip(const char* text) {
  ImGui::BeginTooltip();
  ImGui::TextUnformatted(text);
  launcher_item_log_text(text);
  ImGui::EndTooltip();
}

//-----------------------------------------------------------------------------
// [SECTION] Automatch
//-----------------------------------------------------------------------------

void queue_picker(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  // The picker stays up while `automatch_picker_open` is set. Choosing a queue or Cancel clears
  // that field further down, and np_end_modal then reads it again, so the popup closes in the
  // frame of the click.
  if (!np_begin_modal(T("Automatch"), m->automatch_picker_open)) return;
  np_colored_wrapped_at(theme.text, 460.0f,
                        T("Pick a queue. The server owns these settings for the whole match -- both players agreed to "
                          "them by queueing here, so neither side can change them once a pair is found."));
  ImGui::Spacing();
  const int count = cb->automatch_queue_count ? cb->automatch_queue_count(cb->user) : 0;
  // Both callbacks are optional. Without `automatch_queue_get` no row is drawn whatever the count
  // says, and a queue that cannot be read is skipped while the rest are still listed.
  for (int i = 0; i < count && cb->automatch_queue_get; ++i) {
    RecompLauncherCNetplayQueue q;
    // The struct is zeroed before the host fills it, so a field the callback leaves alone reads as
    // an empty string. Terminating the last byte of each array afterwards keeps a completely
    // filled one readable as a C string.
    std::memset(&q, 0, sizeof q);
    if (!cb->automatch_queue_get(cb->user, i, &q)) continue;
    q.id[sizeof q.id - 1] = q.title[sizeof q.title - 1] = '\0';
    q.description[sizeof q.description - 1] = q.release[sizeof q.release - 1] = '\0';
    // The button takes its ImGui ID from its label, so the index is pushed to keep two queues with
    // the same title apart.
    ImGui::PushID(i);
    if (ImGui::Button(q.title[0] ? q.title : q.id, ImVec2(280.0f, 34.0f))) {
      // The id is what gets queued for. The title is a label, and the id stands in for it when the
      // title is empty.
      np_automatch_queue(m, q.id);
      m->automatch_picker_open = 0;
    }
    if (q.description[0]) np_colored_text(theme.text_dim, q.description);
    if (q.release[0]) {
      char release[80];
      std::snprintf(release, sizeof release, T("Release %s"), q.release);
      np_colored_text(theme.text_dim, release);
    }
    ImGui::Spacing();
    ImGui::PopID();
  }
  if (!cb->automatch_queue_count || count == 0) np_colored_text(theme.warn, T("This server has no automatch queues."));
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) m->automatch_picker_open = 0;
  np_end_modal(m->automatch_picker_open);
}

// Drawn from the client's state on each call. States 2 and 3 show the popup: 2 offers Accept and
// Decline, 3 waits for the other player. Any other state, or a missing `automatch_state`, closes
// it. The buttons do not close the popup themselves; they pass on the answer, and the popup
// follows whatever state the client reports next.
void match_found(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  // The translated title is also the popup's ImGui ID, so the open test, OpenPopup and both
  // BeginPopupModal calls have to use this same string.
  const char* const title = T("Match found");
  const int state = cb->automatch_state ? cb->automatch_state(cb->user) : 0;
  if (state != 2 && state != 3) {
    // Clearing the mark lets the next offer open a popup of its own. ImGui closes the current
    // popup only between its begin and end, which is why it is begun here once more just to be
    // closed.
    m->match_found_shown = 0;
    if (ImGui::IsPopupOpen(title) && ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    return;
  }
  if (!m->match_found_shown && !ImGui::IsPopupOpen(title)) {
    // The offer waits behind any other open popup. `match_found_shown` stays 0 meanwhile, so
    // opening is tried again on the next call, until nothing else is up.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) return;
    ImGui::OpenPopup(title);
    // Set once per offer, so the popup is opened a single time even as the state moves from 2 to
    // 3.
    m->match_found_shown = 1;
  }
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;

  RecompLauncherCNetplayMatchOffer offer;
  std::memset(&offer, 0, sizeof offer);
  // `filled` records whether the offer could be read. If not, the popup still appears with a
  // general line and working buttons, but without name, queue, latency or countdown.
  const bool filled = cb->automatch_offer_get && cb->automatch_offer_get(cb->user, &offer);
  offer.name[sizeof offer.name - 1] = offer.handle[sizeof offer.handle - 1] = '\0';
  offer.country[sizeof offer.country - 1] = offer.queue[sizeof offer.queue - 1] = '\0';
  char line[160];
  if (filled) {
    // The flag leaves the cursor on the same line, so the name follows it. A country that is not a
    // two-letter code draws nothing, and the name then starts the line.
    np_draw_country_flag(theme, offer.country);
    char name[128];
    emoji_display(offer.name[0] ? offer.name : T("Opponent"), name, sizeof name);
    plain_text(name);
    if (offer.handle[0]) {
      ImGui::SameLine();
      std::snprintf(line, sizeof line, "@%s", offer.handle);
      np_colored_text(theme.text_dim, line);
    }
    ImGui::Spacing();
    if (offer.queue[0]) {
      std::snprintf(line, sizeof line, T("Queue: %s"), offer.queue);
      np_colored_text(theme.text_dim, line);
    }
    // A negative latency means no estimate. Zero counts as a real value and is shown as "~0 ms".
    if (offer.latency_ms < 0) np_colored_text(theme.text_dim, T("Estimated latency: unknown"));
    else {
      std::snprintf(line, sizeof line, T("Estimated latency: ~%d ms"), offer.latency_ms);
      np_colored_text(theme.text_dim, line);
    }
    ImGui::Spacing();
  } else {
    plain_text(T("An opponent is ready."));
    ImGui::Spacing();
  }
  if (state == 2) {
    if (filled) {
      std::snprintf(line, sizeof line, T("Auto-declines in %ds"), offer.seconds_left);
      // The warning colour starts at five seconds: 6 is still drawn in the normal text colour, 5
      // in the warning one.
      np_colored_text(offer.seconds_left > 5 ? theme.text : theme.warn, line);
    }
    ImGui::Spacing();
    // The button has to come first in the condition. With the callback test in front, a host
    // without `automatch_answer` would not get the button drawn at all. The answer is 1 for accept
    // and 0 for decline.
    if (ImGui::Button(T("Accept"), ImVec2(140.0f, 34.0f)) && cb->automatch_answer) cb->automatch_answer(cb->user, 1);
    ImGui::SameLine();
    if (ImGui::Button(T("Decline"), ImVec2(140.0f, 34.0f)) && cb->automatch_answer) cb->automatch_answer(cb->user, 0);
    np_colored_text(theme.text_dim, T("Declining or letting this lapse puts you on a short queue cooldown."));
  } else {
    char name[128];
    emoji_display(filled && offer.name[0] ? offer.name : T("the other player"), name, sizeof name);
    std::snprintf(line, sizeof line, T("Waiting for %s to accept..."), name);
    np_colored_text(theme.accent_alt, line);
    ImGui::Spacing();
    np_colored_text(theme.text_dim, T("If they decline you go back to the front of the queue, not the back."));
  }
  ImGui::EndPopup();
}

//-----------------------------------------------------------------------------
// [SECTION] Report
//-----------------------------------------------------------------------------

struct Reason {
  // `key` is the value handed to `report_messages`; `label` is the text shown, translated at the
  // point of drawing. Rewording a label therefore leaves what is sent unchanged.
  const char* key;
  const char* label;
};

// `report_reason` in the model is an index into this table. Entry 0 is what a newly opened report
// starts with and what an out-of-range index falls back to, so the first position matters.
constexpr Reason kReasons[] = {
    {"harassment", "Harassment"},
    {"hate_speech", "Hate speech"},
    {"threats", "Threats"},
    {"sexual_content", "Sexual content"},
    {"spam", "Spam"},
    {"cheating_claim", "Cheating claim"},
    {"other", "Something else"},
};
// Taken from the array itself, so the range check and the combo follow when a reason is added.
constexpr int kReasonCount = int(sizeof kReasons / sizeof kReasons[0]);

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Automatch (entry)
//-----------------------------------------------------------------------------

void draw_netplay_automatch_modal(LauncherModel* m, const LauncherTheme& theme) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  // Both functions below use `cb` without testing it, so a null table has to stop here.
  if (!cb) return;
  queue_picker(m, theme, cb);
  match_found(m, theme, cb);
}

//-----------------------------------------------------------------------------
// [SECTION] Report (entry)
//-----------------------------------------------------------------------------

void draw_netplay_report_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !np_begin_modal(T("Report Message"), m->report_open, 520.0f)) return;
  np_colored_text(theme.text_dim, T("Reporting a message from"));
  ImGui::SameLine(0.0f, 5.0f);
  char name[128];
  emoji_display(m->report_name, name, sizeof name);
  plain_text(name);

  ImGui::Spacing();
  // The index is used directly on `kReasons` in the combo preview and again when sending. Forcing
  // it into 0 to `kReasonCount - 1` first keeps both reads inside the array.
  if (m->report_reason < 0 || m->report_reason >= kReasonCount) m->report_reason = 0;
  np_colored_text(theme.text_dim, T("Reason"));
  ImGui::SetNextItemWidth(260.0f);
  if (ImGui::BeginCombo("##report_reason", T(kReasons[m->report_reason].label))) {
    for (int i = 0; i < kReasonCount; ++i)
      if (ImGui::Selectable(T(kReasons[i].label), i == m->report_reason)) m->report_reason = i;
    ImGui::EndCombo();
  }

  ImGui::Spacing();
  np_colored_text(theme.text_dim, T("Anything to add (optional)"));
  ImGui::SetNextItemWidth(460.0f);
  ImGui::InputTextWithHint("##report_note", T("What happened, in a sentence"), m->report_note, sizeof m->report_note);
  ImGui::Spacing();
  np_colored_wrapped_at(theme.text_dim, 460.0f,
                        T("The server already has the message and records its own copy, along with a little of the "
                          "conversation around it. Nothing is sent from here except the reason and your note."));
  if (m->report_error[0]) {
    ImGui::Spacing();
    np_colored_text(theme.warn, m->report_error);
  }

  ImGui::Spacing();
  if (ImGui::Button(T("Cancel"), ImVec2(120.0f, 0.0f))) m->report_open = 0;
  ImGui::SameLine();
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  // Sending needs the client table, its report callback and a message id. The table is fetched
  // again on each draw, so the button turns grey if online play goes away while the dialog is
  // open.
  const bool can_send = cb && cb->report_messages && m->report_message_id[0];
  ImGui::BeginDisabled(!can_send);
  const bool send = ImGui::Button(T("Send Report"), ImVec2(150.0f, 0.0f));
  ImGui::EndDisabled();
  if (send && can_send) {
    const char* ids[1] = {m->report_message_id};
    // A non-zero result means failure: the dialog stays open with the reason and note kept, so the
    // user can try again. On 0 the flag is cleared and np_end_modal closes the dialog in this same
    // frame.
    if (cb->report_messages(cb->user, ids, 1, kReasons[m->report_reason].key, m->report_note) != 0) {
      std::snprintf(m->report_error, sizeof m->report_error, "%s",
                    T("Could not send the report. Are you still connected?"));
    } else {
      m->report_open = 0;
      np_status(m, T("Report sent to the moderation queue."));
    }
  }
  np_end_modal(m->report_open);
}

//-----------------------------------------------------------------------------
// [SECTION] Player menu and moderation list
//-----------------------------------------------------------------------------

void np_player_menu(LauncherModel* m, const LauncherTheme& theme, const char* account_id, const char* display_name,
                    const char* message_id) {
  if (!m || m->netplay_mode != 2) return;
  // Attaches to the item drawn just before the call, so it must directly follow the player's name.
  // The popup ID is this fixed string under the current ID stack, which means several names in one
  // window need a distinct PushID around each.
  if (!ImGui::BeginPopupContextItem("##player_menu", ImGuiPopupFlags_MouseButtonRight)) return;
  const char* shown_name = display_name && display_name[0] ? display_name : T("Player");
  char name[128];
  emoji_display(shown_name, name, sizeof name);
  np_colored_text(theme.text_dim, name);
  ImGui::Separator();
  // Ignoring and blocking are stored by account id, so without one the menu ends with an
  // explanation. This exit has to call EndPopup itself.
  if (!account_id || !account_id[0]) {
    np_colored_text(theme.text_dim, T("Signed-out players cannot be ignored:"));
    np_colored_text(theme.text_dim, T("there is no account to remember."));
    ImGui::EndPopup();
    return;
  }
  // One level per account covers both entries. Ignore toggles between none and ignored, and is
  // ticked but disabled while blocked. Block sets blocked from either other level, and unblocking
  // goes to none: a player who was ignored, then blocked, then unblocked is no longer ignored.
  const int level = recomp_moderation_level(account_id);
  if (ImGui::MenuItem(T("Ignore Player"), nullptr, level != kModerationNone, level != kModerationBlocked))
    recomp_moderation_set(account_id, display_name, level == kModerationNone ? kModerationIgnored : kModerationNone);
  // ImGui does not report a disabled item as hovered by default. The flag lets the "Already
  // blocked" tooltip appear on the entry that blocking has greyed out.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    tooltip(level == kModerationBlocked ? T("Already blocked, which includes this")
                                        : T("Hide their chat. They can still be in your lobby."));
  if (ImGui::MenuItem(T("Block Player"), nullptr, level == kModerationBlocked))
    recomp_moderation_set(account_id, display_name, level == kModerationBlocked ? kModerationNone : kModerationBlocked);
  if (ImGui::IsItemHovered())
    tooltip(T("Hide their chat, hide them from the lists, and ask the matchmaker not to pair you."));
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (cb && message_id && message_id[0] && cb->report_messages) {
    ImGui::Separator();
    if (ImGui::MenuItem(T("Report Message..."))) {
      // The id and name are copied into the model because the dialog is drawn in later frames,
      // apart from this menu and the pointers passed to it. Reason, note and error are reset so
      // that nothing from an earlier report carries over.
      std::snprintf(m->report_message_id, sizeof m->report_message_id, "%s", message_id);
      std::snprintf(m->report_name, sizeof m->report_name, "%s", shown_name);
      m->report_reason = 0;
      m->report_note[0] = '\0';
      m->report_error[0] = '\0';
      // This only raises the flag. np_begin_modal waits until no other popup is up, so the dialog
      // opens once this menu has closed.
      m->report_open = 1;
    }
    if (ImGui::IsItemHovered())
      tooltip(
          T("Send this line to the server's moderation queue. The server records what IT relayed, not text from "
            "here."));
  }
  ImGui::Separator();
  if (ImGui::MenuItem(T("Moderation list..."))) m->moderation_list_open = 1;
  ImGui::EndPopup();
}

// The list is read again from the moderation store on each draw, with no copy kept here, so
// changes made through the player menu show up by themselves.
void draw_moderation_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !np_begin_modal(T("Ignored & Blocked"), m->moderation_list_open, 520.0f)) return;
  const int count = recomp_moderation_count();
  if (count == 0) {
    np_colored_text(theme.text_dim, T("Nobody is ignored or blocked."));
    np_colored_text(theme.text_dim, T("Right-click a player's name to add one."));
  } else {
    np_colored_wrapped_at(theme.text_dim, 480.0f,
                          T("Names are only labels -- the list follows the account, so renaming does not escape it."));
    if (ImGui::BeginTable("##mod_list", 3, ImGuiTableFlags_SizingStretchProp)) {
      ImGui::TableSetupColumn(T("Player"), ImGuiTableColumnFlags_WidthStretch);
      ImGui::TableSetupColumn(T("State"), ImGuiTableColumnFlags_WidthFixed, 90.0f);
      ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 90.0f);
      for (int i = 0; i < count; ++i) {
        char id[40], label[64];
        int level = 0;
        // An entry that cannot be read is skipped before PushID and TableNextRow, so it leaves
        // neither an empty row nor an unbalanced ID.
        if (!recomp_moderation_get(i, id, int(sizeof id), label, int(sizeof label), &level)) continue;
        ImGui::PushID(i);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        char shown[128];
        emoji_display(label[0] ? label : T("(unknown)"), shown, sizeof shown);
        plain_text(shown);
        ImGui::TableSetColumnIndex(1);
        if (level == kModerationBlocked) np_colored_text(theme.warn, T("Blocked"));
        else np_colored_text(theme.text_dim, T("Ignored"));
        ImGui::TableSetColumnIndex(2);
        const bool remove = ImGui::Button(T("Remove"), ImVec2(84.0f, 0.0f));
        // The ID is popped before the removal is handled, so the `break` below leaves the ID stack
        // balanced and goes straight on to EndTable.
        ImGui::PopID();
        if (remove) {
          recomp_moderation_set(id, label, kModerationNone);
          break;  // the list changed under the rows
        }
      }
      ImGui::EndTable();
    }
  }
  if (ImGui::Button(T("Close"), ImVec2(120.0f, 0.0f))) m->moderation_list_open = 0;
  np_end_modal(m->moderation_list_open);
}

//-----------------------------------------------------------------------------
// [SECTION] Blocked accounts
//-----------------------------------------------------------------------------

namespace {
// What the client was last sent, and whether it was connected then.
struct BlocksSent {
  // Also sets the size of the local list in np_push_blocks, so the whole-array copy there always
  // fits.
  char text[10496];
  bool connected = false;
} g_blocks_sent;
}  // namespace

// Can be called repeatedly: the list is rebuilt on each call but sent only when connected, and
// then only if this is the first call since connecting or the text has changed. The first send
// after connecting happens even for an empty list.
void np_push_blocks(LauncherModel* m) {
  const RecompLauncherCNetplayCallbacks* cb = np_table(m);
  if (!cb || !cb->set_blocked_accounts) return;
  char list[sizeof g_blocks_sent.text];
  // Starts as an empty string, so the comparison below has a terminated text even if nothing is
  // written to it.
  list[0] = '\0';
  recomp_moderation_blocked_list(list, int(sizeof list));
  if (cb->is_connected && cb->is_connected(cb->user)) {
    if (g_blocks_sent.connected && std::strcmp(list, g_blocks_sent.text) == 0) return;
    g_blocks_sent.connected = true;
    std::memcpy(g_blocks_sent.text, list, sizeof list);
    // Passes the stored copy, which outlives this call, and not the local buffer. Its contents are
    // overwritten when a changed list is sent.
    cb->set_blocked_accounts(cb->user, g_blocks_sent.text);
  } else {
    // Noting the disconnect makes the next connected call send the list again even if it is
    // unchanged. A client without `is_connected` counts as disconnected and is sent nothing.
    g_blocks_sent.connected = false;
  }
}

// Makes the next connected call to np_push_blocks send the list whether or not it changed, because
// the comparison there is skipped while `connected` is false.
void np_push_blocks_forget() {
  g_blocks_sent.connected = false;
  g_blocks_sent.text[0] = '\0';
}

//-----------------------------------------------------------------------------
// [SECTION] Country flags
//-----------------------------------------------------------------------------

void np_draw_country_flag(const LauncherTheme& theme, const char* code) {
  // The order of the tests keeps the reads inside the string: `code[1]` is read only after a
  // letter in `code[0]`, and `code[2]` only after a second letter. The casts are needed because
  // isalpha is undefined for negative char values.
  if (!code || !std::isalpha(static_cast<unsigned char>(code[0])) ||
      !std::isalpha(static_cast<unsigned char>(code[1])) || code[2] != '\0')
    return;
  const char a = char(std::toupper(static_cast<unsigned char>(code[0])));
  const char b = char(std::toupper(static_cast<unsigned char>(code[1])));
  // In some locales isalpha accepts letters beyond A to Z. Limiting both to that range keeps the
  // last flag byte between 0xA6 and 0xBF. For "us", U is offset 20 and gives 0xBA, S is offset 18
  // and gives 0xB8, so the text is F0 9F 87 BA F0 9F 87 B8.
  if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return;
  const bool sheet = recomp_emoji_flags_has(a, b) != 0;
  // The "directwrite" backend is not counted as able to draw flags. With it, a flag appears only
  // if the sheet has that pair; otherwise the code is shown in brackets, such as "[US]".
  const bool renderer =
      recomp_emoji_backend_available() && std::strcmp(recomp_emoji_backend_name(), "directwrite") != 0;
  char text[16];
  if (renderer || sheet) {
    // Two regional-indicator symbols, U+1F1E6 + the letter's offset.
    const unsigned char flag[9] = {0xF0, 0x9F, 0x87, static_cast<unsigned char>(0xA6 + (a - 'A')),
                                   0xF0, 0x9F, 0x87, static_cast<unsigned char>(0xA6 + (b - 'A')),
                                   0};
    emoji_display(reinterpret_cast<const char*>(flag), text, sizeof text);
    ImGui::TextUnformatted(text);
    // The log gets the plain UTF-8 flag, not the text emoji_display produced for drawing.
    launcher_item_log_text(reinterpret_cast<const char*>(flag));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%c%c", a, b);
  } else {
    std::snprintf(text, sizeof text, "[%c%c]", a, b);
    np_colored_text(theme.text_dim, text);
  }
  // Keeps the caller's next item on this line, 6 units after the flag. The early returns above
  // skip it, so a rejected code leaves the layout untouched.
  ImGui::SameLine(0.0f, 6.0f);
}
