// The "Lobby Mods" modal of the lobby room (netplay/lobby.h): the
// host picks the lobby's mod features; a guest sees the host's plan, what is
// missing here, and fetches it when the client can.
//
// [SECTION] Helpers
// [SECTION] Host
// [SECTION] Guest
// [SECTION] The modal
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/gui/item_log.h"
#include "launcher/pages/mod_options.h"
#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/netplay/lobby.h"
#include "launcher/netplay/ui.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

namespace {

// Draws the mods popup for as long as m->lobby_mods_open is set, with host_side or guest_side
// filling it according to the role. The host's changes go straight to the mod provider and are
// then announced to the online-play client. The guest's side reads the host's plan from the client
// by index, and plan_row draws an entry and can start its download. Both sides report failures
// through m->mod_status, which the modal prints below them. Lists and progress are read again on
// every frame, so a change shows up without any extra bookkeeping.
constexpr float kWrap = 520.0f;

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

void mod_status(LauncherModel* m, const char* text) {
  // A null text clears the message, which is how a successful action removes an earlier error.
  std::snprintf(m->mod_status, sizeof m->mod_status, "%s", text ? text : "");
}

// Call this right after the provider call that failed, so that the error it returns belongs to
// that call. A missing or empty reason falls back to a general text.
void provider_failed(LauncherModel* m) {
  const RecompLauncherCModProvider* mods = m->mod_provider;
  const char* why = mods && mods->error ? mods->error(mods->user) : nullptr;
  mod_status(m, why && *why ? why : "The mod operation failed.");
}

// Draws the icon from lines and one triangle around the centre c, scaled by s. For s = 20, h is 6
// and k is 4.8: the shaft runs from 6 above the centre to 2.1 below, the head ends 3.72 below, and
// the tray lies 4.8 below. The stroke is kept at 1 pixel or more so that small sizes stay visible.
void download_arrow(ImDrawList* dl, ImVec2 c, float s, ImU32 col) {
  const float h = s * 0.3f, k = s * 0.24f, t = std::max(1.0f, s * 0.09f);
  dl->AddLine(ImVec2(c.x, c.y - h), ImVec2(c.x, c.y + 0.35f * h), col, t);
  dl->AddTriangleFilled(ImVec2(c.x - k, c.y + 0.05f * h), ImVec2(c.x + k, c.y + 0.05f * h),
                        ImVec2(c.x, c.y + 0.62f * h), col);
  dl->AddLine(ImVec2(c.x - 1.35f * k, c.y + 0.8f * h), ImVec2(c.x + 1.35f * k, c.y + 0.8f * h), col, t);
  dl->AddLine(ImVec2(c.x - 1.35f * k, c.y + 0.8f * h), ImVec2(c.x - 1.35f * k, c.y + 0.42f * h), col, t);
  dl->AddLine(ImVec2(c.x + 1.35f * k, c.y + 0.8f * h), ImVec2(c.x + 1.35f * k, c.y + 0.42f * h), col, t);
}

//-----------------------------------------------------------------------------
// [SECTION] Host
//-----------------------------------------------------------------------------

void host_side(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  // Used below without a null check, because draw_lobby_mods_modal returns early when there is no
  // provider.
  const RecompLauncherCModProvider* mods = m->mod_provider;
  np_colored_wrapped_at(theme.text_dim, kWrap, "Everyone in this lobby runs the mods you pick here.");
  ImGui::Spacing();
  ImGui::BeginChild("##lobby_mod_list", ImVec2(520.0f, 300.0f), ImGuiChildFlags_Borders);
  const int n = mods->feature_count ? mods->feature_count(mods->user) : 0;
  int drawn = 0;
  // With no feature_get the loop does not run at all, so the entry can be called freely inside it.
  for (int i = 0; mods->feature_get && i < n; ++i) {
    RecompLauncherCModFeature f{};
    if (!mods->feature_get(mods->user, i, &f) || !launcher_mod_feature_listed(mods, &f)) continue;
    ++drawn;
    // Both ids are pushed because every row uses the same "##en" label, and two packages may hold
    // features with the same id. Each push needs its own PopID at the end of the row.
    ImGui::PushID(f.package_id);
    ImGui::PushID(f.id);
    // A local copy for the widget. The provider holds the real state and is asked again on the
    // next frame, so the box then shows what the provider reports, whether or not it accepted the
    // click.
    bool on = f.enabled != 0;
    if (ImGui::Checkbox("##en", &on) && mods->feature_enable) {
      if (mods->feature_enable(mods->user, f.package_id, f.id, on ? 1 : 0)) {
        f.enabled = on;
        // The plan is announced only after the provider has accepted the change, so a refused
        // toggle is not passed on to the lobby.
        if (cb->mod_plan_changed) cb->mod_plan_changed(cb->user);
        // Only switching a feature on asks for its files; switching it off needs none.
        if (on) prompt_missing_mod_resources(m, f.package_id, f.id, 0);
      } else {
        provider_failed(m);
      }
    }
    if (f.needs_attention) {
      ImGui::SameLine();
      np_colored_text(theme.warn, "!");
      // The hover test applies to the "!" drawn just above, so it must stay ahead of the next
      // widget.
      if (f.status[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.status);
    }
    ImGui::SameLine();
    np_colored_text(theme.text, f.name);
    if (f.package_version[0] || f.package_name[0]) {
      ImGui::SameLine();
      char from[320];
      // The package id stands in for an empty package name: id "pack" with version "1.2" shows as
      // "(pack 1.2)".
      std::snprintf(from, sizeof from, "(%s %s)", f.package_name[0] ? f.package_name : f.package_id, f.package_version);
      np_colored_text(theme.text_dim, from);
    }
    // Follows the checkbox value of this frame, so the options appear as soon as the box is
    // ticked.
    if (on && f.option_count > 0 && mods->feature_option_get) {
      ImGui::Indent(24.0f);
      for (int o = 0; o < f.option_count; ++o) {
        RecompLauncherCModOption option{};
        if (mods->feature_option_get(mods->user, f.package_id, f.id, o, &option)) draw_mod_feature_option(m, f, option);
      }
      ImGui::Unindent(24.0f);
    }
    ImGui::Separator();
    ImGui::PopID();
    ImGui::PopID();
  }
  if (drawn == 0)
    np_colored_text(theme.text_dim, launcher_mod_listed_feature_count(mods) > 0
                                        ? "No mods enabled \xE2\x80\x94 vanilla match."
                                        : "No mod features installed.");
  ImGui::EndChild();
}

//-----------------------------------------------------------------------------
// [SECTION] Guest
//-----------------------------------------------------------------------------

void plan_row(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
              const RecompLauncherCNetplayModPlanEntry& e, int index, bool can_download) {
  // Side length of the square at the end of the row. The ring of progress, the button and the
  // greyed icon share it, so the row keeps its layout when its state changes.
  const float s = ImGui::GetTextLineHeight() + 4.0f;
  // A value from 0 to 99 is a running download and -2 a failed one. With no entry to ask, -1
  // matches neither case.
  const int progress = cb->mod_plan_state ? cb->mod_plan_state(cb->user, index) : -1;
  np_colored_text(e.installed ? theme.ok : theme.warn, e.installed ? "OK" : "--");
  ImGui::SameLine();
  np_colored_text(theme.text, e.title);
  // A failed download outranks the entry's own status, which outranks the plain installed state. A
  // missing mod of version "1.2" with no status reads "1.2 — not installed", while an installed
  // one shows just its version.
  const char* reason = progress == -2 ? "download failed" : e.status[0] ? e.status : e.installed ? "" : "not installed";
  char detail[256];
  std::snprintf(detail, sizeof detail, "%s%s%s%s", e.version, reason[0] ? "  \xE2\x80\x94 " : "", reason,
                e.built_in ? "  [built-in]" : "");
  ImGui::SameLine();
  np_colored_text(theme.text_dim, detail);
  ImGui::SameLine();
  const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - s;
  // Moves the cursor to the right edge only if that is further right, so a long detail text is not
  // drawn over.
  if (ImGui::GetCursorPosX() < right) ImGui::SetCursorPosX(right);
  if (progress >= 0 && progress <= 99) {
    // The empty overlay text stops ImGui from printing its own percentage in the small square; the
    // tooltip gives it instead.
    ImGui::ProgressBar(float(progress) / 100.0f, ImVec2(s, s), "");
    char tip[48];
    std::snprintf(tip, sizeof tip, "Downloading\xE2\x80\xA6 %d%%", progress);
    launcher_item_log_text(tip);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    // Returning here leaves out the download button, so a row that is being fetched cannot be
    // started a second time.
    return;
  }
  char tip[320];
  // Read before the button or the placeholder is submitted, since either one moves the cursor and
  // the icon is painted at this position.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const ImVec2 c(p.x + s / 2.0f, p.y + s / 2.0f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (can_download) {
    std::snprintf(tip, sizeof tip,
                  e.installed ? "Get %s %s from the host again (replaces your copy \xE2\x80\x94 use this if the mod is "
                                "not working)"
                              : "Download %s %s from the host",
                  e.title, e.version);
    // Supplies only the click and the hover; the picture is painted by hand. The label can be the
    // same in every row because guest_side pushes the entry's index as an id.
    const bool pressed = ImGui::InvisibleButton("##get", ImVec2(s, s));
    const bool hovered = ImGui::IsItemHovered();
    // Drawn before the arrow so that the highlight lies behind it.
    if (hovered) dl->AddRectFilled(p, ImVec2(p.x + s, p.y + s), color_u32(theme.accent, 0.14f), s * 0.2f);
    download_arrow(dl, c, s, color_u32(hovered ? theme.accent : theme.text));
    if (pressed) {
      // 0 means started and -2 means another download is running; any other value is a failure. A
      // missing download_mod gives 1 and so ends in the general failure text. The index is the
      // position in the plan, not the visible row, because guest_side can skip entries.
      const int r = cb->download_mod ? cb->download_mod(cb->user, index) : 1;
      char line[256];
      if (r == -2) {
        std::snprintf(line, sizeof line, "Already downloading \xE2\x80\x94 let it finish, then get %s.", e.title);
        mod_status(m, line);
      } else if (r != 0) {
        std::snprintf(line, sizeof line, "Could not start the download for %s.", e.title);
        mod_status(m, line);
      } else {
        mod_status(m, nullptr);
      }
    }
  } else {
    std::snprintf(tip, sizeof tip, "%s %s cannot be downloaded from the host in this build", e.title, e.version);
    // Takes up the same space as the button and gives the tooltip test below an item to check.
    ImGui::Dummy(ImVec2(s, s));
    download_arrow(dl, c, s, color_u32(theme.text_dim, 0.45f));
  }
  // Refers to the button or the placeholder, since painting into the draw list submits no item.
  if (tip[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
}

void guest_side(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb) {
  const RecompLauncherCModProvider* mods = m->mod_provider;
  np_colored_wrapped_at(theme.text_dim, kWrap,
                        "The host picks this lobby's mods. You will run this set when the match starts.");
  ImGui::Spacing();
  // Missing entries get values that switch their part off: no plan, nothing missing, no download
  // running and no download offered.
  const int plans = cb->mod_plan_count ? cb->mod_plan_count(cb->user) : 0;
  const int missing = cb->mods_missing_count ? cb->mods_missing_count(cb->user) : 0;
  const int overall = cb->mod_download_percent ? cb->mod_download_percent(cb->user) : -1;
  const bool can_download = cb->mod_download_supported && cb->mod_download_supported(cb->user) != 0;
  bool other_dump = false;

  ImGui::BeginChild("##lobby_plan_list", ImVec2(520.0f, 260.0f), ImGuiChildFlags_Borders);
  if (plans <= 0) np_colored_text(theme.text_dim, "The host has not enabled any mods \xE2\x80\x94 vanilla match.");
  for (int i = 0; cb->mod_plan_get && i < plans; ++i) {
    RecompLauncherCNetplayModPlanEntry e{};
    if (!cb->mod_plan_get(cb->user, i, &e)) continue;
    // Ends the text fields by hand before strstr and the formatting below read them, so neither
    // depends on the client having done it.
    e.id[sizeof e.id - 1] = e.version[sizeof e.version - 1] = e.title[sizeof e.title - 1] = '\0';
    e.status[sizeof e.status - 1] = e.host_runs[sizeof e.host_runs - 1] = '\0';
    // Checked ahead of the skip below. A missing mod whose status mentions "image" leads to the
    // hint under the list that downloading will not help.
    if (!e.installed && std::strstr(e.status, "image")) other_dump = true;
    // Hides only installed mods that are not meant to be listed. A missing mod is shown
    // regardless, because it keeps the match from starting.
    if (e.installed && !launcher_mod_package_listed(mods, e.id)) continue;
    ImGui::PushID(i);
    plan_row(m, theme, cb, e, i, can_download);
    if (e.host_runs[0]) {
      ImGui::Indent(24.0f);
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 460.0f);
      // Splits host_runs at line breaks: "a\nb" gives two rows, and a break at the very end adds
      // no empty one. Each row is cut to the 255 characters that fit in text.
      for (const char* line = e.host_runs; *line;) {
        const char* end = std::strchr(line, '\n');
        const int len = end ? int(end - line) : int(std::strlen(line));
        char text[256];
        std::snprintf(text, sizeof text, "host runs: %.*s", len, line);
        np_colored_text(theme.text_dim, text);
        line = end ? end + 1 : line + len;
      }
      ImGui::PopTextWrapPos();
      ImGui::Unindent(24.0f);
    }
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::EndChild();

  char line[320];
  // The count comes from the client rather than from the rows above, which may leave out entries.
  // When it is zero, the good news below appears only if there is a plan at all.
  if (missing >= 1) {
    std::snprintf(line, sizeof line, "%d mod(s) unavailable. The match cannot start until they are.", missing);
    np_colored_wrapped_at(theme.warn, kWrap, line);
    if (plans > 0 && other_dump)
      np_colored_wrapped_at(theme.warn, kWrap,
                            "One or more mods target a different dump of this game than yours. Downloading will not "
                            "help \xE2\x80\x94 the host and you need the same disc image.");
    if (can_download) {
      std::snprintf(line, sizeof line,
                    "Download All fetches the %d missing mod(s) one after another; the arrow beside a row fetches "
                    "just that one. Downloading runs the host's code on your machine \xE2\x80\x94 only accept mods "
                    "from a host you trust.",
                    missing);
      np_colored_wrapped_at(theme.text_dim, kWrap, line);
      // From 0 to 99 the bar and Cancel take the place of the download button. Both -1 and 100
      // bring the button back.
      if (overall >= 0 && overall <= 99) {
        ImGui::ProgressBar(float(overall) / 100.0f, ImVec2(320.0f, 0.0f));
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(100.0f, 0.0f)) && cb->cancel_mod_download) cb->cancel_mod_download(cb->user);
      } else if (ImGui::Button(missing == 1 ? "Download" : "Download All", ImVec2(200.0f, 0.0f))) {
        // Any result other than zero, or no such entry, counts as not started.
        if (!cb->download_missing_mods || cb->download_missing_mods(cb->user) != 0)
          mod_status(m,
                     "The download did not start. Leave and re-join to be offered these mods, or install them "
                     "yourself.");
        else mod_status(m, nullptr);
      }
    } else {
      np_colored_wrapped_at(theme.text_dim, kWrap,
                            "This build cannot download mods from the host yet. Install them yourself to play. You "
                            "can stay in the lobby \xE2\x80\x94 the match simply will not start until every player "
                            "has them.");
    }
    char error[256] = "";
    // A transfer error is shown only if the call reports one and the text is not empty, so a blank
    // line of the form "Transfer failed:" does not appear.
    if (cb->mod_transfer_error && cb->mod_transfer_error(cb->user, error, int32_t(sizeof error))) {
      error[sizeof error - 1] = '\0';
      if (error[0]) {
        std::snprintf(line, sizeof line, "Transfer failed: %s", error);
        np_colored_wrapped_at(theme.warn, kWrap, line);
      }
    }
  } else if (plans > 0) {
    ImGui::Spacing();
    np_colored_text(theme.ok, "You have every mod this lobby needs.");
  }
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The modal
//-----------------------------------------------------------------------------

void draw_lobby_mods_modal(LauncherModel* m, const LauncherTheme& theme, const RecompLauncherCNetplayCallbacks* cb,
                           bool is_host) {
  if (!m || !cb || !m->lobby_mods_open || !m->mod_provider) return;
  const char* id = "Lobby Mods";
  // Waits while the file picker is open, so the two do not compete for the screen. The second test
  // avoids opening the popup again on every frame.
  if (!g_picker.open && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  bool open = true;
  if (!ImGui::BeginPopupModal(id, &open, ImGuiWindowFlags_AlwaysAutoResize)) {
    // If the popup was closed in this call, the flag has to be cleared as well, or the next frame
    // would open it again.
    if (!open) m->lobby_mods_open = 0;
    return;
  }
  if (is_host) host_side(m, theme, cb);
  else guest_side(m, theme, cb);
  // np_try_launch writes its mod failure to the same field, so that message can show here too.
  if (m->mod_status[0]) np_colored_wrapped_at(theme.warn, kWrap, m->mod_status);
  ImGui::Spacing();
  // The Close button and the cross in the title bar share one exit, which resets the flag along
  // with the popup.
  if (ImGui::Button("Close", ImVec2(120.0f, 0.0f)) || !open) {
    m->lobby_mods_open = 0;
    ImGui::CloseCurrentPopup();
  }
  // Belongs only on this path: ImGui expects EndPopup just when BeginPopupModal returned true.
  ImGui::EndPopup();
}
