// manifest.toml reader on arbitrary bytes. A manifest it accepts must hold
// what the reader promises: the package keys and every record's rules.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "mods/manifest.h"
#include "mods/validation.h"

using namespace Velkor;

// Passes the raw input to the reader as text and turns any broken promise into an abort, which the
// fuzzer reports as a crash. A rejected input needs only an error message. For an accepted one,
// feature ids are gathered first, because options and resources are checked against them.
static void check(bool ok) {
  if (!ok) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Package p;
  std::string error;
  // The view carries its length, so zero bytes inside the input reach the reader too.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!read_manifest_text(text, p, &error)) {
    check(!error.empty());
    return 0;
  }
  check(p.format_version == 1 && valid_id(p.id) && !p.version.empty() && !p.name.empty());
  check(!p.targets.empty() && !p.features.empty() && !p.engine_owned && p.dir.empty());
  for (const Target& t : p.targets) check(!t.game_id.empty() && valid_sha256(t.rom_sha256));
  std::set<std::string> features;
  for (const Feature& f : p.features) {
    // insert().second is false for an id already in the set, so duplicate feature ids abort.
    check(valid_id(f.id) && !f.name.empty() && features.insert(f.id).second);
    for (const std::string& plugin : f.plugins) check(valid_id(plugin));
  }
  for (const Option& o : p.options) {
    check(features.count(o.feature) && valid_id(o.id) && validate_option_value(o, o.default_value));
  }
  for (const Resource& r : p.resources) check(features.count(r.feature) && valid_id(r.id) && r.size >= 0);
  // The ".." test matches anywhere, so even "a..b" aborts.
  for (const PackagePatch& patch : p.patches)
    check(!patch.file.empty() && patch.file.find("..") == std::string::npos && patch.file.find(':') == std::string::npos);
  for (const Variant& v : p.variants) {
    check(valid_id(v.id) && !v.module.empty() && v.boot_pokes.size() <= kMaxBootPokes && v.boot_entry <= 0xFFFFFF);
    // The address counts only when the flag is set; then 0x1FFFF passes and 0x20000 aborts.
    check(!v.has_selector_wram || v.selector_wram_address <= 0x1FFFF);
  }
  return 0;
}
