// The first-run setup wizard and the setup progress modal
// (pages/pages.h).
//
// Configurations that offer the wizard show it over every view until the
// game file (or every disc of a set), a BIOS where the platform needs one
// and, for games built on the user's machine, the build tools are in place.
// Its two pages are the toolchain page and the media page (BIOS row, game
// file or disc set, disc preparation); while a setup job runs the progress
// modal takes its place. Everything lives in the launcher model; the wizard
// keeps nothing between frames. This game's host offers no wizard.
//
// Every text of the wizard is also named in the item log, so that scripted
// runs and page tests can read what a page says.
//
// [SECTION] Helpers
// [SECTION] Toolchain page
// [SECTION] Media rows
// [SECTION] Media page
// [SECTION] Progress modal
// [SECTION] Frame
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "launcher/pages/dashboard.h"
#include "launcher/gui/item_log.h"
#include "launcher/model/launcher_model.h"
#include "launcher/model/files.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"
#include "launcher/model/system_profile.h"

// Web pages behind the wizard's links; build settings, empty when this
// build names none (the label is then plain text).
#ifndef CYCLOVANE_TOOLCHAIN_REPO_URL
#define CYCLOVANE_TOOLCHAIN_REPO_URL ""
#endif
#ifndef CYCLOVANE_TOOLCHAIN_RELEASES_URL
#define CYCLOVANE_TOOLCHAIN_RELEASES_URL ""
#endif
#ifndef CYCLOVANE_DISC_DUMP_TOOL_URL
#define CYCLOVANE_DISC_DUMP_TOOL_URL ""
#endif

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Helpers
//-----------------------------------------------------------------------------

constexpr const char* kToolchainRepo = "ostrel-toolchains";
constexpr const char* kToolchainRepoUrl = CYCLOVANE_TOOLCHAIN_REPO_URL;
constexpr const char* kToolchainReleasesUrl = CYCLOVANE_TOOLCHAIN_RELEASES_URL;
constexpr const char* kDiscDumpToolUrl = CYCLOVANE_DISC_DUMP_TOOL_URL;
// The first eight hexadecimal digits of the SHA-1 of the Game Boy Advance
// BIOS image the wizard asks for.
constexpr const char* kGbaBiosSha1Prefix = "300c20df";

// The disc rows pass the length 6 as a literal, so a change here must be repeated there and in the
// filter label beside it.
const char* const kDiscPatterns[6] = {"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"};

// setup_platform_class returns these as a plain int, and the drawing functions receive that value
// as `cls` to choose their texts and file filters.
enum PlatformClass : int { kPlayStation = 0, kGameBoyAdvance = 1, kSuperNintendo = 2, kOtherPlatform = 3 };

// Set by draw_setup_wizard_modal each time its popup begins, before a page is drawn. The progress
// modal can run without that step and so passes its own width to wrapped().
float g_wrap = 600.0f;  // the popup's content width, the wrap width of every explanation

// The result holds at most 1023 bytes; longer text is cut. `format` may use up to two %s, and a
// format with one simply ignores `b`. A translated format must keep the same placeholders in the
// same order.
std::string Format(const char* format, const char* a, const char* b = "") {
  char out[1024];
  snprintf(out, sizeof out, format, a, b);
  return out;
}

// Names the last drawn item `text` in the item log.
void log_text(const char* text) {
  // Without the test hooks nothing is added, so normal runs pay just for this check.
  if (!GImGui->TestEngineHookItems || !text[0]) return;
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const ImGuiID id = w->GetID(text);
  const ImRect bb(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  // ItemAdd replaces ImGui's record of the last item. Saving and restoring it lets a caller draw a
  // text and then ask IsItemHovered about that text, as the disc rows do for their tooltips.
  ImGuiLastItemData last = GImGui->LastItemData;
  if (ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_NoNav)) ImGuiTestEngineHook_ItemInfo(GImGui, id, text, 0);
  GImGui->LastItemData = last;
}

void text(const LauncherColor& c, const char* s) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(s);
  ImGui::PopStyleColor();
  log_text(s);
}

void wrapped(const LauncherColor& c, const char* s, float width = 0.0f) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  // The wrap position is measured from the window's left edge, not from the cursor, so the
  // cursor's X is added: a text starting at 20 with width 600 wraps at 620.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + (width > 0.0f ? width : g_wrap));
  ImGui::TextUnformatted(s);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  log_text(s);
}

// Call it only once the hover test has passed, because BeginTooltip shows the window wherever the
// mouse is. EndTooltip belongs to a successful BeginTooltip, hence the early return.
void tooltip(const char* s, float wrap = 0.0f) {
  if (!ImGui::BeginTooltip()) return;
  if (wrap > 0.0f) ImGui::PushTextWrapPos(wrap);
  ImGui::TextUnformatted(s);
  if (wrap > 0.0f) ImGui::PopTextWrapPos();
  log_text(s);
  ImGui::EndTooltip();
}

// A plain IsItemHovered is false for a disabled item, which is just when the pages want to explain
// why a button is off. It asks about the last item, so it must follow the button before anything
// else is drawn.
bool hovered_disabled() { return ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled); }

void gap(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

// "OK" in `ok` or "Needed" in `warn`.
void mark(bool ok, const LauncherTheme& theme) {
  text(ok ? theme.ok : theme.warn, T(ok ? "OK" : "Needed"));
  // Stays on the line so that the chosen path, or its placeholder, follows the mark.
  ImGui::SameLine();
}

bool padded_button(const char* label, ImVec2 size) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f, 6.0f));
  const bool pressed = ImGui::Button(label, size);
  ImGui::PopStyleVar();
  return pressed;
}

// A text link to `url`, its address as tooltip; plain text without one.
void link(const char* label, const char* url, const LauncherTheme& theme) {
  if (!url || !url[0]) {
    text(theme.text, label);
    return;
  }
  if (ImGui::TextLink(label)) {
    ImGuiPlatformIO& io = ImGui::GetPlatformIO();
    if (io.Platform_OpenInShellFn) io.Platform_OpenInShellFn(GImGui, url);
  }
  // Still refers to the link, since opening the address draws no item.
  if (ImGui::IsItemHovered()) tooltip(url);
}

// The shortened text is also what reaches the item log. Where the whole path matters, the caller
// adds it as a tooltip.
void elided(const LauncherColor& c, const char* s, float width) {
  char out[512];
  elide_left(s, width, out, sizeof out);
  text(c, out);
}

// Used inside sentences and labels, so a null or empty noun falls back to a word instead of
// leaving a hole.
const char* noun(const LauncherModel* m) { return m->media_noun && m->media_noun[0] ? m->media_noun : "ROM"; }

const char* game_title(const LauncherModel* m) { return m->title && m->title[0] ? m->title : "this game"; }

bool disc_platform(const LauncherModel* m) { return m->profile && m->profile->media_kind == 1; }

// Either callback is enough to offer the preparation row.
bool preparation_offered(const LauncherModel* m) { return m->prepare_disc_fn || m->prepare_disc_progress_fn; }

//-----------------------------------------------------------------------------
// [SECTION] Toolchain page
//-----------------------------------------------------------------------------

// True when a job started (the caller closes the wizard's popup).
bool draw_toolchain_page(LauncherModel* m, const LauncherTheme& theme) {
  // Selects the wording of the whole page. All three conditions must hold, so a first
  // installation, or an update skipped for this session, gets the plain "Build tools" texts.
  const bool update =
      m->toolchain_installed && m->toolchain_update_available && !m->toolchain_update_skipped;
  text(theme.accent, T(update ? "Toolchain update" : "Build tools"));
  wrapped(theme.text_dim,
          Format(T(update ? "%s found a newer portable cmake/clang pack. Update now (recommended), keep your current "
                            "install for this session, or install from an offline zip."
                          : "%s builds game sources on your machine. Install the portable cmake/clang pack "
                            "(cmake-clang-v1), or provide a matching zip for offline setup."),
                 game_title(m))
              .c_str());
  gap(12.0f);
  text(theme.text, T("1. Portable toolchain"));
  wrapped(theme.text_dim,
          T("Automatic download pulls the latest cmake-clang-v1 release and caches it for reuse across titles (no "
            "per-game version pin). Uncheck to browse a local zip instead (for offline machines, grab a release "
            "asset from the repo below)."));
  if (update || m->toolchain_installed_version[0] || m->toolchain_latest_version[0]) {
    gap(4.0f);
    const char* dash = "\xE2\x80\x94";
    char versions[160];
    snprintf(versions, sizeof versions, T("Installed: %s   Latest: %s"),
             m->toolchain_installed_version[0] ? m->toolchain_installed_version : dash,
             m->toolchain_latest_version[0] ? m->toolchain_latest_version : dash);
    text(update ? theme.warn : theme.ok, versions);
  }
  gap(4.0f);
  text(theme.text_dim, T("Source / manual download:"));
  ImGui::SameLine();
  link(kToolchainRepo, kToolchainRepoUrl, theme);
  gap(6.0f);
  const bool was_on = m->toolchain_auto_download;
  // The part after "##" is not displayed but belongs to the item's ID, which keeps these labels
  // distinct from equal ones elsewhere in the popup.
  ImGui::Checkbox(T(update ? "Download toolchain update##tc" : "Download latest portable toolchain##tc"),
                  &m->toolchain_auto_download);
  // Clears the old error only at the moment the box is ticked. Clearing it whenever the box is on
  // would also wipe the message of a download that has just failed.
  if (m->toolchain_auto_download && !was_on) m->setup_error_text[0] = '\0';
  if (!m->toolchain_auto_download) {
    gap(8.0f);
    text(theme.text, T("Toolchain zip"));
    wrapped(theme.text_dim,
            Format(T("Select a cmake-clang-v1-*.zip from the %s releases."), kToolchainRepo).c_str());
    link(T("Open ostrel-toolchains releases"), kToolchainReleasesUrl, theme);
    gap(4.0f);
    const bool chosen = m->toolchain_zip_path[0] != '\0';
    mark(chosen, theme);
    if (chosen)
      elided(theme.text, m->toolchain_zip_path, 320.0f);
    else
      text(theme.text_dim, T("(none selected)"));
    ImGui::SameLine();
    if (padded_button(T("Browse zip\xE2\x80\xA6##tc"), ImVec2(128.0f, 32.0f))) {
      PickRequest r;
      r.kind = PickKind::OpenFile;
      r.title = T("Select cmake-clang-v1 toolchain zip");
      r.patterns = {"*.zip"};
      r.filter_label = T("Toolchain zip archives");
      if (chosen) r.start_path = m->toolchain_zip_path;
      // An embedded picker is drawn by draw_setup_wizard_modal inside the wizard's own popup, in
      // place of the page, which returns when the picker closes.
      r.embedded = true;
      // Runs when the picker is done, possibly frames later, so it holds the model pointer and
      // none of this function's locals. A null path keeps the earlier zip; a new one also removes
      // the error that belonged to the old choice.
      r.on_done = [m](const char* path) {
        if (!path) return;
        snprintf(m->toolchain_zip_path, sizeof m->toolchain_zip_path, "%s", path);
        m->setup_error_text[0] = '\0';
      };
      ui_pick(m, std::move(r));
    }
  }
  if (m->setup_info_text[0]) {
    gap(8.0f);
    wrapped(theme.ok, m->setup_info_text);
  }
  if (m->setup_error_text[0]) {
    gap(6.0f);
    wrapped(theme.warn, m->setup_error_text);
  }
  gap(14.0f);
  bool started = false;
  const bool can_next = launcher_model_can_advance_toolchain(m);
  ImGui::BeginDisabled(!can_next);
  if (ImGui::Button(T(update ? "Update##tc_next" : "Next##tc_next"), ImVec2(140.0f, 34.0f))) {
    launcher_model_start_ensure_toolchain(m);
    // Asks the model instead of assuming success: when no job came up, the popup stays open and
    // the page can show the error text.
    started = m->setup_job_running != 0;
  }
  ImGui::EndDisabled();
  if (!can_next && hovered_disabled()) tooltip(T("Enable automatic download or select a toolchain zip"));
  if (update) {
    ImGui::SameLine();
    if (ImGui::Button(T("Skip for now##tc_skip"), ImVec2(140.0f, 34.0f))) launcher_model_skip_toolchain_update(m);
    if (ImGui::IsItemHovered()) tooltip(T("Keep the installed toolchain for this session."));
  }
  ImGui::SameLine();
  // Only records the request; the popup is not closed here.
  if (ImGui::Button(T("Quit"), ImVec2(100.0f, 34.0f))) m->close_request = kCloseQuit;
  return started;
}

//-----------------------------------------------------------------------------
// [SECTION] Media rows
//-----------------------------------------------------------------------------

std::string disc_help_address() { return kDiscDumpToolUrl[0] ? kDiscDumpToolUrl : "its project page"; }

// This row is always step 1 when it is drawn, which is why the number is part of the headings;
// draw_media_page numbers the rows after it from 2.
void draw_bios_row(LauncherModel* m, const LauncherTheme& theme, int cls) {
  const char* heading = cls == kGameBoyAdvance ? "1. GBA BIOS (required)"
                        : cls == kPlayStation  ? "1. PlayStation BIOS (optional)"
                                               : "1. BIOS";
  const char* empty = cls == kPlayStation ? "OpenBIOS" : "(none selected)";
  const char* title = cls == kGameBoyAdvance ? "Select GBA BIOS (gba_bios.bin)"
                      : cls == kPlayStation  ? "Select PlayStation BIOS (SCPH1001.BIN)"
                                             : "Select BIOS file";
  text(theme.text, T(heading));
  if (cls == kGameBoyAdvance) {
    const std::string explanation =
        std::string(T("Browse for your gba_bios.bin dump (16 KB, SHA-1 ")) + kGbaBiosSha1Prefix +
        T("\xE2\x80\xA6 \xE2\x80\x94 dumped from a Game Boy Advance). Setup packages do not ship a redistributable GBA "
          "BIOS.");
    wrapped(theme.text_dim, explanation.c_str());
  } else {
    wrapped(theme.text_dim, T(cls == kPlayStation ? "Optional \xE2\x80\x94 OpenBIOS is used unless you browse for a "
                                                    "retail dump (exactly 512 KB)."
                                                  : "Browse for a BIOS image required by this console."));
  }
  // Points into the settings, so its content can change when a button below is pressed.
  const char* path = m->settings.bios_path;
  mark(m->bios_ok, theme);
  if (path[0])
    elided(theme.text, path, 300.0f);
  else
    text(theme.text_dim, T(empty));
  ImGui::SameLine();
  if (padded_button(T("Browse BIOS##setup"), ImVec2(120.0f, 32.0f))) request_bios_picker(m, T(title), true);
  if (cls == kPlayStation) {
    ImGui::SameLine();
    // Taken before the button is drawn, so the disabled state and the tooltip agree within the
    // frame even if the press changes the path.
    const bool none = !path[0];
    ImGui::BeginDisabled(none);
    // An empty path is how OpenBIOS is chosen, and also why the button is off while the path is
    // empty.
    if (padded_button(T("Use OpenBIOS##setup"), ImVec2(128.0f, 32.0f))) launcher_model_request_bios_path(m, "");
    ImGui::EndDisabled();
    if (hovered_disabled())
      tooltip(T(none ? "OpenBIOS is already selected." : "Switch to bundled OpenBIOS (no rebuild)."));
  }
  // Either flag alone turns the text to the warning colour, even if the BIOS itself is marked OK.
  if (m->bios_status_text[0])
    wrapped(m->bios_warning || m->bios_needs_rebuild ? theme.warn : theme.text_dim, m->bios_status_text);
  gap(12.0f);
}

// `step` is 2 after a BIOS row and 1 without one. This row serves games with fewer than two discs;
// larger sets use draw_disc_set_rows.
void draw_game_file_row(LauncherModel* m, const LauncherTheme& theme, int cls, int step) {
  char heading[96];
  snprintf(heading, sizeof heading, T("%s. %s image"), std::to_string(step).c_str(), noun(m));
  text(theme.text, heading);
  if (cls == kPlayStation) {
    const std::string note =
        std::string(T("NOTE: thessel games require a .cue + .bin dump of the disc, a .chd compressed dump, or an "
                      "official re-release image (.car, e.g. from the Steam Special Edition). Note the number of "
                      "tracks required by this project; multitrack discs are often Redump-formatted dumps. You can "
                      "generate your own from the original disc with redumper (")) +
        disc_help_address() + T("). You cannot convert a single-track .bin or .iso to multitrack.");
    wrapped(theme.text_dim, note.c_str());
    link(T("Open redumper"), kDiscDumpToolUrl, theme);
  } else {
    wrapped(theme.text_dim, T(cls == kGameBoyAdvance  ? "Select your verified Game Boy Advance ROM (.gba)."
                              : cls == kSuperNintendo ? "Select your Super Nintendo ROM (.sfc / .smc)."
                                                      : "Select your game ROM file."));
  }
  // A file that is chosen can still count as needed: when its size text is "--", or, on disc
  // platforms alone, when the verdict is 0 or 3. A cartridge game never has its disc_verdict
  // looked at.
  const bool needed = !m->rom_selected || strcmp(m->rom_size_text, "--") == 0 ||
                      (disc_platform(m) && (m->disc_verdict == 0 || m->disc_verdict == 3));
  mark(!needed, theme);
  if (m->rom_selected)
    elided(theme.text, m->rom_path, 360.0f);
  else
    text(theme.text, T("(none selected)"));
  ImGui::SameLine();
  char button[96];
  snprintf(button, sizeof button, T("Browse %s##setup"), noun(m));
  if (padded_button(button, ImVec2(128.0f, 32.0f))) {
    char title[96];
    snprintf(title, sizeof title, T(cls == kPlayStation ? "Select %s (.cue/.bin/.car/.chd)" : "Select %s"), noun(m));
    const char* const* patterns = nullptr;
    int count = 0;
    const char* label = nullptr;
    // The game's own patterns win over those of its platform profile. Patterns, count and label
    // are taken from the same source so that the label describes the filter in use; with neither
    // source the picker gets null and 0.
    if (m->game_patterns && m->game_pattern_count > 0) {
      patterns = m->game_patterns;
      count = m->game_pattern_count;
      label = m->game_filter_label;
    } else if (m->profile && m->profile->file_patterns && m->profile->file_pattern_count > 0) {
      patterns = m->profile->file_patterns;
      count = m->profile->file_pattern_count;
      label = m->profile->file_filter_label;
    }
    request_rom_picker(m, title, patterns, count, label, true);
  }
  if (disc_platform(m)) draw_verdict_block(m, theme, g_wrap);
  if (cls == kPlayStation && m->rom_selected) {
    // Takes the text from the last dot of the whole path. "disc.track1.bin" gives ".bin", while
    // "/a.b/game" gives ".b/game", which equals neither extension and so shows no note.
    const char* dot = strrchr(m->rom_path, '.');
    if (dot && (lps_streq_ci(dot, ".bin") || lps_streq_ci(dot, ".img")))
      wrapped(theme.warn, Format(T("You picked a track image (%s). Prefer the matching .cue in the same folder so "
                                   "multitrack discs are handled correctly."),
                                 dot)
                              .c_str());
  }
}

// The set is complete when `ready` equals `count`. Both are read once at the top, so the counter,
// its colour and the search button agree within the frame even if the rows change something.
void draw_disc_set_rows(LauncherModel* m, const LauncherTheme& theme, int step) {
  const int count = launcher_model_disc_count(m);
  const int ready = launcher_model_discs_ready_count(m);
  char line[96];
  snprintf(line, sizeof line, T("%d. Disc images (%d)"), step, count);
  text(theme.text, line);
  snprintf(line, sizeof line, T("%d of %d located"), ready, count);
  text(ready < count ? theme.warn : theme.ok, line);
  ImGui::SameLine();
  text(theme.text_dim, T("- all discs are required."));
  ImGui::SameLine();
  text(theme.text_dim, "(?)");
  // Tests the "(?)" just drawn; log_text has put ImGui's last item back for this.
  if (ImGui::IsItemHovered()) {
    const std::string help =
        std::string(T("thessel games require a .cue + .bin dump of the disc, a .chd compressed dump, or an official "
                      "re-release image (.car, e.g. from the Steam Special Edition).\n\nA single-track .bin or .iso "
                      "cannot be converted to multitrack. Redump-style dumps are the usual source; you can make your "
                      "own from the original disc with redumper (")) +
        disc_help_address() + T(").\n\nAlways point Generate at the .cue when one exists.");
    tooltip(help.c_str(), 32.0f * ImGui::GetFontSize());
  }
  const ImGuiStyle& style = ImGui::GetStyle();
  // One framed row for each disc plus the window padding: four discs with rows of 23 and a padding
  // of 8 need 4 * 23 + 16 = 108. The child has no scrollbar, so a row made taller must be counted
  // here too.
  const float height = float(count) * ImGui::GetFrameHeightWithSpacing() + 2.0f * style.WindowPadding.y;
  if (ImGui::BeginChild("##setup_discs", ImVec2(0.0f, height), ImGuiChildFlags_Borders,
                        ImGuiWindowFlags_NoScrollbar)) {
    for (int k = 0; k < count; ++k) {
      // The rows share the label "Browse"; the index gives each button its own ID.
      ImGui::PushID(k);
      const char* label = launcher_model_disc_label(m, k);
      ImGui::AlignTextToFramePadding();
      text(theme.text, label);
      ImGui::SameLine(72.0f);
      // Keeps 100 free at the right for the button, which is 88 wide, and the gap before it.
      const float width = ImGui::GetContentRegionAvail().x - 100.0f;
      if (launcher_model_disc_ready(m, k)) {
        const char* path = launcher_model_disc_path(m, k);
        elided(theme.text, path, width);
        if (ImGui::IsItemHovered()) tooltip(path);
      } else if (launcher_model_disc_suggested_name(m, k)[0]) {
        const char* name = launcher_model_disc_suggested_name(m, k);
        elided(theme.text_dim, name, width);
        if (ImGui::IsItemHovered()) tooltip(Format(T("Look for a file named:\n%s"), name).c_str());
      } else {
        text(theme.text_dim, T("(not selected)"));
      }
      ImGui::SameLine();
      // Aligns the button to the right edge: with the cursor at 400 and 150 left, it starts at 400
      // + 150 - 88 = 462. The test below never moves the cursor left, where the button would cover
      // the path.
      const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - 88.0f;
      if (right > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(right);
      if (ImGui::Button(T("Browse"), ImVec2(88.0f, 0.0f))) {
        char title[96];
        snprintf(title, sizeof title, T("Select %s (.cue/.bin/.car/.chd)"), label);
        request_disc_slot_picker(m, k, title, kDiscPatterns, 6, T("Disc image (.cue .bin .img .iso .car .chd)"),
                                 true);
      }
      ImGui::PopID();
    }
  }
  // EndChild is due whatever BeginChild returned, unlike EndPopup and EndTooltip, so it stands
  // outside the if.
  ImGui::EndChild();
  // The search starts from a disc already located and needs one still missing: with three discs it
  // is open at 1 or 2 located, and closed at 0 and 3.
  const bool can_find = ready >= 1 && ready < count;
  ImGui::BeginDisabled(!can_find);
  if (ImGui::Button(T("Find other discs"), ImVec2(150.0f, 28.0f))) {
    // Both outcomes go to the info text, which draw_media_page draws further down in this same
    // frame.
    const int n = launcher_model_autofill_sibling_discs(m);
    if (n > 0)
      snprintf(m->setup_info_text, sizeof m->setup_info_text, T("Located %d more disc image(s)."), n);
    else
      snprintf(m->setup_info_text, sizeof m->setup_info_text, "%s",
               T("No sibling disc images found next to the one you picked -- browse for them."));
  }
  ImGui::EndDisabled();
  // Explains only the empty set. With all discs located the button is off as well, but this hint
  // would not fit.
  if (ready == 0 && hovered_disabled()) tooltip(T("Pick one disc first, then this looks for the rest."));
}

// True when a job started.
bool draw_preparation_row(LauncherModel* m, const LauncherTheme& theme, int cls, int step) {
  gap(12.0f);
  std::string heading;
  if (m->prepare_title && m->prepare_title[0])
    heading = std::to_string(step) + ". " + m->prepare_title;
  else if (cls == kPlayStation)
    heading = std::to_string(step) + T(". Generate from disc");
  else
    heading = std::to_string(step) + T(". Convert raw dump (optional)");
  text(theme.text, heading.c_str());
  wrapped(theme.text_dim,
          m->prepare_help && m->prepare_help[0]
              ? m->prepare_help
              : T(cls == kPlayStation ? "Uses the selected disc image (.cue + track .bin files, or a single-file "
                                        ".bin/.car) with the local SDK, then verifies digests against the game "
                                        "identity. Always point Generate at the .cue when one exists."
                                      : "If your disc image is a raw dump that this game cannot boot directly, "
                                        "convert it here. Output is written next to the game."));
  // The first match wins: a label from the model, then the rebuild wording, which needs both the
  // flag and a rebuild callback, then the PlayStation wording, then the raw dump wording.
  const char* label = m->prepare_label && m->prepare_label[0] ? m->prepare_label
                      : m->prepare_rebuilds && m->rebuild_fn  ? T("Generate & rebuild\xE2\x80\xA6")
                      : cls == kPlayStation                   ? T("Prepare disc\xE2\x80\xA6")
                                                              : T("Convert raw dump\xE2\x80\xA6");
  // Two ways to name the input: the game file already chosen above, or a file picked just for this
  // job.
  if (m->prepare_uses_game_file) {
    const bool readable = m->rom_selected && m->rom_path[0] && strcmp(m->rom_size_text, "--") != 0;
    ImGui::BeginDisabled(!readable);
    if (ImGui::Button(label, ImVec2(240.0f, 32.0f))) {
      // The start call gets its own copy, so its argument stays the same even if the model writes
      // to rom_path meanwhile.
      char path[512];
      snprintf(path, sizeof path, "%s", m->rom_path);
      launcher_model_start_prepare_disc(m, path);
    }
    ImGui::EndDisabled();
    if (!readable && hovered_disabled()) tooltip(Format(T("Select a verified %s first"), noun(m)).c_str());
  } else if (ImGui::Button(label, ImVec2(240.0f, 32.0f))) {
    PickRequest r;
    r.kind = PickKind::OpenFile;
    r.embedded = true;
    if (cls == kPlayStation) {
      r.title = T("Select disc (.cue/.bin/.car)");
      r.patterns = {"*.cue", "*.bin", "*.car"};
      r.filter_label = T("PlayStation disc (.cue/.bin/.car)");
    } else {
      r.title = T("Select raw disc dump to convert");
      r.patterns = {"*.cue", "*.iso", "*.bin", "*.img", "*.car", "*.chd", "*.*"};
      r.filter_label = T("Disc dump");
    }
    // The job starts from this callback and not from the button press. If that is in a later
    // frame, this row has already returned false, and draw_setup_wizard_modal notices the job by
    // its running flag.
    r.on_done = [m](const char* path) {
      if (path) launcher_model_start_prepare_disc(m, path);
    };
    ui_pick(m, std::move(r));
  }
  // Pages are drawn only while no job runs, so a flag that is set here means one was started
  // during this page.
  return m->setup_job_running != 0;
}

//-----------------------------------------------------------------------------
// [SECTION] Media page
//-----------------------------------------------------------------------------

void finish(LauncherModel* m) {
  launcher_model_finish_setup(m);
  ImGui::CloseCurrentPopup();
}

// Gives the first unmet condition, or null if none of them applies. Only the "Select a ..."
// message is written to `buffer`, which must therefore outlive the use of the result; the other
// messages are not copied there.
const char* finish_tooltip(const LauncherModel* m, char* buffer, size_t size) {
  if (!m->rom_selected || !m->rom_path[0]) {
    snprintf(buffer, size, T("Select a %s first"), noun(m));
    return buffer;
  }
  if (m->setup_job_running) return T("Wait for the current job to finish");
  if (m->uses_bios) {
    // Tested before bios_ok so that a BIOS waiting for a rebuild gets the hint naming the way out,
    // not the general one.
    if (m->bios_needs_rebuild)
      return T(launcher_model_bios_prepare_available(m) ? "Prepare this BIOS first, or switch to OpenBIOS"
                                                        : "Generate & rebuild with this BIOS first, or switch to OpenBIOS");
    if (!m->bios_ok) return T("BIOS check required");
  }
  if (m->disc_layout_check && disc_platform(m) && !m->disc_layout_ok) return T("Disc mount / track layout not accepted");
  return nullptr;
}

// True when a job started.
bool draw_media_page(LauncherModel* m, const LauncherTheme& theme) {
  const int cls = setup_platform_class(m->platform_name);
  // The page has three forms: rebuild, confirm and first setup. The rebuild text goes first when
  // both flags are set, yet confirm_only still hides the preparation row and affects the buttons
  // below.
  const bool confirm_only = launcher_model_setup_media_confirm_only(m);
  const bool rebuild = launcher_model_setup_needs_bios_regen(m);
  const bool preparation = preparation_offered(m);
  const bool bios = m->uses_bios;

  if (rebuild) {
    if (launcher_model_bios_prepare_available(m)) {
      text(theme.accent, launcher_model_bios_prepare_title(m));
      wrapped(theme.text_dim, launcher_model_bios_prepare_note(m));
    } else {
      text(theme.accent, T("Rebuild required for this BIOS"));
      wrapped(theme.text_dim,
              Format(T("%s was built against a different BIOS. Keep your selection below and choose Generate & "
                       "rebuild to compile this one in (you need a disc image for that), or switch back to OpenBIOS "
                       "to play now."),
                     game_title(m))
                  .c_str());
    }
  } else if (confirm_only) {
    text(theme.accent, Format(T(bios ? "Confirm BIOS and %s" : "Confirm %s"), noun(m)).c_str());
    std::string explanation;
    if (bios && cls == kPlayStation)
      explanation = Format(T("This build is already generated. Select a PlayStation BIOS (or keep OpenBIOS) and a "
                             "Redump-style .cue with sibling .bin tracks so %s can launch. Your previous disc/BIOS "
                             "picks were cleared from settings."),
                           game_title(m));
    else if (bios)
      explanation = Format(T("This build is already ready. Confirm a BIOS image and a playable %s below \xE2\x80\x94 "
                             "previous picks were cleared from settings."),
                           noun(m));
    else
      explanation = Format(T("This build is already ready. Confirm a playable %s below \xE2\x80\x94 the previous pick "
                             "was cleared from settings."),
                           noun(m));
    wrapped(theme.text_dim, explanation.c_str());
  } else {
    text(theme.accent, T("Setup required"));
    // The first fitting text is taken, so the platform texts must stand before the general BIOS
    // one; otherwise a Game Boy Advance game would get the general sentence. Each text takes the
    // title first and the noun second.
    const char* format =
        bios && cls == kPlayStation ? "%s needs a %s to launch. You must legally own the dumps."
        : bios && cls == kGameBoyAdvance
            ? "%s needs a Game Boy Advance BIOS dump and a playable %s before you can launch. Pick both below (you "
              "must legally own these dumps)."
        : cls == kSuperNintendo ? "%s needs a playable Super Nintendo %s before you can launch. Pick your file below "
                                  "(you must legally own this dump)."
        : bios ? "%s needs a BIOS image and a playable %s before you can launch. Pick both below (you must legally "
                 "own these dumps)."
               : "%s needs a playable %s before you can launch. Pick your file below (you must legally own this "
                 "dump).";
    wrapped(theme.text_dim, Format(T(format), game_title(m), noun(m)).c_str());
  }
  gap(10.0f);

  if (bios) draw_bios_row(m, theme, cls);
  // Steps count on from the BIOS row: with one, the media is step 2 and the preparation step 3;
  // without one, they are 1 and 2.
  if (launcher_model_disc_count(m) < 2)
    draw_game_file_row(m, theme, cls, bios ? 2 : 1);
  else
    draw_disc_set_rows(m, theme, bios ? 2 : 1);
  // Once a job runs, the rest of the page is left out; the caller closes this popup and shows the
  // progress modal in the same frame.
  if (!confirm_only && preparation && draw_preparation_row(m, theme, cls, bios ? 3 : 2)) return true;

  if (m->setup_info_text[0]) {
    gap(8.0f);
    wrapped(theme.ok, m->setup_info_text);
  }
  if (m->setup_error_text[0]) {
    gap(6.0f);
    wrapped(theme.warn, m->setup_error_text);
  }
  gap(14.0f);
  if (m->toolchain_needed) {
    if (ImGui::Button(T("Back"), ImVec2(100.0f, 34.0f))) {
      // Clearing this brings the toolchain page back on the next frame. The skipped flag is
      // cleared with it so that an update can be offered again, and the two texts because both
      // pages draw the same buffers and would show each other's messages.
      m->toolchain_step_done = 0;
      m->setup_step = 0;
      m->toolchain_update_skipped = 0;
      m->setup_info_text[0] = '\0';
      m->setup_error_text[0] = '\0';
    }
    ImGui::SameLine();
  }
  bool started = false;
  // The rebuild button is drawn here only when the preparation row is absent, because the row is
  // hidden in the confirm form or there is no preparation callback. Otherwise the row above is the
  // place to start it, and the branches below apply.
  if (rebuild && (confirm_only || !preparation)) {
    const bool prepare = launcher_model_bios_prepare_available(m);
    // Null means the rebuild may start; any other value is the reason, shown as the tooltip of the
    // disabled button.
    const char* blocker = launcher_model_setup_bios_regen_blocker(m);
    ImGui::BeginDisabled(blocker != nullptr);
    if (ImGui::Button(prepare ? launcher_model_bios_prepare_button(m) : T("Generate & rebuild"),
                      ImVec2(220.0f, 34.0f))) {
      launcher_model_setup_start_bios_regen(m);
      started = m->setup_job_running != 0;
    }
    ImGui::EndDisabled();
    if (blocker && hovered_disabled()) tooltip(T(blocker));
    ImGui::SameLine();
    if (ImGui::Button(T("Use OpenBIOS"), ImVec2(130.0f, 34.0f))) launcher_model_request_bios_path(m, "");
    if (ImGui::IsItemHovered()) tooltip(T("Play now with the bundled OpenBIOS (no rebuild)."));
  } else if (m->setup_auto_finish) {
    // With automatic finishing there is no button: the wizard ends in the first frame in which the
    // model accepts the setup. A pending kClosePlayOther request holds this back.
    if (launcher_model_can_finish_setup(m) && m->close_request != kClosePlayOther) {
      finish(m);
      return false;
    }
  } else {
    char label[64];
    if (confirm_only)
      snprintf(label, sizeof label, T(bios ? "Confirm BIOS and %s" : "Confirm %s"), noun(m));
    else
      snprintf(label, sizeof label, "%s", T("Continue to launcher"));
    // Read once before the button, so the disabled state and the tooltip describe the same moment
    // even when the press finishes the setup.
    const bool can = launcher_model_can_finish_setup(m);
    ImGui::BeginDisabled(!can);
    if (ImGui::Button(label, ImVec2(220.0f, 34.0f))) finish(m);
    ImGui::EndDisabled();
    // Declared at this level because `why` may point into it until the tooltip is drawn.
    char buffer[96];
    const char* why = can ? nullptr : finish_tooltip(m, buffer, sizeof buffer);
    if (why && hovered_disabled()) tooltip(why);
  }
  ImGui::SameLine();
  if (ImGui::Button(T("Quit"), ImVec2(100.0f, 34.0f))) m->close_request = kCloseQuit;
  return started;
}

//-----------------------------------------------------------------------------
// [SECTION] Progress modal
//-----------------------------------------------------------------------------

// The status in exactly two lines: cut with "…" when longer (never inside a
// UTF-8 sequence).
void two_line_status(const char* status, const LauncherColor& color, float width) {
  const float line = ImGui::GetFontSize();
  // The extra pixel absorbs rounding in the measured height. At font size 16 the limit is 33: two
  // lines measure 32 and pass, three measure 48 and are cut.
  const float limit = 2.0f * line + 1.0f;
  std::string shown = status;
  if (ImGui::CalcTextSize(status, nullptr, false, width).y > limit) {
    size_t lo = 0, hi = strlen(status);
    // Binary search over byte lengths: `lo` is 0 or a length that was measured and fits, and
    // lengths above `hi` have been ruled out.
    while (lo < hi) {  // the longest prefix that fits with "…"
      // Rounds up so that the range shrinks when hi is lo + 1: with 4 and 5, mid is 5, while
      // rounding down would give 4 again and again. The step back that follows moves mid to the
      // start of a character.
      size_t mid = (lo + hi + 1) / 2;
      while (mid > 0 && (static_cast<unsigned char>(status[mid]) & 0xC0) == 0x80) --mid;
      // Stepping back over a multi-byte character can land on `lo` itself. Without this exit, a
      // fitting candidate would set lo to its old value and the loop would not end.
      if (mid <= lo) {
        hi = lo;
        break;
      }
      const std::string candidate = std::string(status, mid) + "\xE2\x80\xA6";
      if (ImGui::CalcTextSize(candidate.c_str(), nullptr, false, width).y <= limit)
        lo = mid;
      else
        hi = mid - 1;
    }
    while (lo > 0 && (static_cast<unsigned char>(status[lo]) & 0xC0) == 0x80) --lo;
    shown = std::string(status, lo) + "\xE2\x80\xA6";
  }
  const float top = ImGui::GetCursorPosY();
  wrapped(color, shown.c_str(), width);
  // The cursor has also moved past the spacing after the text, which is not part of its height.
  const float used = ImGui::GetCursorPosY() - top - ImGui::GetStyle().ItemSpacing.y;
  // A short status is filled up, so that the bar below moves little when the text changes between
  // one line and two: at font size 16 a single line uses 16 and gets 16 more.
  if (used < 2.0f * line) ImGui::Dummy(ImVec2(0.0f, 2.0f * line - used));
}

}  // namespace

// Looks for the words anywhere in the name and ignores case, so "Sony PlayStation" and "psx" both
// give kPlayStation. "Game Boy" alone matches nothing and gives kOtherPlatform, as do null and an
// empty name.
int setup_platform_class(const char* name) {
  auto has = [name](const char* word) {
    const size_t n = strlen(word);
    for (const char* p = name; *p; ++p)
      if (strncasecmp(p, word, n) == 0) return true;
    return false;
  };
  // Must come before the first call of `has`, which reads through `name` unchecked.
  if (!name || !name[0]) return kOtherPlatform;
  if (has("PLAYSTATION") || has("PSX") || has("PS1")) return kPlayStation;
  if (has("GAME BOY ADVANCE") || has("GBA")) return kGameBoyAdvance;
  if (has("SUPER NINTENDO") || has("SNES")) return kSuperNintendo;
  return kOtherPlatform;
}

void draw_setup_progress_modal(LauncherModel* m, const LauncherTheme& theme) {
  const char* title = "Setup progress";
  // Opens once for each job; while the popup is up, the request is not repeated.
  if (m->setup_job_running && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(480.0f, 0.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_AlwaysAutoResize;
  // False means that no popup was begun, so EndPopup must not be called on this path.
  if (!ImGui::BeginPopupModal(title, nullptr, flags)) return;
  // A popup can only close itself from inside, so the function has to be called once more after
  // the job ends. The branch for a closed wizard in draw_setup_wizard_modal makes that call.
  if (!m->setup_job_running) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  const float width = ImGui::GetContentRegionAvail().x;
  const char* heading = m->job_title[0]                        ? m->job_title
                        : m->prepare_label && m->prepare_label[0] ? m->prepare_label
                                                                  : T("Setup");
  text(theme.accent, heading);
  wrapped(theme.text_dim, Format(T("Please wait \xE2\x80\x94 %s is working. Do not close this window."), game_title(m)).c_str(),
          width);
  gap(14.0f);
  const char* status = m->setup_info_text[0] ? m->setup_info_text : T("Working\xE2\x80\xA6");
  // The colour depends on the wording, with case respected: "WARNING" must open the status, while
  // the other two phrases may stand anywhere in it.
  const bool warning = strncmp(status, "WARNING", 7) == 0 || strstr(status, "Do not close") || strstr(status, "DO NOT");
  two_line_status(status, warning ? theme.warn : theme.accent, width);
  gap(8.0f);
  // A negative fraction means that the progress is unknown, and the busy phase is shown instead:
  // -1 with a phase of 0.4 draws the bar at 0.4.
  const float fraction = m->job_fraction >= 0.0f ? m->job_fraction : m->job_busy_phase;
  // The empty overlay suppresses the percentage ImGui would otherwise print, and the negative
  // width stretches the bar to the right edge.
  ImGui::ProgressBar(fraction, ImVec2(-FLT_MIN, 14.0f), "");
  if (m->setup_error_text[0]) {
    gap(8.0f);
    wrapped(theme.warn, m->setup_error_text, width);
  }
  ImGui::EndPopup();
}

void draw_setup_wizard_modal(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !m->setup_wizard_offered) return;
  const char* title = "First-run setup";
  // A running job keeps the function going even with the wizard closed, so that its progress stays
  // visible.
  if (!m->setup_wizard_open && !m->setup_job_running) {
    // Closed by the model: a popup still up from the last frame goes now.
    if (ImGui::IsPopupOpen("Setup progress")) draw_setup_progress_modal(m, theme);
    if (ImGui::IsPopupOpen(title) && ImGui::BeginPopupModal(title)) {
      ImGui::CloseCurrentPopup();
      ImGui::EndPopup();
    }
    return;
  }
  // Comes before the running flag is read, so that a job whose end is noticed here gives way to
  // the page in this same frame.
  launcher_model_poll_prepare_disc(m);
  if (m->setup_job_running) {
    draw_setup_progress_modal(m, theme);
    return;
  }
  if (m->setup_wizard_open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
  // True for pickers that belong inside the wizard. Their list then replaces the page in this
  // popup, which is also made wider for it, 720 instead of 640.
  const bool browser = g_picker.open && g_picker.embedded;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(browser ? 720.0f : 640.0f, 0.0f));
  // The height follows the content up to 92 percent of the work area, about 993 on a height of
  // 1080; beyond that the popup scrolls.
  ImGui::SetNextWindowSizeConstraints(ImVec2(520.0f, 0.0f), ImVec2(FLT_MAX, 0.92f * vp->WorkSize.y));
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) return;
  // Must precede the page calls, since wrapped() and the verdict block use this width.
  g_wrap = ImGui::GetContentRegionAvail().x;
  bool started = false;
  if (browser)
    draw_builtin_rom_picker_contents(m, theme, false);
  else if (m->toolchain_needed && !m->toolchain_step_done)
    started = draw_toolchain_page(m, theme);
  else
    started = draw_media_page(m, theme);
  // The model may have closed the wizard while the page was drawn, and a started job hands over to
  // the progress modal. Both need the close before EndPopup.
  if (!m->setup_wizard_open || started) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  // Called after EndPopup because ImGui derives a popup's ID from the current window: opened
  // inside the wizard it would be a different, nested popup from the one drawn on the following
  // frames. Calling it now also avoids a frame with neither popup.
  if (started) draw_setup_progress_modal(m, theme);
}
