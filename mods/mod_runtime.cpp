// The mod runtime's start-up, its commit before launch, the declaration of
// content variants to the host, and the flat interface of mods/mod_runtime.h.
//
// [SECTION] Start-up
// [SECTION] Commit
// [SECTION] Content variants
// [SECTION] Flat interface
#include "mods/mod_runtime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/snes_variant_registry.h"
#include "mods/discovery.h"
#include "mods/install.h"
#include "mods/mod_launch.h"
#include "mods/mod_plugins.h"
#include "mods/selection.h"
#include "mods/state_file.h"
#include "mods/validation.h"

namespace Velkor {

namespace fs = std::filesystem;

namespace {

// Returns false so that a caller can store the reason and leave in one statement. The optional
// error gets a copy of what last_error holds.
bool fail_with(Runtime& rt, std::string* error, std::string message) {
  rt.last_error = std::move(message);
  if (error) *error = rt.last_error;
  return false;
}

}  // namespace

// ===========================================================================
// [SECTION] Start-up
// ===========================================================================

bool mod_runtime_initialize(const fs::path& root, const std::string& game_id, const std::string& rom_sha256,
                            std::string* error) {
  Runtime& rt = state();
  // Starts from a blank state, which also drops the old package table. Pointers into it from
  // before this call are dead.
  rt = Runtime{};
  rt.root = root;
  rt.game_id = game_id;
  rt.rom_sha256 = rom_sha256;
  // No digest means that no ROM is pinned yet; check_rom then adopts the digest of the ROM it is
  // given.
  rt.open_identity = rom_sha256.empty();
  // Only an empty digest may stand for "not pinned". A malformed one is refused, not treated as
  // open.
  if (game_id.empty() || (!rt.open_identity && !valid_sha256(rom_sha256)))
    return fail_with(rt, error, "invalid SNES mod target identity");
  std::string why;
  if (!scan(rt, &why)) return fail_with(rt, error, why);
  // The state file is read into empty tables, after the scan, so that nothing but its own contents
  // ends up in them.
  rt.selections.clear();
  rt.shared_resources.clear();
  // A state file whose presence cannot even be asked about fails like one
  // that cannot be read.
  if (!read_state_file(rt, &why)) return fail_with(rt, error, why);
  // Needs both the scanned packages and the selections just read. Findings do not fail the
  // start-up; they are kept for the launcher, and the commit is what refuses them.
  rt.validation = validate(rt);
  publish_variants(rt);
  // Set only after the steps that can fail, because the commit and several flat functions use it
  // to tell whether there is a mod runtime to work with.
  rt.initialized = true;
  rt.last_error.clear();
  if (rt.open_identity) {
    std::fprintf(stderr, "%s\n", kOpenIdentityNotice);
    // An open identity leaves a notice in last_error although the start succeeded. Callers must
    // judge by the return value, not by whether the text is empty.
    rt.last_error = kOpenIdentityNotice;
  }
  return true;
}

// ===========================================================================
// [SECTION] Commit
// ===========================================================================

namespace {

// VELKOR_MSU1 as it was before the first commit that set it: the user's own
// setting, put back when a later commit has no pack. Process-wide, like the
// environment.
std::optional<std::optional<std::string>> g_msu1_before;

// Skips engine-owned packages, so having only those switched on does not cause a pinned ROM to be
// tested.
bool any_mod_feature_enabled(Runtime& rt) {
  bool any = false;
  for (const Package* p : selected_packages(rt))
    if (!p->engine_owned)
      for (const Feature& f : p->features) any = feature_enabled(rt, *p, f) || any;
  return any;
}

// The loaded ROM becomes the target of every package check, the built-in
// coverage package's own target included.
void retarget(Runtime& rt, const std::string& digest) {
  // Other packages keep the targets they declare; only engine-owned ones have theirs replaced by
  // this single ROM. open_identity stays set, so a later commit with a different ROM retargets
  // again.
  rt.rom_sha256 = digest;
  for (auto& [id, versions] : rt.packages)
    for (auto& [version, p] : versions)
      if (p.engine_owned) p.targets.assign(1, Target{rt.game_id, digest});
  std::fprintf(stderr, "mods: targeting the loaded ROM (SHA-256 %s)\n", digest.c_str());
}

// Step 2: the ROM test. A pinned identity is only tested when a mod feature
// is enabled (otherwise the host's own identity warning stands); an open one
// takes the digest of every ROM it is given.
bool check_rom(Runtime& rt, const std::string& rom_path, std::string* error) {
  // Without a path there is nothing to hash, and the commit goes on with the identity it already
  // has.
  if (rom_path.empty()) return true;
  const bool enabled = any_mod_feature_enabled(rt);
  if (!enabled && !rt.open_identity) return true;
  std::string digest, why;
  // An unreadable ROM stops the commit only when a mod feature depends on it. In the open case
  // with no feature on, the commit continues and the identity stays unchanged.
  if (!sha256_file(rom_path, digest, &why)) return enabled ? fail_with(rt, error, why) : true;
  if (rt.open_identity) {
    retarget(rt, digest);
    return true;
  }
  if (digest != rt.rom_sha256)
    return fail_with(rt, error, "The selected ROM does not match this mod catalog target.");
  return true;
}

// Step 7: the first acceptable MSU-1 pack of an enabled feature; every
// enabled pack is still tested. An optional pack the user has not chosen
// passes the test with no path: it is no pack, and never empties the
// variable.
bool find_msu1_pack(Runtime& rt, std::optional<std::string>& pack, std::string* error) {
  // The order of packages, then features, then resources decides the winner. With valid packs A
  // and B both enabled, A is used, yet a broken B would still fail the commit.
  for (const Package* p : selected_packages(rt)) {
    for (const Feature& f : p->features) {
      if (!feature_enabled(rt, *p, f)) continue;
      for (const Resource& r : p->resources) {
        if (r.feature != f.id || r.identity != kMsu1PackIdentity) continue;
        std::string path = resource_path(rt, *p, f, r), status;
        if (!validate_resource_file(r, path, status)) return fail_with(rt, error, status);
        // The empty test matters: an empty string in pack would count as a pack and later
        // overwrite the variable with nothing.
        if (!pack && !path.empty()) pack = path;
      }
    }
  }
  return true;
}

// Step 8: the pack goes into VELKOR_MSU1; without one the variable returns to
// what it was before the mod runtime first set it.
bool apply_msu1(Runtime& rt, const std::optional<std::string>& pack, std::string* error) {
  if (pack) {
    // Recorded once, before the first write. If the user had "a" and two commits set "b" and then
    // "c", the record is still "a", and a commit without a pack brings "a" back.
    if (!g_msu1_before) {
      // The text is copied into a string before setenv runs, since changing the environment can
      // invalidate the pointer from getenv.
      const char* now = std::getenv(kMsu1Variable);
      g_msu1_before = now ? std::optional<std::string>(now) : std::nullopt;
    }
    if (setenv(kMsu1Variable, pack->c_str(), 1) != 0)
      return fail_with(rt, error, "cannot set MSU-1 resource environment");
    return true;
  }
  if (!g_msu1_before) return true;  // never touched: the user's value stands
  // The inner optional tells "was unset" from "was set to some text", even an empty one. The first
  // is restored by unsetting the variable, the second by writing the text back.
  const std::optional<std::string>& before = *g_msu1_before;
  if (before && setenv(kMsu1Variable, before->c_str(), 1) != 0)
    return fail_with(rt, error, "cannot set MSU-1 resource environment");
  if (!before && unsetenv(kMsu1Variable) != 0)
    return fail_with(rt, error, "cannot clear MSU-1 resource environment");
  // Forgets the record only after the restore worked, so a failed one can be tried again. The next
  // pack then records the user's value afresh. The reference before is dead from here on.
  g_msu1_before.reset();
  return true;
}

}  // namespace

// Tests the ROM, validates, saves, exports the pack and republishes the variants, stopping at the
// first failure. The ROM comes first because check_rom can change the identity that validation
// works against.
bool mod_runtime_commit(const std::string& rom_path, std::string* error) {
  Runtime& rt = state();
  // With no started mod runtime there is nothing to commit, and the launch may go ahead.
  if (!rt.initialized) return true;
  if (!check_rom(rt, rom_path, error)) return false;
  rt.validation = validate(rt);
  if (!rt.validation.ok) {
    bool elsewhere = true;  // every finding is a package made for another game or ROM
    // rfind with position 0 matches only at the start of the text. One finding whose subject does
    // not begin with "target:" is enough to turn the message into the general one.
    for (const Diagnostic& d : rt.validation.diagnostics) elsewhere = elsewhere && d.subject.rfind("target:", 0) == 0;
    return fail_with(rt, error,
                     elsewhere ? "Switch off the features made for another game or ROM before Play."
                               : "Resolve the highlighted mod conflicts before Play.");
  }
  std::string why;
  if (!save_state(rt, &why)) return fail_with(rt, error, why);
  // A snapshot of the findings this launch was accepted with. Later edits refresh rt.validation
  // and leave this copy alone.
  rt.committed = rt.validation;
  std::optional<std::string> pack;
  // The selections are on disk by now, so a bad pack fails the commit without undoing the save.
  if (!find_msu1_pack(rt, pack, error) || !apply_msu1(rt, pack, error)) return false;
  publish_variants(rt);
  rt.last_error.clear();
  return true;
}

// ===========================================================================
// [SECTION] Content variants
// ===========================================================================

namespace {

// 64 hex digits (either case) into 32 bytes; 1 only when all of them were.
uint32_t decode_digest(const std::string& hex, uint8_t out[32]) {
  // A wrong length returns before out is touched, so the caller has to have cleared it.
  if (hex.size() != 64) return 0;
  for (size_t i = 0; i < 32; i++) {
    int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      // Bytes before the bad digit are already written; clearing them leaves no half-decoded
      // digest behind.
      std::memset(out, 0, 32);
      return 0;
    }
    // Two digits make one byte: "3f" gives 3 and 15, and 3 << 4 | 15 is 63.
    out[i] = uint8_t(hi << 4 | lo);
  }
  return 1;
}

void declare(const Package& p, const Variant& v) {
  SnesVariantDeclaration d;
  // All that is not filled in below reads as zero, including the has_ flags that say whether a
  // digest is present.
  std::memset(&d, 0, sizeof d);
  copy_out_field(d.id, v.id);
  copy_out_field(d.display_name, v.display_name);
  copy_out_field(d.module, v.module);
  copy_out_field(d.save_namespace, v.save_namespace);
  copy_out_field(d.selector_group, v.selector_group);
  // Keeps the low 32 bits, so an order of -1 arrives as 0xFFFFFFFF.
  d.selector_order = uint32_t(uint64_t(v.selector_order));
  d.has_selector_wram = v.has_selector_wram ? 1 : 0;
  d.selector_wram_address = v.selector_wram_address;
  d.selector_wram_value = v.selector_wram_value;
  copy_out_field(d.package_id, p.id);
  copy_out_field(d.feature_id, v.feature);
  copy_out_field(d.source_rom, v.source_rom);
  if (!v.source_rom.empty())
    if (const Resource* r = find_resource(p, v.feature, v.source_rom))
      d.has_source_rom_sha256 = decode_digest(r->sha256, d.source_rom_sha256);
  if (!v.patch.empty()) {
    for (const PackagePatch& patch : p.patches) {
      // The patch must match on both feature and id, so two features may use the same patch id.
      // The first match wins.
      if (patch.feature != v.feature || patch.id != v.patch) continue;
      copy_out_field(d.patch_path, (p.dir / patch.file).string());
      d.has_patch_target_sha256 = decode_digest(patch.target_sha256, d.patch_target_sha256);
      break;
    }
  }
  for (const BootPoke& poke : v.boot_pokes) {
    // Keeps the index inside the fixed array; pokes beyond the limit are dropped and the first
    // ones are kept.
    if (d.boot_poke_count == SNES_VARIANT_MAX_BOOT_POKES) break;
    // Cut to 24 bits, the width of a SNES address: 0x017E0010 becomes 0x7E0010.
    d.boot_pokes[d.boot_poke_count].address = poke.first & 0xFFFFFF;
    d.boot_pokes[d.boot_poke_count].value = poke.second;
    d.boot_poke_count++;
  }
  d.boot_entry = v.boot_entry;
  snes_variant_register_declared(&d);
}

}  // namespace

// Clears first, so publishing again replaces the declarations instead of adding to them. Variants
// of the selected versions are declared whether or not their feature is enabled.
void publish_variants(Runtime& rt) {
  snes_variant_clear_declared();
  for (const Package* p : selected_packages(rt))
    for (const Variant& v : p->variants) declare(*p, v);
}

}  // namespace Velkor

// ===========================================================================
// [SECTION] Flat interface
// ===========================================================================

using Velkor::copy_out_text;
using Velkor::Package;
using Velkor::Runtime;
using Velkor::state;

namespace {

// Building a std::string from a null pointer is undefined, so null from C callers becomes an empty
// text.
const char* text_or_empty(const char* text) { return text ? text : ""; }

// The entry of that id and exact version, or null.
const Package* installed_version(const Runtime& rt, const std::string& id, const std::string& version) {
  auto it = rt.packages.find(id);
  if (it == rt.packages.end()) return nullptr;
  auto v = it->second.find(version);
  return v == it->second.end() ? nullptr : &v->second;
}

}  // namespace

extern "C" {

// A null digest means an open identity, while a null game id becomes empty and makes the start-up
// fail. The default directory is relative to the working directory.
int snes_mod_runtime_initialize_c(const char* mods_dir, const char* game_id, const char* rom_sha256_hex) {
  return Velkor::mod_runtime_initialize(mods_dir ? mods_dir : "mods", text_or_empty(game_id),
                                        text_or_empty(rom_sha256_hex))
             ? 1
             : 0;
}

int snes_mod_runtime_commit_c(const char* rom_path) {
  return Velkor::mod_runtime_commit(text_or_empty(rom_path)) ? 1 : 0;
}

void snes_mod_runtime_activate_plugins_c(void) { Velkor::mod_runtime_activate_plugins(); }

// Stays good only until last_error next changes.
const char* snes_mod_runtime_last_error_c(void) { return state().last_error.c_str(); }

// Null until a start-up has succeeded, so the launcher gets no table that would work on a
// half-built state.
const RecompLauncherCModProvider* snes_mod_runtime_launcher_provider_c(void) {
  return state().initialized ? Velkor::mod_runtime_launcher_provider() : nullptr;
}

// Answers from the selections in memory, which include changes not yet committed.
int snes_mod_runtime_feature_enabled_c(const char* package_id, const char* feature_id) {
  Runtime& rt = state();
  if (!package_id || !feature_id || !rt.initialized) return 0;
  const Package* p = Velkor::selected_package(rt, package_id);
  const Velkor::Feature* f = p ? Velkor::find_feature(*p, feature_id) : nullptr;
  return f && Velkor::feature_enabled(rt, *p, *f) ? 1 : 0;
}

int snes_mod_runtime_feature_option_value_c(const char* package_id, const char* feature_id, const char* option_id,
                                            char* buffer, uint32_t capacity) {
  Runtime& rt = state();
  if (!package_id || !feature_id || !option_id || !buffer || capacity == 0 || !rt.initialized) return 0;
  const Package* p = Velkor::selected_package(rt, package_id);
  if (!p || !Velkor::find_feature(*p, feature_id)) return 0;
  // The option has to be declared by the package. A stored value whose option no longer exists is
  // not returned.
  const Velkor::Option* o = Velkor::find_option(*p, feature_id, option_id);
  if (!o) return 0;
  const Velkor::FeatureSelection& fs = Velkor::feature_selection(rt, *p, feature_id);
  auto it = fs.values.find(option_id);
  copy_out_text(buffer, capacity, it == fs.values.end() ? o->default_value : it->second);
  return 1;
}

int snes_mod_runtime_resource_path_c(const char* package_id, const char* feature_id, const char* resource_id,
                                     char* buffer, uint32_t capacity) {
  // Emptied before any test, so each failure leaves an empty text and not the buffer's old
  // contents.
  if (buffer && capacity) buffer[0] = '\0';
  Runtime& rt = state();
  if (!package_id || !feature_id || !resource_id || !buffer || capacity == 0 || !rt.initialized) return 0;
  const Package* p = Velkor::selected_package(rt, package_id);
  const Velkor::Feature* f = p ? Velkor::find_feature(*p, feature_id) : nullptr;
  const Velkor::Resource* r = f ? Velkor::find_resource(*p, feature_id, resource_id) : nullptr;
  if (!r) return 0;
  const std::string path = Velkor::resource_path(rt, *p, *f, *r);
  // The path is copied whole or not at all, since a cut path would name another file. Ten
  // characters need a capacity of 11 for the terminator.
  if (path.empty() || path.size() + 1 > capacity) return 0;
  copy_out_text(buffer, capacity, path);
  return 1;
}

// Gives -1 when the id is not installed, 0 when it is but not in that version, and 1 when the
// version is there or none was asked for. With only 1.0 installed, asking for 2.0 gives 0.
int snes_mod_runtime_have_package_c(const char* package_id, const char* version, char* buffer, uint32_t capacity) {
  if (buffer && capacity) buffer[0] = '\0';
  const Runtime& rt = state();
  if (!package_id) return -1;
  auto it = rt.packages.find(package_id);
  if (it == rt.packages.end() || it->second.empty()) return -1;
  // The name comes from the first version in the map, so a caller can show it even when the
  // version it asked for is missing.
  const Package& first = it->second.begin()->second;
  copy_out_text(buffer, capacity, first.name.empty() ? first.id : first.name);
  if (!version || !*version) return 1;
  return it->second.count(version) ? 1 : 0;
}

int snes_mod_runtime_package_root_c(const char* package_id, const char* version, char* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = '\0';
  const Runtime& rt = state();
  if (!package_id || !rt.initialized) return 0;
  // A null or empty version means the selected one; otherwise the version must match exactly,
  // selected or not.
  const Package* p = version && *version ? installed_version(rt, package_id, version)
                                         : Velkor::selected_package(rt, package_id);
  if (!p) return 0;
  const std::string dir = p->dir.string();
  if (dir.size() + 1 > capacity) return 0;
  copy_out_text(buffer, capacity, dir);
  return 1;
}

void snes_mod_runtime_set_cosmetic_allow_c(const char* text) {
  Runtime& rt = state();
  const std::string next = text_or_empty(text);
  // Setting the same list again does nothing, which keeps the log to real changes.
  if (next == rt.cosmetic_allow) return;
  rt.cosmetic_allow = next;
  std::fprintf(stderr, "mods: cosmetic allowlist = %s\n", next.empty() ? "(nothing exempt)" : next.c_str());
}

// Returns the full length without the terminator, whatever the capacity, so a caller can tell
// whether its buffer was large enough.
uint32_t snes_mod_runtime_get_cosmetic_allow_c(char* buffer, uint32_t capacity) {
  const std::string& text = state().cosmetic_allow;
  copy_out_text(buffer, capacity, text);
  return uint32_t(text.size());
}

// Beginning can fail, unlike ending, so the caller has to look at the result.
int snes_mod_runtime_begin_temporary_c(void) { return Velkor::begin_temporary(state()) ? 1 : 0; }

void snes_mod_runtime_end_temporary_c(void) { Velkor::end_temporary(state()); }

}  // extern "C"
