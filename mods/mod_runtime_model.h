// The mod runtime: what it knows, in one record.
//
// Everything revolves around `Runtime`, the one process-wide record reached
// through `state()`. It holds two halves that are kept apart:
//
//   * what is installed: `packages`, every package version found under the
//     mods directory (packages/<id>/<version>/manifest.toml), read into a
//     `Package` — the package's targets (game and stock ROM), its features and
//     their options, resources, content variants and patch files;
//   * what the user chose: `selections`, per package id the chosen version and
//     per feature whether it is enabled, its option values and the files
//     picked for its resources (kept in state.toml between runs).
//
// The selection rules (mods/selection.h) answer every question that joins the
// two (which version counts, whether a feature is on, which file a resource
// resolves to); validation (mods/validation.h) checks the selection as a whole
// against the ROM identity, the resources and the executable's trusted
// plugins (mods/mod_plugins.h) and leaves its findings in `validation`.
//
// Records are plain value types; texts are byte strings and every map is
// ordered by byte-wise comparison of its keys. Nothing is locked: the host's
// main thread is the only caller.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mods/mod_text.h"

namespace Velkor {

struct Target {
  std::string game_id;
  std::string rom_sha256;
};

struct Feature {
  std::string id, name, description;
  std::string group = "General";
  bool default_enabled = false;
  bool presentation_only = false;
  std::vector<std::string> plugins;
};

enum OptionType : uint32_t { kOptionBoolean = 0, kOptionChoice = 1, kOptionInteger = 2 };

struct OptionChoice {
  std::string value, label;
};

struct Option {
  std::string feature, id, label, description, group;
  uint32_t type = kOptionBoolean;
  std::string default_value = "false";  // the manifest's `default`
  int64_t min = 0, max = 1, step = 1;
  std::vector<OptionChoice> choices;
};

struct Resource {
  std::string feature, id, label, description, format, identity;
  std::string normalized_sha1, normalized_sha256, shared_key;
  std::string file_patterns, file_description;
  int64_t size = 0;  // 0: not given
  bool required = true;
  std::string sha256;
};

struct Variant {
  std::string feature, id, display_name, module, save_namespace, selector_group;
  int64_t selector_order = 0;
  bool has_selector_wram = false;
  uint32_t selector_wram_address = 0;  // work-RAM offset 0..$1FFFF
  uint8_t selector_wram_value = 0;
  std::string source_rom, patch;
  std::vector<BootPoke> boot_pokes;  // at most 8
  uint32_t boot_entry = 0;           // 0: reset vector; at most $FFFFFF
};

struct PackagePatch {
  std::string feature, id, file, target_sha256;
};

// One installed version of a package.
struct Package {
  bool engine_owned = false;  // only the built-in coverage package
  int32_t format_version = 0;
  std::string id, version, name, author, description, license;
  std::filesystem::path dir;  // the version directory; empty when engine-owned
  std::vector<Target> targets;
  std::vector<Feature> features;
  std::vector<Option> options;
  std::vector<Resource> resources;  // [[resource]] and [[external_rom]]
  std::vector<Variant> variants;
  std::vector<PackagePatch> patches;
};

struct FeatureSelection {
  bool enabled = false;
  bool explicit_state = false;  // enabled came from state.toml or the user, not the default
  std::map<std::string, std::string> values;     // option id -> value text
  std::map<std::string, std::string> resources;  // resource id -> file path
};

struct PackageSelection {
  std::string version;  // empty: none chosen
  std::map<std::string, FeatureSelection> features;
};

struct Diagnostic {
  std::string package_id, feature_id;
  std::string related_package_id, related_feature_id;  // the other side of a conflict
  std::string subject;                                 // "target:…", "resource:…", "plugin:…"
  std::string message;
};

using PluginEntry = void (*)();

struct ResolvedPlugin {
  std::string plugin_id, package_id, feature_id;
  PluginEntry activation = nullptr;
};

struct Validation {
  bool ok = true;
  std::vector<Diagnostic> diagnostics;
  std::vector<ResolvedPlugin> plugins;
};

using PackageVersions = std::map<std::string, Package>;  // version text -> package
using PackageKey = std::pair<std::string, std::string>;  // (package id, version)

struct Runtime {
  std::filesystem::path root;  // the mods directory
  std::string game_id;
  std::string rom_sha256;      // the ROM packages must target; empty while open
  bool open_identity = false;  // no digest configured: each commit targets its ROM
  std::map<std::string, PackageVersions> packages;
  std::map<std::string, PackageSelection> selections;
  std::map<std::string, PackageSelection> saved_selections;  // while `temporary`
  bool temporary = false;
  std::map<std::string, std::string> shared_resources;  // shared key -> file path
  Validation validation;
  Validation committed;
  std::string last_error;
  bool initialized = false;
  std::string cosmetic_allow;
  std::map<PackageKey, std::string> digests;
  std::map<PackageKey, bool> claims;
};

// The one record, in its initial state on first use.
Runtime& state();

// Files larger than this are refused by `read_file`.
inline constexpr uint64_t kMaxReadFileSize = 268435456;  // 256 MiB

// The whole file as bytes. Messages: "cannot open <path>", "archive is too
// large", "cannot read <path>".
bool read_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* error = nullptr);
// A text file as it reads: false when it cannot be opened (or is a folder);
// a read error ends the text where it happened.
bool read_text_file(const std::filesystem::path& path, std::string& text);
// The file's SHA-256 as 64 lower-case hex digits; a 512-byte copier header
// (size % 32768 == 512) is left out.
bool sha256_file(const std::filesystem::path& path, std::string& hex, std::string* error = nullptr);

}  // namespace Velkor
