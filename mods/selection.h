// The selection rules: how what is installed (`packages`) and what the user
// chose (`selections`) combine into answers. Every part of the mod runtime
// asks through these, so one rule holds everywhere.
//
// The queries are also writers: asking whether a feature is enabled creates
// its selection entries and stores a defaulted state, resolving a shared
// resource caches its path. None of them fails; a missing package, feature,
// option or resource yields none or an empty path.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mods/mod_runtime_model.h"

namespace Velkor {

inline constexpr const char* kCoveragePackageId = "velkor.diagnostics.coverage";

// First match in manifest order, or null.
const Feature* find_feature(const Package& package, std::string_view feature_id);
const Resource* find_resource(const Package& package, std::string_view feature_id, std::string_view resource_id);
const Option* find_option(const Package& package, std::string_view feature_id, std::string_view option_id);
// "directory" or "folder".
bool resource_is_directory(const Resource& resource);

// The selected installed version (the chosen one when installed, else the
// version text that sorts last), or null.
const Package* selected_package(const Runtime& rt, std::string_view package_id);
std::vector<const Package*> selected_packages(const Runtime& rt);
// Every feature of every selected package, enabled or not.
std::vector<std::pair<const Package*, const Feature*>> selected_features(const Runtime& rt);
// `selected_packages` without the engine-owned package unless coverage
// capture is exposed or enabled.
std::vector<const Package*> visible_packages(const Runtime& rt);

// The feature's selection entry, created (with the package's version when the
// package selection had none) when missing.
FeatureSelection& feature_selection(Runtime& rt, const Package& package, const std::string& feature_id);
bool feature_enabled(Runtime& rt, const Package& package, const Feature& feature);
// The file or folder chosen for a resource; empty when none.
std::string resource_path(Runtime& rt, const Package& package, const Feature& feature, const Resource& resource);
// After `feature` was switched on: every other enabled feature that shares a
// plugin id with it is switched off.
void deselect_plugin_rivals(Runtime& rt, const Package& package, const Feature& feature);
// A presentation-only claim holds: every plugin is registered as
// presentation-only and the package ships no file beyond manifests.
bool claim_admissible(Runtime& rt, const Package& package, const Feature& feature);

// A temporary selection (e.g. a peer's mods for one session). Begin: false
// before initialisation. End: enabled states, values and versions revert,
// resource paths chosen meanwhile are kept, validation is refreshed.
bool begin_temporary(Runtime& rt);
void end_temporary(Runtime& rt);

}  // namespace Velkor
