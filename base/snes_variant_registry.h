/* Content variants: the builds of the game the host can boot.
 *
 * Everything revolves around one registry of at most 32 variants. The title
 * registers its built-in variants first; the mod runtime then declares the
 * variants of the selected mod packages (a program module, a save namespace,
 * a selector, an optional source ROM and patch, boot pokes). Declaring never
 * boots anything: choosing, checking and booting a variant is the host's.
 *
 * This is the registry's least form: it keeps the entries and answers the
 * two calls the mod runtime makes and the few queries the host and the tests
 * need. It lives in base/ because the mod runtime may not include the host;
 * both sides include this header. Main thread only, no lock.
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

typedef struct SnesVariantBootPoke {
  uint32_t address; /* 24-bit bus address */
  uint8_t value;
} SnesVariantBootPoke;

/* One variant as declared: zero-filled, then written; texts NUL-terminated
 * and cut to their capacity minus one. */
typedef struct SnesVariantDeclaration {
  char id[64];
  char display_name[64];
  char module[64];
  char save_namespace[64];
  char selector_group[64];
  uint32_t selector_order;
  uint32_t has_selector_wram;
  uint32_t selector_wram_address;
  uint8_t selector_wram_value;
  char package_id[64];
  char feature_id[64];
  char source_rom[64]; /* resource id of the source ROM */
  uint8_t source_rom_sha256[32];
  uint32_t has_source_rom_sha256;
  char patch_path[1024];
  uint8_t patch_target_sha256[32];
  uint32_t has_patch_target_sha256;
  SnesVariantBootPoke boot_pokes[SNES_VARIANT_MAX_BOOT_POKES];
  uint32_t boot_poke_count;
  uint32_t boot_entry; /* 24-bit guest address; 0 = reset vector */
} SnesVariantDeclaration;

/* Removes every mod-declared variant, keeping the built-in ones in their
 * order; when the active variant went, the first remaining one (if any)
 * becomes active. */
void snes_variant_clear_declared(void);
/* Adds or replaces (same id) a mod-declared variant, copying the record, then
 * fills an empty display name and save namespace with the id and an empty
 * selector group with "default". Refused (null): a null record, an empty id,
 * the id of a built-in variant, a new id while 32 variants are held. */
const SnesVariantDeclaration* snes_variant_register_declared(const SnesVariantDeclaration* declaration);

/* The title's own variants (same rules; registered before any mod's). */
const SnesVariantDeclaration* snes_variant_register_builtin(const SnesVariantDeclaration* declaration);
uint32_t snes_variant_count(void);
/* The entry at `index` in registry order, or null. */
const SnesVariantDeclaration* snes_variant_at(uint32_t index);
/* 1 when the entry at `index` is built in. */
int snes_variant_is_builtin(uint32_t index);
/* Index of the active variant; -1 while the registry is empty. */
int snes_variant_active_index(void);
/* 1 when `index` names an entry, which becomes active. */
int snes_variant_set_active(uint32_t index);
/* Tests: forget every entry. */
void snes_variant_registry_reset(void);

#ifdef __cplusplus
}
#endif

#endif
