/*
 * Decides what the mods view may show, from each feature's hidden flag and the provider's
 * conceal_hidden_features switch. With the switch on, a hidden feature is concealed and not
 * listed; with it off, it is listed while it is enabled. The package test and the count walk the
 * provider's features by index on each call, so nothing is cached here.
 */
#include "launcher/launcher_mod_visibility.h"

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
  return !conceals(provider) && feature->enabled ? 1 : 0;
}

// Returns 0 only when concealment is on and the package has readable features that are all hidden.
// A package without features stays listed, as does one whose provider cannot be walked.
int launcher_mod_package_listed(const RecompLauncherCModProvider* provider, const char* package_id) {
  if (!can_walk(provider) || !package_id || !conceals(provider)) return 1;
  const int count = provider->feature_count(provider->user);
  bool matched = false;
  for (int i = 0; i < count; ++i) {
    RecompLauncherCModFeature feature;
    std::memset(&feature, 0, sizeof feature);
    if (!provider->feature_get(provider->user, i, &feature)) continue;
    // The provider filled this fixed array, so it is terminated before strcmp reads it.
    feature.package_id[sizeof feature.package_id - 1] = '\0';
    if (std::strcmp(feature.package_id, package_id) != 0) continue;
    if (!feature.hidden) return 1;
    matched = true;
  }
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
