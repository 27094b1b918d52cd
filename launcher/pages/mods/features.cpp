// The "Features" page of the mods view: every listed feature of every
// installed package, grouped and sorted, switched one by one, with "Disable
// all", the search, and the selected feature's detail pane (notices, files,
// status, validation findings and options).
#include <SDL3/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/gui/fonts.h"
#include "launcher/gui/item_log.h"
#include "launcher/pages/mod_options.h"
#include "launcher/pages/mod_pages.h"
#include "launcher/model/launcher_mod_visibility.h"
#include "launcher/model/launcher_model.h"
#include "launcher/pages/pages.h"
#include "launcher/gui/theme.h"
#include "launcher/gui/widgets.h"

namespace {

// The strings are translation keys: heading and notice go through T() where they are drawn, while
// the badge is drawn as it stands.
struct Maturity {
  const char* badge;
  const char* heading;
  const char* notice;
};

// Maps the maturity number to its texts. The records are function statics, so the pointer stays
// valid between frames. A value other than 1 or 2 gives null, which means no mark; draw_detail and
// draw_entry test for that before they draw the badge, the heading or the notice.
const Maturity* maturity_of(const RecompLauncherCModFeature& f) {
  static const Maturity experimental{"EXP", "EXPERIMENTAL",
                                     "Works, but has not been validated on this game. Expect rough edges, and turn it "
                                     "off if something looks wrong."};
  static const Maturity developer{"DEV", "DEVELOPER",
                                  "A work-in-progress instrument rather than a player feature. Released builds do not "
                                  "include it -- you are seeing it because this is a local build."};
  if (f.maturity == 1) return &experimental;
  if (f.maturity == 2) return &developer;
  return nullptr;
}

// Assumes that maturity_of returned a record for this feature: a maturity other than 1 gets the
// developer colour, including 0.
const LauncherColor& maturity_color(const RecompLauncherCModFeature& f, const LauncherTheme& theme) {
  return f.maturity == 1 ? theme.warn : theme.accent_alt;
}

// Leaves mod_status_success alone. That makes launcher_mod_status_is_success false, and so puts
// the text in the warning colour, unless it happens to equal the last success text.
void set_status(LauncherModel* m, const std::string& text) {
  std::snprintf(m->mod_status, sizeof m->mod_status, "%s", text.c_str());
}

// The format is translated first and filled in afterwards, so a translation has to keep the single
// %s. The result is cut at 511 bytes.
std::string formatted(const char* format, const char* arg) {
  char out[512];
  std::snprintf(out, sizeof out, T(format), arg);
  return out;
}

// Works in two passes. The first reads the whole feature list, so a failed read ends the operation
// before anything is switched. The second switches features off and undoes its own work when the
// provider refuses one, which leaves the earlier state instead of a half-disabled set.
void disable_all(LauncherModel* m, const RecompLauncherCModProvider* p) {
  if (!p->feature_count || !p->feature_get || !p->feature_enable) return;
  const int n = p->feature_count(p->user);
  // A negative count becomes an empty vector, and the loop below then does not run. The vector
  // keeps its size from here on, because switched_off holds pointers into it.
  std::vector<RecompLauncherCModFeature> features(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    std::memset(&features[static_cast<size_t>(i)], 0, sizeof features[0]);
    if (!p->feature_get(p->user, i, &features[static_cast<size_t>(i)])) {
      launcher_mod_report_failure(m);
      return;
    }
  }
  std::vector<const RecompLauncherCModFeature*> switched_off;
  for (const RecompLauncherCModFeature& f : features) {
    // Concealed features are left as they are. Features that are already off are skipped too,
    // which keeps them out of switched_off, so the rollback cannot turn on something the player
    // had off.
    if (launcher_mod_feature_concealed(p, &f) || !f.enabled) continue;
    if (p->feature_enable(p->user, f.package_id, f.id, 0)) {
      switched_off.push_back(&f);
      continue;
    }
    // The reason is copied before the rollback, since the feature_enable calls below go to the
    // same provider and could replace its error text.
    const char* error = p->error ? p->error(p->user) : nullptr;
    const std::string kept = error ? error : "";
    // Switches back in reverse order: if A and B went off and C is refused, B comes back on first
    // and then A, so a feature returns after those that were switched off later.
    for (auto it = switched_off.rbegin(); it != switched_off.rend(); ++it)
      p->feature_enable(p->user, (*it)->package_id, (*it)->id, 1);
    if (!kept.empty())
      set_status(m, kept);
    else
      launcher_mod_report_failure(m);
    return;
  }
  // Also reached when no feature was on, so the button still gives an answer.
  launcher_mod_report_success(m, T("All mod features disabled. Changes apply on PLAY."));
}

// Turns the resource's path into a URL and hands it to the system. Either step can fail, and both
// leave their reason in error for the single report at the end; if the conversion fails without a
// reason, the status line stays as it was.
void open_folder(LauncherModel* m, const RecompLauncherCModResource& r) {
  std::string url, error;
  if (launcher_directory_url(r.path, url, error)) {
    if (SDL_OpenURL(url.c_str())) {
      launcher_mod_report_success(m, formatted("%s opened.", r.label).c_str());
      return;
    }
    // SDL's message is read right after the failed call, before another SDL call can change it. An
    // empty message gets a general text, so this failure is shown in any case.
    error = SDL_GetError();
    if (error.empty()) error = T("The system folder opener failed.");
  }
  if (!error.empty()) set_status(m, formatted("Could not open folder: %s", error.c_str()));
}

// Draws the "Files" section: one block per resource with its label, state, chosen path and
// buttons. The three resource calls are needed together; a provider that lacks one of them gets no
// section, and neither does a feature without resources.
void draw_resources(LauncherModel* m, const RecompLauncherCModProvider* p, const RecompLauncherCModFeature& f,
                    const LauncherTheme& theme) {
  if (!p->feature_resource_count || !p->feature_resource_get || !p->feature_resource_set_path) return;
  const int n = p->feature_resource_count(p->user, f.package_id, f.id);
  if (n <= 0) return;
  ImGui::Spacing();
  ImGui::Separator();
  ImGui::Spacing();
  mod_colored(theme.accent, T("Files"));
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModResource r;
    // Zeroed first, so a text field the provider leaves unset reads as an empty string in the
    // tests below.
    std::memset(&r, 0, sizeof r);
    if (!p->feature_resource_get(p->user, f.package_id, f.id, i, &r)) continue;
    // The buttons have the same labels in each block, so the resource id is what tells them apart
    // for ImGui.
    ImGui::PushID(r.id);
    const bool folder = std::strcmp(r.format, "directory") == 0 || std::strcmp(r.format, "folder") == 0;
    if (r.required)
      ImGui::TextUnformatted(r.label);
    else
      ImGui::Text("%s %s", r.label, T("(optional)"));
    if (r.description[0]) ImGui::TextWrapped("%s", r.description);
    // A valid file gets the accent colour, an optional one with no path is dimmed, and the rest
    // warn. An optional resource whose path is set but not valid therefore warns, just like a
    // required one that is missing.
    const LauncherColor& tone = r.valid ? theme.accent_alt : (!r.required && !r.path[0]) ? theme.text_dim : theme.warn;
    mod_colored(tone, r.message[0] ? r.message : T("Not selected"));
    bool pick = false;
    if (!r.path[0]) {
      pick = ImGui::Button(T(folder ? "Select folder" : "Select file"));
    } else {
      const char* slash = std::strrchr(r.path, '/');
      const char* back = std::strrchr(r.path, '\\');
      // Paths may use either separator, so the later of the two marks the start of the file name:
      // "mods/pack\data.bin" shows as "data.bin", and the tooltip holds the full path.
      const char* name = std::max(slash, back);
      mod_colored(theme.text_dim, name ? name + 1 : r.path);
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", r.path);
      pick = ImGui::Button(T(folder ? "Change folder" : "Change file"));
    }
    if (pick) pick_mod_feature_resource(m, f.package_id, f.id, r, nullptr);
    // Clearing is offered for optional resources with a path; a required one can be changed but
    // not emptied here. An empty path passed to the provider is what clears the selection.
    if (!r.required && r.path[0]) {
      ImGui::SameLine();
      if (ImGui::Button(T("Clear selection"))) {
        if (p->feature_resource_set_path(p->user, f.package_id, f.id, r.id, ""))
          launcher_mod_report_success(m, formatted("%s selection cleared. Changes apply on PLAY.", r.label).c_str());
        else
          launcher_mod_report_failure(m);
      }
    }
    if (folder && r.path[0]) {
      ImGui::SameLine();
      if (ImGui::Button(T("Open folder"))) open_folder(m, r);
    }
    ImGui::Spacing();
    ImGui::PopID();
  }
}

// Lists the provider's findings for this feature. Severity 2 is drawn as a warning and other
// severities are dimmed. A finding that cannot be read is skipped without ending the list.
void draw_diagnostics(const RecompLauncherCModProvider* p, const RecompLauncherCModFeature& f,
                      const LauncherTheme& theme) {
  if (!p->diagnostic_count || !p->diagnostic_get) return;
  const int n = p->diagnostic_count(p->user, f.package_id, f.id);
  if (n <= 0) return;
  ImGui::Spacing();
  mod_colored(theme.accent, T("Validation"));
  ImGui::Separator();
  for (int i = 0; i < n; ++i) {
    RecompLauncherCModDiagnostic d;
    std::memset(&d, 0, sizeof d);
    if (!p->diagnostic_get(p->user, f.package_id, f.id, i, &d)) continue;
    ImGui::PushID(i);
    mod_colored(d.severity == 2 ? theme.warn : theme.text_dim, d.message);
    launcher_item_log_text(d.message);
    // A target finding names the game id, which is no resource of the package.
    if (d.subject[0] && std::strncmp(d.subject, "target:", 7) != 0) {
      const std::string subject = formatted("Resource: %s", d.subject);
      mod_colored(theme.text_dim, subject.c_str());
      launcher_item_log_text(subject.c_str());
    }
    if (d.related_feature[0]) {
      char line[512];
      // The separator is an argument of its own, so it disappears with the package name: package
      // "a" and feature "b" give "a / b", and an empty package gives just "b".
      std::snprintf(line, sizeof line, T("Also involved: %s%s%s"), d.related_package,
                    d.related_package[0] ? " / " : "", d.related_feature);
      mod_colored(theme.text_dim, line);
    }
    ImGui::PopID();
  }
}

// Reads the selected feature from the provider again instead of taking it from the list, so a
// selection the list has just changed is followed in the same frame. listed is the number of
// listed features before the search is applied.
void draw_detail(LauncherModel* m, const RecompLauncherCModProvider* p, const LauncherTheme& theme, int listed) {
  RecompLauncherCModFeature f;
  std::memset(&f, 0, sizeof f);
  // The order of the tests matters: with nothing listed the selected index is not passed to the
  // provider, and feature_get has to fill f before launcher_mod_feature_listed can judge it.
  if (listed == 0 || !p->feature_get(p->user, m->mod_selected_feature, &f) || !launcher_mod_feature_listed(p, &f)) {
    mod_colored(theme.text_dim, T("Install or select a feature to configure it."));
    return;
  }
  const Maturity* maturity = maturity_of(f);
  mod_colored(theme.accent_alt, f.name);
  if (maturity) {
    ImGui::SameLine();
    mod_colored(maturity_color(f, theme), T(maturity->heading));
  }
  if (f.group[0]) {
    ImGui::SameLine();
    mod_colored(theme.text_dim, f.group);
  }
  // The package id stands in when the package has no display name, and the version is added if
  // there is one.
  std::string from = std::string(T("From")) + " " + (f.package_name[0] ? f.package_name : f.package_id);
  if (f.package_version[0]) from += std::string(" ") + f.package_version;
  mod_colored(theme.text_dim, from.c_str());
  if (f.author[0]) draw_linkified_mod_author(f.author, f.author_links, f.author_link_count, theme);
  if (f.source_url[0]) {
    mod_colored(theme.text_dim, T("Source: "));
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::TextLinkOpenURL(f.source_label[0] ? f.source_label : T("Project page"), f.source_url);
  }
  if (maturity) {
    ImGui::PushStyleColor(ImGuiCol_Text, color_vec4(maturity_color(f, theme)));
    ImGui::TextWrapped("%s", T(maturity->notice));
    ImGui::PopStyleColor();
    ImGui::Spacing();
  }
  if (f.description[0]) ImGui::TextWrapped("%s", f.description);
  ImGui::Spacing();
  // The button to the bindings appears once the feature is on; until then the text tells the
  // player to enable it first.
  if (f.camera_controls) {
    ImGui::Separator();
    ImGui::Spacing();
    mod_colored(theme.accent, T("3D camera controls"));
    if (f.enabled) {
      ImGui::TextWrapped("%s", T("This mod adds live camera input. Review the current right-stick and keyboard "
                                 "bindings before playing."));
      if (ImGui::Button(T("Review Camera Bindings"))) launcher_model_open_config(m, 0);
    } else {
      ImGui::TextWrapped("%s", T("Enable this feature to expose its camera bindings on the Controller page."));
    }
    ImGui::Spacing();
  }
  draw_resources(m, p, f, theme);
  if (f.status[0]) {
    ImGui::Spacing();
    mod_colored(f.needs_attention ? theme.warn : theme.text_dim, f.status);
  }
  draw_diagnostics(p, f, theme);
  if (f.option_count > 0) {
    ImGui::Spacing();
    ImGui::Separator();
    // Holds the group of the option drawn before. A new heading comes when the group changes, so
    // options of one group must be neighbours to share it: groups A, A, B, A give three headings.
    // It starts empty, so leading options without a group follow the separator directly.
    std::string heading;
    for (int i = 0; i < f.option_count; ++i) {
      RecompLauncherCModOption o;
      std::memset(&o, 0, sizeof o);
      // feature_option_get is called without a null test because draw_mod_features has already
      // required it through mod_provider_has_features.
      if (!p->feature_option_get(p->user, f.package_id, f.id, i, &o)) continue;
      if (heading != o.group) {
        heading = o.group;
        ImGui::Spacing();
        mod_colored(theme.accent, o.group[0] ? o.group : T("Configuration"));
        ImGui::Separator();
      }
      draw_mod_feature_option(m, f, o);
    }
  }
}

// Draws one row of the list. The item is a copy made before drawing began, so a click here goes to
// the provider and the row shows the result when the next frame reads the list again.
void draw_entry(LauncherModel* m, const RecompLauncherCModProvider* p, const ModFeatureListItem& item,
                const LauncherTheme& theme) {
  const RecompLauncherCModFeature& f = item.feature;
  // Two id levels, package and then feature, keep rows apart when two packages use the same
  // feature id. Both must be popped at the end.
  ImGui::PushID(f.package_id);
  ImGui::PushID(f.id);
  // A local copy for the checkbox. If the provider refuses the switch, the next frame sets it from
  // the provider's state again.
  bool on = f.enabled != 0;
  if (ImGui::Checkbox("##enabled", &on)) {
    // The question about missing files comes after a successful switch to on, and not after a
    // refusal or a switch to off.
    if (!p->feature_enable(p->user, f.package_id, f.id, on ? 1 : 0))
      launcher_mod_report_failure(m);
    else if (on)
      prompt_missing_mod_resources(m, f.package_id, f.id, 0);
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s %s", T(f.enabled ? "Disable" : "Enable"), f.name);
  if (f.needs_attention) {
    ImGui::SameLine();
    mod_colored(theme.warn, "!");
    // The hover test applies to the item drawn last, which is the "!" mark, so it has to stay
    // directly behind it.
    if (f.status[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.status);
  }
  if (const Maturity* maturity = maturity_of(f)) {
    ImGui::SameLine();
    mod_colored(maturity_color(f, theme), maturity->badge);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s\n%s", T(maturity->heading), T(maturity->notice));
  }
  ImGui::SameLine();
  // The row has two lines, the feature's name and then its package with the version if known.
  // Longer text is cut to the buffer.
  char label[320];
  const char* package = f.package_name[0] ? f.package_name : f.package_id;
  if (f.package_version[0])
    std::snprintf(label, sizeof label, "%s\n%s  %s", f.name, package, f.package_version);
  else
    std::snprintf(label, sizeof label, "%s\n%s", f.name, package);
  // What gets stored is the provider's index, not the position in the sorted and filtered list,
  // because draw_detail passes it to feature_get.
  if (ImGui::Selectable(label, item.index == m->mod_selected_feature, 0, ImVec2(0.0f, 44.0f)))
    m->mod_selected_feature = item.index;
  ImGui::PopID();
  ImGui::PopID();
}

}  // namespace

// Joins the searchable fields with spaces and looks for the query as one piece of text, ignoring
// case. A match may run across two fields: name "Wide View" with id "fov" is found by "view fov".
// An empty query matches every feature.
bool mod_feature_text_matches(const char* query, const RecompLauncherCModFeature& f) {
  if (!query || !query[0]) return true;
  std::string haystack = std::string(f.name) + " " + f.id + " " + f.group + " " + f.author + " " + f.description +
                         " " + f.package_name + " " + f.package_id + " " + f.status;
  // The English word is added as it stands, so typing "experimental" finds these features whatever
  // language the page is shown in.
  if (f.maturity == 1) haystack += " EXPERIMENTAL";
  if (f.maturity == 2) haystack += " DEVELOPER";
  return mod_query_in(query, haystack);
}

// Orders by group, then name, package id and feature id. The comparison goes by bytes, so an empty
// group comes first and "Zoom" sorts before "aim". Equal items give false in both directions, as
// the sort requires.
bool mod_feature_less(const ModFeatureListItem& a, const ModFeatureListItem& b) {
  const RecompLauncherCModFeature& x = a.feature;
  const RecompLauncherCModFeature& y = b.feature;
  const char* left[] = {x.group, x.name, x.package_id, x.id};
  const char* right[] = {y.group, y.name, y.package_id, y.id};
  for (int i = 0; i < 4; ++i) {
    // The first field that differs decides: with the same group, "Fog" comes before "HUD" on the
    // name, and the ids are not looked at.
    const int c = std::strcmp(left[i], right[i]);
    if (c != 0) return c < 0;
  }
  return false;
}

// Draws the toolbar, then reads and filters the features, then draws the list and the detail pane.
// The reading comes after "Disable all", so the list drawn in the same frame already has the new
// states.
void draw_mod_features(LauncherModel* m, const LauncherTheme& theme) {
  if (!m || !mod_provider_has_features(m->mod_provider)) return;
  const RecompLauncherCModProvider* p = m->mod_provider;
  const int n = p->feature_count(p->user);

  draw_mod_install_button(m);
  ImGui::SameLine();
  if (ImGui::Button(T("Disable all"))) disable_all(m, p);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", T("Disable every installed mod feature"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(300.0f);
  ImGui::InputTextWithHint("##mod_search", T("Search features, groups, packages..."), m->mod_search,
                           sizeof m->mod_search);
  if (m->mod_status[0]) {
    ImGui::PushStyleColor(ImGuiCol_Text,
                          color_vec4(launcher_mod_status_is_success(m) ? theme.accent_alt : theme.warn));
    ImGui::TextWrapped("%s", m->mod_status);
    ImGui::PopStyleColor();
    launcher_item_log_text(m->mod_status);
  }

  std::vector<ModFeatureListItem> items;
  // listed counts the features before the search and items holds those after it. The difference
  // picks between "No mod features installed." and "No matching features." below.
  int listed = 0;
  int first_listed = -1;
  bool selection_listed = false;
  if (n < 1) {
    m->mod_selected_feature = 0;
  } else {
    // Keeps the index in range after the list has shrunk: with three features left, a selection of
    // 5 becomes 2.
    if (m->mod_selected_feature > n - 1) m->mod_selected_feature = n - 1;
    for (int i = 0; i < n; ++i) {
      ModFeatureListItem item;
      item.index = i;
      std::memset(&item.feature, 0, sizeof item.feature);
      if (!p->feature_get(p->user, i, &item.feature) || !launcher_mod_feature_listed(p, &item.feature)) continue;
      ++listed;
      if (first_listed < 0) first_listed = i;
      // Noted before the search is applied, so typing a query does not move the selection away
      // from a feature it hides; the detail pane goes on showing it.
      if (i == m->mod_selected_feature) selection_listed = true;
      if (mod_feature_text_matches(m->mod_search, item.feature)) items.push_back(item);
    }
    // The list below finds groups as runs of neighbours, so without this sort one group could
    // appear under several headers.
    std::stable_sort(items.begin(), items.end(), mod_feature_less);
    // Replaces a selection that is not listed. The first row in sorted order is preferred; if the
    // search hides everything, the first listed feature in provider order is taken.
    if (listed > 0 && !selection_listed) m->mod_selected_feature = items.empty() ? first_listed : items[0].index;
  }

  ImGui::Spacing();
  if (ImGui::BeginChild("##mod_feature_list", ImVec2(330.0f, 0.0f), ImGuiChildFlags_Borders)) {
    // Each round handles one group: with groups A, A, B the first covers items 0 and 1, the second
    // item 2. end starts past start, so the loop always advances.
    for (size_t start = 0; start < items.size();) {
      size_t end = start + 1;
      while (end < items.size() && std::strcmp(items[end].feature.group, items[start].feature.group) == 0) ++end;
      const char* group = items[start].feature.group;
      // The pushed id keeps features without a group apart from a group that is really named
      // "General", since both headers can carry the same label.
      ImGui::PushID(group[0] ? group : "##general");
      // Set in each frame while a query is present, so matches are not hidden inside a header the
      // player has closed.
      if (m->mod_search[0]) ImGui::SetNextItemOpen(true);
      if (ImGui::CollapsingHeader(group[0] ? group : T("General"), ImGuiTreeNodeFlags_DefaultOpen))
        for (size_t i = start; i < end; ++i) draw_entry(m, p, items[i], theme);
      ImGui::PopID();
      start = end;
    }
    if (items.empty()) mod_colored(theme.text_dim, T(listed == 0 ? "No mod features installed." : "No matching features."));
  }
  // ImGui wants EndChild whether or not BeginChild returned true, so it stays outside the
  // condition.
  ImGui::EndChild();
  ImGui::SameLine();
  if (ImGui::BeginChild("##mod_feature_detail", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders))
    draw_detail(m, p, theme, listed);
  ImGui::EndChild();
}
