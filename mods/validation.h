// Validation of the whole selection, and the two single-item tests the rest
// of the mod runtime reuses (one resource file, one option value).
//
// `validate` never stops anything: it records findings (`Diagnostic`s the
// launcher shows beside the features concerned) and the trusted plugins that
// activation will call. The commit refuses to launch while `ok` is false.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// A ROM resource larger than this is refused without hashing.
inline constexpr uint64_t kMaxRomResourceSize = 67108864;  // 64 MiB

Validation validate(Runtime& rt);
// rt.validation := validate(rt).
void refresh_validation(Runtime& rt = state());

// Whether `path` is acceptable for the resource; `status` always receives the
// text the launcher shows beside it ("ROM verified", "File not found", ...).
// A ROM check (normalized_sha256 set) hashes the file once per path, size
// and last-write time.
bool validate_resource_file(const Resource& resource, const std::string& path, std::string& status);
// Whether `value` is acceptable for the option; the message starts with the
// option's label.
bool validate_option_value(const Option& option, std::string_view value, std::string* message = nullptr);

// Test seam: the digest function of the ROM check (null: `sha256_file`).
using ResourceHashFn = bool (*)(const std::filesystem::path& path, std::string& hex, std::string* error);
void set_resource_hash_function(ResourceHashFn fn);

}  // namespace Velkor
