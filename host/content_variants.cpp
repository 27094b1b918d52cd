// Content variants on the host's side.
//
// [SECTION] Game info bindings
// [SECTION] The check
// [SECTION] Save roots and the last selection
// [SECTION] Activation
#include "host/content_variants.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/sha256.h"
#include "base/util.h"
#include "host/rom_image_verify.h"
#include "host/rom_patch.h"
#include "mods/mod_runtime.h"
#include "runtime/game_info.h"
#include "runtime/generic_frame_driver.h"
#include "runtime/program_module.h"
#include "runtime/save_ram.h"

namespace {

// 16,777,216 bytes, handed to snes_rom_patch_apply as its limit on every patch run.
constexpr size_t kPatchLimit = 16u * 1024u * 1024u;
constexpr int kBindingMax = 16;
constexpr size_t kLastSelectionIdMax = 127;

// The module name is copied in, but `info` is only a borrowed pointer, so the GameInfo has to
// outlive its binding.
struct Binding {
  char module_id[64];
  const GameInfo* info;
};

// Lives for the whole process. `base_root` means nothing until `base_fixed` is set, which the
// first activation to reach its save-root step does.
struct HostState {
  Binding bindings[kBindingMax];
  int binding_count = 0;
  bool base_fixed = false;
  std::string base_root;
};

// A function-local static is built on first use, so a call made while other files' globals are
// still being constructed finds a ready state.
HostState& host() {
  static HostState s;
  return s;
}

// A null and an empty base both mean the relative folder "saves". Every path built here goes
// through this, so the selection file and the save roots agree on their parent.
const char* base_or_default(const char* base) { return base && *base ? base : "saves"; }

void format_into(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A null or zero-sized buffer is skipped, which lets callers pass an optional status straight
// through. Text that does not fit is cut and still terminated.
void format_into(char* out, size_t size, const char* format, ...) {
  if (!out || size == 0) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, size, format, args);
  va_end(args);
}

// Every directory on the path, mode 0755; true when the path is a directory.
bool make_dirs(const std::string& path) {
  // The loop runs up to i == size so that the last component is made too: "saves/variants/x/p1"
  // calls mkdir for "saves", "saves/variants", "saves/variants/x" and the full path.
  for (size_t i = 1; i <= path.size(); i++) {
    if (i < path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST above is also what mkdir reports when a plain file has the name, so the final stat is
  // what tells a directory from a file.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool digest_equals(const uint8_t* data, size_t size, const uint8_t expected[32]) {
  uint8_t digest[32];
  sha256_compute(data, size, digest);
  return std::memcmp(digest, expected, 32) == 0;
}

// Tells a ROM file that is there but holds nothing from one that cannot be loaded; check_declared
// gives the two cases different statuses.
bool is_empty_file(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

}  // namespace

// ===========================================================================
// [SECTION] Game info bindings
// ===========================================================================

void snes_variant_bind_game_info(const char* module_id, const GameInfo* info) {
  // One entry per module name: binding a name again swaps its pointer in place and uses no new
  // slot. Binding null keeps the entry, but lookups then fall through to the generic driver. With
  // 16 names held, a new one is not added.
  if (!module_id || !*module_id) return;
  HostState& s = host();
  for (int i = 0; i < s.binding_count; i++) {
    if (std::strcmp(s.bindings[i].module_id, module_id) != 0) continue;
    s.bindings[i].info = info;
    return;
  }
  if (s.binding_count >= kBindingMax) return;
  Binding& b = s.bindings[s.binding_count++];
  std::snprintf(b.module_id, sizeof b.module_id, "%s", module_id);
  b.info = info;
}

static const GameInfo* bound_game_info(const char* module_id) {
  const HostState& s = host();
  for (int i = 0; i < s.binding_count; i++)
    if (std::strcmp(s.bindings[i].module_id, module_id) == 0) return s.bindings[i].info;
  return nullptr;
}

const GameInfo* snes_variant_game_info_for(const ContentVariant* variant) {
  if (!variant) return nullptr;
  // A binding is looked up by module name, so variants that share a module share it; the generic
  // fallback is asked by the variant's own id instead.
  if (const GameInfo* info = bound_game_info(variant->declaration.module)) return info;
  return snes_generic_frame_driver_game_info(variant->declaration.id);
}

// ===========================================================================
// [SECTION] The check
// ===========================================================================

namespace {

// The verdict "can run": ready, no status, the module it runs.
void mark_ready(ContentVariant* v, const ProgramModule* module) {
  // `module` may be null for a built-in variant whose module is not found; the variant still
  // counts as ready.
  v->program_module = module;
  v->ready = 1;
  v->status[0] = '\0';
}

bool refuse(ContentVariant* v, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Returns false every time, so a caller can refuse and leave, or refuse and clear its `ok`, in one
// statement. `program_module` keeps whatever was set before.
bool refuse(ContentVariant* v, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(v->status, sizeof v->status, format, args);
  va_end(args);
  v->ready = 0;
  return false;
}

}  // namespace

// Runs the whole check for a declared variant, cheapest tests first: feature, module, source ROM,
// digest, patch, module match, namespace. With `out_image` null the image is built, judged and
// dropped. Otherwise success hands over a malloc'd image that the caller frees. On failure the
// outputs are untouched and the reason is in `v->status`.
bool check_declared(ContentVariant* v, const uint8_t* launched_rom, size_t size, uint8_t** out_image,
                    size_t* out_size) {
  if (!v) return false;
  const SnesVariantDeclaration& d = v->declaration;
  const ProgramModule* module = snes_program_module_find(d.module);
  v->program_module = module;
  if (!snes_mod_runtime_feature_enabled_c(d.package_id, d.feature_id)) return refuse(v, "enable it in Mods");
  if (!module) return refuse(v, "module '%s' is not part of this build", d.module);

  // Zeroed because the one rom_image_free below also runs when the launched ROM is the source and
  // nothing was loaded here.
  RomImage source_file{};
  const uint8_t* source = launched_rom;
  size_t source_size = launched_rom ? size : 0;
  if (d.source_rom[0]) {
    char path[1024] = "";
    if (!snes_mod_runtime_resource_path_c(d.package_id, d.feature_id, d.source_rom, path, sizeof path) || !path[0])
      return refuse(v, "select the required ROM in Mods");
    // A variant that names its own source ROM never falls back to the launched one. If the load
    // fails on an empty file, the source stays null and the check ends at "no source ROM".
    source = nullptr;
    source_size = 0;
    if (rom_image_load(path, &source_file)) {
      source = source_file.view;
      source_size = source_file.view_size;
    } else if (!is_empty_file(path)) {
      return refuse(v, "ROM file not found");
    }
  }
  // From here on every way out frees the source file. Without a patch the
  // image is the source itself, copied only for a caller that keeps it.
  uint8_t* built = nullptr;
  const uint8_t* image = nullptr;
  size_t image_size = 0;
  bool ok = false;
  if (!source || source_size == 0) {
    refuse(v, "no source ROM");
  } else if (d.has_source_rom_sha256 && !digest_equals(source, source_size, d.source_rom_sha256)) {
    refuse(v, "ROM does not match the required image");
  } else if (d.patch_path[0]) {
    size_t patch_size = 0;
    uint8_t* patch = ReadWholeFile(d.patch_path, &patch_size);
    if (!patch) {
      refuse(v, "patch file missing");
    } else {
      int code = snes_rom_patch_apply(source, source_size, patch, patch_size, kPatchLimit, &built, &image_size);
      free(patch);
      if (code != kRomPatchOk) {
        // Whatever the failed patch run left here is forgotten, so the free(built) on the failure
        // path gets null.
        built = nullptr;
        refuse(v, "%s", snes_rom_patch_status_text(code));
      } else if (d.has_patch_target_sha256 && !digest_equals(built, image_size, d.patch_target_sha256)) {
        refuse(v, "patched ROM does not match its declared digest");
      } else {
        image = built;
        ok = true;
      }
    }
  } else {
    image = source;
    image_size = source_size;
    ok = true;
  }

  // Each test in this chain asks for `ok` first, so an earlier refusal keeps its own status text.
  if (ok && !snes_program_module_rom_matches(module, image, image_size)) {
    ok = refuse(v, "image does not match module '%s'", d.module);
  } else if (ok && !snes_variant_save_namespace_valid(d.save_namespace)) {
    ok = refuse(v, "save namespace '%s' is not a plain directory name", d.save_namespace);
  } else if (ok && out_image && !built) {
    // `image` still points into the source here, either the loaded file or the launched ROM, so
    // the copy has to be made before rom_image_free. A patched image is already a separate buffer
    // and skips this step.
    if ((built = static_cast<uint8_t*>(malloc(image_size)))) std::memcpy(built, image, image_size);
    else ok = refuse(v, "out of memory");
  }
  rom_image_free(&source_file);
  if (!ok) {
    free(built);
    return false;
  }
  mark_ready(v, module);
  if (out_image) {
    *out_image = built;
    if (out_size) *out_size = image_size;
  } else {
    free(built);
  }
  return true;
}

// Built-in variants become ready without a look at the ROM. Declared ones go through the full
// check again on each call, reading their ROM and patch files anew, and the built images are
// thrown away.
void snes_variant_refresh(const uint8_t* launched_rom, size_t size) {
  for (uint32_t i = 0; i < snes_variant_count(); i++) {
    ContentVariant* v = snes_variant_at(i);
    if (v->builtin) mark_ready(v, snes_program_module_find(v->declaration.module));
    else check_declared(v, launched_rom, size, nullptr, nullptr);
  }
}

// ===========================================================================
// [SECTION] Save roots and the last selection
// ===========================================================================

bool snes_variant_save_namespace_valid(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // Read as unsigned bytes, so UTF-8 bytes from 0x80 up pass instead of turning negative and
  // falling under 0x20. Without separators the name adds exactly one folder level.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
    if (*p == '/' || *p == '\\' || *p < 0x20 || *p == 0x7F) return false;
  return true;
}

bool snes_variant_save_root(const ContentVariant* variant, int profile, const char* base, char* out, size_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  base = base_or_default(base);
  int n;
  // Profile 1 of a built-in variant keeps the plain base folder. Its profile 2 goes to
  // "saves/variants/<namespace>/p2", and a declared variant gets such a folder for profile 1 as
  // well.
  if (!variant || (variant->builtin && profile < 2)) {
    n = std::snprintf(out, size, "%s", base);
  } else {
    if (!snes_variant_save_namespace_valid(variant->declaration.save_namespace)) return false;
    n = std::snprintf(out, size, "%s/variants/%s/p%d", base, variant->declaration.save_namespace,
                      snes_variant_clamp_profile(profile));
  }
  // snprintf returns the length it wanted, so n >= size means the path was cut. A cut path would
  // name another folder, so the result is emptied instead.
  if (n < 0 || size_t(n) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

static std::string last_selection_path(const char* base) {
  return std::string(base_or_default(base)) + "/variants/last-selection.txt";
}

// The file holds the id on its first line and the profile on its second. The outputs start as ""
// and 1 and are filled even when the result is false, which means no file or an id that is no
// longer registered.
bool snes_variant_load_last_selection(const char* base, char* out_id, size_t size, int* out_profile) {
  if (out_id && size) out_id[0] = '\0';
  if (out_profile) *out_profile = 1;
  FILE* f = OpenRegularFile(last_selection_path(base).c_str());
  if (!f) return false;
  char text[512];
  size_t got = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[got] = '\0';

  const char* line_end = std::strchr(text, '\n');
  size_t id_length = line_end ? size_t(line_end - text) : std::strlen(text);
  if (id_length > 0 && text[id_length - 1] == '\r') id_length--;
  if (id_length > kLastSelectionIdMax) id_length = kLastSelectionIdMax;
  std::string id(text, id_length);
  if (out_id && size) std::snprintf(out_id, size, "%s", id.c_str());

  if (line_end && out_profile) {
    char* end = nullptr;
    long value = std::strtol(line_end + 1, &end, 10);
    // The number must end its line: "2\r\n" gives 2, while "2x", "7" and an empty rest give 1.
    bool whole = end != line_end + 1 && (*end == '\0' || *end == '\r' || *end == '\n');
    *out_profile = whole && value >= 1 && value <= 3 ? int(value) : 1;
  }
  return snes_variant_find(id.c_str()) != nullptr;
}

// A null variant stores an empty id line, and the profile is written as given;
// snes_variant_prepare clamps it first.
bool snes_variant_store_last_selection(const char* base, const ContentVariant* variant, int profile) {
  const std::string dir = std::string(base_or_default(base)) + "/variants";
  if (!make_dirs(dir)) return false;
  char text[128];
  int n = std::snprintf(text, sizeof text, "%s\n%d\n", variant ? variant->declaration.id : "", profile);
  return n > 0 && WriteFileAtomically(last_selection_path(base).c_str(), text, size_t(n));
}

// ===========================================================================
// [SECTION] Activation
// ===========================================================================

bool snes_variant_prepare(const char* id, int profile, const uint8_t* launched_rom, size_t size,
                          const uint8_t** out_image, size_t* out_size, bool* out_owned, char* status,
                          size_t status_size) {
  if (status && status_size) status[0] = '\0';
  if (!id || !*id || !out_image || !out_size || !out_owned) {
    format_into(status, status_size, "invalid variant request");
    return false;
  }
  // Makes a variant the active one. Checks come first, then the save root, then module, boot
  // policy, driver and game info, and the record of the selection last. The three outputs are
  // written only on success.
  ContentVariant* v = snes_variant_count() ? snes_variant_find(id) : nullptr;
  if (!v) {
    format_into(status, status_size, "unknown variant");
    return false;
  }

  const uint8_t* image = nullptr;
  size_t image_size = 0;
  bool owned = false;
  const ProgramModule* module = nullptr;
  if (v->builtin) {
    module = snes_program_module_find(v->declaration.module);
    if (!launched_rom || size == 0) {
      format_into(status, status_size, "no launched ROM");
      return false;
    }
    // The built-in path lends the caller's own ROM and leaves `owned` false; a declared variant's
    // image is a new buffer that the caller must free.
    image = launched_rom;
    image_size = size;
  } else {
    uint8_t* built = nullptr;
    if (!check_declared(v, launched_rom, size, &built, &image_size)) {
      format_into(status, status_size, "%s", v->status);
      return false;
    }
    image = built;
    owned = true;
    module = v->program_module;
  }

  HostState& s = host();
  // Taken once, before the first RtlSetSaveRoot below, so that later activations build on the
  // starting folder and not on the root of the variant that ran before.
  if (!s.base_fixed) {
    s.base_root = base_or_default(RtlSaveRoot());
    s.base_fixed = true;
  }
  profile = snes_variant_clamp_profile(profile);
  // The save root is settled before anything changes: a variant that cannot
  // have one is not activated, and its root is never cut.
  char root[1200];
  // Doubles as failure flag and format string, so each text must hold exactly one %s, filled with
  // the save namespace.
  const char* why = nullptr;
  if (!snes_variant_save_root(v, profile, s.base_root.c_str(), root, sizeof root))
    why = "save namespace '%s' is not a plain directory name";
  else if (std::strlen(root) > kSaveRootMax) why = "the save folder of '%s' is longer than 95 characters";
  else if (!make_dirs(root) || !RtlSetSaveRoot(root)) why = "cannot create the save folder of '%s'";
  if (why) {
    if (owned) free(const_cast<uint8_t*>(image));
    format_into(status, status_size, why, v->declaration.save_namespace);
    return false;
  }
  RtlEnsureSaveDir();

  mark_ready(v, module);
  snes_program_module_select(module);
  if (v->builtin) {
    // Drops the policy of a declared variant activated earlier, so its pokes and entry do not
    // carry over.
    snes_generic_frame_driver_set_boot_policy(nullptr);
  } else {
    BootPolicy policy{};
    const SnesVariantDeclaration& d = v->declaration;
    static_assert(sizeof policy.pokes / sizeof policy.pokes[0] >= SNES_VARIANT_MAX_BOOT_POKES);
    policy.poke_count = d.boot_poke_count;  // the registry holds at most SNES_VARIANT_MAX_BOOT_POKES
    for (uint32_t i = 0; i < policy.poke_count; i++) {
      policy.pokes[i].address = d.boot_pokes[i].address;
      policy.pokes[i].value = d.boot_pokes[i].value;
    }
    policy.entry = d.boot_entry;
    snes_generic_frame_driver_set_boot_policy(&policy);
  }
  snes_generic_frame_driver_reset();

  // A bound GameInfo resets its own driver; the generic one's reset repeats
  // the one above, which changes nothing.
  const GameInfo* info = snes_variant_game_info_for(v);
  RtlRegisterGame(info);
  if (info->driver_reset) info->driver_reset();

  snes_variant_set_active(v, profile);
  // The result is ignored: a selection that cannot be written does not undo the activation.
  snes_variant_store_last_selection(s.base_root.c_str(), v, profile);
  std::fprintf(stderr, "[variant] active '%s' (module %s) profile %d saves=%s\n", v->declaration.id,
               module ? module->id : "default", profile, root);
  *out_image = image;
  *out_size = image_size;
  *out_owned = owned;
  return true;
}

// Forgetting the base as well makes the next activation read RtlSaveRoot again.
void snes_variant_host_reset_for_tests() {
  HostState& s = host();
  s.binding_count = 0;
  s.base_fixed = false;
  s.base_root.clear();
  snes_variant_registry_reset();
}
