// The "Installed packages" page of the mods view: the package list with its
// search and install button, and the selected package's detail pane with
// version rollback and removal. In package mode (a provider without the five
// feature operations) packages are also switched and configured here.
#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/text/launcher_i18n.h"
#include "launcher/gui/item_log.h"
#include "launcher/pages/mod_options.h"
#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/panels/pick.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

namespace {

// The record is zeroed before the index is checked, so the caller has readable, empty fields on
// failure too. A negative index is not passed on to the provider.
bool get_package(const RecompLauncherCModProvider* p, int index, RecompLauncherCModPackage* out) {
  std::memset(out, 0, sizeof *out);
  return index >= 0 && p->package_get(p->user, index, out);
}

// The text must not point into m->mod_status itself, because snprintf does not allow source and
// target to overlap. Leaves mod_status_success unchanged, so the text normally shows as a failure.
void set_status(LauncherModel* m, const char* text) {
  std::snprintf(m->mod_status, sizeof m->mod_status, "%s", text);
}

// Draws the rows and repairs the selection in one pass over the provider's packages. In package
// mode the row also tells whether the package is enabled; with features that state belongs to the
// features, so it is left out.
void draw_package_list(LauncherModel* m, const RecompLauncherCModProvider* p, const LauncherTheme& theme,
                       bool features) {
  const int count = p->package_count(p->user);
  if (count < 1) {
    mod_colored(theme.text_dim, T("No matching packages."));
    return;
  }
  int first_listed = -1;
  bool selection_listed = false;
  int shown = 0;
  for (int i = 0; i < count; ++i) {
    RecompLauncherCModPackage pkg;
    // get_package has to come first, since the second test reads the id it filled in.
    if (!get_package(p, i, &pkg) || !launcher_mod_package_listed(p, pkg.id)) continue;
    if (first_listed < 0) first_listed = i;
    // Checked before the search filter, so a package the search hides still counts as a usable
    // selection.
    if (i == m->mod_selected_package) selection_listed = true;
    if (!mod_text_matches(m->mod_search, pkg)) continue;
    ++shown;
    // Two rows can have the same name and version text, so the index is what gives the row its own
    // id.
    ImGui::PushID(i);
    char label[196];
    if (features)
      std::snprintf(label, sizeof label, "%s\n%s", pkg.name, pkg.version);
    else
      std::snprintf(label, sizeof label, "%s\n%s  %s", pkg.name, pkg.version,
                    T(pkg.enabled ? "[enabled]" : "[disabled]"));
    if (ImGui::Selectable(label, i == m->mod_selected_package, 0, ImVec2(0.0f, 52.0f))) m->mod_selected_package = i;
    if (pkg.needs_attention) {
      // The row says why: its first finding.
      mod_colored(theme.warn, pkg.status);
      // As large as the status line, so a finding can be as long as a status text.
      char why[sizeof m->mod_status];
      // A negative result is taken to mean that there is no finding to show; the package's status
      // above then stands alone.
      if (launcher_mod_first_finding(p, pkg.id, 0, why, sizeof why) >= 0) {
        ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(theme.warn));
        ImGui::TextWrapped("%s", why);
        ImGui::PopStyleColor();
      }
    }
    ImGui::PopID();
  }
  if (shown == 0) mod_colored(theme.text_dim, T("No matching packages."));
  // The selection follows the listed packages, not the search: a package
  // the search hides stays in the detail pane.
  if (first_listed >= 0 && !selection_listed) m->mod_selected_package = first_listed;
}

// Offers the installed versions of a package. With a single version there is nothing to choose and
// the combo is left out.
void draw_version_combo(LauncherModel* m, const RecompLauncherCModProvider* p, const RecompLauncherCModPackage& pkg) {
  if (!p->version_count || !p->version_get || !p->select) return;
  const int versions = p->version_count(p->user, pkg.id);
  if (versions <= 1) return;
  ImGui::SameLine();
  ImGui::SetNextItemWidth(170.0f);
  const ImGuiID combo = ImGui::GetID("##mod_version");
  const bool open = ImGui::BeginCombo("##mod_version", pkg.version);
  launcher_item_log_label(combo, "##mod_version");
  if (open) {
    for (int i = 0; i < versions; ++i) {
      RecompLauncherCModVersion v;
      std::memset(&v, 0, sizeof v);
      if (!p->version_get(p->user, pkg.id, i, &v)) continue;
      ImGui::PushID(i);
      // The choice goes straight to the provider while pkg stays this frame's copy, so the rest of
      // the pane still shows the old version until the next frame reads the package again.
      if (ImGui::Selectable(v.version, v.selected != 0)) {
        if (!p->select(p->user, pkg.id, v.version)) launcher_mod_report_failure(m);
      }
      if (v.selected) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", T("Select an installed version (rollback)"));
}

// The features of this version of the package that are on (the runtime
// keeps a package whose features are on).
std::vector<RecompLauncherCModFeature> features_on(const RecompLauncherCModProvider* p,
                                                   const RecompLauncherCModPackage& pkg) {
  // Stays empty when the provider has no feature calls, and a removal then goes ahead without
  // switching anything off.
  std::vector<RecompLauncherCModFeature> on;
  if (!p->feature_count || !p->feature_get) return on;
  for (int i = 0, n = p->feature_count(p->user); i < n; ++i) {
    RecompLauncherCModFeature f;
    std::memset(&f, 0, sizeof f);
    if (!p->feature_get(p->user, i, &f) || !f.enabled) continue;
    // Puts a zero in the last byte of both fields, so the comparisons below end inside them even
    // if the provider filled them completely.
    f.package_id[sizeof f.package_id - 1] = f.package_version[sizeof f.package_version - 1] = '\0';
    // The version must match as well as the id, so features that belong to another version of the
    // same package are not switched off.
    if (std::strcmp(f.package_id, pkg.id) == 0 && std::strcmp(f.package_version, pkg.version) == 0) on.push_back(f);
  }
  return on;
}

// Removal after the question; features still on are switched off first and
// switched back on when the removal fails.
void remove_package(LauncherModel* m, const RecompLauncherCModProvider* p, const RecompLauncherCModPackage& pkg) {
  // Holds pointers into on, which is const and therefore does not move its elements while they are
  // in use.
  std::vector<const RecompLauncherCModFeature*> off;
  const std::vector<RecompLauncherCModFeature> on = features_on(p, pkg);
  // Without a remove call the loop ends before its first switch, so no feature is turned off for a
  // removal that cannot happen.
  bool ok = p->remove != nullptr;
  for (const RecompLauncherCModFeature& f : on) {
    if (!ok) break;
    ok = p->feature_enable && p->feature_enable(p->user, f.package_id, f.id, 0);
    if (ok) off.push_back(&f);
  }
  if (ok && p->remove(p->user, pkg.id, pkg.version)) {
    // Moves to the entry before the removed one, so 3 becomes 2 and 0 stays 0. draw_package_list
    // corrects the index if that entry is not listed.
    if (m->mod_selected_package > 0) m->mod_selected_package--;
    return;
  }
  // The reason is copied into the status line before the features are switched back on, since
  // those calls could replace the provider's error text.
  launcher_mod_report_failure(m);
  // Runs in reverse order. feature_enable needs no null test here, because off has entries only if
  // that call has already worked.
  for (auto it = off.rbegin(); it != off.rend(); ++it) p->feature_enable(p->user, (*it)->package_id, (*it)->id, 1);
}

// The button opens a modal question, and nothing is removed until that is confirmed. OpenPopup and
// BeginPopupModal have to use the same title at the same id level, which is why the title is a
// fixed string and not a translated one.
void draw_remove(LauncherModel* m, const RecompLauncherCModProvider* p, const RecompLauncherCModPackage& pkg) {
  if (!pkg.removable) return;
  ImGui::SameLine();
  if (ImGui::Button(T("Remove"))) ImGui::OpenPopup("Remove mod package?");
  if (!ImGui::BeginPopupModal("Remove mod package?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextWrapped(T("Remove %s %s from this installation?"), pkg.name, pkg.version);
  // Worked out again in each frame while the question is open, so the names shown match the
  // features that are on at that moment.
  const std::vector<RecompLauncherCModFeature> on = features_on(p, pkg);
  if (!on.empty()) {
    std::string names;
    // Puts a comma before each name but the first, as in "Fog, HUD", and falls back to the id for
    // a feature without a name.
    for (const RecompLauncherCModFeature& f : on) names += (names.empty() ? "" : ", ") + std::string(f.name[0] ? f.name : f.id);
    char text[512];
    std::snprintf(text, sizeof text, T("Its features that are on (%s) are switched off first."), names.c_str());
    ImGui::TextWrapped("%s", text);
    launcher_item_log_text(text);
  }
  if (ImGui::Button(T("Cancel"), ImVec2(110.0f, 0.0f))) ImGui::CloseCurrentPopup();
  ImGui::SameLine();
  if (ImGui::Button(T("Remove"), ImVec2(110.0f, 0.0f))) {
    // pkg is the copy held by draw_package_detail, so the name and version stay readable for the
    // rest of the frame after the package is gone.
    remove_package(m, p, pkg);
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// Package mode's counterpart to the option list in draw_detail. The search narrows the options
// here too, so a query that finds the package but none of its options leaves this part empty.
void draw_package_options(LauncherModel* m, const RecompLauncherCModProvider* p, const RecompLauncherCModPackage& pkg,
                          const LauncherTheme& theme) {
  if (!p->option_get) return;
  std::string heading;
  for (int i = 0; i < pkg.option_count; ++i) {
    RecompLauncherCModOption o;
    std::memset(&o, 0, sizeof o);
    if (!p->option_get(p->user, pkg.id, i, &o)) continue;
    if (m->mod_search[0]) {
      // The package as the search sees it, with the option's label for its
      // name and the option's description and group for its description.
      const std::string haystack = std::string(o.label) + " " + pkg.id + " " + pkg.author + " " + o.description +
                                   " " + o.group;
      if (!mod_query_in(m->mod_search, haystack)) continue;
    }
    // Comes after the search filter, so a group whose options are all filtered out gets no
    // heading.
    if (heading != o.group) {
      heading = o.group;
      ImGui::Spacing();
      mod_colored(theme.accent, o.group[0] ? o.group : T("General"));
      ImGui::Separator();
    }
    ImGui::PushID(o.id);
    char value[128];
    // The editor changes this copy; the option itself keeps the stored value to compare and fall
    // back on.
    std::snprintf(value, sizeof value, "%s", o.value);
    const bool changed = draw_mod_option_editor(o, value, [&](int index, RecompLauncherCModChoice* out) {
      return p->choice_get ? p->choice_get(p->user, pkg.id, o.id, index, out) : 0;
    });
    if (changed && (!p->set_option || !p->set_option(p->user, pkg.id, o.id, value))) launcher_mod_report_failure(m);
    ImGui::PopID();
  }
}

// Draws the selected package from a fresh copy. The list is drawn before this and may have
// corrected the selection, so the message below is mainly for the case that no package is listed.
void draw_package_detail(LauncherModel* m, const RecompLauncherCModProvider* p, const LauncherTheme& theme,
                         bool features) {
  RecompLauncherCModPackage pkg;
  if (!get_package(p, m->mod_selected_package, &pkg) || !launcher_mod_package_listed(p, pkg.id)) {
    mod_colored(theme.text_dim, T("Install or select a package to configure it."));
    return;
  }
  mod_colored(theme.accent_alt, pkg.name);
  ImGui::SameLine();
  mod_colored(theme.text_dim, pkg.version);
  if (pkg.author[0]) draw_linkified_mod_author(pkg.author, pkg.author_links, pkg.author_link_count, theme);
  if (pkg.description[0]) ImGui::TextWrapped("%s", pkg.description);
  if (pkg.source_url[0]) {
    mod_colored(theme.text_dim, T("Source: "));
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::TextLinkOpenURL(pkg.source_label[0] ? pkg.source_label : T("Project page"), pkg.source_url);
  }
  if (pkg.license[0]) {
    char line[96];
    std::snprintf(line, sizeof line, "%s%s", T("License: "), pkg.license);
    mod_colored(theme.text_dim, line);
  }
  ImGui::Spacing();
  if (!features) {
    // A refused switch is not undone here: the next frame sets the box from the provider's state
    // again.
    bool on = pkg.enabled != 0;
    if (ImGui::Checkbox(T("Enabled"), &on)) {
      if (!p->enable || !p->enable(p->user, pkg.id, on ? 1 : 0)) launcher_mod_report_failure(m);
    }
  }
  draw_version_combo(m, p, pkg);
  draw_remove(m, p, pkg);
  ImGui::Separator();
  if (!features) draw_package_options(m, p, pkg, theme);
}

}  // namespace

// Works byte by byte. The cast to unsigned char is required, as tolower has no defined result for
// negative values, which bytes above 127 become where char is signed.
std::string mod_lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The query is looked up as one piece, not split into words: "cam fov" finds text with exactly
// that sequence. An empty or null query matches everything.
bool mod_query_in(const char* query, const std::string& haystack) {
  if (!query || !query[0]) return true;
  return mod_lowered(haystack).find(mod_lowered(query)) != std::string::npos;
}

// The text is not treated as a format, so a percent sign in a package's own text appears as
// written. It is drawn as a single item, which lets callers ask IsItemHovered about it right
// afterwards.
void mod_colored(const LauncherColor& c, const char* s) {
  ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(c));
  ImGui::TextUnformatted(s);
  ImGui::PopStyleColor();
}

// Decides between the two modes. All five calls are needed; a provider that lacks one is run in
// package mode, and draw_mod_features draws nothing for it.
bool mod_provider_has_features(const RecompLauncherCModProvider* p) {
  return p && p->feature_count && p->feature_get && p->feature_option_get && p->feature_enable &&
         p->feature_set_option;
}

bool mod_text_matches(const char* query, const RecompLauncherCModPackage& package) {
  return mod_query_in(query, std::string(package.name) + " " + package.id + " " + package.author + " " +
                             package.description);
}

// Splits the author line at the link texts; the pieces joined together give the line again. For
// "red, blue" with a link for "blue" the result is "red, " without a URL and then "blue" with one.
// A link text that occurs twice is linked both times. With no usable links the whole line is one
// plain piece.
std::vector<ModAuthorPiece> mod_author_pieces(const char* author, const RecompLauncherCModAuthorLink* links,
                                              int count) {
  std::vector<ModAuthorPiece> pieces;
  if (!author || !author[0]) return pieces;
  const std::string line(author);
  size_t p = 0;
  while (count > 0 && links && p < line.size()) {
    size_t best = std::string::npos;
    int best_link = -1;
    for (int i = 0; i < count; ++i) {
      // The test for empty text is essential: an empty string is found at once and has no length,
      // so p would not move and the loop would not end.
      if (!links[i].text[0] || !links[i].url[0]) continue;
      const size_t at = line.find(links[i].text, p);
      // The earliest match wins, and at the same position the link that comes first in the array.
      // For "red fox" with links "red" and "red fox" in that order, "red" is linked and " fox"
      // stays plain.
      if (at != std::string::npos && (best == std::string::npos || at < best)) {
        best = at;
        best_link = i;
      }
    }
    if (best_link < 0) break;
    if (best > p) pieces.push_back({line.substr(p, best - p), ""});
    pieces.push_back({links[best_link].text, links[best_link].url});
    // The search goes on behind the match, so pieces cannot overlap.
    p = best + std::strlen(links[best_link].text);
  }
  if (p < line.size()) pieces.push_back({line.substr(p), ""});
  return pieces;
}

// Drawn with no spacing between the pieces, so the line reads as one text with links in it.
void draw_linkified_mod_author(const char* author, const RecompLauncherCModAuthorLink* links, int count,
                               const LauncherTheme& theme) {
  if (!author || !author[0]) return;
  mod_colored(theme.text_dim, T("by: "));
  for (const ModAuthorPiece& piece : mod_author_pieces(author, links, count)) {
    ImGui::SameLine(0.0f, 0.0f);
    if (piece.url.empty())
      mod_colored(theme.text_dim, piece.text.c_str());
    else
      ImGui::TextLinkOpenURL(piece.text.c_str(), piece.url.c_str());
  }
}

// Reads the provider without a null test, so the caller must have checked it, as both pages do. An
// extension or description that is missing or empty is replaced by the default.
void draw_mod_install_button(LauncherModel* m) {
  const RecompLauncherCModProvider* p = m->mod_provider;
  const char* ext = p->archive_extension && p->archive_extension[0] ? p->archive_extension : ".dodizu";
  const char* description = p->archive_description && p->archive_description[0] ? p->archive_description
                                                                               : "Thessel mod package (.dodizu)";
  char install[96];
  std::snprintf(install, sizeof install, "%s %s", T("Install"), ext);
  if (ImGui::Button(install)) {
    char pattern[64];
    // The extension already contains its dot, so a star in front is enough to make the file
    // pattern.
    std::snprintf(pattern, sizeof pattern, "*%s", ext);
    // The callback holds the model pointer and asks it for the provider again, so the model must
    // still exist when it runs.
    ui_pick_file(m, T("Install Mod Package"), {pattern}, description, [m](const char* path) {
      // A null path ends the callback without touching the status line.
      if (!path) return;
      const RecompLauncherCModProvider* provider = m->mod_provider;
      if (provider && provider->install && provider->install(provider->user, path)) {
        launcher_mod_report_success(m, T("Package installed. Changes apply when you press PLAY."));
      } else {
        // The file and the words "install failed" before the reason.
        launcher_mod_report_failure(m);
        const char* slash = std::strrchr(path, '/');
        // launcher_mod_report_failure has just put the reason into the status line, so it is taken
        // from there and set behind the file's name, as in "pack: install failed: reason".
        const std::string why = m->mod_status;
        char text[sizeof m->mod_status];
        std::snprintf(text, sizeof text, T("%s: install failed: %s"), slash ? slash + 1 : path, why.c_str());
        set_status(m, text);
      }
    });
  }
}

// Draws the toolbar, then the list, then the detail pane. The list goes first because it can move
// the selection to a listed package, which the pane then shows in the same frame.
void draw_mod_packages(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !m->mod_provider) return;
  const RecompLauncherCModProvider* p = m->mod_provider;
  if (!p->package_count || !p->package_get) return;
  // Worked out once and passed to both panes, so they cannot disagree about the mode within a
  // frame.
  const bool features = mod_provider_has_features(p);
  draw_mod_install_button(m);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(300.0f);
  // The query and the status line live in the model and are the same ones the Features page uses,
  // so both carry over when the player changes pages.
  ImGui::InputTextWithHint("##mod_search", T("Search mods and options..."), m->mod_search, sizeof m->mod_search);
  if (m->mod_status[0]) {
    // On a line of its own: a refusal names a package and why.
    ImGui::PushStyleColor(ImGuiCol_Text,
                          color_vec4(launcher_mod_status_is_success(m) ? theme.accent_alt : theme.warn));
    ImGui::TextWrapped("%s", m->mod_status);
    ImGui::PopStyleColor();
    launcher_item_log_text(m->mod_status);
  }
  ImGui::Spacing();
  if (ImGui::BeginChild("##mod_list", ImVec2(300.0f, 0.0f), ImGuiChildFlags_Borders))
    draw_package_list(m, p, theme, features);
  ImGui::EndChild();
  ImGui::SameLine();
  if (ImGui::BeginChild("##mod_detail", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders))
    draw_package_detail(m, p, theme, features);
  ImGui::EndChild();
}
