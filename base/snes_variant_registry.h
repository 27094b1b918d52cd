/* Content variants: the builds of the game the host can boot.
 *
 * Everything revolves around one registry of at most 32 variants. A variant
 * is a program module (a body of native code), the ROM image it runs on (the
 * launched ROM, or another image patched on the fly), boot pokes and a save
 * directory of its own with up to three save profiles. The title registers
 * its built-in variants first; the mod runtime then declares the variants of
 * the selected mod packages. Declaring never boots anything: checking,
 * choosing and booting a variant is the host's (host/content_variants.h),
 * and so is switching among the variants of one selector group
 * (host/variant_selector.h).
 *
 * This header is the one interface both sides share: the declaration record
 * the mod runtime fills, the registry entry and the registration rules. It
 * lives in base/ because the mod runtime may not include the host. Main
 * thread only, no lock.
 *
 * Compiles as C and as C++. */
#ifndef CYCLOVANE_BASE_SNES_VARIANT_REGISTRY_H
#define CYCLOVANE_BASE_SNES_VARIANT_REGISTRY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SNES_VARIANT_REGISTRY_CAPACITY 32u
#define SNES_VARIANT_MAX_BOOT_POKES 8u
#define SNES_VARIANT_STATUS_CAPACITY 160u

struct ProgramModule; /* runtime/program_module.h */

typedef struct SnesVariantBootPoke {
  uint32_t address; /* 24-bit bus address */
  uint8_t value;
} SnesVariantBootPoke;

/* One variant as declared: zero-filled, then written; texts NUL-terminated
 * and cut to their capacity minus one. The selector order is stored as
 * 32 bits and sorted as a signed number. */
typedef struct SnesVariantDeclaration {
  char id[64];
  char display_name[64];
  char module[64];
  char save_namespace[64];
  char selector_group[64];
  uint32_t selector_order;
  uint32_t has_selector_wram;
  uint32_t selector_wram_address; /* 0 to 0x1FFFF */
  uint8_t selector_wram_value;
  char package_id[64];
  char feature_id[64];
  char source_rom[64]; /* resource id of the source ROM; empty: the launched ROM */
  uint8_t source_rom_sha256[32];
  uint32_t has_source_rom_sha256;
  char patch_path[1024]; /* IPS or BPS file; empty: no patch */
  uint8_t patch_target_sha256[32];
  uint32_t has_patch_target_sha256;
  /* The boot policy the generic frame driver applies on the first frame. */
  SnesVariantBootPoke boot_pokes[SNES_VARIANT_MAX_BOOT_POKES];
  uint32_t boot_poke_count;
  uint32_t boot_entry; /* 24-bit guest address; 0 = reset vector */
} SnesVariantDeclaration;

/* One registry entry: the declaration (a built-in variant's is filled from
 * its registration) and what the host found out about it. */
typedef struct ContentVariant {
  SnesVariantDeclaration declaration;
  uint32_t builtin; /* registered by the title, not by a mod */
  int32_t ready;    /* the last check passed */
  /* Why the variant cannot run: "not yet checked" after a declaration,
   * empty when ready. */
  char status[SNES_VARIANT_STATUS_CAPACITY];
  const struct ProgramModule* program_module; /* found for the module id, or null */
} ContentVariant;

/* The sort key inside a selector group. */
static inline int32_t snes_variant_selector_order(const ContentVariant* variant) {
  return (int32_t)variant->declaration.selector_order;
}

/* A title's variant. Null for an empty id, an id already registered
 * ("[variant] duplicate builtin id '%s'") and a full registry ("[variant]
 * registry full (32); '%s' dropped"). Empty texts take their defaults (the
 * display name the id, the module "main", the group "default"); the save
 * namespace is the id. Ready at once; the first variant registered while
 * none is active becomes the active one. */
ContentVariant* snes_variant_register_builtin(const char* id, const char* display_name, const char* module_id,
                                              const char* selector_group, int32_t selector_order,
                                              uint32_t has_selector_wram, uint32_t selector_wram_address,
                                              uint8_t selector_wram_value);
/* Adds or replaces (same id) a mod-declared variant, copying the record,
 * then fills an empty display name and save namespace with the id and an
 * empty selector group with "default"; more than 8 boot pokes count as 8.
 * The entry is not ready, its status "not yet checked". Refused (null): a
 * null record, an empty id, the id of a built-in variant ("[variant] package
 * variant '%s' collides with the title's builtin variant; ignored"), a new id
 * while 32 variants are held. */
ContentVariant* snes_variant_register_declared(const SnesVariantDeclaration* declaration);
/* Removes every mod-declared variant, keeping the built-in ones in their
 * order; when the active variant went, the first remaining one (if any)
 * becomes active. */
void snes_variant_clear_declared(void);

uint32_t snes_variant_count(void);
/* The entry at `index` in registry order, or null. */
ContentVariant* snes_variant_at(uint32_t index);
/* The entry with this id, or null. */
ContentVariant* snes_variant_find(const char* id);
/* The active variant, or null. */
ContentVariant* snes_variant_active(void);
/* The active save profile, 1 to 3. */
int snes_variant_active_profile(void);
/* Makes a registered entry the active one with the profile clamped to 1..3
 * (activation calls it); 0 for an entry not in the registry. */
int snes_variant_set_active(const ContentVariant* variant, int profile);
/* A save profile clamped to 1..3. */
int snes_variant_clamp_profile(int profile);
/* A number that changes with every registration, clear, activation and
 * reset, so a view built from the registry knows when to build anew. Writes
 * through an entry's pointer (the host's check verdict) do not count. */
uint32_t snes_variant_registry_generation(void);
/* Tests: forget every entry. */
void snes_variant_registry_reset(void);

#ifdef __cplusplus
}
#endif

#endif
