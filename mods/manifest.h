// The package manifest (manifest.toml) reader.
//
// A manifest is a small TOML subset: package keys first, then [[section]]
// tables (target, feature, option, option.choice, plugin, resource or
// external_rom, variant, patch), each header appending a fresh record that
// the key lines after it fill. One bad line or one failed check rejects the
// whole manifest with a message; there are no warnings.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// Reads `path` into `package` (a fresh Package). On failure the package is
// partly filled and `error` holds the message. Never sets `engine_owned` or
// `dir`.
bool read_manifest(const std::filesystem::path& path, Package& package, std::string* error = nullptr);
// The same, from the manifest's text.
bool read_manifest_text(std::string_view text, Package& package, std::string* error = nullptr);

}  // namespace Velkor
