// Installing mod packages from .snesmod archives.
//
// `install_archive` unpacks an archive into a private staging folder
// <mods>/.staging-<n>, reads its root manifest.toml there and publishes the
// complete package as packages/<id>/<version>/ with one rename, so a failed
// installation leaves packages/ as it was. Replacing an installed version
// moves the old tree aside first and puts it back when the publish fails.
// The runtime's package map is not changed here; callers rescan.
//
// [SECTION] installer
// [SECTION] flat interface
// [SECTION] test seam
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "mods/mod_runtime_model.h"

namespace Velkor {

// ---------------------------------------------------------------- [SECTION] installer
// Installs `archive` (extension exactly ".snesmod") under rt.root. With
// `replace`, an installed version of the same id and version is replaced;
// without it that is refused with "<id> <version> is already installed".
bool install_archive(Runtime& rt, const std::filesystem::path& archive, std::string& id, std::string& version,
                     std::string& error, bool replace);

// ---------------------------------------------------------------- [SECTION] test seam
// The rename that publishes the staged package (std::filesystem::rename
// unless a test puts another in, e.g. one that fails); null restores it.
using PublishRenameFn = void (*)(const std::filesystem::path& from, const std::filesystem::path& to,
                                 std::error_code& ec);
void set_publish_rename_for_tests(PublishRenameFn fn);

// A text into a caller's buffer of the flat interface: cut to capacity - 1
// bytes and terminated; nothing for a null buffer or capacity 0.
inline void copy_out_text(char* buffer, uint32_t capacity, const std::string& text) {
  if (!buffer || capacity == 0) return;
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// The same into a fixed text field of a record.
template <size_t N>
void copy_out_field(char (&field)[N], const std::string& text) {
  copy_out_text(field, uint32_t(N), text);
}

// A failed flat call: the message becomes the last error and goes into the
// error buffer; the result is 0.
inline int flat_failure(Runtime& rt, char* error_out, uint32_t error_capacity, const std::string& message) {
  rt.last_error = message;
  copy_out_text(error_out, error_capacity, message);
  return 0;
}

}  // namespace Velkor

// ---------------------------------------------------------------- [SECTION] flat interface
extern "C" {
// Installs a received package whose SHA-256 must equal `expected_sha256`
// (hex, either case), replacing an installed version of the same id and
// version, then rescans and selects the installed version. 1 on success
// (id and version written), 0 on failure (message in the error buffer and
// in the last error). Buffers are optional (null or capacity 0); each wanted
// buffer is emptied first; texts are cut to fit and always terminated.
int snes_mod_runtime_install_blob_c(const uint8_t* data, uint32_t size, const char* expected_sha256, char* id_out,
                                    uint32_t id_capacity, char* version_out, uint32_t version_capacity,
                                    char* error_out, uint32_t error_capacity);
}
