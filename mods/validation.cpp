/*
 * Walks the enabled features of the selected packages and records a diagnostic for each
 * unsupported game, unusable required resource or plugin problem it meets. Plugin claims build up
 * across the whole walk, so a clash between two packages is caught as readily as one within a
 * package. Resource files go through the same single-file test that other callers can use, and its
 * status text becomes the diagnostic's message. Digests are remembered between runs, so repeated
 * validation of an unchanged ROM avoids hashing it again.
 */
#include "mods/validation.h"

#include <map>
#include <system_error>

#include "mods/mod_plugins.h"
#include "mods/selection.h"

namespace Velkor {

namespace fs = std::filesystem;

namespace {

struct HashMemo {
  uint64_t size = 0;
  fs::file_time_type mtime;
  std::string sha256;
};

std::map<std::string, HashMemo>& memo() {
  static std::map<std::string, HashMemo> m;
  return m;
}

ResourceHashFn g_hash_fn = nullptr;

// Every finding clears `ok`. The related ids stay empty unless a second feature is involved.
void add(Validation& v, const Package& p, const Feature& f, std::string subject, std::string message,
         const std::string& related_package = {}, const std::string& related_feature = {}) {
  v.ok = false;
  v.diagnostics.push_back(Diagnostic{p.id, f.id, related_package, related_feature, std::move(subject), std::move(message)});
}

// While the identity is open (no digest known yet) the game id decides.
bool targets_running_game(const Runtime& rt, const Package& p) {
  for (const Target& t : p.targets)
    if (t.game_id == rt.game_id && (rt.rom_sha256.empty() || t.rom_sha256 == rt.rom_sha256)) return true;
  return false;
}

}  // namespace

void set_resource_hash_function(ResourceHashFn fn) { g_hash_fn = fn; }

Validation validate(Runtime& rt) {
  Validation v;
  // Keyed by plugin id: the first feature to claim an id keeps it, and the results later come out
  // in id order, not in package order.
  std::map<std::string, ResolvedPlugin> claims;
  for (const Package* p : selected_packages(rt)) {
    for (const Feature& f : p->features) {
      if (!feature_enabled(rt, *p, f)) continue;
      if (!targets_running_game(rt, *p)) {
        // Not a conflict: the package is made for something else.
        bool our_game = false;
        for (const Target& t : p->targets) our_game = our_game || t.game_id == rt.game_id;
        add(v, *p, f, "target:" + rt.game_id,
            std::string("This feature does not support the selected stock ROM. ") +
                (our_game ? "It is made for another ROM." : "It is made for another game."));
        // An unsupported feature gets this one diagnostic only. Its resources go unchecked and it
        // claims no plugins, so it cannot clash with a feature that does fit.
        continue;
      }
      for (const Resource& r : p->resources) {
        if (r.feature != f.id || !r.required) continue;
        std::string status;
        if (!validate_resource_file(r, resource_path(rt, *p, f, r), status))
          add(v, *p, f, "resource:" + r.id, status);
      }
      const auto& registered = registered_plugins();
      for (const std::string& id : f.plugins) {
        auto reg = registered.find(id);
        if (reg == registered.end() || !reg->second.activation) {
          add(v, *p, f, "plugin:" + id, "The executable does not provide this trusted plugin.");
        } else if (auto earlier = claims.find(id); earlier != claims.end()) {
          const ResolvedPlugin& e = earlier->second;
          const char* kTwice = "Two enabled features claim the same trusted plugin.";
          add(v, *p, f, "plugin:" + id, kTwice, e.package_id, e.feature_id);
          // The mirrored finding, so that the earlier claimant shows the clash too. `ok` is
          // already false from the call above. With claimants A, B and C, the pairs reported are
          // A-B and A-C, as A keeps the claim.
          v.diagnostics.push_back(Diagnostic{e.package_id, e.feature_id, p->id, f.id, "plugin:" + id, kTwice});
        } else {
          claims.emplace(id, ResolvedPlugin{id, p->id, f.id, reg->second.activation});
        }
      }
    }
  }
  for (auto& [id, plugin] : claims) v.plugins.push_back(std::move(plugin));
  return v;
}

void refresh_validation(Runtime& rt) { rt.validation = validate(rt); }

bool validate_resource_file(const Resource& resource, const std::string& path, std::string& status) {
  const bool folder = resource_is_directory(resource);
  if (path.empty()) {
    if (!resource.required) {
      status = "Not selected";
      return true;
    }
    status = folder ? "Required: select a folder" : "Required: select a file";
    return false;
  }
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  // Any failure to query the path, denied access included, is reported as not found.
  if (ec) st = fs::file_status(fs::file_type::not_found);
  if (!folder && !fs::is_regular_file(st)) {
    status = "File not found";
    return false;
  }
  if (folder && !fs::is_directory(st)) {
    status = "Folder not found";
    return false;
  }
  if (resource.size != 0 && !folder) {
    uint64_t size = fs::file_size(path, ec);
    if (ec || size != uint64_t(resource.size)) {
      status = "File size does not match";
      return false;
    }
  }
  if (!resource.normalized_sha256.empty()) {
    uint64_t size = fs::file_size(path, ec);
    if (ec || size > kMaxRomResourceSize) {
      status = "ROM size is invalid";
      return false;
    }
    // Taken before hashing: if the file changes while it is read, the memo holds the older time
    // and the next call hashes again.
    fs::file_time_type mtime = fs::last_write_time(path, ec);
    if (ec) {
      status = "Cannot read ROM";
      return false;
    }
    std::string digest;
    auto known = memo().find(path);
    if (known != memo().end() && known->second.size == size && known->second.mtime == mtime) {
      digest = known->second.sha256;
    } else {
      bool hashed = g_hash_fn ? g_hash_fn(path, digest, nullptr) : sha256_file(path, digest, nullptr);
      if (!hashed) {
        status = "Cannot read ROM";
        return false;
      }
      // Stores the digest, not the verdict, so a wrong ROM is remembered as well and the entry
      // serves whatever digest a resource expects. A failed read stores nothing and is retried.
      memo()[path] = HashMemo{size, mtime, digest};
    }
    if (digest == resource.normalized_sha256) {
      status = "ROM verified";
      return true;
    }
    status = "Wrong ROM: select the original supported version";
    return false;
  }
  status = resource.normalized_sha1.empty() ? "Selected" : "Selected; identity verified at launch";
  return true;
}

bool validate_option_value(const Option& option, std::string_view value, std::string* message) {
  bool ok = false;
  const char* why = " is outside its allowed range";
  if (option.type == kOptionBoolean) {
    ok = value == "true" || value == "false";
    why = " must be true or false";
  } else if (option.type == kOptionChoice) {
    for (const OptionChoice& c : option.choices) ok = ok || c.value == value;
    why = " has an unknown choice";
  } else {
    int64_t v = 0;
    // A step of zero or less refuses every value and keeps the modulo below from dividing by zero.
    // Steps count from `min`, not from zero: with min -10, max 10 and step 5, -5 lies 5 away and
    // passes, while -7 lies 3 away and fails.
    if (parse_int(value, v) && option.step > 0 && option.min <= v && v <= option.max) {
      // min <= v, so the distance fits once taken as unsigned.
      uint64_t distance = uint64_t(v) - uint64_t(option.min);
      ok = distance % uint64_t(option.step) == 0;
    }
  }
  if (!ok && message) *message = option.label + why;
  return ok;
}

}  // namespace Velkor
