// A chat panel over one chat of the online-play client (pages/pages.h):
// the log, which follows new messages and hides ignored players, and the
// input line, which sends trimmed text with its emoji restored.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/text/emoji_text.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/ui.h"
#include "launcher/pages/pages.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/config/netplay_table.h"
#include "launcher/config/recomp_moderation.h"

namespace {

// Shows one chat and sends what the user types into it, reaching the chat through the callbacks in
// io. draw_chat_panel runs once a frame: it fetches and draws the messages, scrolls when the
// newest sequence changes, then draws the input line. Enter or the Send button passes that line to
// send_input, which trims it, restores its emoji and empties it once the send succeeds. The input
// buffer, last_seen and refocus belong to the caller and must live on between frames.
void send_input(LauncherModel* m, const ChatPanelIo& io, const char* failure, char* input) {
  const char* start = input;
  while (*start == ' ') ++start;
  if (!*start) return;  // only spaces: kept as typed
  // Trailing spaces are cut in the caller's own buffer, so a line whose send fails comes back
  // without them. Leading spaces are only stepped over through start.
  size_t n = std::strlen(input);
  while (n > 0 && input[n - 1] == ' ') input[--n] = '\0';
  char restored[1024];
  emoji_restore(start, restored);
  // The client takes at most 639 bytes; a longer line is cut before a
  // character, never inside one.
  size_t cut = 639;
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character fills bytes
  // 638 to 640, byte 639 is a continuation, so the cut moves back to 638 and drops the character
  // whole.
  if (std::strlen(restored) > cut) {
    while (cut > 0 && (static_cast<unsigned char>(restored[cut]) & 0xC0) == 0x80) --cut;
    restored[cut] = '\0';
  }
  if (io.send(io.user, restored) != 0) {
    np_status(m, failure);
    return;
  }
  input[0] = '\0';
}

}  // namespace

// The input buffer must hold at least 256 bytes, the size given to the text field below.
void draw_chat_panel(LauncherModel* m, const LauncherTheme& theme, const ChatPanelIo& io, const char* id,
                     const char* title, const char* empty_text, const char* hint, const char* failure, char* input,
                     int32_t& last_seen, uint8_t& refocus) {
  if (!m || !io.send || !io.count || !io.get || !input) return;
  ImGui::PushID(id);
  np_colored_text(theme.accent_alt, title);
  ImGui::Spacing();

  const int count = io.count(io.user);
  const float log_h = std::max(ImGui::GetContentRegionAvail().y - (ImGui::GetFrameHeight() + 10.0f), 80.0f);
  ImGui::BeginChild("##chat_log", ImVec2(0.0f, log_h), ImGuiChildFlags_Borders);
  ImGui::PushTextWrapPos(0.0f);
  // Starting from last_seen means that failed fetches cause no scroll. An empty chat resets it to
  // 0.
  int32_t newest = count <= 0 ? 0 : last_seen;  // the last message read
  if (count <= 0) {
    np_colored_text(theme.text_dim, empty_text);
  } else {
    for (int i = 0; i < count; ++i) {
      RecompLauncherCNetplayChatMessage msg;
      std::memset(&msg, 0, sizeof msg);
      if (!io.get(io.user, i, &msg)) continue;
      msg.name[sizeof msg.name - 1] = msg.message_id[sizeof msg.message_id - 1] = '\0';
      msg.account_id[sizeof msg.account_id - 1] = msg.text[sizeof msg.text - 1] = '\0';
      // Set before the ignore check, so a hidden message also counts as seen. The last one fetched
      // wins, not the highest number.
      newest = msg.sequence;
      char text[640];
      emoji_display(msg.text, text, sizeof text);
      if (msg.is_system) {
        np_colored_text(theme.text_dim, text);
        continue;
      }
      if (!msg.is_self && recomp_moderation_is_ignored(msg.account_id)) continue;
      ImGui::PushID(i);
      char name[128];
      emoji_display(msg.name[0] ? msg.name : "?", name, sizeof name);
      np_colored_text(msg.is_self ? theme.ok : theme.accent, name);
      if (!msg.is_self) np_player_menu(m, theme, msg.account_id, msg.name, msg.message_id);
      ImGui::SameLine(0.0f, 6.0f);
      ImGui::TextUnformatted(text);
      launcher_item_log_text(text);
      ImGui::PopID();
    }
  }
  // Must run inside the child window after the last line, because it scrolls to the current cursor
  // position.
  if (newest != last_seen) {
    ImGui::SetScrollHereY(1.0f);
    last_seen = newest;
  }
  ImGui::PopTextWrapPos();
  ImGui::EndChild();

  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 72.0f - 8.0f);
  // Focus goes to the next widget, so this has to come just before the text field. Enter ends
  // editing, hence the request it leaves for the following frame.
  if (refocus) {
    refocus = 0;
    ImGui::SetKeyboardFocusHere();
  }
  const bool enter = ImGui::InputTextWithHint("##chat_edit", hint, input, 256,
                                              ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit,
                                              emoji_input_callback);
  if (enter) {
    refocus = 1;
    send_input(m, io, failure, input);
  }
  ImGui::SameLine(0.0f, 8.0f);
  // The check on enter keeps one frame from sending twice.
  if (ImGui::Button(T("Send"), ImVec2(72.0f, 0.0f)) && !enter) send_input(m, io, failure, input);
  ImGui::PopID();
}
