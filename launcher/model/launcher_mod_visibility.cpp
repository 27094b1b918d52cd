/*
 * Answers listing queries by walking the provider's feature table afresh on each call, so nothing
 * is cached between calls. The package query asks whether any feature of the package is not
 * hidden, while the count and the finding search both rely on launcher_mod_feature_listed for the
 * per-feature rule. Each walk zeroes a local record, lets the provider fill it, and skips entries
 * the provider fails to deliver.
 */
#include "launcher/model/launcher_mod_visibility.h"

#include <cstdio>
#include <cstring>

namespace {

bool conceals(const RecompLauncherCModProvider* provider) {
  return provider && provider->conceal_hidden_features != 0;
}

bool can_walk(const RecompLauncherCModProvider* provider) {
  return provider && provider->feature_count && provider->feature_get;
}

}  // namespace

int launcher_mod_feature_concealed(const RecompLauncherCModProvider* provider,
                                   const RecompLauncherCModFeature* feature) {
  if (!feature || !provider) return 0;
  return feature->hidden && conceals(provider) ? 1 : 0;
}

int launcher_mod_feature_listed(const RecompLauncherCModProvider* provider, const RecompLauncherCModFeature* feature) {
  if (!feature) return 0;
  if (!feature->hidden) return 1;
  // With the provider not concealing, hidden and enabled gives 1, hidden and disabled gives 0;
  // while it conceals, the enabled state no longer matters.
  return !conceals(provider) && feature->enabled ? 1 : 0;
}

int launcher_mod_package_listed(const RecompLauncherCModProvider* provider, const char* package_id) {
  // Without a usable table, a package id or concealment there is no ground for leaving a package
  // out, so the answer falls back to listed.
  if (!can_walk(provider) || !package_id || !conceals(provider)) return 1;
  const int count = provider->feature_count(provider->user);
  bool matched = false;
  for (int i = 0; i < count; ++i) {
    RecompLauncherCModFeature feature;
    std::memset(&feature, 0, sizeof feature);
    if (!provider->feature_get(provider->user, i, &feature)) continue;
    // A provider may fill the array to its last byte; strcmp needs the terminator to stay inside
    // it.
    feature.package_id[sizeof feature.package_id - 1] = '\0';
    if (std::strcmp(feature.package_id, package_id) != 0) continue;
    if (!feature.hidden) return 1;
    matched = true;
  }
  // Reaching this point with a match means every delivered feature of the package was hidden; no
  // match at all keeps the package listed.
  return matched ? 0 : 1;
}

int launcher_mod_listed_feature_count(const RecompLauncherCModProvider* provider) {
  if (!can_walk(provider)) return 0;
  const int count = provider->feature_count(provider->user);
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    RecompLauncherCModFeature feature;
    std::memset(&feature, 0, sizeof feature);
    if (!provider->feature_get(provider->user, i, &feature)) continue;
    listed += launcher_mod_feature_listed(provider, &feature);
  }
  return listed;
}

int launcher_mod_first_finding(const RecompLauncherCModProvider* provider, const char* package_id, int with_package,
                               char* text, size_t size) {
  if (text && size) text[0] = '\0';
  if (!can_walk(provider) || !provider->diagnostic_count || !provider->diagnostic_get) return -1;
  const int count = provider->feature_count(provider->user);
  for (int i = 0; i < count; ++i) {
    RecompLauncherCModFeature feature;
    std::memset(&feature, 0, sizeof feature);
    if (!provider->feature_get(provider->user, i, &feature) || !launcher_mod_feature_listed(provider, &feature))
      continue;
    feature.package_id[sizeof feature.package_id - 1] = '\0';
    if (package_id && std::strcmp(feature.package_id, package_id) != 0) continue;
    if (provider->diagnostic_count(provider->user, feature.package_id, feature.id) <= 0) continue;
    RecompLauncherCModDiagnostic finding;
    std::memset(&finding, 0, sizeof finding);
    // Only finding 0 is fetched; if that fails, the search moves on to the next feature.
    if (!provider->diagnostic_get(provider->user, feature.package_id, feature.id, 0, &finding)) continue;
    feature.name[sizeof feature.name - 1] = feature.package_name[sizeof feature.package_name - 1] = '\0';
    feature.package_version[sizeof feature.package_version - 1] = '\0';
    finding.message[sizeof finding.message - 1] = '\0';
    const char* name = feature.name[0] ? feature.name : feature.id;
    if (text && size) {
      if (with_package)
        std::snprintf(text, size, "%s %s / %s: %s", feature.package_name[0] ? feature.package_name : feature.package_id,
                      feature.package_version, name, finding.message);
      else
        std::snprintf(text, size, "%s: %s", name, finding.message);
    }
    // This is the table index, not a position among listed features: if entry 0 is concealed and
    // entry 1 has the finding, the result is 1. It is returned even when no text buffer was given.
    return i;
  }
  return -1;
}
