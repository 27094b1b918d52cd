// The content-variant registry's least form: a fixed table of 32 entries.
#include "base/snes_variant_registry.h"

#include <cstdio>
#include <cstring>

namespace {

struct Entry {
  SnesVariantDeclaration declaration;
  bool builtin;
};

struct Registry {
  Entry entries[SNES_VARIANT_REGISTRY_CAPACITY];
  uint32_t count = 0;
  int active = -1;
};

Registry& registry() {
  static Registry r;
  return r;
}

void fill_text_default(char* field, size_t capacity, const char* text) {
  if (field[0] != '\0') return;
  std::snprintf(field, capacity, "%s", text);
}

const SnesVariantDeclaration* add(const SnesVariantDeclaration* d, bool builtin) {
  if (!d) return nullptr;
  char id[sizeof d->id];
  std::memcpy(id, d->id, sizeof id);
  id[sizeof id - 1] = '\0';
  if (id[0] == '\0') return nullptr;
  Registry& r = registry();
  Entry* slot = nullptr;
  for (uint32_t i = 0; i < r.count; i++) {
    if (std::strcmp(r.entries[i].declaration.id, id) != 0) continue;
    if (r.entries[i].builtin && !builtin) {
      std::fprintf(stderr, "[variant] package variant '%s' collides with the title's builtin variant; ignored\n", id);
      return nullptr;
    }
    slot = &r.entries[i];
  }
  if (!slot) {
    if (r.count >= SNES_VARIANT_REGISTRY_CAPACITY) {
      std::fprintf(stderr, "[variant] registry full (%u); '%s' dropped\n", unsigned(r.count), id);
      return nullptr;
    }
    slot = &r.entries[r.count++];
    if (r.active < 0) r.active = 0;
  }
  slot->declaration = *d;
  slot->builtin = builtin;
  SnesVariantDeclaration& e = slot->declaration;
  std::memcpy(e.id, id, sizeof id);
  // Every text stays terminated whatever the caller handed in.
  e.display_name[sizeof e.display_name - 1] = e.module[sizeof e.module - 1] = '\0';
  e.save_namespace[sizeof e.save_namespace - 1] = e.selector_group[sizeof e.selector_group - 1] = '\0';
  e.package_id[sizeof e.package_id - 1] = e.feature_id[sizeof e.feature_id - 1] = '\0';
  e.source_rom[sizeof e.source_rom - 1] = e.patch_path[sizeof e.patch_path - 1] = '\0';
  if (e.boot_poke_count > SNES_VARIANT_MAX_BOOT_POKES) e.boot_poke_count = SNES_VARIANT_MAX_BOOT_POKES;
  fill_text_default(e.display_name, sizeof e.display_name, e.id);
  fill_text_default(e.save_namespace, sizeof e.save_namespace, e.id);
  fill_text_default(e.selector_group, sizeof e.selector_group, "default");
  return &e;
}

}  // namespace

extern "C" {

void snes_variant_clear_declared(void) {
  Registry& r = registry();
  uint32_t kept = 0;
  bool active_kept = false;
  int new_active = -1;
  for (uint32_t i = 0; i < r.count; i++) {
    if (!r.entries[i].builtin) continue;
    if (int(i) == r.active) {
      active_kept = true;
      new_active = int(kept);
    }
    if (kept != i) r.entries[kept] = r.entries[i];
    kept++;
  }
  r.count = kept;
  r.active = active_kept ? new_active : (kept > 0 ? 0 : -1);
}

const SnesVariantDeclaration* snes_variant_register_declared(const SnesVariantDeclaration* declaration) {
  return add(declaration, false);
}

const SnesVariantDeclaration* snes_variant_register_builtin(const SnesVariantDeclaration* declaration) {
  return add(declaration, true);
}

uint32_t snes_variant_count(void) { return registry().count; }

const SnesVariantDeclaration* snes_variant_at(uint32_t index) {
  return index < registry().count ? &registry().entries[index].declaration : nullptr;
}

int snes_variant_is_builtin(uint32_t index) {
  return index < registry().count && registry().entries[index].builtin ? 1 : 0;
}

int snes_variant_active_index(void) { return registry().active; }

int snes_variant_set_active(uint32_t index) {
  if (index >= registry().count) return 0;
  registry().active = int(index);
  return 1;
}

void snes_variant_registry_reset(void) {
  Registry& r = registry();
  r.count = 0;
  r.active = -1;
}

}  // extern "C"
