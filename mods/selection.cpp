/*
 * Answers what is selected, enabled and resolved by laying the user's choices in rt.selections
 * over the packages in rt.packages. Most paths start at selected_package, which picks one version
 * per package; the feature and resource queries then go through feature_selection, which creates
 * entries on demand. Resolved shared paths and the results of package folder scans are cached in
 * the Runtime. A temporary selection works on rt.selections itself, with the earlier choice set
 * aside in rt.saved_selections until end_temporary brings it back.
 */
#include "mods/selection.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/tier2_capture.h"
#include "mods/mod_plugins.h"
#include "mods/validation.h"

namespace Velkor {

namespace fs = std::filesystem;

const Feature* find_feature(const Package& package, std::string_view feature_id) {
  for (const Feature& f : package.features)
    if (f.id == feature_id) return &f;
  return nullptr;
}

const Resource* find_resource(const Package& package, std::string_view feature_id, std::string_view resource_id) {
  for (const Resource& r : package.resources)
    if (r.feature == feature_id && r.id == resource_id) return &r;
  return nullptr;
}

const Option* find_option(const Package& package, std::string_view feature_id, std::string_view option_id) {
  for (const Option& o : package.options)
    if (o.feature == feature_id && o.id == option_id) return &o;
  return nullptr;
}

bool resource_is_directory(const Resource& resource) {
  return resource.format == "directory" || resource.format == "folder";
}

const Package* selected_package(const Runtime& rt, std::string_view package_id) {
  auto it = rt.packages.find(std::string(package_id));
  if (it == rt.packages.end() || it->second.empty()) return nullptr;
  const PackageVersions& versions = it->second;
  auto sel = rt.selections.find(it->first);
  // A chosen version that is no longer installed is passed over without changing the selection, so
  // it applies again once it is back. The fallback follows text order, in which "1.9" sorts after
  // "1.10".
  if (sel != rt.selections.end() && !sel->second.version.empty()) {
    auto v = versions.find(sel->second.version);
    if (v != versions.end()) return &v->second;
  }
  return &versions.rbegin()->second;
}

std::vector<const Package*> selected_packages(const Runtime& rt) {
  std::vector<const Package*> out;
  for (const auto& [id, versions] : rt.packages)
    if (const Package* p = selected_package(rt, id)) out.push_back(p);
  return out;
}

std::vector<std::pair<const Package*, const Feature*>> selected_features(const Runtime& rt) {
  std::vector<std::pair<const Package*, const Feature*>> out;
  for (const Package* p : selected_packages(rt))
    for (const Feature& f : p->features) out.emplace_back(p, &f);
  return out;
}

std::vector<const Package*> visible_packages(const Runtime& rt) {
  std::vector<const Package*> out = selected_packages(rt);
  if (tier2_capture_exposed() || tier2_capture_enabled()) return out;
  out.erase(std::remove_if(out.begin(), out.end(), [](const Package* p) { return p->engine_owned; }), out.end());
  return out;
}

FeatureSelection& feature_selection(Runtime& rt, const Package& package, const std::string& feature_id) {
  PackageSelection& ps = rt.selections[package.id];
  // This fixes the package to the version in use: after the first query, installing a version that
  // sorts later no longer changes which one is selected.
  if (ps.version.empty()) ps.version = package.version;
  return ps.features[feature_id];
}

bool feature_enabled(Runtime& rt, const Package& package, const Feature& feature) {
  FeatureSelection& fs = feature_selection(rt, package, feature.id);
  bool enabled = fs.explicit_state ? fs.enabled : feature.default_enabled;
  // The default is stored so that code reading the entry directly, such as the state writer, sees
  // the effective value. explicit_state stays false, so a changed default still takes effect while
  // the entry lives in memory.
  if (!fs.explicit_state) fs.enabled = enabled;
  // For the engine-owned package the stored choice is only a request: it is handed to the capture
  // module, and that module's own state is the answer.
  if (package.engine_owned) {
    tier2_capture_set_selection(enabled ? 1 : 0);
    return tier2_capture_enabled();
  }
  return enabled;
}

std::string resource_path(Runtime& rt, const Package& package, const Feature& feature, const Resource& resource) {
  // A resource without a shared key has its path in the feature's own entry; one with a key uses a
  // single path for all the features that name this key.
  if (resource.shared_key.empty()) {
    const FeatureSelection& fs = feature_selection(rt, package, feature.id);
    auto it = fs.resources.find(resource.id);
    return it == fs.resources.end() ? std::string() : it->second;
  }
  auto shared = rt.shared_resources.find(resource.shared_key);
  if (shared != rt.shared_resources.end()) return shared->second;
  // With no cached path, the first non-empty path that a selected feature holds for the same key
  // is adopted and cached. If none is found nothing is cached, so the next call searches again.
  for (const Package* p : selected_packages(rt)) {
    for (const Resource& r : p->resources) {
      if (r.shared_key != resource.shared_key) continue;
      const FeatureSelection& fs = feature_selection(rt, *p, r.feature);
      auto it = fs.resources.find(r.id);
      if (it != fs.resources.end() && !it->second.empty()) {
        std::string path = it->second;  // copy: the map may grow below
        rt.shared_resources[resource.shared_key] = path;
        return path;
      }
    }
  }
  return {};
}

namespace {
bool share_a_plugin(const Feature& a, const Feature& b) {
  for (const std::string& id : a.plugins)
    if (std::find(b.plugins.begin(), b.plugins.end(), id) != b.plugins.end()) return true;
  return false;
}
}  // namespace

void deselect_plugin_rivals(Runtime& rt, const Package& package, const Feature& feature) {
  for (const Package* p : selected_packages(rt)) {
    for (const Feature& f : p->features) {
      // Compared by id, so other features of the same package are rivals too and only the feature
      // itself is spared.
      if (p->id == package.id && f.id == feature.id) continue;
      if (!share_a_plugin(feature, f) || !feature_enabled(rt, *p, f)) continue;
      FeatureSelection& fs = feature_selection(rt, *p, f.id);
      fs.enabled = false;
      // Without the explicit mark, feature_enabled would return to the manifest's default and
      // could switch the rival on again.
      fs.explicit_state = true;
      // The feature_enabled call above has just passed 1 to the capture module, so the new state
      // must be passed on as well.
      if (p->engine_owned) tier2_capture_set_selection(0);
    }
  }
}

namespace {
// True when every file under `dir` is named manifest.toml. Links to folders
// are not followed.
bool ships_only_manifests(const fs::path& dir) {
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    std::error_code type_ec;
    if (it->is_regular_file(type_ec) && it->path().filename() != "manifest.toml") return false;
  }
  // A failed increment can also end the iteration, so the error is tested once more after the
  // loop; a folder that could not be walked completely does not pass.
  return !ec;
}
}  // namespace

bool claim_admissible(Runtime& rt, const Package& package, const Feature& feature) {
  if (!feature.presentation_only) return false;
  const auto& plugins = registered_plugins();
  // The plugins are looked up on each call, before the cached folder scan is used. A feature that
  // lists no plugins passes this loop and depends on the scan alone.
  for (const std::string& id : feature.plugins) {
    auto it = plugins.find(id);
    if (it == plugins.end() || !it->second.activation || !it->second.presentation) {
      std::fprintf(stderr,
                   "mods: %s/%s claims presentation_only, but this build does not classify plugin '%s' as "
                   "presentation -- the claim is refused and the feature is treated as simulation-affecting\n",
                   package.id.c_str(), feature.id.c_str(), id.c_str());
      return false;
    }
  }
  PackageKey key{package.id, package.version};
  auto cached = rt.claims.find(key);
  // The folder is walked once per package id and version, and a refusal is remembered just like an
  // approval. Files added later are not noticed while the entry remains in rt.claims.
  bool answer = cached != rt.claims.end() ? cached->second
                                          : (rt.claims[key] = ships_only_manifests(package.dir));
  if (!answer)
    std::fprintf(stderr, "mods: %s claims presentation_only but ships files beyond its manifest -- the claim is refused\n",
                 package.id.c_str());
  return answer;
}

bool begin_temporary(Runtime& rt) {
  if (!rt.initialized) return false;
  // A second begin succeeds but saves nothing, so the choice from before the first one is what
  // end_temporary restores.
  if (!rt.temporary) {
    rt.saved_selections = rt.selections;
    rt.temporary = true;
  }
  return true;
}

void end_temporary(Runtime& rt) {
  if (!rt.temporary) return;
  // Resource paths must be copied before the move below replaces the current selections. Each
  // feature's whole resource map is taken over, and a feature seen only during the temporary
  // selection gets an entry in the saved one.
  for (const auto& [package_id, current] : rt.selections)
    for (const auto& [feature_id, fs] : current.features)
      rt.saved_selections[package_id].features[feature_id].resources = fs.resources;
  rt.selections = std::move(rt.saved_selections);
  // A moved-from map has unspecified contents, so it is emptied explicitly.
  rt.saved_selections.clear();
  rt.temporary = false;
  rt.committed = Validation{};
  rt.cosmetic_allow.clear();
  // Runs last, when the restored selections are in place and the results of the temporary ones are
  // gone.
  refresh_validation(rt);
}

}  // namespace Velkor
