// The launcher's provider table (mods/recomp_launcher_mods.h) and the
// operations behind its slots.
//
// The launcher lists packages (the selected version of each installed id)
// and, on its mods page, features of those packages with their options,
// choices, resources and findings. Every operation works on state(); the
// changes stay in memory until `commit` writes state.toml. An exception never
// leaves an operation: it fails with its text as the last error.
//
// [SECTION] Helpers
// [SECTION] Package operations
// [SECTION] Feature operations
// [SECTION] The table
#include <cstring>
#include <exception>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/tier2_capture.h"
#include "mods/discovery.h"
#include "mods/install.h"
#include "mods/mod_launch.h"
#include "mods/mod_provider.h"
#include "mods/mod_runtime.h"
#include "mods/recomp_launcher_mods.h"
#include "mods/selection.h"
#include "mods/validation.h"

namespace Velkor {

namespace fs = std::filesystem;

// ===========================================================================
// [SECTION] Helpers
// ===========================================================================

namespace {

// Runs one operation's body and hands back its int. A thrown exception becomes 0 with its text in
// last_error, so an operation body can simply let helpers throw. The lambda must return int on
// each path, because 0 is also the launcher's "no such entry" or "failed" answer.
template <typename Fn>
int guarded(Fn&& fn) {
  try {
    return fn();
  } catch (const std::exception& e) {
    // An exception may carry an empty text. The fixed sentence replaces it, because an empty
    // last_error reads as no error.
    state().last_error = *e.what() ? e.what() : "The mod operation failed.";
  } catch (...) {
    state().last_error = "The mod operation failed.";
  }
  return 0;
}

// A changing operation that worked: fresh findings, no error.
int changed(Runtime& rt) {
  // The error is cleared after the refresh, so neither an older failure nor anything the refresh
  // might leave there outlives a successful change.
  refresh_validation(rt);
  rt.last_error.clear();
  return 1;
}

// feature_enabled stands on the left of ||, so it runs for each feature even after one was found
// on. Swapping the operands would skip the remaining calls.
bool any_feature_enabled(Runtime& rt, const Package& p) {
  bool any = false;
  for (const Feature& f : p.features) any = feature_enabled(rt, p, f) || any;
  return any;
}

// Counts by the feature id written in the option, so an option that names some other feature adds
// nothing here.
int options_of(const Package& p, const std::string& feature_id) {
  int n = 0;
  for (const Option& o : p.options) n += o.feature == feature_id ? 1 : 0;
  return n;
}

// The findings of one feature, in list order.
std::vector<const Diagnostic*> findings(const Runtime& rt, const char* package_id, const char* feature_id) {
  // The pointers lead into rt.validation.diagnostics and hold only until that list is next
  // replaced. Callers use them up within the same operation, before anything revalidates.
  std::vector<const Diagnostic*> out;
  for (const Diagnostic& d : rt.validation.diagnostics)
    if (d.package_id == package_id && d.feature_id == feature_id) out.push_back(&d);
  return out;
}

// The selected package and its feature, or nulls.
struct FeatureRef {
  // Either both pointers are set or both are null, so callers test package alone and may then use
  // feature too.
  const Package* package = nullptr;
  const Feature* feature = nullptr;
};

// Looks only in the selected version of the package. A null id, an unknown package and an unknown
// feature all give the same empty result.
FeatureRef feature_ref(const Runtime& rt, const char* package_id, const char* feature_id) {
  FeatureRef ref;
  if (!package_id || !feature_id) return ref;
  ref.package = selected_package(rt, package_id);
  ref.feature = ref.package ? find_feature(*ref.package, feature_id) : nullptr;
  // Restores the both-or-neither rule when the package exists but the feature does not. Without
  // it, callers that test only package would go on with a null feature.
  if (!ref.feature) ref.package = nullptr;
  return ref;
}

// Shared bounds check of the indexed getters. With three entries, indexes 0 to 2 give an element,
// while -1 and 3 give null and leave the record untouched. On success the record is zeroed, so
// fields the getter does not fill read as 0. The result points into list, so the caller has to
// keep that list alive while using it.
template <typename Record, typename T>
const T* at(const std::vector<T>& list, int index, Record* out) {
  // The sign is tested before the cast, since a negative index would turn into a huge size_t.
  if (!out || index < 0 || size_t(index) >= list.size()) return nullptr;
  std::memset(out, 0, sizeof *out);
  return &list[size_t(index)];
}

}  // namespace

// ===========================================================================
// [SECTION] Package operations
// ===========================================================================

int provider_package_count(void*) {
  // Counts the same list that provider_package_get indexes. Both build it anew on each call, so an
  // index is only good until the selection or the packages change.
  return guarded([] { return int(visible_packages(state()).size()); });
}

int provider_package_get(void*, int index, RecompLauncherCModPackage* out) {
  return guarded([&] {
    Runtime& rt = state();
    const std::vector<const Package*> list = visible_packages(rt);
    // The list holds pointers and entry points at one of them, hence the double dereference below.
    const Package* const* entry = at(list, index, out);
    if (!entry) return 0;
    const Package& p = **entry;
    copy_out_field(out->id, p.id);
    copy_out_field(out->version, p.version);
    copy_out_field(out->name, p.name);
    copy_out_field(out->author, p.author);
    copy_out_field(out->description, p.description);
    copy_out_field(out->license, p.license);
    out->enabled = any_feature_enabled(rt, p) ? 1 : 0;
    // Starts from the zero that at() wrote and adds up the features: one with 2 options and one
    // with 3 give 5. An option tied to no feature of the package is left out.
    for (const Feature& f : p.features) out->option_count += options_of(p, f.id);
    out->removable = p.engine_owned ? 0 : 1;
    // One finding against the package id is enough, whichever feature it names.
    for (const Diagnostic& d : rt.validation.diagnostics) out->needs_attention |= d.package_id == p.id ? 1 : 0;
    // A finding outranks the enabled state, so an enabled package with a conflict reads "Needs
    // attention". The enabled flag itself still tells the truth.
    copy_out_field(out->status, out->needs_attention ? "Needs attention" : out->enabled ? "Enabled" : "Installed");
    return 1;
  });
}

// Options are served per feature, by provider_feature_option_get. This slot reports no entry and
// leaves the record unwritten.
int provider_option_get(void*, const char*, int, RecompLauncherCModOption*) { return 0; }

// Choices are likewise served per feature, by provider_feature_choice_get.
int provider_choice_get(void*, const char*, const char*, int, RecompLauncherCModChoice*) { return 0; }

int provider_version_count(void*, const char* package_id) {
  return guarded([&] {
    if (!package_id) return 0;
    auto it = state().packages.find(package_id);
    return it == state().packages.end() ? 0 : int(it->second.size());
  });
}

// The index follows the order of the package's version map, the same map provider_version_count
// measures.
int provider_version_get(void*, const char* package_id, int index, RecompLauncherCModVersion* out) {
  return guarded([&] {
    Runtime& rt = state();
    if (!package_id || !out || index < 0) return 0;
    auto it = rt.packages.find(package_id);
    if (it == rt.packages.end() || size_t(index) >= it->second.size()) return 0;
    // The index was checked against the size above, because advancing past the end of the map is
    // undefined.
    auto v = std::next(it->second.begin(), index);
    std::memset(out, 0, sizeof *out);
    copy_out_field(out->version, v->first);
    const Package* selected = selected_package(rt, package_id);
    // Compares addresses, not version texts. This relies on selected_package pointing at the entry
    // inside rt.packages; a pointer to a copy would never match.
    out->selected = selected == &v->second ? 1 : 0;
    // The condition covers both tests: a version is active only when it is the selected one and at
    // least one of its features is on. A selected version with everything off is therefore both
    // selected and inactive.
    out->inactive = out->selected && any_feature_enabled(rt, v->second) ? 0 : 1;
    return 1;
  });
}

// Installs an archive and selects what it contained, replacing an earlier choice of version for
// the same id.
int provider_install(void*, const char* archive_path) {
  return guarded([&] {
    Runtime& rt = state();
    if (!archive_path) return 0;
    std::string id, version, error;
    // The scan runs only after a successful install and is what brings the new version into
    // rt.packages. Either step puts its reason into error.
    if (!install_archive(rt, archive_path, id, version, error, false) || !scan(rt, &error)) {
      rt.last_error = error;
      return 0;
    }
    // Set only after both steps worked, so a failed install leaves the earlier selection alone.
    // The subscript creates the entry for an id that had none.
    rt.selections[id].version = version;
    return changed(rt);
  });
}

// Deletes one version's directory, then rescans so that the table matches the disk. The refusals
// come first, before anything is deleted.
int provider_remove(void*, const char* package_id, const char* version) {
  return guarded([&] {
    Runtime& rt = state();
    if (!package_id || !version) return 0;
    if (const Package* selected = selected_package(rt, package_id)) {
      if (selected->engine_owned) return 0;
      // Only the version in use blocks its own removal. With 1.1 selected and enabled, 1.0 can
      // still be removed.
      if (selected->version == version && any_feature_enabled(rt, *selected)) {
        rt.last_error = "Disable this package's features before removing it.";
        return 0;
      }
    }
    auto it = rt.packages.find(package_id);
    // Tested before the path is built, so the id and version joined below are keys of rt.packages
    // and not arbitrary caller text.
    if (it == rt.packages.end() || !it->second.count(version)) {
      rt.last_error = "Cannot remove package version.";
      return 0;
    }
    const fs::path dir = rt.root / "packages" / package_id / version;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and can be removed. A status that cannot be read counts as absent and ends in the error
    // below.
    const bool present = fs::exists(fs::symlink_status(dir, ec));
    const std::uintmax_t removed = present ? fs::remove_all(dir, ec) : 0;
    // remove_all reports failure as the largest uintmax_t besides setting ec. A count of 0 means
    // nothing was deleted, which is a failure here too.
    if (!present || ec || removed == 0 || removed == static_cast<std::uintmax_t>(-1)) {
      rt.last_error = "Cannot remove package version.";
      return 0;
    }
    std::string error;
    // If the scan fails, the directory is already gone and the operation still returns 0.
    if (!scan(rt, &error)) {
      rt.last_error = error;
      return 0;
    }
    return changed(rt);
  });
}

// Switches all features of the selected version at once. Nothing changes when the id is null or
// has no selected package.
int provider_enable(void*, const char* package_id, int enabled) {
  return guarded([&] {
    Runtime& rt = state();
    const Package* p = package_id ? selected_package(rt, package_id) : nullptr;
    if (!p) return 0;
    for (const Feature& f : p->features) {
      // Inside this loop body fs is the selection record and hides the namespace alias of the same
      // name.
      FeatureSelection& fs = feature_selection(rt, *p, f.id);
      fs.enabled = enabled != 0;
      // Set when switching off as well, so that a deliberate "off" can be told from a feature
      // nobody has touched.
      fs.explicit_state = true;
      if (enabled) deselect_plugin_rivals(rt, *p, f);
    }
    return changed(rt);
  });
}

int provider_select(void*, const char* package_id, const char* version) {
  return guarded([&] {
    Runtime& rt = state();
    if (!package_id || !version) return 0;
    auto it = rt.packages.find(package_id);
    if (it == rt.packages.end() || !it->second.count(version)) {
      rt.last_error = "Unknown package version.";
      return 0;
    }
    // The subscript may create an entry, so it comes after the check; an unknown id or version
    // leaves no selection behind.
    rt.selections[package_id].version = version;
    return changed(rt);
  });
}

// Always returns 0. The explanation is stored only when all three texts were given.
int provider_set_option(void*, const char* package_id, const char* option_id, const char* value) {
  return guarded([&] {
    if (package_id && option_id && value)
      state().last_error = "Package-level options are not used; edit the feature.";
    return 0;
  });
}

// A null path becomes an empty one, which makes the commit skip its ROM test. On failure
// last_error keeps the reason the commit stored.
int provider_commit(void*, const char* game_path) {
  return guarded([&] {
    if (!mod_runtime_commit(game_path ? game_path : "")) return 0;
    state().last_error.clear();
    return 1;
  });
}

// The pointer belongs to last_error and goes stale as soon as that string changes, so a caller
// that keeps the text has to copy it. It is empty, not null, when there is no error.
const char* provider_error(void*) { return state().last_error.c_str(); }

// ===========================================================================
// [SECTION] Feature operations
// ===========================================================================

int provider_feature_count(void*) {
  return guarded([] { return int(selected_features(state()).size()); });
}

int provider_feature_get(void*, int index, RecompLauncherCModFeature* out) {
  return guarded([&] {
    Runtime& rt = state();
    // Each entry pairs a package with one of its features; the index runs over the features of all
    // selected packages together.
    const auto list = selected_features(rt);
    const auto* entry = at(list, index, out);
    if (!entry) return 0;
    const Package& p = *entry->first;
    const Feature& f = *entry->second;
    copy_out_field(out->id, f.id);
    copy_out_field(out->package_id, p.id);
    copy_out_field(out->package_version, p.version);
    copy_out_field(out->package_name, p.name);
    copy_out_field(out->name, f.name);
    copy_out_field(out->author, p.author);
    copy_out_field(out->description, f.description);
    copy_out_field(out->group, f.group);
    out->enabled = feature_enabled(rt, p, f) ? 1 : 0;
    out->hidden = p.engine_owned && !tier2_capture_exposed() ? 1 : 0;
    out->option_count = options_of(p, f.id);
    out->needs_attention = findings(rt, p.id.c_str(), f.id.c_str()).empty() ? 0 : 1;
    std::string status = out->needs_attention ? "Needs attention" : out->enabled ? "Enabled" : "Disabled";
    // For the engine-owned package the status names the capture state and where that setting came
    // from. It replaces even "Needs attention", but the needs_attention flag stays set.
    if (p.engine_owned)
      status = std::string(out->enabled ? "Capturing" : "Disabled") + " (" + tier2_capture_setting_source() + ")";
    copy_out_field(out->status, status);
    return 1;
  });
}

int provider_feature_option_get(void*, const char* package_id, const char* feature_id, int index,
                                RecompLauncherCModOption* out) {
  return guarded([&] {
    Runtime& rt = state();
    const FeatureRef ref = feature_ref(rt, package_id, feature_id);
    if (!ref.package) return 0;
    std::vector<const Option*> options;
    // The index counts only this feature's options. If the package lists options for features a,
    // b, a, then index 1 of feature a is the third of them.
    for (const Option& o : ref.package->options)
      if (o.feature == feature_id) options.push_back(&o);
    const Option* const* entry = at(options, index, out);
    if (!entry) return 0;
    const Option& o = **entry;
    copy_out_field(out->id, o.id);
    copy_out_field(out->label, o.label);
    copy_out_field(out->description, o.description);
    copy_out_field(out->group, o.group);
    copy_out_field(out->default_value, o.default_value);
    // Boolean and choice options keep their own number; all other types are reported as 2.
    out->type = o.type == kOptionBoolean || o.type == kOptionChoice ? int32_t(o.type) : 2;
    out->min = o.min;
    out->max = o.max;
    out->step = o.step;
    // Bounds the index the launcher passes to provider_feature_choice_get.
    out->choice_count = int32_t(o.choices.size());
    const FeatureSelection& fs = feature_selection(rt, *ref.package, feature_id);
    // Only values that were set are stored. A missing one reads as the option's default.
    auto value = fs.values.find(o.id);
    copy_out_field(out->value, value == fs.values.end() ? o.default_value : value->second);
    return 1;
  });
}

// Each lookup yields null when the one before it failed, so a wrong package, feature, option or
// index all end in the single test below.
int provider_feature_choice_get(void*, const char* package_id, const char* feature_id, const char* option_id,
                                int index, RecompLauncherCModChoice* out) {
  return guarded([&] {
    const FeatureRef ref = feature_ref(state(), package_id, feature_id);
    const Option* o = ref.package && option_id ? find_option(*ref.package, feature_id, option_id) : nullptr;
    const OptionChoice* c = o ? at(o->choices, index, out) : nullptr;
    if (!c) return 0;
    copy_out_field(out->value, c->value);
    copy_out_field(out->label, c->label);
    return 1;
  });
}

int provider_feature_enable(void*, const char* package_id, const char* feature_id, int enabled) {
  return guarded([&] {
    Runtime& rt = state();
    const FeatureRef ref = feature_ref(rt, package_id, feature_id);
    if (!ref.package) return 0;
    FeatureSelection& fs = feature_selection(rt, *ref.package, feature_id);
    // Memory only, like the other changes: the choice reaches the disk with the next commit.
    fs.enabled = enabled != 0;
    fs.explicit_state = true;
    // The capture module keeps its own setting, so it is told along with the selection, and before
    // the findings are refreshed.
    if (ref.package->engine_owned) tier2_capture_set_selection(enabled ? 1 : 0);
    // Only switching on can clash with another plugin, so switching off leaves the rivals as they
    // are.
    if (enabled) deselect_plugin_rivals(rt, *ref.package, *ref.feature);
    return changed(rt);
  });
}

int provider_feature_set_option(void*, const char* package_id, const char* feature_id, const char* option_id,
                                const char* value) {
  return guarded([&] {
    Runtime& rt = state();
    const FeatureRef ref = feature_ref(rt, package_id, feature_id);
    const Option* o = ref.package && option_id && value ? find_option(*ref.package, feature_id, option_id) : nullptr;
    if (!o) return 0;
    std::string message;
    // Checked before it is stored, so a refused value leaves the previous one in place and its
    // reason in last_error.
    if (!validate_option_value(*o, value, &message)) {
      rt.last_error = message;
      return 0;
    }
    feature_selection(rt, *ref.package, feature_id).values[option_id] = value;
    return changed(rt);
  });
}

int provider_diagnostic_count(void*, const char* package_id, const char* feature_id) {
  return guarded([&] {
    // findings compares std::string with these pointers, and comparing with null is undefined.
    if (!package_id || !feature_id) return 0;
    return int(findings(state(), package_id, feature_id).size());
  });
}

int provider_diagnostic_get(void*, const char* package_id, const char* feature_id, int index,
                            RecompLauncherCModDiagnostic* out) {
  return guarded([&] {
    if (!package_id || !feature_id) return 0;
    const std::vector<const Diagnostic*> list = findings(state(), package_id, feature_id);
    const Diagnostic* const* entry = at(list, index, out);
    if (!entry) return 0;
    const Diagnostic& d = **entry;
    // All findings are reported with this one severity.
    out->severity = 2;
    copy_out_field(out->subject, d.subject);
    copy_out_field(out->message, d.message);
    copy_out_field(out->related_package, d.related_package_id);
    copy_out_field(out->related_feature, d.related_feature_id);
    return 1;
  });
}

namespace {
// An empty reference gives an empty list, so callers need not test it first.
std::vector<const Resource*> resources_of(const FeatureRef& ref) {
  std::vector<const Resource*> out;
  if (ref.package)
    for (const Resource& r : ref.package->resources)
      if (r.feature == ref.feature->id) out.push_back(&r);
  return out;
}
}  // namespace

int provider_feature_resource_count(void*, const char* package_id, const char* feature_id) {
  return guarded([&] { return int(resources_of(feature_ref(state(), package_id, feature_id)).size()); });
}

int provider_feature_resource_get(void*, const char* package_id, const char* feature_id, int index,
                                  RecompLauncherCModResource* out) {
  return guarded([&] {
    Runtime& rt = state();
    const FeatureRef ref = feature_ref(rt, package_id, feature_id);
    const std::vector<const Resource*> list = resources_of(ref);
    const Resource* const* entry = at(list, index, out);
    // An entry exists only if the reference was filled, which is why ref.package and ref.feature
    // are dereferenced below without a test.
    if (!entry) return 0;
    const Resource& r = **entry;
    copy_out_field(out->id, r.id);
    copy_out_field(out->label, r.label);
    copy_out_field(out->description, r.description);
    copy_out_field(out->format, r.format);
    copy_out_field(out->file_patterns, r.file_patterns);
    copy_out_field(out->file_description, r.file_description);
    out->required = r.required ? 1 : 0;
    const std::string path = resource_path(rt, *ref.package, *ref.feature, r);
    std::string message;
    // The file is checked when the launcher asks, not when the path was set. The message is copied
    // out whether or not the file passed.
    out->valid = validate_resource_file(r, path, message) ? 1 : 0;
    copy_out_field(out->path, path);
    copy_out_field(out->message, message);
    return 1;
  });
}

int provider_feature_resource_set_path(void*, const char* package_id, const char* feature_id,
                                       const char* resource_id, const char* path) {
  return guarded([&] {
    Runtime& rt = state();
    const FeatureRef ref = feature_ref(rt, package_id, feature_id);
    const Resource* r = ref.package && resource_id && path ? find_resource(*ref.package, feature_id, resource_id)
                                                           : nullptr;
    if (!r) return 0;
    // A resource with a shared key keeps its path once under that key, outside any one feature's
    // selection. The others store it with their feature. The path is accepted unchecked;
    // provider_feature_resource_get reports whether it is valid.
    if (!r->shared_key.empty())
      rt.shared_resources[r->shared_key] = path;
    else
      feature_selection(rt, *ref.package, feature_id).resources[resource_id] = path;
    return changed(rt);
  });
}

// ===========================================================================
// [SECTION] The table
// ===========================================================================

// Built at compile time; nothing writes it.
constexpr RecompLauncherCModProvider provider = {
    .user = nullptr,
    .package_count = provider_package_count,
    .package_get = provider_package_get,
    .option_get = provider_option_get,
    .choice_get = provider_choice_get,
    .version_count = provider_version_count,
    .version_get = provider_version_get,
    .install = provider_install,
    .remove = provider_remove,
    .enable = provider_enable,
    .select = provider_select,
    .set_option = provider_set_option,
    .commit = provider_commit,
    .error = provider_error,
    .feature_count = provider_feature_count,
    .feature_get = provider_feature_get,
    .feature_option_get = provider_feature_option_get,
    .feature_choice_get = provider_feature_choice_get,
    .feature_enable = provider_feature_enable,
    .feature_set_option = provider_feature_set_option,
    .diagnostic_count = provider_diagnostic_count,
    .diagnostic_get = provider_diagnostic_get,
    .archive_extension = ".snesmod",
    .archive_description = "Velkor mod package (.snesmod)",
    .clear_for_match = nullptr,
    .feature_resource_count = provider_feature_resource_count,
    .feature_resource_get = provider_feature_resource_get,
    .feature_resource_set_path = provider_feature_resource_set_path,
    .load_error_count = nullptr,
    .load_error_get = nullptr,
    .conceal_hidden_features = 0,
    .prepare_in_background = 0,
    .prepare = nullptr,
    .generation = nullptr,
};

// The table has static storage, so the pointer stays good for the whole run and must not be freed.
const RecompLauncherCModProvider* mod_runtime_launcher_provider() { return &provider; }

}  // namespace Velkor
