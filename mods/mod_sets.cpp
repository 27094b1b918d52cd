// Mod sets for online play (mods/mod_sets.h).
//
// [SECTION] Counting features
// [SECTION] Check and adopt
// [SECTION] Rows and lists
#include "mods/mod_sets.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/tier2_capture.h"
#include "mods/export.h"
#include "mods/install.h"
#include "mods/mod_provider.h"
#include "mods/selection.h"
#include "mods/state_file.h"
#include "mods/validation.h"

namespace Velkor {

// ===========================================================================
// [SECTION] Counting features
// ===========================================================================

bool cosmetic_allowed(Runtime& rt, const Package& package) {
  if (rt.cosmetic_allow.empty() || package.id.empty() || package.version.empty()) return false;
  const std::string key = package.id + "@" + package.version;
  const std::string list = rt.cosmetic_allow;  // a digest may not change it, but keep our own copy
  size_t start = 0;
  // For "a@1;b@2" the entries start at 0 and 4, then start becomes 8, past the size of 7, and the
  // loop ends. A trailing ';' only adds an empty entry, which is skipped.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = trim(std::string_view(list).substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    const size_t hash = entry.find('#');
    // Without a '#', hash is npos and substr takes the whole entry as the name.
    const std::string name = trim(std::string_view(entry).substr(0, hash));
    if (name != key) continue;
    // An entry without a digest allows this version whatever its content.
    if (hash == std::string::npos) return true;
    std::string wanted = trim(std::string_view(entry).substr(hash + 1)), digest;
    // A pinned entry cannot be checked without the package's digest, so the answer is no and later
    // entries are not consulted.
    if (!package_digest(rt, package.id, package.version, digest)) return false;
    // Folds A to Z independently of the locale, so the list may give its digest in upper case.
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    // A mismatch goes on to the next entry, so one version may be listed several times with
    // different digests.
    if (wanted == digest) return true;
  }
  return false;
}

namespace {

// Presentation-only with an admissible claim on an allowed package; whether
// it is enabled is the caller's question.
bool cosmetic_candidate(Runtime& rt, const Package& p, const Feature& f) {
  // The plain flag comes first and the allow list last, so a digest is computed only for features
  // that pass the other two tests.
  return f.presentation_only && claim_admissible(rt, p, f) && cosmetic_allowed(rt, p);
}

// The pointers lead into the runtime's package records, so a value must not outlive a change to
// the installed packages.
struct Counted {
  const Package* package;
  std::string version;                  // the selection's version text
  std::vector<const Feature*> features;  // in manifest order
};

// The selected packages of every package id with a selection, byte order.
template <typename Fn>
void each_selected(Runtime& rt, Fn&& fn) {
  // The ids are copied before any callback runs, because a callback may change the selections;
  // adopt_set switches features off from inside this walk.
  std::vector<std::string> ids;
  for (const auto& [id, selection] : rt.selections) ids.push_back(id);
  for (const std::string& id : ids)
    if (const Package* p = selected_package(rt, id)) fn(*p, rt.selections[id].version);
}

std::vector<Counted> counted_features(Runtime& rt) {
  std::vector<Counted> out;
  each_selected(rt, [&](const Package& p, const std::string& version) {
    Counted c{&p, version, {}};
    for (const Feature& f : p.features) {
      // Asked ahead of the skip test so that it also runs for engine-owned features, which never
      // count themselves.
      const bool enabled = feature_enabled(rt, p, f);  // also tells coverage capture
      if (p.engine_owned || !enabled || cosmetic_candidate(rt, p, f)) continue;
      c.features.push_back(&f);
    }
    // Packages with nothing counted are dropped, so callers never meet an empty feature list.
    if (!c.features.empty()) out.push_back(std::move(c));
  });
  return out;
}

std::string effective_set(Runtime& rt) {
  if (!rt.initialized) return "(none)\n";
  std::string text;
  for (const Counted& c : counted_features(rt)) {
    for (const Feature* f : c.features) {
      text += c.package->id + "@" + c.version + "/" + f->id;
      std::vector<const Option*> options;
      for (const Option& o : c.package->options)
        if (o.feature == f->id) options.push_back(&o);
      // Sorting by id makes the text independent of the order in which a manifest lists its
      // options; only the pointers move.
      std::sort(options.begin(), options.end(), [](const Option* a, const Option* b) { return a->id < b->id; });
      const FeatureSelection& fs = feature_selection(rt, *c.package, f->id);
      for (const Option* o : options) {
        // Writing the default for an unset option gives the same text on a machine that stored the
        // default and on one that never touched it: with default "2", both write " speed=2".
        auto value = fs.values.find(o->id);
        text += " " + o->id + "=" + (value == fs.values.end() ? o->default_value : value->second);
      }
      text += "\n";
    }
  }
  return text.empty() ? "(none)\n" : text;
}

int text_out(char* buffer, uint32_t capacity, const std::string& text) {
  copy_out_text(buffer, capacity, text);
  return int(text.size());
}

// ===========================================================================
// [SECTION] Check and adopt
// ===========================================================================

// One line of a set: package, version, feature and the option tokens.
struct SetLine {
  std::string package, version, feature;
  std::vector<std::string> tokens;  // "key=value" only
};

// The lines a set names; empty lines, "(none)" and lines without
// "<id>@<version>/" are passed over.
std::vector<SetLine> read_set(std::string_view set) {
  std::vector<SetLine> out;
  size_t start = 0;
  while (start < set.size()) {
    size_t end = set.find('\n', start);
    if (end == std::string_view::npos) end = set.size();
    const std::string_view line = set.substr(start, end - start);
    start = end + 1;
    const size_t at = line.find('@');
    if (line.empty() || line == "(none)" || at == std::string_view::npos) continue;
    const size_t slash = line.find('/', at + 1);
    if (slash == std::string_view::npos) continue;
    SetLine l;
    l.package = std::string(line.substr(0, at));
    l.version = std::string(line.substr(at + 1, slash - at - 1));
    const std::string_view rest = line.substr(slash + 1);
    const size_t space = rest.find(' ');
    l.feature = std::string(rest.substr(0, space));
    if (space != std::string_view::npos) {
      std::string_view tokens = rest.substr(space + 1);
      size_t i = 0;
      while (i < tokens.size()) {
        while (i < tokens.size() && is_space(tokens[i])) i++;
        size_t j = i;
        while (j < tokens.size() && !is_space(tokens[j])) j++;
        // Words without '=' are dropped here, so check_set and adopt_set can split each token
        // without testing for a missing '='.
        if (j > i && tokens.substr(i, j - i).find('=') != std::string_view::npos)
          l.tokens.emplace_back(tokens.substr(i, j - i));
        i = j;
      }
    }
    out.push_back(std::move(l));
  }
  return out;
}

// Compares the whole text first and looks at single lines only on a difference, to name the first
// obstacle: package, then version, feature, option and value.
int check_set(Runtime& rt, const char* set, std::string& message) {
  message.clear();
  if (!set) {
    message = "no set supplied";
    return kModSetDiffers;
  }
  const std::string local = effective_set(rt);
  // Comes before the comparison, so a local set of 4096 bytes or more gets this code even if both
  // texts are equal; 4095 bytes is the longest that is compared.
  if (local.size() >= 4096) {
    message = "local mod set too large to compare";
    return kModSetTooLarge;
  }
  // A byte-for-byte match suffices because the text is canonical; the same lines in another order
  // do not match here.
  if (local == set) return kModSetMatch;
  for (const SetLine& l : read_set(set)) {
    auto installed = rt.packages.find(l.package);
    if (installed == rt.packages.end() || installed->second.empty()) {
      message = "missing mod: " + l.package;
      return kModSetMissingMod;
    }
    auto version = installed->second.find(l.version);
    if (version == installed->second.end()) {
      message = l.package + " needs version " + l.version;
      return kModSetMissingVersion;
    }
    const Package& p = version->second;
    if (!find_feature(p, l.feature)) {
      message = l.package + " has no feature " + l.feature;
      return kModSetDiffers;
    }
    for (const std::string& token : l.tokens) {
      // Splits at the first '=', so "a=b=c" is key "a" with value "b=c".
      const size_t eq = token.find('=');
      const std::string key = token.substr(0, eq), value = token.substr(eq + 1);
      const Option* o = find_option(p, l.feature, key);
      if (!o) {
        message = l.package + " has no option " + key;
        return kModSetDiffers;
      }
      if (!validate_option_value(*o, value)) {
        message = key + "=" + value + " not available here";
        return kModSetDiffers;
      }
    }
  }
  // Each parsed line can be met with what is installed, so only the selection stands in the way.
  // The code is the one adopt_set needs in order to go on.
  message = "your selection differs; match the host's";
  return kModSetDiffers;
}

// Lets check_set decide whether there is anything to do, switches off what counts, then applies
// the set line by line and saves.
int adopt_set(Runtime& rt, const char* set, std::string& message) {
  if (!set) {
    message = "no set supplied";
    return kModSetDiffers;
  }
  const int code = check_set(rt, set, message);
  // Only a differing selection goes on. A match needs no change, and a missing mod, a missing
  // version or an oversized local set returns with the selection untouched.
  if (code != kModSetDiffers) {
    if (message.size() > 95) message.resize(95);
    return code;
  }
  // Drops the text check_set left, since a successful adoption returns an empty message.
  message.clear();
  // Everything that could count goes off first, so a feature the host does not name cannot stay
  // on. Cosmetic candidates keep their state because they never enter the effective set.
  each_selected(rt, [&](const Package& p, const std::string&) {
    if (p.engine_owned) return;
    for (const Feature& f : p.features)
      if (!cosmetic_candidate(rt, p, f)) provider_feature_enable(nullptr, p.id.c_str(), f.id.c_str(), 0);
  });
  for (const SetLine& l : read_set(set)) {
    // The version is chosen before the feature is enabled, since features and options belong to
    // one version. The lookup also keeps the index operator from creating a selection for a
    // package that is not installed.
    auto installed = rt.packages.find(l.package);
    if (installed != rt.packages.end() && installed->second.count(l.version))
      rt.selections[l.package].version = l.version;
    if (!provider_feature_enable(nullptr, l.package.c_str(), l.feature.c_str(), 1)) {
      message = "could not enable " + l.package + "/" + l.feature;
      return kModSetDiffers;
    }
    for (const std::string& token : l.tokens) {
      const size_t eq = token.find('=');
      const std::string key = token.substr(0, eq), value = token.substr(eq + 1);
      if (!provider_feature_set_option(nullptr, l.package.c_str(), l.feature.c_str(), key.c_str(), value.c_str())) {
        message = "could not set " + token;
        return kModSetDiffers;
      }
    }
  }
  // Reached only when every line was applied; a failed enable or option returns before this save.
  if (!save_state(rt, &rt.last_error)) {
    message = rt.last_error.empty() ? "could not save the adopted settings" : rt.last_error;
    return kModSetDiffers;
  }
  return kModSetMatch;
}

// ===========================================================================
// [SECTION] Rows and lists
// ===========================================================================

// Fills a row; false when the id or version does not fit.
bool fill_row(ModPackageRow& row, const Package& p, const std::string& version, const std::string& features) {
  // Equality is refused too, which leaves room for the terminator: at most 95 bytes of id and 31
  // of version. A cut id or version could name something else, so the row is refused and left
  // unwritten.
  if (p.id.size() >= sizeof row.id || version.size() >= sizeof row.version) return false;
  row = ModPackageRow{};
  copy_out_field(row.id, p.id);
  copy_out_field(row.version, version);
  const std::string& name = p.name.empty() ? p.id : p.name;
  // A name of 64 bytes or more leaves the field empty, as the reset above set it; the row still
  // counts.
  if (name.size() < sizeof row.name) copy_out_field(row.name, name);
  copy_out_field(row.features, features);
  return true;
}

}  // namespace

}  // namespace Velkor

using Velkor::state;

extern "C" {

int snes_mod_runtime_effective_set_c(char* buffer, uint32_t capacity) {
  return Velkor::text_out(buffer, capacity, Velkor::effective_set(state()));
}

int snes_mod_runtime_check_set_c(const char* set, char* message, uint32_t capacity) {
  std::string text;
  const int code = Velkor::check_set(state(), set, text);
  Velkor::copy_out_text(message, capacity, text);
  return code;
}

int snes_mod_runtime_adopt_set_c(const char* set, char* message, uint32_t capacity) {
  std::string text;
  const int code = Velkor::adopt_set(state(), set, text);
  Velkor::copy_out_text(message, capacity, text);
  return code;
}

int snes_mod_runtime_plan_rows_c(ModPackageRow* rows, int count) {
  Velkor::Runtime& rt = state();
  if (!rows || count <= 0 || !rt.initialized) return 0;
  int written = 0;
  for (const Velkor::Counted& c : Velkor::counted_features(rt)) {
    if (written == count) break;
    std::string features;
    // Joins the ids with commas and none in front: "a", then "a,b".
    for (const Velkor::Feature* f : c.features) features += (features.empty() ? "" : ",") + f->id;
    // A refused row does not advance the index, so the next package takes the same slot and the
    // table has no gaps.
    if (Velkor::fill_row(rows[written], *c.package, c.version, features)) written++;
  }
  return written;
}

int snes_mod_runtime_installed_rows_c(ModPackageRow* rows, int count) {
  Velkor::Runtime& rt = state();
  if (!rows || count <= 0 || !rt.initialized) return 0;
  int written = 0;
  for (const auto& [id, versions] : rt.packages) {
    // Both maps are ordered, so rows come by package id and then by version text in byte order,
    // where "1.10" precedes "1.9".
    for (const auto& [version, p] : versions) {
      if (written == count) return written;
      if (!p.engine_owned && Velkor::fill_row(rows[written], p, version, "")) written++;
    }
  }
  return written;
}

int snes_mod_runtime_exempted_packages_c(char* buffer, uint32_t capacity) {
  Velkor::Runtime& rt = state();
  std::string text;
  if (rt.initialized) {
    Velkor::each_selected(rt, [&](const Velkor::Package& p, const std::string&) {
      // The engine-owned package is judged by the capture switch alone; the loop below can add
      // only other packages.
      bool listed = p.engine_owned && tier2_capture_enabled();
      // Once one feature qualifies, the rest are not asked, and the package gets a single line
      // however many qualify.
      for (const Velkor::Feature& f : p.features)
        listed = listed || (!p.engine_owned && Velkor::feature_enabled(rt, p, f) && Velkor::cosmetic_candidate(rt, p, f));
      if (!listed) return;
      std::string digest;
      // A failed digest still lists the package, with nothing after the '#'.
      if (!Velkor::package_digest(rt, p.id, p.version, digest)) digest.clear();
      text += p.id + "@" + p.version + "#" + digest + "\n";
    });
  }
  return Velkor::text_out(buffer, capacity, text);
}

int snes_mod_runtime_unapproved_cosmetics_c(char* buffer, uint32_t capacity) {
  Velkor::Runtime& rt = state();
  std::string text;
  if (rt.initialized) {
    Velkor::each_selected(rt, [&](const Velkor::Package& p, const std::string& version) {
      for (const Velkor::Feature& f : p.features) {
        // For the engine-owned package the capture switch stands in for the feature's own enabled
        // state.
        const bool on = p.engine_owned ? tier2_capture_enabled() : Velkor::feature_enabled(rt, p, f);
        // The tests of cosmetic_candidate with the last one inverted, so an enabled
        // presentation-only feature with an admissible claim shows up either here or among the
        // exempted packages.
        if (on && f.presentation_only && Velkor::claim_admissible(rt, p, f) && !Velkor::cosmetic_allowed(rt, p))
          text += p.id + "@" + version + "/" + f.id + "\n";
      }
    });
  }
  return Velkor::text_out(buffer, capacity, text);
}

// The block must come from the malloc family; null is accepted and does nothing.
void snes_mod_runtime_free_blob_c(void* block) { std::free(block); }

}  // extern "C"
