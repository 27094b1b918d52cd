// Which mod features and packages exist for the user.
//
// The mod runtime can mark a feature hidden (a feature the user is normally
// not meant to see); the provider table's `conceal_hidden_features` flag says
// whether hidden features are kept off the screen. Every mods page asks these
// queries so that the features list, the detail panes, "Disable all", the
// packages list and the lobby agree. They only read the table; a null
// provider is allowed everywhere.
//
// A feature is concealed when it is hidden and the provider conceals hidden
// features. It is listed when it is not hidden, or when it is hidden, not
// concealed and enabled: a hidden feature that is switched off never shows.
#pragma once

#include <cstddef>

#include "mods/recomp_launcher_mods.h"

// 1 when the feature is concealed; 0 for a null feature or provider.
int launcher_mod_feature_concealed(const RecompLauncherCModProvider* provider, const RecompLauncherCModFeature* feature);
// 1 when the feature is listed; 0 for a null feature. With a null provider a
// hidden feature is listed exactly when it is enabled.
int launcher_mod_feature_listed(const RecompLauncherCModProvider* provider, const RecompLauncherCModFeature* feature);
// 0 when the package is left out of the packages list: only while hidden
// features are concealed and every feature of the package is hidden. A
// package with no (deliverable) features stays listed.
int launcher_mod_package_listed(const RecompLauncherCModProvider* provider, const char* package_id);
// The number of listed features; 0 without a provider or its feature_count
// and feature_get operations.
int launcher_mod_listed_feature_count(const RecompLauncherCModProvider* provider);
// The first listed feature with a validation finding, of the package
// `package_id` or of any package when it is null: its index in the table,
// with "<feature>: <first finding>" in `text` (the package's name and version
// first when `with_package`, "Demo 1.0.0 / Music: ..."), cut to fit. -1, with
// `text` empty, when no listed feature has one.
int launcher_mod_first_finding(const RecompLauncherCModProvider* provider, const char* package_id, int with_package,
                               char* text, size_t size);
