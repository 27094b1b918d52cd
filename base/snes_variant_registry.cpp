// The content-variant registry: a fixed table of 32 entries in registration
// order, with the active entry kept by its index.
#include "base/snes_variant_registry.h"

#include <cstdio>
#include <cstring>

namespace {

// Slots at or past count may still hold old data, since clearing and resetting only lower the
// count. active is an index below count, or -1 for none.
struct Registry {
  ContentVariant entries[SNES_VARIANT_REGISTRY_CAPACITY];
  uint32_t count = 0;
  int active = -1;
  int profile = 1;
  uint32_t generation = 0;  // never goes back, not even on a reset
};

// Built on first use, so a registration made from another file's static constructor finds it
// ready.
Registry& registry() {
  static Registry r;
  return r;
}

// Cuts text to N - 1 characters and always terminates it; null becomes empty.
template <size_t N> void set_text(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text ? text : "");
}

template <size_t N> void default_text(char (&field)[N], const char* text) {
  if (field[0] == '\0') set_text(field, text);
}

// Compares the whole id with the stored, cut one, so an id longer than 63 characters matches
// nothing unless the caller cuts it first, as both register functions do.
ContentVariant* find_entry(const char* id) {
  Registry& r = registry();
  for (uint32_t i = 0; i < r.count; i++)
    if (std::strcmp(r.entries[i].declaration.id, id) == 0) return &r.entries[i];
  return nullptr;
}

// Counts the slot at once but does not clear it; the caller must zero and fill it, or an old
// entry's contents would show through.
ContentVariant* append(const char* id) {
  Registry& r = registry();
  if (r.count >= SNES_VARIANT_REGISTRY_CAPACITY) {
    std::fprintf(stderr, "[variant] registry full (%u); '%s' dropped\n", SNES_VARIANT_REGISTRY_CAPACITY, id);
    return nullptr;
  }
  return &r.entries[r.count++];
}

void changed() { registry().generation++; }

}  // namespace

extern "C" {

int snes_variant_clamp_profile(int profile) { return profile < 1 ? 1 : profile > 3 ? 3 : profile; }

uint32_t snes_variant_registry_generation(void) { return registry().generation; }

ContentVariant* snes_variant_register_builtin(const char* id, const char* display_name, const char* module_id,
                                              const char* selector_group, int32_t selector_order,
                                              uint32_t has_selector_wram, uint32_t selector_wram_address,
                                              uint8_t selector_wram_value) {
  if (!id || !*id) return nullptr;
  // Cut before the lookup, so two ids that agree in their first 63 characters count as duplicates
  // instead of being stored as equal ids.
  char key[sizeof(SnesVariantDeclaration::id)];
  set_text(key, id);
  if (find_entry(key)) {
    std::fprintf(stderr, "[variant] duplicate builtin id '%s'\n", key);
    return nullptr;
  }
  ContentVariant* v = append(key);
  if (!v) return nullptr;
  changed();
  std::memset(v, 0, sizeof *v);
  SnesVariantDeclaration& d = v->declaration;
  set_text(d.id, key);
  set_text(d.display_name, display_name);
  default_text(d.display_name, key);
  set_text(d.module, module_id);
  default_text(d.module, "main");
  set_text(d.save_namespace, key);
  set_text(d.selector_group, selector_group);
  default_text(d.selector_group, "default");
  // The round trip through unsigned keeps negative orders: -1 is stored as 0xFFFFFFFF and
  // snes_variant_selector_order reads it back as -1.
  d.selector_order = uint32_t(selector_order);
  d.has_selector_wram = has_selector_wram ? 1 : 0;
  d.selector_wram_address = selector_wram_address;
  d.selector_wram_value = selector_wram_value;
  v->builtin = 1;
  v->ready = 1;
  Registry& r = registry();
  if (r.active < 0) {
    r.active = int(v - r.entries);
    r.profile = 1;
  }
  return v;
}

ContentVariant* snes_variant_register_declared(const SnesVariantDeclaration* declaration) {
  if (!declaration) return nullptr;
  // Copied and terminated here because the caller's id may fill all 64 bytes without a NUL, which
  // strcmp would run past.
  char key[sizeof declaration->id];
  std::memcpy(key, declaration->id, sizeof key);
  key[sizeof key - 1] = '\0';
  if (key[0] == '\0') return nullptr;
  ContentVariant* v = find_entry(key);
  if (v && v->builtin) {
    std::fprintf(stderr, "[variant] package variant '%s' collides with the title's builtin variant; ignored\n", key);
    return nullptr;
  }
  // A replaced entry keeps its slot, so its place in the order and an active index pointing at it
  // stay valid; only a new id takes a slot.
  if (!v && !(v = append(key))) return nullptr;
  changed();
  // Also drops the readiness, status and program module found for a replaced entry, which belonged
  // to the old declaration.
  std::memset(v, 0, sizeof *v);
  v->declaration = *declaration;
  SnesVariantDeclaration& d = v->declaration;
  // Every text stays terminated whatever the caller handed in.
  d.id[sizeof d.id - 1] = d.display_name[sizeof d.display_name - 1] = d.module[sizeof d.module - 1] = '\0';
  d.save_namespace[sizeof d.save_namespace - 1] = d.selector_group[sizeof d.selector_group - 1] = '\0';
  d.package_id[sizeof d.package_id - 1] = d.feature_id[sizeof d.feature_id - 1] = '\0';
  d.source_rom[sizeof d.source_rom - 1] = d.patch_path[sizeof d.patch_path - 1] = '\0';
  if (d.boot_poke_count > SNES_VARIANT_MAX_BOOT_POKES) d.boot_poke_count = SNES_VARIANT_MAX_BOOT_POKES;
  default_text(d.display_name, key);
  default_text(d.save_namespace, key);
  default_text(d.selector_group, "default");
  set_text(v->status, "not yet checked");
  return v;
}

// Closes the gaps in place. With built-in A, declared B, built-in C and C active (index 2), C
// moves to slot 1 and active becomes 1. Entry pointers held by callers may therefore name another
// variant afterwards. The save profile is left as it was, even when the active variant changes.
void snes_variant_clear_declared(void) {
  Registry& r = registry();
  uint32_t kept = 0;
  int new_active = -1;
  for (uint32_t i = 0; i < r.count; i++) {
    if (!r.entries[i].builtin) continue;
    if (int(i) == r.active) new_active = int(kept);
    if (kept != i) r.entries[kept] = r.entries[i];
    kept++;
  }
  r.count = kept;
  r.active = new_active >= 0 ? new_active : (kept > 0 ? 0 : -1);
  changed();
}

uint32_t snes_variant_count(void) { return registry().count; }

ContentVariant* snes_variant_at(uint32_t index) {
  return index < registry().count ? &registry().entries[index] : nullptr;
}

ContentVariant* snes_variant_find(const char* id) { return id ? find_entry(id) : nullptr; }

// With none active, -1 converts to 0xFFFFFFFF, which fails the index check in snes_variant_at and
// gives null.
ContentVariant* snes_variant_active(void) { return snes_variant_at(uint32_t(registry().active)); }

int snes_variant_active_profile(void) { return registry().profile; }

int snes_variant_set_active(const ContentVariant* variant, int profile) {
  Registry& r = registry();
  // Takes a pointer into the live part of the table only; a copy of an entry, or a slot past
  // count, is refused.
  if (!variant || variant < r.entries || variant >= r.entries + r.count) return 0;
  r.active = int(variant - r.entries);
  r.profile = snes_variant_clamp_profile(profile);
  changed();
  return 1;
}

void snes_variant_registry_reset(void) {
  Registry& r = registry();
  r.count = 0;
  r.active = -1;
  r.profile = 1;
  // Counts on instead of restarting, so a view built before the reset cannot mistake the new
  // registry for the one it saw.
  changed();
}

}  // extern "C"
